// Order rules without a screen: numbering, the delete with its guards and its
// all-or-nothing transaction, the instalment fields, the duplication mapping
// and the mirror in company 2.
#include "sales/acoes_pedido_venda.h"
#include "sales/pedido_venda.h"
#include "sales/regras_item_pedido_venda.h"
#include "tests/support/modulo_teste.h"

#include <QDateTime>

namespace {

// Drives the sales order rules straight against a test database, without a screen. The helpers
// pedido, item and vencimento write rows by plain SQL, a rule then runs on the same connection,
// and contar and coluna read back what it left. Because the helpers bypass the rules, a test can
// also build states such as an item without a header. Rows are kept apart by EmpresaAtual; company
// 2 is shared, so the mirror tests derive their order number from EmpresaAtual. The due date rules
// need no database and stand in a plain TEST.
class RegrasPedido : public TesteComModulo {
protected:
    // Fills the columns that a copy must change or drop (production order, delivery address,
    // driver, quotation, delivery date) with values of their own, so a column wrongly carried over
    // shows up. The commission 2.345 has a third decimal on purpose: the duplication test expects
    // it rounded to 2.35.
    void pedido(int empresa, int numero, const QString& status, int cliente = 1)
    {
        executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, STATUS, EMISSAO, DATA_LANCAMENTO, "
                 "PREVISAO_ENTREGA, COMISSAO, TOTAL, NUMERO_ORDEM_PRODUCAO, ENDERECO_ENTREGA, MOTORISTA, "
                 "NUMERO_ORCAMENTO, OBSERVACAO) VALUES (:E, :N, :C, :S, '2024-01-05', '2024-01-05', '2024-02-01', "
                 "2.345, 150.25, 'OP-7', 'RUA A', 3, 44, 'OBS')",
                 {{"E", empresa}, {"N", numero}, {"C", cliente}, {"S", status}});
    }
    // The amounts agree with each other, 2 × 5.5 = 11. EMBALADO is set so that the duplication
    // test can see it cleared, and the invoiced and produced quantities default to 0 for the tests
    // that don't look at them.
    void item(int empresa, int numero, int seq, double faturada = 0, double produzida = 0)
    {
        executar("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO, QUANTIDADE, VALOR, TOTAL, "
                 "QUANTIDADE_FATURADA, QUANTIDADE_PRODUZIDA, EMBALADO, VALOR_FRETE) "
                 "VALUES (:E, :N, :S, 10, 2, 5.5, 11, :F, :P, 'Sim', 1.5)",
                 {{"E", empresa}, {"N", numero}, {"S", seq}, {"F", faturada}, {"P", produzida}});
    }
    void vencimento(int empresa, int numero, int seq)
    {
        executar("INSERT INTO IT_PEDIDO_VENDA_VENCIMENTO (EMPRESA, NUMERO, SEQ, VALOR) VALUES (:E, :N, :S, 10)",
                 {{"E", empresa}, {"N", numero}, {"S", seq}});
    }
    // The count comes back as text, so the tests compare it with "0" or "1". The table name is
    // pasted into the SQL because an identifier can't be a bound parameter; pass literals only.
    QString contar(const char* tabela, int empresa, int numero)
    {
        return ler(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :E AND NUMERO = :N").arg(tabela),
                   {{"E", empresa}, {"N", numero}});
    }
    // The column may be an expression, such as the CASTs of the duplication test. A seq of 0
    // leaves the SEQ condition out, which the header needs, as it has no such key; for an order
    // with several items give the sequence, or the query finds more than one row.
    QString coluna(const char* tabela, const char* col, int empresa, int numero, int seq = 0)
    {
        return ler(QStringLiteral("SELECT %1 FROM %2 WHERE EMPRESA = :E AND NUMERO = :N%3")
                       .arg(col, tabela, seq ? QStringLiteral(" AND SEQ = %1").arg(seq) : QString()),
                   {{"E", empresa}, {"N", numero}});
    }
};

TEST_P(RegrasPedido, NumberingPerCompanyOrAcrossCompanies)
{
    const int outra = testsupport::novaEmpresa();
    db::Transaction tr(banco);
    tr.start();
    // A company without orders starts at 1.
    EXPECT_EQ(ProximoNumeroPedido(tr, EmpresaAtual, false), 1);
    tr.commit();
    pedido(EmpresaAtual, 7, "Pendente");
    pedido(outra, 5000, "Pendente");
    tr.start();
    // 7 + 1: the other company's 5000 doesn't count while the last argument is false.
    EXPECT_EQ(ProximoNumeroPedido(tr, EmpresaAtual, false), 8);
    // Across companies the 5000 counts, so at least 5001. The check is not for equality because
    // other tests may have left higher numbers in this database, the mirror's 900000 and up among
    // them.
    EXPECT_GE(ProximoNumeroPedido(tr, EmpresaAtual, true), 5001);
    tr.commit();
}

