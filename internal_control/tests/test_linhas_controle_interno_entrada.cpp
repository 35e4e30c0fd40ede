// Lines of an entry internal control document on a real database: each save
// posts stock and the material's last purchase and costs, each change or
// delete undoes exactly what the stored line posted, so deleting every line
// gives every material back; a failure or a material held by another station
// leaves everything as it was.
#include "internal_control/itens_controle_interno_entrada.h"

#include "platform/db/error.h"
#include "platform/ui/dialogs.h"
#include "purchase_invoice/custo_compra_entrada.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"

using namespace itens_entrada_ci;

namespace {

// The station's date differs from the document's issue and receipt dates, 5 and 6 March, so a
// stored 10 March can only have come from the clock.
const QDate HojeEntrada(2026, 3, 10);
constexpr int Fornecedor = 61;
// Two materials with identical starting data, so a line can move from one to the other and both
// can be compared with their earlier state.
constexpr int M = 701, N = 702;
// SetUp gives these natures their flags, where "2" means yes and "1" no: the first moves stock and
// sets costs, the second does neither, the third moves stock only.
const QString ComEstoque = QStringLiteral("1.102");
const QString SemEstoque = QStringLiteral("1.949");
const QString SoEstoque = QStringLiteral("1.556");

} // namespace

// Each test opens a document with documento(), saves or deletes lines through gravar() and
// excluir(), and compares the material and header with what they were. SetUp fixes the clock, the
// waiting times and the company parameters, which are global, so TearDown must put the hook, clock
// and waits back even when a test stops early.
class LinhasControleEntrada : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        DefinirRelogioEstacao([] { return QDateTime(HojeEntrada, QTime(9, 0)); });
        // Short waits let the test with a held material give up after about 300 ms.
        PrimeiraEsperaRegistroMs = 10;
        PrazoEsperaRegistroMs = 300;
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, INATIVO) VALUES (:E, :C, 'ACME', '1')",
                 {{"E", EmpresaAtual}, {"C", Fornecedor}});
        for (const auto& [c, estoque, custo] : {std::tuple{ComEstoque, "2", "2"}, std::tuple{SemEstoque, "1", "1"},
                                                std::tuple{SoEstoque, "2", "1"}})
            executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, CONTROLA_ESTOQUE, MOVIMENTA_ESTOQUE, "
                     "GERA_FATURAMENTO_OPERACIONAL, INCIDE_ICMS, GERA_DUPLICATA) VALUES (:E, :C, 'N', :S, :S, :F, '2', "
                     "'2')",
                     {{"E", EmpresaAtual}, {"C", c}, {"S", QString::fromLatin1(estoque)}, {"F", QString::fromLatin1(custo)}});
        // One DZ counts as 12 stock units. UN has factor 0, which leaves the quantity as typed: 6
        // UN add 6. The statement also copes with units that are already there.
        for (const auto& [u, f] : {std::pair{"UN", 0.0}, std::pair{"DZ", 12.0}})
            executar("UPDATE OR INSERT INTO UNIDADE_MEDIDA (EMPRESA, CADASTRO, FATOR_CONVERSAO) VALUES (:E, :U, :F)",
                     {{"E", EmpresaAtual}, {"U", QString::fromLatin1(u)}, {"F", f}});
        // Materials bought before, by another document.
        for (int p : {M, N})
            executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, CONTROLA_ESTOQUE, SALDO, "
                     "TIPO_MATERIA_PRIMA, INATIVO, COMPRA_QUANTIDADE, COMPRA_PRECO, COMPRA_TOTAL, COMPRA_DATA, "
                     "COMPRA_ENTRADA, COMPRA_TIPO_ENTRADA, COMPRA_NOTA, COMPRA_SERIE, COMPRA_SEQ, COMPRA_FORNECEDOR, "
                     "COMPRA_ULTIMO_CUSTO, COMPRA_CUSTO_MEDIO, COMPRA_VALOR_ICMS, COMPRA_FRETE) VALUES (:E, :P, "
                     "'MATERIAL', 'UN', '2', 100, '2', '1', 7, 4.1234, 28.86, '2026-01-02', 9, 'NF', 900, '1', 3, 41, "
                     "4.5678, 4.4321, 0.1234, 0.5)",
                     {{"E", EmpresaAtual}, {"P", p}});
        // This setting makes the internal control document the one that posts stock and costs.
        // With "Nota Fiscal" in its place a line only changes the header totals.
        ParsisEmpresaAtual().definir(parsis::Coluna::FATURAMENTO_OPERACIONAL_ENTRADA,
                                     QStringLiteral("Controle Interno"));
    }
    void TearDown() override
    {
        // The hook may hold references to a test's local variables, so it has to be cleared before
        // another test saves a line.
        PassoTesteLinhaEntrada = nullptr;
        DefinirRelogioEstacao(nullptr);
        ReiniciarEsperaRegistro();
        TesteComModulo::TearDown();
    }

    // The status 'Pendente' lets lines be written, and the posted total starts at 0 so that each
    // line's share can be read from it. credito is a percentage: 20 on a line of 100 gives a
    // credit of 20.
    void documento(int numero, double totalProduto = 1000, double credito = 0, double ipi = 0)
    {
        executar("INSERT INTO CONTROLE_INTERNO_ENTRADA (EMPRESA, NUMERO, FORNECEDOR, NOTA, SERIE, EMISSAO, RECEBIMENTO, "
                 "STATUS, TOTAL_PRODUTO, TOTAL, VALOR_IPI, PERC_APROV_CREDITO_ICMS, TOTAL_PRODUTO_LANCADO) VALUES "
                 "(:E, :N, :F, 1234, '1', '2026-03-05', '2026-03-06', 'Pendente', :TP, :TP, :IPI, :PC, 0)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"F", Fornecedor}, {"TP", totalProduto}, {"PC", credito},
                  {"IPI", ipi}});
    }
    // The quantity is in the line's own purchase unit and no unit price is passed; the save works
    // the price out of total and quantity, as in 240 / 2 = 120.
    static QVariantMap linha(int material, double quantidade, double total, const QString& natureza = ComEstoque,
                             const QString& unidade = QStringLiteral("UN"))
    {
        return {{"MATERIA_PRIMA", material}, {"UNIDADE", unidade},   {"QUANTIDADE_COMPRA", quantidade},
                {"TOTAL", total},            {"DESCONTO", 0.0},      {"NATUREZA_OPERACAO", natureza},
                {"VALOR_PIS", 0.0},          {"VALOR_COFINS", 0.0},  {"ITEM_CONFERIDO", QStringLiteral("2")}};
    }
    // With seq 0 the save adds a line; any other seq rewrites that line. The map is taken by
    // value, so adding SEQ leaves the caller's copy alone and a test can save the same map again.
    EstadoLinhaEntrada gravar(int numero, QVariantMap l, int seq = 0)
    {
        if (seq)
            l.insert("SEQ", seq);
        // No-wait makes a row held by another connection report a conflict at once instead of
        // blocking. Parameters are read at each call, so a setting changed in the middle of a test
        // takes effect on the next save.
        db::Transaction tr(banco, db::readCommittedNoWait());
        return GravarLinhaEntrada(tr, EmpresaAtual, numero, l, ParametrosControleEntrada::daEmpresaAtual());
    }
    EstadoLinhaEntrada excluir(int numero, int seq)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        return ExcluirLinhaEntrada(tr, EmpresaAtual, numero, seq, ParametrosControleEntrada::daEmpresaAtual());
    }
    // Reads the purchase columns and the balance as text, so comparing two of these maps is exact.
    // The column list comes from the costing code itself, and a column added there is compared
    // here without further change.
    QMap<QString, QString> material(int p)
    {
        QMap<QString, QString> m;
        for (const QString& c : custo_entrada::ColunasProduto() + QStringList{QStringLiteral("SALDO")})
            m.insert(c, ler(QStringLiteral("SELECT %1 FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :P").arg(c),
                            {{"E", EmpresaAtual}, {"P", p}}));
        return m;
    }
    // The name is pasted into the SELECT, so an expression such as a CAST over a date column can
    // be passed as well.
    QString coluna(int p, const char* c)
    {
        return ler(QStringLiteral("SELECT %1 FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :P").arg(QLatin1String(c)),
                   {{"E", EmpresaAtual}, {"P", p}});
    }
    double saldo(int p) { return coluna(p, "SALDO").toDouble(); }
    QString cabecalho(int numero, const char* c)
    {
        return ler(QStringLiteral("SELECT %1 FROM CONTROLE_INTERNO_ENTRADA WHERE EMPRESA = :E AND NUMERO = :N")
                       .arg(QLatin1String(c)),
                   {{"E", EmpresaAtual}, {"N", numero}});
    }
    QString linhas(int numero)
    {
        return ler("SELECT COUNT(*) FROM IT_CONTROLE_INTERNO_ENTRADA WHERE EMPRESA = :E AND NUMERO = :N",
                   {{"E", EmpresaAtual}, {"N", numero}});
    }
};