TEST_P(RegrasPedido, DeleteGuardsByStatusAndSwitch)
{
    struct Caso {
        const char* status;
        bool permiteFaturado;
        bool exclui;
    };
    // The switch opens only Faturado and Cancelado. A status outside the list, here Programado, is
    // refused with the switch on as well as off.
    const Caso casos[] = {
        {"Pendente", false, true},   {"Liberado", false, true},  {"Faturado", false, false},
        {"Cancelado", false, false}, {"Faturado", true, true},   {"Cancelado", true, true},
        {"Programado", true, false}, {"Programado", false, false},
    };
    int numero = 100;
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.status) + (c.permiteFaturado ? " permitted" : ""));
        // A number of its own for each case, 101 to 108, so that the rows a refused case leaves
        // behind don't enter the next counts.
        ++numero;
        pedido(EmpresaAtual, numero, c.status);
        item(EmpresaAtual, numero, 1);
        vencimento(EmpresaAtual, numero, 1);
        const ExclusaoPedido r = ExcluirPedidoVenda(banco, EmpresaAtual, numero, c.permiteFaturado);
        EXPECT_EQ(r.excluido, c.exclui);
        // All three tables are counted in both directions: a deletion must take items and
        // instalments along, and a refusal must leave them all.
        EXPECT_EQ(contar("PEDIDO_VENDA", EmpresaAtual, numero), c.exclui ? "0" : "1");
        EXPECT_EQ(contar("IT_PEDIDO_VENDA", EmpresaAtual, numero), c.exclui ? "0" : "1");
        EXPECT_EQ(contar("IT_PEDIDO_VENDA_VENCIMENTO", EmpresaAtual, numero), c.exclui ? "0" : "1");
        if (!c.exclui)
            EXPECT_EQ(r.mensagem, QStringLiteral("Pedido de Venda %1. Impossível Excluir o referido Pedido de Venda...")
                                      .arg(c.status));
    }
    // No order 999 was stored, so there is no status to name and the message is a different one.
    const ExclusaoPedido nenhum = ExcluirPedidoVenda(banco, EmpresaAtual, 999, false);
    EXPECT_FALSE(nenhum.excluido);
    EXPECT_EQ(nenhum.mensagem, "Registro a excluir não definido. Pressione F4 para consultar");
}

TEST_P(RegrasPedido, DeleteIsAllOrNothingAndWaitsForNoLockedHeader)
{
    pedido(EmpresaAtual, 5, "Pendente");
    item(EmpresaAtual, 5, 1);
    item(EmpresaAtual, 5, 2);
    vencimento(EmpresaAtual, 5, 1);
    // The second item's rules fail: nothing of the order is gone.
    EXPECT_THROW(ExcluirPedidoVenda(banco, EmpresaAtual, 5, false,
                                    [](db::Transaction&, int seq) {
                                        // The callback is called with the item's sequence; it lets
                                        // item 1 pass and fails on item 2, so the failure comes
                                        // from inside the deletion's own transaction.
                                        if (seq == 2)
                                            throw db::Error(QStringLiteral("falha no lote"));
                                    }),
                 db::Error);
    EXPECT_EQ(contar("PEDIDO_VENDA", EmpresaAtual, 5), "1");
    EXPECT_EQ(contar("IT_PEDIDO_VENDA", EmpresaAtual, 5), "2");
    EXPECT_EQ(contar("IT_PEDIDO_VENDA_VENCIMENTO", EmpresaAtual, 5), "1");

    // Another station holds the header: the delete fails before touching anything.
    db::Database outra = open();
    db::Transaction trOutra(outra, db::readCommittedNoWait());
    trOutra.start();
    // The value written doesn't matter: an uncommitted update keeps the header row locked until
    // the rollback further down.
    db::Query trava(trOutra, "UPDATE PEDIDO_VENDA SET CONTATO = 'X' WHERE EMPRESA = :E AND NUMERO = 5");
    trava.setInt("E", EmpresaAtual);
    trava.execute();
    try {
        // The lock is released later by this same thread, so a deletion that waited for it could
        // not get on. It has to fail at once instead.
        ExcluirPedidoVenda(banco, EmpresaAtual, 5, false);
        ADD_FAILURE() << "deleted a locked order";
    } catch (const db::Error& e) {
        // Tells the lock conflict from any other database error, which would also land in this
        // catch.
        EXPECT_TRUE(e.isLockConflict());
    }
    trOutra.rollback();
    EXPECT_EQ(contar("IT_PEDIDO_VENDA", EmpresaAtual, 5), "2");
    // With the lock gone the same call succeeds, which shows that the lock alone had stopped it.
    EXPECT_TRUE(ExcluirPedidoVenda(banco, EmpresaAtual, 5, false).excluido);
    EXPECT_EQ(contar("IT_PEDIDO_VENDA_VENCIMENTO", EmpresaAtual, 5), "0");
}

// The two rules are each other's inverse, from days to date and from date to days, but they treat
// a date before the issue differently: typed as a negative count it is taken, typed as a date it
// is refused with a message.
TEST(RegrasVencimento, DaysAndDueDateFields)
{
    const QDate emissao(2024, 1, 10);
    const RegraVencimento trinta = RegraDiasVencimento(emissao, "30");
    EXPECT_TRUE(trinta.altera);
    EXPECT_EQ(trinta.dias, QVariant(30));
    // 21 days bring 10 January to its 31st, and 9 more make 9 February.
    EXPECT_EQ(trinta.vencimento.toDate(), QDate(2024, 2, 9));
    const RegraVencimento zero = RegraDiasVencimento(emissao, "0");
    EXPECT_EQ(zero.vencimento.toDate(), emissao);
    // A negative count is taken: the due date comes before the issue date.
    const RegraVencimento negativo = RegraDiasVencimento(emissao, "-3");
    EXPECT_TRUE(negativo.altera);
    EXPECT_EQ(negativo.dias, QVariant(-3));
    EXPECT_EQ(negativo.vencimento.toDate(), QDate(2024, 1, 7));
    EXPECT_TRUE(negativo.mensagem.isEmpty());
    // Text that is no whole number clears both fields without a message. The rule still reports a
    // change, so the caller has null values to write.
    for (const char* texto : {"abc", "1.5", "", "12a"}) {
        SCOPED_TRACE(texto);
        const RegraVencimento r = RegraDiasVencimento(emissao, texto);
        EXPECT_TRUE(r.altera);
        EXPECT_TRUE(r.dias.isNull());
        EXPECT_TRUE(r.vencimento.isNull());
        EXPECT_TRUE(r.mensagem.isEmpty());
    }

    const RegraVencimento data = RegraDataVencimento(emissao, QDate(2024, 2, 9));
    EXPECT_EQ(data.dias, QVariant(30));
    EXPECT_EQ(data.vencimento.toDate(), QDate(2024, 2, 9));
    // The issue date itself is the earliest date allowed and gives 0 days; one day earlier is
    // refused.
    EXPECT_EQ(RegraDataVencimento(emissao, QDate(2024, 1, 10)).dias, QVariant(0));
    const RegraVencimento antes = RegraDataVencimento(emissao, QDate(2024, 1, 9));
    EXPECT_TRUE(antes.vencimento.isNull());
    EXPECT_EQ(antes.mensagem, "Data de vencimento não pode ser menor que data de emissão. Verifique");
    // An empty date is no error: both fields become null and nothing is said.
    const RegraVencimento vazia = RegraDataVencimento(emissao, QDate());
    EXPECT_TRUE(vazia.mensagem.isEmpty());
    EXPECT_TRUE(vazia.vencimento.isNull());
    EXPECT_TRUE(vazia.dias.isNull());
}

TEST_P(RegrasPedido, InstalmentSequenceFollowsTheHighestStored)
{
    db::Transaction tr(banco);
    tr.start();
    EXPECT_EQ(ProximaSeqVencimento(tr, EmpresaAtual, 3), 1);
    tr.commit();
    for (int seq : {1, 2, 3})
        vencimento(EmpresaAtual, 3, seq);
    // Leaves 1 and 3. The next sequence is the highest plus one, 4; counting the rows would give 2
    // + 1 = 3, which is taken.
    executar("DELETE FROM IT_PEDIDO_VENDA_VENCIMENTO WHERE EMPRESA = :E AND NUMERO = 3 AND SEQ = 2",
             {{"E", EmpresaAtual}});
    tr.start();
    EXPECT_EQ(ProximaSeqVencimento(tr, EmpresaAtual, 3), 4);
    tr.commit();
}