TEST_P(LinhasControleEntrada, FatorPrimeiraESegundaLinhaDoMaterialEExclusaoRestaura)
{
    documento(1);
    const auto antesM = material(M);
    // Two dozen for 240: 24 units at 120 the dozen.
    EstadoLinhaEntrada e = gravar(1, linha(M, 2, 240, ComEstoque, QStringLiteral("DZ")));
    EXPECT_TRUE(e.itemNovo);
    EXPECT_TRUE(e.novaUltimaCompra);
    // 2 DZ x 12 = 24 units, which raise the balance from 100 to 124.
    EXPECT_DOUBLE_EQ(e.depois.value("QUANTIDADE").toDouble(), 24.0);
    EXPECT_DOUBLE_EQ(e.depois.value("VALOR").toDouble(), 120.0);
    EXPECT_EQ(e.depois.value("ESTOQUE_LANCADO").toString(), "2");
    EXPECT_DOUBLE_EQ(saldo(M), 124);
    EXPECT_EQ(coluna(M, "COMPRA_ENTRADA"), "1");
    EXPECT_EQ(coluna(M, "COMPRA_SEQ"), "1");
    EXPECT_EQ(coluna(M, "COMPRA_NOTA"), "1234");
    // The line stores the material as it was before this document, balance 100 and price 4.1234.
    // Deletion restores from this copy.
    EXPECT_DOUBLE_EQ(e.depois.value("PRO_SALDO").toDouble(), 100);
    EXPECT_DOUBLE_EQ(e.depois.value("PRO_COMPRA_PRECO").toDouble(), 4.1234);
    // The second line of M adds to the purchase and shares the snapshot.
    e = gravar(1, linha(M, 6, 60));
    EXPECT_FALSE(e.novaUltimaCompra);
    // 24 + 6 = 30 units. By now the material shows this document's own purchase, so the second
    // line must take over the first one's copy; a fresh one would bring back this document's
    // figures instead of entry 9.
    EXPECT_DOUBLE_EQ(coluna(M, "COMPRA_QUANTIDADE").toDouble(), 30);
    EXPECT_DOUBLE_EQ(e.depois.value("PRO_COMPRA_PRECO").toDouble(), 4.1234);
    EXPECT_DOUBLE_EQ(cabecalho(1, "TOTAL_PRODUTO_LANCADO").toDouble(), 300);
    EXPECT_DOUBLE_EQ(cabecalho(1, "BASE_PIS").toDouble(), 0);
    // Deleting one keeps the purchase with the other's quantity.
    excluir(1, 1);
    EXPECT_DOUBLE_EQ(coluna(M, "COMPRA_QUANTIDADE").toDouble(), 6);
    EXPECT_EQ(coluna(M, "COMPRA_SEQ"), "2");
    EXPECT_DOUBLE_EQ(saldo(M), 106);
    excluir(1, 2);
    EXPECT_EQ(material(M), antesM);
    EXPECT_DOUBLE_EQ(cabecalho(1, "TOTAL_PRODUTO_LANCADO").toDouble(), 0);
}

// With purchases setting the standard cost, the first line of a material
// sets it and deleting the lines gives back the one it had, with its date.
TEST_P(LinhasControleEntrada, ExclusaoDevolveOCustoPadraoQueACompraAlterou)
{
    ParsisEmpresaAtual().definir(parsis::Coluna::ALTERA_PRECO_CUSTO_NOTA_COMPRA, QStringLiteral("2"));
    executar("UPDATE PRODUTO SET PRECO_CUSTO = 3.5, DATA_ALTERACAO_PRECO_CUSTO = '2026-01-02' WHERE EMPRESA = :E",
             {{"E", EmpresaAtual}});
    documento(1);
    const auto antesM = material(M);
    gravar(1, linha(M, 10, 100));
    // The standard cost follows the last cost just calculated, and its change date is the
    // station's day.
    EXPECT_EQ(coluna(M, "PRECO_CUSTO"), coluna(M, "COMPRA_ULTIMO_CUSTO"));
    EXPECT_EQ(coluna(M, "CAST(DATA_ALTERACAO_PRECO_CUSTO AS VARCHAR(10))"), "2026-03-10");
    gravar(1, linha(M, 5, 60));
    // Deleting in order of entry is the harder case: the line that first changed the cost goes
    // first, so the original 3.5 and its date must come back through the second line.
    excluir(1, 1);
    excluir(1, 2);
    EXPECT_EQ(material(M), antesM);
    EXPECT_EQ(coluna(M, "PRECO_CUSTO"), "3.5");
    EXPECT_EQ(coluna(M, "CAST(DATA_ALTERACAO_PRECO_CUSTO AS VARCHAR(10))"), "2026-01-02");
}