TEST_P(RegrasPedido, DuplicationTakesTheNextNumberAndMapsTheColumns)
{
    // The day is passed in, so the copied dates can be compared with a constant.
    const QDate hoje(2024, 3, 15);
    pedido(EmpresaAtual, 120, "Faturado");
    // The highest number is 130, so the copy of 120 becomes 131, not 121.
    pedido(EmpresaAtual, 130, "Pendente");
    item(EmpresaAtual, 120, 1, 2, 2);
    item(EmpresaAtual, 120, 3, 1, 2); // a gap in the sequence stays
    vencimento(EmpresaAtual, 120, 1);
    const int novo = DuplicarPedidoNovoNumero(banco, EmpresaAtual, 120, false, false, hoje);
    EXPECT_EQ(novo, 131);
    // Each row pairs a column or expression with the text expected in order 131. The production
    // order becomes the copy's own number, both dates become hoje, and the source's delivery and
    // quotation data must read as null.
    const struct {
        const char* coluna;
        const char* valor;
    } cabecalho[] = {
        {"STATUS", "Pendente"},
        {"NUMERO_ORDEM_PRODUCAO", "131"},
        {"CAST(EMISSAO AS DATE)", "2024-03-15"},
        {"CAST(DATA_LANCAMENTO AS DATE)", "2024-03-15"},
        {"PREVISAO_ENTREGA", "<null>"},
        {"COMISSAO", "2.35"},
        {"TOTAL", "150.25"},
        {"OBSERVACAO", "OBS"},
        {"ENDERECO_ENTREGA", "<null>"},
        {"MOTORISTA", "<null>"},
        {"NUMERO_ORCAMENTO", "<null>"},
    };
    for (const auto& c : cabecalho) {
        SCOPED_TRACE(c.coluna);
        QString valor = coluna("PEDIDO_VENDA", c.coluna, EmpresaAtual, 131);
        // Dates are read back as dd/MM/yyyy and turned to ISO form to match the table.
        if (QString(c.coluna).contains("AS DATE"))
            valor = QDate::fromString(valor, "dd/MM/yyyy").toString(Qt::ISODate);
        // Going through a number drops trailing zeros, so the stored scale of the column doesn't
        // matter to the comparison.
        if (QString(c.coluna) == "COMISSAO" || QString(c.coluna) == "TOTAL")
            valor = QString::number(valor.toDouble());
        EXPECT_EQ(valor, c.valor);
    }
    EXPECT_EQ(ler("SELECT LIST(SEQ, ',') FROM (SELECT SEQ FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 131 "
                  "ORDER BY SEQ)",
                  {{"E", EmpresaAtual}}),
              "1,3");
    // The source items hold 2 + 1 invoiced and 2 + 2 produced, 7 in all; the copy starts at 0.
    EXPECT_EQ(ler("SELECT SUM(QUANTIDADE_FATURADA) + SUM(QUANTIDADE_PRODUZIDA) FROM IT_PEDIDO_VENDA WHERE "
                  "EMPRESA = :E AND NUMERO = 131",
                  {{"E", EmpresaAtual}}).toDouble(),
              0);
    EXPECT_EQ(coluna("IT_PEDIDO_VENDA", "EMBALADO", EmpresaAtual, 131, 1), "<null>");
    EXPECT_EQ(coluna("IT_PEDIDO_VENDA", "TOTAL", EmpresaAtual, 131, 1).toDouble(), 11);
    // The source has one instalment, which is not copied.
    EXPECT_EQ(contar("IT_PEDIDO_VENDA_VENCIMENTO", EmpresaAtual, 131), "0");

    // With the switch on the copy keeps status, dates and production order.
    const int espelho = DuplicarPedidoNovoNumero(banco, EmpresaAtual, 120, false, true, hoje);
    // The first copy is stored as 131 by now, so this one gets 132.
    EXPECT_EQ(espelho, 132);
    EXPECT_EQ(coluna("PEDIDO_VENDA", "STATUS", EmpresaAtual, 132), "Faturado");
    EXPECT_EQ(coluna("PEDIDO_VENDA", "NUMERO_ORDEM_PRODUCAO", EmpresaAtual, 132), "OP-7");
    EXPECT_NE(coluna("PEDIDO_VENDA", "PREVISAO_ENTREGA", EmpresaAtual, 132), "<null>");
}

TEST_P(RegrasPedido, AFailingItemCopyStoresNothing)
{
    pedido(EmpresaAtual, 10, "Pendente");
    item(EmpresaAtual, 10, 1);
    // The item's lot has no room left for the copy's reservation.
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, CONTROLA_LOTE) VALUES (:E, 10, 'PORTA', '2')",
             {{"E", EmpresaAtual}});
    // Quantity 5 with 5 reserved leaves 0, while the copied item would need 2.
    executar("INSERT INTO LOTE (EMPRESA, NUMERO, QUANTIDADE, EMPENHADA) VALUES (:E, 9, 5, 5)", {{"E", EmpresaAtual}});
    executar("UPDATE IT_PEDIDO_VENDA SET LOTE = 9 WHERE EMPRESA = :E AND NUMERO = 10", {{"E", EmpresaAtual}});
    EXPECT_THROW(DuplicarPedidoNovoNumero(banco, EmpresaAtual, 10, false, false, QDate(2024, 1, 1)), ErroLoteSemSaldo);
    // Order 11 would have been the copy. Neither its header nor its item may stay, and the lot's
    // reservation must still be 5.
    EXPECT_EQ(contar("PEDIDO_VENDA", EmpresaAtual, 11), "0");
    EXPECT_EQ(contar("IT_PEDIDO_VENDA", EmpresaAtual, 11), "0");
    EXPECT_EQ(ler("SELECT EMPENHADA FROM LOTE WHERE EMPRESA = :E AND NUMERO = 9", {{"E", EmpresaAtual}}), "5");
}

// A number whose item rows another station already wrote (a copy of its
// own, not yet committed or left behind) is passed over: the copy takes the
// next number instead of being refused.
TEST_P(RegrasPedido, DuplicationPassesOverANumberAlreadyTaken)
{
    pedido(EmpresaAtual, 10, "Pendente");
    item(EmpresaAtual, 10, 1);
    // An item row without a header: by the headers alone, where 10 is the highest, 11 would look
    // free.
    item(EmpresaAtual, 11, 1);
    EXPECT_EQ(DuplicarPedidoNovoNumero(banco, EmpresaAtual, 10, false, false, QDate(2024, 1, 1)), 12);
    EXPECT_EQ(contar("PEDIDO_VENDA", EmpresaAtual, 11), "0");
    EXPECT_EQ(contar("IT_PEDIDO_VENDA", EmpresaAtual, 12), "1");
}

TEST_P(RegrasPedido, TheMirrorReplacesCompanyTwosOrderOfThatNumber)
{
    // A number no other test of this database uses in company 2.
    const int numero = 900000 + EmpresaAtual;
    // Customer 4 here and 9 in company 2 tell afterwards whose header was kept.
    pedido(EmpresaAtual, numero, "Liberado", 4);
    item(EmpresaAtual, numero, 1, 2, 1);
    pedido(2, numero, "Pendente", 9);
    item(2, numero, 1);
    // The second item and the instalment exist only in company 2. They must be gone after the
    // mirror, which shows that the old order is removed and not merely updated.
    item(2, numero, 2);
    vencimento(2, numero, 1);
    DuplicarPedidoEmpresas(banco, EmpresaAtual, numero, false, QDate(2024, 5, 2));
    EXPECT_EQ(coluna("PEDIDO_VENDA", "CLIENTE", 2, numero), "4");
    // The source is Liberado, but with the switch off the mirrored order starts as Pendente.
    EXPECT_EQ(coluna("PEDIDO_VENDA", "STATUS", 2, numero), "Pendente");
    EXPECT_EQ(contar("IT_PEDIDO_VENDA", 2, numero), "1");
    EXPECT_EQ(contar("IT_PEDIDO_VENDA_VENCIMENTO", 2, numero), "0");
    // Switch off: nothing invoiced, produced quantities kept.
    EXPECT_EQ(coluna("IT_PEDIDO_VENDA", "QUANTIDADE_FATURADA", 2, numero, 1).toDouble(), 0);
    EXPECT_EQ(coluna("IT_PEDIDO_VENDA", "QUANTIDADE_PRODUZIDA", 2, numero, 1).toDouble(), 1);
    // A second run over the order just mirrored. With the switch on, the status and the 2 invoiced
    // units come along.
    DuplicarPedidoEmpresas(banco, EmpresaAtual, numero, true, QDate(2024, 5, 2));
    EXPECT_EQ(coluna("PEDIDO_VENDA", "STATUS", 2, numero), "Liberado");
    EXPECT_EQ(coluna("IT_PEDIDO_VENDA", "QUANTIDADE_FATURADA", 2, numero, 1).toDouble(), 2);
    // Company 2's own order is not mirrored onto itself.
    DuplicarPedidoEmpresas(banco, 2, numero, true, QDate(2024, 5, 2));
    EXPECT_EQ(contar("PEDIDO_VENDA", 2, numero), "1");
}