TEST_P(LinhasControleEntrada, TrocaDeMaterialENaturezaSemEstoqueDesfazemExatamente)
{
    documento(1);
    const auto antesM = material(M), antesN = material(N);
    gravar(1, linha(M, 10, 100));
    // M -> N: M is given back, N takes the purchase and the stock.
    EstadoLinhaEntrada e = gravar(1, linha(N, 10, 100), 1);
    // The save reports which material the line had before, and that material is wholly restored in
    // the same save.
    EXPECT_EQ(e.materiaPrimaAnterior, M);
    EXPECT_EQ(material(M), antesM);
    EXPECT_DOUBLE_EQ(saldo(N), 110);
    EXPECT_EQ(coluna(N, "COMPRA_ENTRADA"), "1");
    // A nature without stock nor costs: the stock and purchase leave.
    e = gravar(1, linha(N, 10, 100, SemEstoque), 1);
    // The state tells how many units the line held in stock before and after the save, here 10 and
    // then none. With nothing posted there is nothing to give back, so the stored copy is cleared.
    EXPECT_DOUBLE_EQ(e.estoqueAntes, 10);
    EXPECT_DOUBLE_EQ(e.estoqueDepois, 0);
    EXPECT_EQ(material(N), antesN);
    EXPECT_TRUE(e.depois.value("PRO_SALDO").isNull());
    // Back to one with both.
    gravar(1, linha(N, 10, 100), 1);
    EXPECT_DOUBLE_EQ(saldo(N), 110);
    // Stock without costs: the purchase data stay the other document's.
    gravar(1, linha(N, 10, 100, SoEstoque), 1);
    EXPECT_DOUBLE_EQ(saldo(N), 110);
    // Entry 9 is still the last purchase although the 10 units are in stock: the two postings are
    // decided separately by the nature's flags.
    EXPECT_EQ(coluna(N, "COMPRA_ENTRADA"), "9");
    excluir(1, 1);
    EXPECT_EQ(material(N), antesN);
    EXPECT_EQ(material(M), antesM);
}

TEST_P(LinhasControleEntrada, ComNotaFiscalNadaMoveAlemDosTotais)
{
    ParsisEmpresaAtual().definir(parsis::Coluna::FATURAMENTO_OPERACIONAL_ENTRADA, QStringLiteral("Nota Fiscal"));
    documento(1);
    const auto antesM = material(M);
    QVariantMap l = linha(M, 3, 7);
    l.insert("VALOR_PIS", 0.12);
    // Nothing posted, yet the line keeps its nature's stock flag for the
    // fiscal books.
    const EstadoLinhaEntrada e = gravar(1, l);
    // MOVIMENTA_ESTOQUE tells what the nature does, ESTOQUE_LANCADO what this line really posted.
    // Undoing has to follow the second; by the first, the deletion would take out 3 units that
    // never came in.
    EXPECT_EQ(e.depois.value("MOVIMENTA_ESTOQUE").toString(), "2");
    EXPECT_EQ(e.depois.value("ESTOQUE_LANCADO").toString(), "1");
    EXPECT_EQ(material(M), antesM);
    EXPECT_DOUBLE_EQ(cabecalho(1, "TOTAL_PRODUTO_LANCADO").toDouble(), 7);
    EXPECT_DOUBLE_EQ(cabecalho(1, "VALOR_PIS").toDouble(), 0.12);
    excluir(1, 1);
    EXPECT_EQ(material(M), antesM);
    EXPECT_DOUBLE_EQ(cabecalho(1, "VALOR_PIS").toDouble(), 0);
}

TEST_P(LinhasControleEntrada, UltimoCustoPeloRegime)
{
    // Each case sets one tax value on a line of 10 units for 100. With regime 1 the IPI adds to
    // the cost, (100 + 5) / 10 = 10.5; with regime 3 the ICMS comes off it, (100 - 12) / 10 = 8.8.
    struct Caso {
        bool simples;
        const char* coluna;
        double valor;
        double esperado;
    } casos[] = {{true, "VALOR_IPI", 5, 10.5}, {false, "VALOR_ICMS", 12, 8.8}};
    int numero = 0;
    for (const Caso& c : casos) {
        ParsisEmpresaAtual().definir(parsis::Coluna::REGIME_TRIBUTARIO, c.simples ? 1 : 3);
        documento(++numero, 100);
        QVariantMap l = linha(M, 10, 100);
        l.insert(QLatin1String(c.coluna), c.valor);
        gravar(numero, l);
        EXPECT_DOUBLE_EQ(coluna(M, "COMPRA_ULTIMO_CUSTO").toDouble(), c.esperado) << c.simples;
        // Deleting the line gives the material back, so the second case starts from the same data
        // as the first.
        excluir(numero, 1);
    }
}

TEST_P(LinhasControleEntrada, CreditoDeIcmsUmaVezSoNoQueFoiCalculado)
{
    ParsisEmpresaAtual().definir(parsis::Coluna::REGIME_TRIBUTARIO, 3);
    documento(1, 100, 20);
    const auto antesM = material(M);
    const EstadoLinhaEntrada e = gravar(1, linha(M, 10, 100));
    // 20 % of the line's 100 is 20, leaving 80 / 10 = 8 a unit. The average is (100 x 4.4321 + 10
    // x 8) / 110, about 4.756.
    EXPECT_DOUBLE_EQ(e.depois.value("VALOR_APROV_CREDITO_ICMS").toDouble(), 20);
    // 10 less 20 %; the average weighs the old 100 units at their own cost.
    EXPECT_DOUBLE_EQ(coluna(M, "COMPRA_ULTIMO_CUSTO").toDouble(), 8);
    EXPECT_DOUBLE_EQ(coluna(M, "COMPRA_CUSTO_MEDIO").toDouble(), 4.756);
    // Saved again as it stands: the same costs, not reduced twice.
    gravar(1, linha(M, 10, 100), 1);
    // Costs are worked out again from the line's own total, not from the stored 8, which a second
    // 20 % would bring down to 6.4.
    EXPECT_DOUBLE_EQ(coluna(M, "COMPRA_ULTIMO_CUSTO").toDouble(), 8);
    EXPECT_DOUBLE_EQ(coluna(M, "COMPRA_CUSTO_MEDIO").toDouble(), 4.756);
    excluir(1, 1);
    EXPECT_EQ(material(M), antesM); // the snapshot back as it was, unreduced
}

TEST_P(LinhasControleEntrada, NotaDeCompraDeMesmoNumeroNaoEDesteDocumento)
{
    // A purchase invoice numbered 1 holds M: another document.
    executar("UPDATE PRODUTO SET COMPRA_ENTRADA = 1, COMPRA_NOTA = 555, COMPRA_SEQ = 4 WHERE EMPRESA = :E AND "
             "CADASTRO = :P",
             {{"E", EmpresaAtual}, {"P", M}});
    documento(1);
    const auto antesM = material(M);
    const EstadoLinhaEntrada e = gravar(1, linha(M, 5, 50));
    // Entry number 1 matches this document's number, but the stored purchase is of type 'NF' with
    // another invoice number, so the number alone must not decide. Had it been taken as this
    // document's own, the quantity would be 7 + 5 = 12 instead of 5.
    EXPECT_TRUE(e.novaUltimaCompra);
    EXPECT_EQ(e.depois.value("PRO_COMPRA_NOTA").toInt(), 555);
    EXPECT_DOUBLE_EQ(coluna(M, "COMPRA_QUANTIDADE").toDouble(), 5);
    excluir(1, 1);
    EXPECT_EQ(material(M), antesM);
}