// Company 2's copy of an order is replaced whole: what its lot counts for it
// stays the same, the units company 2's own invoice billed of it included.
TEST_P(RegrasPedido, TheMirrorKeepsWhatItsLotCountsWhenCompanyTwoBilledPartOfIt)
{
    const int numero = 900000 + EmpresaAtual;
    // Company 2's settings row is shared with other tests, so its lot kind is remembered here and
    // put back at the end.
    const QString tipoLote = ler("SELECT TIPO_LOTE FROM PARSIS WHERE EMPRESA = 2");
    executar("UPDATE OR INSERT INTO PARSIS (EMPRESA, TIPO_LOTE) VALUES (2, 'Lote Producao') MATCHING (EMPRESA)");
    // The lot gets the order's number, so :N serves for both in the statements below.
    executar("INSERT INTO LOTE (EMPRESA, NUMERO, QUANTIDADE, EMPENHADA, FATURADO) VALUES (2, :N, 100, 0, 0)",
             {{"N", numero}});
    pedido(EmpresaAtual, numero, "Pendente");
    item(EmpresaAtual, numero, 1);
    executar("UPDATE IT_PEDIDO_VENDA SET QUANTIDADE = 10, LOTE = :N WHERE EMPRESA = :E AND NUMERO = :N",
             {{"E", EmpresaAtual}, {"N", numero}});
    // Reserved and invoiced units as one text: "10/4" means 10 reserved, 4 of them invoiced.
    const auto lote = [&] {
        return ler("SELECT EMPENHADA || '/' || FATURADO FROM LOTE WHERE EMPRESA = 2 AND NUMERO = :N", {{"N", numero}})
            .toStdString();
    };
    DuplicarPedidoEmpresas(banco, EmpresaAtual, numero, false, QDate(2024, 5, 2));
    // The later steps build on this reservation of 10, so the test stops here if it is missing.
    ASSERT_EQ(lote(), "10/0");
    // Company 2 bills 4 of it from the lot, as its invoice item's save does.
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, NOTA_ENTRADA) VALUES (2, 1, :N, 'NFE Autorizada', '1')",
             {{"N", numero}});
    // The invoice item names the order and its sequence 1, which links the 4 units to the mirrored
    // item.
    executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, QUANTIDADE, LOTE, NUMERO_PEDIDO_VENDA, SEQ_PEDIDO_VENDA) "
             "VALUES (2, 1, :N, 1, 4, :L, :N, 1)",
             {{"N", numero}, {"L", QString::number(numero)}});
    // The plain inserts above don't touch the lot, so its counter is moved by hand.
    executar("UPDATE LOTE SET FATURADO = 4 WHERE EMPRESA = 2 AND NUMERO = :N", {{"N", numero}});
    DuplicarPedidoEmpresas(banco, EmpresaAtual, numero, false, QDate(2024, 5, 2));
    // The replaced order gives back its 10 and the new one reserves 10 again; the 4 invoiced units
    // must not be lost on the way.
    EXPECT_EQ(lote(), "10/4");
    // Cancelled there, the order leaves company 2's invoice its 4 units.
    DialogosAcaoPedido d;
    d.motivoCancelamento = [] { return std::optional<QString>(QStringLiteral("DESISTIU")); };
    EXPECT_TRUE(CancelarPedidoVenda(banco, 2, numero, d, {}).alterado);
    // Of the 10 reserved units the cancellation gives back the 6 not invoiced, 10 − 6 = 4.
    EXPECT_EQ(lote(), "4/4");
    // An empty text is written back as null.
    executar("UPDATE PARSIS SET TIPO_LOTE = :T WHERE EMPRESA = 2", {{"T", tipoLote.isEmpty() ? QVariant() : tipoLote}});
}

} // namespace

// A parameterized suite runs only once it is instantiated, which this does for the TEST_P cases
// above.
KELMARIS_ON_BOTH_ENGINES(RegrasPedido);