TEST_P(LinhasControleEntrada, LinhaInvalidaOuFalhaNaoDeixaNada)
{
    documento(1);
    const auto antesM = material(M);
    // In the last case -10 / -1 gives a normal price of 10, so a check on the price alone would
    // let it pass; the quantity is what refuses it.
    for (const auto& [q, t, msg] : {std::tuple{0.0, 10.0, "Quantidade do Material"},
                                    std::tuple{5.0, 0.0, "Valor do Material"},
                                    std::tuple{-1.0, -10.0, "Quantidade do Material"}}) {
        try {
            gravar(1, linha(M, q, t));
            // Records the failure and lets the remaining cases run; it is reached only when no
            // error was thrown.
            ADD_FAILURE() << msg;
        } catch (const ErroControleEntrada& e) {
            EXPECT_TRUE(e.mensagem().startsWith(QString::fromLatin1(msg))) << e.mensagem().toStdString();
        }
    }
    // A failure after the stock was posted undoes it with everything else.
    PassoTesteLinhaEntrada = [](const QString& p) {
        if (p == QLatin1String("material"))
            throw std::runtime_error("falha simulada");
    };
    EXPECT_THROW(gravar(1, linha(M, 5, 50)), std::runtime_error);
    PassoTesteLinhaEntrada = nullptr;
    EXPECT_EQ(material(M), antesM);
    EXPECT_EQ(linhas(1), "0");
    // The stock movement record must be gone too, not only the change to the balance.
    EXPECT_EQ(ler("SELECT COUNT(*) FROM MOVIMENTACAO_ESTOQUE WHERE EMPRESA = :E AND PRODUTO = :P",
                  {{"E", EmpresaAtual}, {"P", M}}),
              "0");
}

TEST_P(LinhasControleEntrada, MaterialPresoPorOutraEstacaoRecusaOGravar)
{
    documento(1);
    const auto antesM = material(M);
    db::Database outra = open();
    db::Transaction trava(outra, db::readCommittedNoWait());
    // Setting the description to itself changes nothing, but it holds the row for this transaction
    // until the rollback further down.
    db::Query q(trava, "UPDATE PRODUTO SET DESCRICAO = DESCRICAO WHERE EMPRESA = :E AND CADASTRO = :P");
    q.setInt("E", EmpresaAtual);
    q.setInt("P", M);
    q.execute();
    testsupport::ScriptedDialogs dialogos;
    // Prepares an OK for the message the refused save may show, which would otherwise wait for a
    // user.
    dialogos.answerOk();
    bool recusado = false;
    try {
        gravar(1, linha(M, 10, 50));
    } catch (const ui::SilentAbort&) {
        recusado = true;
    } catch (const ErroRegistroEmUso&) {
        recusado = true;
    }
    EXPECT_TRUE(recusado);
    // The holding transaction ends before its connection is detached.
    trava.rollback();
    outra.detach();
    EXPECT_EQ(material(M), antesM);
    EXPECT_EQ(linhas(1), "0");
}

// A line is written under the document's lock, taken where its status is
// read: another station closing the document meanwhile waits for the line
// (and closes with it), it does not close under it.
TEST_P(LinhasControleEntrada, OutraEstacaoNaoFechaODocumentoEnquantoUmaLinhaEGravada)
{
    documento(1);
    db::Database outra = open();
    bool fechou = false;
    PassoTesteLinhaEntrada = [&](const QString& p) {
        if (p != QLatin1String("linha"))
            return;
        // The hook runs inside gravar() on the same thread, so no-wait is essential here: a
        // waiting update would wait for a save that cannot go on until the hook returns.
        db::Transaction fechamento(outra, db::readCommittedNoWait());
        db::Query q(fechamento, "UPDATE CONTROLE_INTERNO_ENTRADA SET STATUS = 'Lançada' WHERE EMPRESA = :E AND "
                                "NUMERO = 1");
        q.setInt("E", EmpresaAtual);
        try {
            q.execute();
            fechamento.commit();
            fechou = true;
        } catch (const db::Error& e) {
            // Only a lock conflict is accepted as the reason for the failed closing; any other
            // database error fails the test.
            EXPECT_TRUE(e.isLockConflict()) << e.what();
        }
    };
    gravar(1, linha(M, 5, 50));
    PassoTesteLinhaEntrada = nullptr;
    outra.detach();
    EXPECT_FALSE(fechou);
    EXPECT_EQ(linhas(1), "1");
    EXPECT_EQ(ler("SELECT STATUS FROM CONTROLE_INTERNO_ENTRADA WHERE EMPRESA = :E AND NUMERO = 1",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("Pendente"));
}

TEST_P(LinhasControleEntrada, QuantidadesDoPedidoDeCompra)
{
    executar("INSERT INTO PEDIDO_COMPRA (EMPRESA, NUMERO, FORNECEDOR, STATUS) VALUES (:E, 15, :F, 'Pendente')",
             {{"E", EmpresaAtual}, {"F", Fornecedor}});
    executar("INSERT INTO IT_PEDIDO_COMPRA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, STATUS, QUANTIDADE_COMPRA, "
             "QUANTIDADE_CONSUMO, QUANTIDADE_FATURADA, VALOR) VALUES (:E, 15, 1, :M, 'Pendente', 24, 24, 0, 10)",
             {{"E", EmpresaAtual}, {"M", M}});
    documento(1);
    // 2 DZ are 24 units, exactly the order item's quantity, so this one line fills it and its
    // status becomes 'Faturado'.
    QVariantMap l = linha(M, 2, 240, ComEstoque, QStringLiteral("DZ"));
    l.insert("NUMERO_PEDIDO", 15);
    l.insert("SEQ_PEDIDO", 1);
    gravar(1, l);
    const QVariantMap chave{{"E", EmpresaAtual}};
    EXPECT_EQ(ler("SELECT QUANTIDADE_FATURADA FROM IT_PEDIDO_COMPRA WHERE EMPRESA = :E AND NUMERO = 15", chave), "24");
    EXPECT_EQ(ler("SELECT STATUS FROM IT_PEDIDO_COMPRA WHERE EMPRESA = :E AND NUMERO = 15", chave), "Faturado");
    // Saved again: not raised twice; its quantity and material stay.
    gravar(1, l, 1);
    // The save replaces the line's share of the order instead of adding to it: still 24, not 48.
    EXPECT_EQ(ler("SELECT QUANTIDADE_FATURADA FROM IT_PEDIDO_COMPRA WHERE EMPRESA = :E AND NUMERO = 15", chave), "24");
    l.insert("QUANTIDADE_COMPRA", 3.0);
    try {
        gravar(1, l, 1);
        ADD_FAILURE();
    } catch (const ErroControleEntrada& e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("Esse Item foi Faturado com o Pedido Nr 15. Impossível alterar a "
                                               "Quantidade do Produto"));
    }
    // The quantity goes back to 2 so that the changed material is the only thing left to refuse.
    l.insert("QUANTIDADE_COMPRA", 2.0);
    l.insert("MATERIA_PRIMA", N);
    EXPECT_THROW(gravar(1, l, 1), ErroControleEntrada);
    excluir(1, 1);
    // Deleting the line takes its 24 units off the order, and the item is open again with its
    // whole quantity to deliver.
    EXPECT_EQ(ler("SELECT QUANTIDADE_FATURADA FROM IT_PEDIDO_COMPRA WHERE EMPRESA = :E AND NUMERO = 15", chave), "0");
    EXPECT_EQ(ler("SELECT STATUS || ' ' || TIPO_BAIXA FROM IT_PEDIDO_COMPRA WHERE EMPRESA = :E AND NUMERO = 15", chave),
              "Pendente Integral");
}

TEST_P(LinhasControleEntrada, DocumentoFechadoRecusaLinhas)
{
    documento(1);
    gravar(1, linha(M, 1, 10));
    executar("UPDATE CONTROLE_INTERNO_ENTRADA SET STATUS = 'Lançada' WHERE EMPRESA = :E AND NUMERO = 1",
             {{"E", EmpresaAtual}});
    try {
        // Deletion goes through the same status check as saving, and the refused line stays
        // stored.
        excluir(1, 1);
        ADD_FAILURE();
    } catch (const ErroControleEntrada& e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("Nota Fiscal Lançada. Impossível alterar a referida Nota Fiscal..."));
    }
    EXPECT_EQ(linhas(1), "1");
    // Reopened with its titles kept, the document is corrected.
    executar("UPDATE CONTROLE_INTERNO_ENTRADA SET STATUS = 'Aberto' WHERE EMPRESA = :E AND NUMERO = 1",
             {{"E", EmpresaAtual}});
    // No seq is given, so this adds a second line. A document with status 'Aberto' takes both new
    // lines and deletions.
    gravar(1, linha(M, 1, 10));
    EXPECT_EQ(linhas(1), "2");
    excluir(1, 1);
    EXPECT_EQ(linhas(1), "1");
}

KELMARIS_ON_BOTH_ENGINES(LinhasControleEntrada);
