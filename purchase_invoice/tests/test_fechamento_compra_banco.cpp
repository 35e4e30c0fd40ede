// Closing and reopening purchase entries on a real database: the payable
// titles with every column under each switch, none when titles exist, the
// goods-operation rows and the write-off inside the closing's transaction, a
// failure on the second title leaving nothing (and a second closing writing
// once), the destined NF-e registered once, reopening with and without
// payments, and a customer's return settled against the sales invoice.
#include "purchase_invoice/devolucao_compra.h"
#include "purchase_invoice/exclusao_nota_compra.h"
#include "purchase_invoice/fechamento_nota_compra.h"
#include "purchase_invoice/tests/usuario_fechamento.h"
#include "services/operacao_mercadoria.h"
#include "services/relogio.h"
#include "tests/support/dinheiro_teste.h"
#include "tests/support/modulo_teste.h"

namespace fc = fechamento_compra;
using fechamento_teste::Usuario;

namespace {

// The entries are issued on 2024-06-05, so this later day lets a case tell which date a column
// took: the titles are expected with the issue date, the settlement rows of a return with
// 2024-06-10.
const QDate HojeFechamento(2024, 6, 10);
constexpr int FornecedorFechamento = 40;
// The SQL texts write this customer as the literal 60, in CLIENTE, NOTA, RECEBER and PEDIDO_VENDA.
// A change here alone would leave the references and the control rows pointing at another customer
// than those tables hold.
constexpr int ClienteDevolucao = 60;
// This CNPJ ties three things together: entrada() puts it in the entry's header, the goods
// registered for a write-off carry it, and the return cases compare the invoice's customer with
// it.
const QString CnpjFechamento = QStringLiteral("11.222.333/0001-81");

} // namespace

// Fixture for closing an entry. SetUp lays down the master rows and purchase order 9, entrada()
// adds a pending entry whose figures agree, and fechar() reads, checks and writes it in one
// transaction. The string helpers then turn the resulting rows into one line to compare. The
// station's clock and the write-off hook are shared outside the object, so TearDown has to put
// both back.
class FechamentoCompraBanco : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        // The clock shows the same day and the same 10:15 that fechar() hands to Gravar, so a time
        // taken from either source gives the value the titles are compared with.
        DefinirRelogioEstacao([] { return QDateTime(HojeFechamento, QTime(10, 15)); });
        const QVariantMap e{{"E", EmpresaAtual}};
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CNPJ_CPF, INATIVO) VALUES (:E, 40, 'FORNECEDOR UM', "
                 "'11.222.333/0001-81', '1')",
                 e);
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, 60, 'CLIENTE UM')", e);
        // Natures: titles only; titles and goods under control; write-off; return.
        for (const auto& [codigo, tipo, devolucao] :
             {std::tuple{"1.102", "1", "1"}, std::tuple{"1.949", "2", "1"}, std::tuple{"1.902", "3", "1"},
              std::tuple{"1.202", "1", "2"}})
            executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, GERA_DUPLICATA, "
                     "TIPO_OPERACAO_MERCADORIA, DEVOLUCAO) VALUES (:E, :C, 'N', '2', :T, :D)",
                     {{"E", EmpresaAtual}, {"C", QString::fromLatin1(codigo)}, {"T", QString::fromLatin1(tipo)},
                      {"D", QString::fromLatin1(devolucao)}});
        for (int p : {71, 72})
            executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, CONTROLA_ESTOQUE, SALDO) VALUES (:E, :P, "
                     "'PRODUTO', '1', 0)",
                     {{"E", EmpresaAtual}, {"P", p}});
        // A purchase order whose two lines the entries bill, large enough for
        // every entry the cases close.
        executar("INSERT INTO PEDIDO_COMPRA (EMPRESA, NUMERO, FORNECEDOR, STATUS, VALOR_FRETE, DIAS_01, DIAS_02) VALUES "
                 "(:E, 9, 40, 'Liberado', 0, 30, 60)",
                 e);
        // Both lines start with nothing billed out of 100. Closing one entry takes 4 from the
        // first and 6 from the second, which faturado() then shows as "4.000 6.000"; reopening has
        // to bring both back to zero.
        for (int s : {1, 2})
            executar("INSERT INTO IT_PEDIDO_COMPRA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, QUANTIDADE_COMPRA, "
                     "QUANTIDADE_CONSUMO, QUANTIDADE_FATURADA, STATUS) VALUES (:E, 9, :S, :P, 100, 100, 0, 'Pendente')",
                     {{"E", EmpresaAtual}, {"S", s}, {"P", 70 + s}});
    }
    void TearDown() override
    {
        // The hooks installed by the cases capture local variables by reference. One left in place
        // would outlive them and be called by a later closing with dangling references, so it is
        // cleared here together with the clock.
        DefinirRelogioEstacao(nullptr);
        GanchoBaixaOperacaoMercadoria = nullptr;
        TesteComModulo::TearDown();
    }

    // An entry of two items of 50.00 (quantities 4 and 6) billing order 9,
    // with due dates of 52.50 at 30 and 60 days.
    void entrada(int numero, const QString& natureza = QStringLiteral("1.102"), int nota = 123)
    {
        // The figures have to agree, because the closing checks totals: 100.00 of products plus
        // 5.00 of IPI gives 105.00, the two items are 50.00 plus 2.50 each, and the two due dates
        // of 52.50 add up to the same 105.00. A case that needs another amount to pass the checks
        // must change the header and the items together.
        executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, FORNECEDOR, CNPJ_CPF_FORNECEDOR, NOME_FORNECEDOR, NOTA, SERIE, "
                 "EMISSAO, RECEBIMENTO, NATUREZA, STATUS, TIPO_NOTA_FISCAL, BASE_ICMS, VALOR_ICMS, VALOR_IPI, "
                 "TOTAL_PRODUTO, TOTAL, OBSERVACAO, PLANO_CONTAS, CENTRO_CUSTO, NOTA_FISCAL_CONFERIDA, "
                 "IDENTIFICACAO_XML, MODELO_DOCUMENTO_FISCAL, VALOR_FRETE) VALUES (:E, :N, 40, :CNPJ, 'FORNECEDOR UM', "
                 ":NOTA, '1', '2024-06-05', '2024-06-06', :NAT, 'Pendente', 'Compra', 100, 12, 5, 100, 105, 'OBS', "
                 "'30.10.20.00.001', 3, '1', '4224 0611 2223 3300 0181 5500 1000 0001 2310 0000 1230', '55', 0)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"NAT", natureza}, {"NOTA", nota}, {"CNPJ", CnpjFechamento}});
        // Item s takes product 70 + s and bills line s of order 9. The price is 50 / quantity,
        // 12.50 for four units and about 8.33 for six, so both items total 50.00 while their
        // quantities stay distinguishable in the order.
        for (int s : {1, 2})
            executar("INSERT INTO IT_ENTRADA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, DESCRICAO, QUANTIDADE, "
                     "QUANTIDADE_COMPRA, VALOR, TOTAL, BASE_ICMS, VALOR_ICMS, BASE_IPI, VALOR_IPI, NATUREZA_OPERACAO, "
                     "ITEM_CONFERIDO, MOVIMENTA_ESTOQUE, NUMERO_PEDIDO, SEQ_PEDIDO) VALUES (:E, :N, :S, :P, 'ITEM', :Q, "
                     ":Q, 50 / :Q, 50, 50, 6, 50, 2.5, :NAT, '2', '1', '9', :S)",
                     {{"E", EmpresaAtual}, {"N", numero}, {"S", s}, {"P", 70 + s}, {"Q", s == 1 ? 4.0 : 6.0},
                      {"NAT", natureza}});
        // The days count from the issue date: 5 June plus 30 is 5 July, and plus 60 is 4 August.
        // Those are the due dates the titles must repeat.
        for (int s : {1, 2})
            executar("INSERT INTO IT_ENTRADA_VENCIMENTO (EMPRESA, NUMERO, SEQ, EMISSAO, VENCIMENTO, DIAS, VALOR, "
                     "DOCUMENTO) VALUES (:E, :N, :S, '2024-06-05', :V, :D, 52.5, 'DP')",
                     {{"E", EmpresaAtual}, {"N", numero}, {"S", s}, {"V", QDate(2024, 6, 5).addDays(30 * s)},
                      {"D", 30 * s}});
    }

    // Closes the entry as the screen does: checks, writes, commit.
    bool fechar(int numero, Usuario& u, const fc::Parametros& par = {},
                const std::function<void(const QString&)>& passo = {}, fc::Escrita* escrita = nullptr)
    {
        // One transaction spans reading, checking and writing, so whatever the closing wrote
        // before an error goes away as a whole.
        db::Transaction tr(banco, db::readCommittedNoWait());
        auto c = fc::LerContexto(tr, EmpresaAtual, numero, par);
        // A value returned by Conferir means the entry may not close. That path ends in false with
        // nothing written, while a refusal raised later by Gravar leaves as an exception; the
        // cases tell the two apart by this.
        if (!c || fc::Conferir(*c, u.interacao())) {
            tr.rollback();
            return false;
        }
        // The day is set by hand after the context is read and before Gravar, which takes the time
        // as an argument but the day from the context. The dates of a return's settlement rows are
        // checked against it.
        c->hoje = HojeFechamento;
        try {
            const fc::Escrita e = fc::Gravar(tr, *c, u.interacao(), QTime(10, 15), passo);
            tr.commit();
            // The result is handed over after the commit, so a caller that receives it knows the
            // closing is really in the database.
            if (escrita)
                *escrita = e;
        } catch (...) {
            // The rollback comes before the rethrow, so a case that catches the error can compare
            // the tables at once, with no partial writes and no locks left by this transaction.
            tr.rollback();
            throw;
        }
        return true;
    }
    QString linha(const QString& sql, int numero = 0)
    {
        QVariantMap p{{"E", EmpresaAtual}};
        // The entry number is bound when the text has ":N" followed by a space or at its very end.
        // A query that writes it before a comma or a bracket would go without its value, so new
        // queries must keep one of these two forms.
        if (sql.contains(QLatin1String(":N ")) || sql.endsWith(QLatin1String(":N")))
            p.insert("N", numero);
        return ler(sql, p);
    }
    QString titulos()
    {
        // The inner SELECT puts the rows in SEQ order before LIST joins them. A NULL in a
        // concatenation makes the whole text NULL, which is why the columns that may be empty go
        // through COALESCE. The filter names the document and supplier 40 but no invoice number,
        // so titles of an earlier entry must be deleted before those of the next are compared.
        return linha("SELECT LIST(SEQ || ':' || CAST(EMISSAO AS DATE) || ':' || HORA || ':' || CAST(VENCIMENTO AS DATE) "
                     "|| ':' || DIAS || ':' || CAST(VALOR AS NUMERIC(15,2)) || ':' || REFERENCIA || ':' || CAST(SALDO AS NUMERIC(15,2)) || ':' "
                     "|| CAST(SALDO_LIQUIDO AS NUMERIC(15,2)) || ':' || CAST(VALOR_PAGO AS NUMERIC(15,2)) || ':' || COALESCE(OBSERVACAO, '-') || ':' || PLANO_CONTAS || ':' || SITUACAO_TITULO "
                     "|| ':' || COALESCE(CENTRO_CUSTO, 0) || ':' || CONFIRMACAO_RECEBIMENTO_FATURA || ':' || "
                     "COALESCE(ORIGEM_DOCUMENTO, '-') || ':' || COALESCE(ORIGEM_NUMERO, 0), ' ') FROM (SELECT * FROM "
                     "PAGAR WHERE EMPRESA = :E AND DOCUMENTO = 'NF' AND FORNECEDOR = 40 ORDER BY SEQ)");
    }
    QString status(int numero) { return linha("SELECT STATUS FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = :N", numero); }
    QString faturado()
    {
        // Reads the billed quantity of both lines of order 9, with three decimals and in line
        // order. It shows at once whether a closing billed the order, a reopening gave it back or
        // a failure left it alone.
        return linha("SELECT LIST(Q, ' ') FROM (SELECT CAST(QUANTIDADE_FATURADA AS NUMERIC(15,3)) Q FROM IT_PEDIDO_COMPRA "
                     "WHERE EMPRESA = :E AND NUMERO = 9 ORDER BY SEQ)");
    }
};

// Two pending entries listing one order line (left by earlier versions, which
// let a line be imported twice): the first closes, the second is refused
// under the line's lock instead of billing it twice.
TEST_P(FechamentoCompraBanco, AnOrderLineBilledByAnotherEntryRefusesTheSecondClosing)
{
    executar("UPDATE IT_PEDIDO_COMPRA SET QUANTIDADE_COMPRA = 6, QUANTIDADE_CONSUMO = 6 WHERE EMPRESA = :E AND "
             "NUMERO = 9 AND SEQ = 2",
             {{"E", EmpresaAtual}});
    entrada(1);
    entrada(2, QStringLiteral("1.102"), 124);
    Usuario u;
    ASSERT_TRUE(fechar(1, u)) << qPrintable(u.avisos.join('|'));
    const QStringList antes = testedinheiro::retratoEmpresa(banco, {"ENTRADA", "IT_PEDIDO_COMPRA", "PAGAR"}, EmpresaAtual);
    Usuario v;
    // The simulated user's number follows the invoice number of the entry being closed. A Usuario
    // left as constructed is used here to close invoice 123, the default of entrada().
    v.numero = QStringLiteral("124");
    try {
        // A refusal by Conferir would return false and run into the failure on the next line. The
        // case requires the error from the writing step, where the order's line is looked at
        // again.
        fechar(2, v);
        ADD_FAILURE() << "closed";
    } catch (const fc::ErroFechamento& e) {
        EXPECT_EQ(e.mensagem(), "O Item 2 do Pedido de Compra Nº 9 já foi faturado por outra Nota Fiscal de Entrada. "
                                "A quantidade a faturar deve ser menor ou igual a quantidade ainda não faturada");
    }
    EXPECT_EQ(testedinheiro::retratoEmpresa(banco, {"ENTRADA", "IT_PEDIDO_COMPRA", "PAGAR"}, EmpresaAtual), antes);
    EXPECT_EQ(faturado(), "4.000 6.000");
}

// The closing acts on what its checks read: the due dates and the split
// (the titles), the header's amounts and the items (the spread freight and
// expenses, the checks of totals). One of them changed by another station
// while the closing's questions were read refuses the closing instead of
// titles that miss it or a freight spread over amounts no check saw.
TEST_P(FechamentoCompraBanco, ADueDateAmountOrItemChangedWhileTheClosingAskedRefusesIt)
{
    // The second and third changes still agree within their own row: 105 + 30 of freight is 135,
    // and six units at 10 make 60. Looking at the changed row by itself would therefore find
    // nothing wrong; it has to be compared with what the context read earlier.
    const char* mudancas[] = {
        "UPDATE IT_ENTRADA_VENCIMENTO SET VALOR = 40 WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = 2",
        "UPDATE ENTRADA SET VALOR_FRETE = 30, TOTAL = 135 WHERE EMPRESA = :E AND NUMERO = :N",
        "UPDATE IT_ENTRADA SET TOTAL = 60, VALOR = 10 WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = 2",
    };
    int numero = 0;
    for (const char* mudanca : mudancas) {
        SCOPED_TRACE(mudanca);
        ++numero;
        entrada(numero, QStringLiteral("1.102"), 200 + numero);
        Usuario u;
        u.numero = QString::number(200 + numero);
        // The steps of fechar() are written out here because the change must fall between Conferir
        // and Gravar, a point that helper gives no way to reach.
        db::Transaction tr(banco, db::readCommittedNoWait());
        auto c = fc::LerContexto(tr, EmpresaAtual, numero, {});
        ASSERT_TRUE(c);
        ASSERT_FALSE(fc::Conferir(*c, u.interacao())) << qPrintable(u.avisos.join('|'));
        c->hoje = HojeFechamento;
        // This update does not go through tr, so it plays the other station. Under read committed,
        // what tr reads next can differ from what its context holds, and Gravar is expected to
        // notice the difference.
        executar(QString::fromLatin1(mudanca), {{"E", EmpresaAtual}, {"N", numero}});
        try {
            fc::Gravar(tr, *c, u.interacao(), QTime(10, 15), {});
            tr.commit();
            ADD_FAILURE() << "closed";
        } catch (const fc::ErroFechamento& e) {
            tr.rollback();
            EXPECT_EQ(e.mensagem(),
                      QStringLiteral("A Nota Fiscal de Entrada %1 foi alterada por outro usuário. Verifique...").arg(numero));
        }
        // Neither the titles nor the order may show a trace of the attempt. The counts cover the
        // whole company and can stay at zero through all three rounds because none of these
        // entries gets closed.
        EXPECT_EQ(status(numero), "Pendente");
        EXPECT_EQ(linha("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E"), "0");
        EXPECT_EQ(faturado(), "0.000 0.000");
    }
}

TEST_P(FechamentoCompraBanco, TitlesWithEveryColumnUnderEachSwitch)
{
    entrada(1);
    Usuario u;
    ASSERT_TRUE(fechar(1, u)) << qPrintable(u.avisos.join('|'));
    // Read the first title as: number 1, issued 2024-06-05 at 10:15, due 2024-07-05 after 30 days,
    // value 52.50, reference "NF 123", balance and net balance 52.50, nothing paid, the entry's
    // remark and account plan, then situation 1, cost centre 3 and confirmation 1. The closing
    // "-:0" means that no origin document was recorded.
    EXPECT_EQ(titulos().toStdString(),
              "1:2024-06-05:10:15:2024-07-05:30:52.50:NF 123:52.50:52.50:0.00:OBS:30.10.20.00.001:1:3:1:-:0 "
              "2:2024-06-05:10:15:2024-08-04:60:52.50:NF 123:52.50:52.50:0.00:OBS:30.10.20.00.001:1:3:1:-:0");
    EXPECT_EQ(status(1), "Lançada");
    // entrada() leaves this header column out, so the value has to come from the closing: the sum
    // of the two items' IPI bases, 50 + 50.
    EXPECT_EQ(linha("SELECT CAST(BASE_IPI AS NUMERIC(15,2)) FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = :N", 1), "100");
    // The order's lines billed by the status, the apportionment written.
    EXPECT_EQ(faturado(), "4.000 6.000");
    // The entry has no freight, so the shares are zero, but entrada() does not write these
    // columns. A NULL would not satisfy "= 0", so a count of 2 shows that the closing wrote a
    // share on both items.
    EXPECT_EQ(linha("SELECT COUNT(*) FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = :N AND VALOR_FRETE_RATEADO = 0 "
                    "AND VALOR_DESPESA_RATEADO = 0",
                    1),
              "2");
    // A purchase NF-e registered as destined to the company.
    EXPECT_EQ(linha("SELECT COUNT(*) || ':' || MAX(CHAVE_ACESSO) || ':' || MAX(STATUS) || ':' || MAX(SITUACAO) FROM "
                    "REGISTRO_NF_DESTINADA WHERE EMPRESA = :E")
                  .toStdString(),
              "1:42240611222333000181550010000001231000001230:Autorizada:Pendente");

    // Every switch on, the entry conferred before closing.
    executar("DELETE FROM PAGAR WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    entrada(2, QStringLiteral("1.102"), 124);
    // A document without a key (an NF-e never closes without one).
    executar("UPDATE ENTRADA SET NOTA_FISCAL_CONFERIDA = '2', IDENTIFICACAO_XML = NULL, MODELO_DOCUMENTO_FISCAL = '01' "
             "WHERE EMPRESA = :E AND NUMERO = 2",
             {{"E", EmpresaAtual}});
    fc::Parametros par;
    // The three switches are turned on together, so the expected titles show their joint effect.
    // The reference now begins with "DP", the document the due dates carry, instead of "NF", and
    // the origin is filled with "NC" and invoice 124 where the first closing left it empty.
    par.tipoDocumentoDespesas = par.numeroDocumentoDespesas = par.documentoVencimento = true;
    Usuario v;
    v.numero = QStringLiteral("124");
    ASSERT_TRUE(fechar(2, v, par)) << qPrintable(v.avisos.join('|'));
    EXPECT_EQ(titulos().toStdString(),
              "1:2024-06-05:10:15:2024-07-05:30:52.50:DP 124:52.50:52.50:0.00:OBS:30.10.20.00.001:1:3:2:NC:124 "
              "2:2024-06-05:10:15:2024-08-04:60:52.50:DP 124:52.50:52.50:0.00:OBS:30.10.20.00.001:1:3:2:NC:124");
    // No key: nothing more registered.
    EXPECT_EQ(linha("SELECT COUNT(*) FROM REGISTRO_NF_DESTINADA WHERE EMPRESA = :E"), "1");
}

TEST_P(FechamentoCompraBanco, NoTitlesWhenTheyExistAndAFailedClosingLeavesNothing)
{
    // This nature both creates titles and registers goods, so the failure below strikes a closing
    // that has more kinds of rows to undo than a plain purchase.
    entrada(1, QStringLiteral("1.949"));
    // The picture covers the tables this closing is expected to write: the entry and its items,
    // the titles, the order, the goods control and the register of destined invoices. A table
    // added to the closing should be added here too, or a remainder in it would go unnoticed.
    const auto retrato = [&] {
        return testedinheiro::retratoEmpresa(banco,
                                             {"ENTRADA", "IT_ENTRADA", "PAGAR", "IT_PEDIDO_COMPRA",
                                              "CONTROLE_OPERACAO_MERCADORIA", "REGISTRO_NF_DESTINADA"},
                                             EmpresaAtual);
    };
    const QStringList antes = retrato();
    {
        // The failure is set for the second write to PAGAR, so the first title is already in when
        // it strikes. It lives in this block alone, and the closing that follows must find PAGAR
        // writable again.
        testedinheiro::FalhaNaEscrita falha(banco, "PAGAR", EmpresaAtual, 2);
        Usuario u;
        EXPECT_ANY_THROW(fechar(1, u));
    }
    EXPECT_EQ(retrato(), antes);
    EXPECT_EQ(status(1), "Pendente");
    EXPECT_EQ(faturado(), "0.000 0.000");
    // Closed again: everything once.
    Usuario u;
    ASSERT_TRUE(fechar(1, u));
    EXPECT_EQ(linha("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E"), "2");
    // Each registered item shows its number, product, quantity and balance. Nothing has been
    // written off yet, so balance and quantity are equal: 4 of product 71 and 6 of product 72.
    // Rows surviving from the failed attempt would show up here as extra lines.
    EXPECT_EQ(linha("SELECT LIST(SEQ || ':' || PRODUTO || ':' || CAST(QUANTIDADE AS NUMERIC(15,3)) || ':' || CAST(SALDO AS NUMERIC(15,3)), ' ') FROM "
                    "(SELECT * FROM CONTROLE_OPERACAO_MERCADORIA WHERE EMPRESA = :E ORDER BY SEQ)")
                  .toStdString(),
              "1:71:4.000:4.000 2:72:6.000:6.000");
    EXPECT_EQ(faturado(), "4.000 6.000");

    // Titles already on file under the key: none added, the status set.
    entrada(2, QStringLiteral("1.102"), 200);
    // One title under the same document, supplier, number and series is enough to count as
    // existing, though its 10.00 has nothing to do with the entry's 105.00. The count must
    // therefore stay at 1 instead of growing to 3.
    executar("INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, VALOR, SALDO) VALUES (:E, 'NF', "
             "40, 200, '1', 1, 10, 10)",
             {{"E", EmpresaAtual}});
    Usuario v;
    v.numero = QStringLiteral("200");
    ASSERT_TRUE(fechar(2, v));
    EXPECT_EQ(linha("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E AND NUMERO = 200"), "1");
    EXPECT_EQ(status(2), "Lançada");
}

// A closed entry whose header or nature keeps a stock-controlled product
// out of stock says so, naming where each is set; one that moves its stock,
// or whose company enters stock through internal control, says nothing.
TEST_P(FechamentoCompraBanco, AnEntryThatMovesNoStockSaysWhyWhenItCloses)
{
    // Only product 71 is switched over; product 72 keeps the fixture's setting. That is why the
    // expected notice lists item 1 and not item 2, although both belong to the same entry.
    executar("UPDATE PRODUTO SET CONTROLA_ESTOQUE = '2' WHERE EMPRESA = :E AND CADASTRO = 71",
             {{"E", EmpresaAtual}});
    const QString cabecalho = QStringLiteral(
        "\r- A Nota Fiscal não está marcada como \"Entrada Operacional\" (aba \"Nota Fiscal\" desta tela). Para que "
        "toda Nota Fiscal de Compra movimente o estoque, escolha \"Nota Fiscal\" em \"Faturamento Operacional\" "
        "(Configurações do Sistema, aba \"Compras\", \"Material\").");
    const QString natureza = QStringLiteral(
        "\r- A Natureza de Operação 1.102 não controla o estoque (\"Controla Estoque\", aba \"Outras Opções\" do "
        "Cadastro da Natureza de Operação).");
    const QString inicio =
        QStringLiteral("A Nota Fiscal foi fechada, mas estes itens não movimentaram o estoque:\rItem 1 - 71 - ITEM\r\rMotivo:");
    const QString fim =
        QStringLiteral("\r\rPara movimentar o estoque, reabra a Nota Fiscal, corrija o que falta e feche-a novamente.");
    // The notice joins the reasons that apply, the header's before the nature's. An entry marked
    // "2" or the company setting "Nota Fiscal" removes the header's reason, and a nature marked
    // "2" removes the nature's. With both out of the way, as in the fifth row, the 4 units enter
    // the stock and the notice is empty. In the last row it is empty too, yet the stock stays at
    // zero.
    const struct {
        const char* entradaOperacional;
        const char* faturamentoOperacional;
        const char* controlaEstoque;
        QString aviso;
        double saldo; // product 71's stock after the closing
    } casos[] = {
        {"1", "", "1", inicio + cabecalho + natureza + fim, 0},
        {"1", "", "2", inicio + cabecalho + fim, 0},
        {"2", "", "1", inicio + natureza + fim, 0},
        {"1", "Nota Fiscal", "1", inicio + natureza + fim, 0},
        {"2", "", "2", QString(), 4},
        {"1", "Controle Interno", "1", QString(), 0},
    };
    int numero = 0;
    for (const auto& k : casos) {
        SCOPED_TRACE(std::string(k.entradaOperacional) + "/" + k.faturamentoOperacional + "/" + k.controlaEstoque);
        ++numero;
        // The fifth row leaves 4 units in stock and the sixth expects zero. Without this reset a
        // round would count the entry before it as well.
        executar("UPDATE PRODUTO SET SALDO = 0 WHERE EMPRESA = :E AND CADASTRO = 71", {{"E", EmpresaAtual}});
        executar("UPDATE NATUREZA_OPERACAO SET CONTROLA_ESTOQUE = :C WHERE EMPRESA = :E AND CADASTRO = '1.102'",
                 {{"E", EmpresaAtual}, {"C", QString::fromLatin1(k.controlaEstoque)}});
        // The setting is given here to the company's settings and further down to the closing's
        // parameters. Both must carry the value of the same row, or the notice and the stock
        // movement could follow different rules.
        ParsisEmpresaAtual().definir(parsis::Coluna::FATURAMENTO_OPERACIONAL_ENTRADA,
                                     QString::fromLatin1(k.faturamentoOperacional));
        entrada(numero, QStringLiteral("1.102"), 300 + numero);
        executar("UPDATE ENTRADA SET ENTRADA_OPERACIONAL = :O WHERE EMPRESA = :E AND NUMERO = :N",
                 {{"E", EmpresaAtual}, {"N", numero}, {"O", QString::fromLatin1(k.entradaOperacional)}});
        Usuario u;
        u.numero = QString::number(300 + numero);
        fc::Parametros par;
        par.faturamentoOperacional = QString::fromLatin1(k.faturamentoOperacional);
        fc::Escrita escrita;
        ASSERT_TRUE(fechar(numero, u, par, {}, &escrita)) << qPrintable(u.avisos.join('|'));
        // The notice comes from the result that fechar() passes on after its commit, so it
        // describes a closing that took effect. It is information and no refusal: the entries with
        // a notice close like the others.
        EXPECT_EQ(escrita.avisoEstoque.toStdString(), k.aviso.toStdString());
        EXPECT_EQ(linha("SELECT CAST(SALDO AS NUMERIC(15,3)) FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 71")
                      .toDouble(),
                  k.saldo);
    }
}

TEST_P(FechamentoCompraBanco, WriteOffInsideTheClosingAndReclosingKeepsWriteOffs)
{
    // Goods of a sales invoice under control, written off by the closing of a "3" entry.
    db::Transaction t(banco, db::readCommittedNoWait());
    const NotaControleOperacao venda{EmpresaAtual, operacao_mercadoria::VendaSaida, 77, QStringLiteral("1"),
                                     ClienteDevolucao};
    // Puts 10 units of product 71 under control as item 1 of sales invoice 77. This is the balance
    // the closing will write off, and it is committed below so that the closing's own transaction
    // can see it.
    RegistrarControleOperacao(t, venda, QStringLiteral("5.949"), CnpjFechamento, {{1, 71, 10}});
    t.commit();
    int chamadas = 0;
    // The hook stands in for the user's choice of what to write off: 3 units of item 1. It must
    // write through the transaction it is given, since a write in another one would survive a
    // closing that fails. Its checks also tie it to invoice 123, so a call for the later invoice
    // 300 would fail the case.
    GanchoBaixaOperacaoMercadoria = [&](const PedidoBaixaOperacao& p) {
        ++chamadas;
        EXPECT_EQ(p.modo, "Compra");
        EXPECT_EQ(p.cnpjCpf, CnpjFechamento);
        EXPECT_EQ(p.numero, 123);
        EXPECT_NE(p.transacao, nullptr);
        return GravarBaixasOperacao(*p.transacao, {{venda, 1, 3}}, p.numero, p.serie, HojeFechamento);
    };
    entrada(1, QStringLiteral("1.902"));
    {
        // A failure after the write-off takes the write-off with it.
        Usuario u;
        // The step named "titulos" is reported after the write-off was made. Throwing there lets
        // fechar() roll back, and the balance checked below must again be the full 10.
        EXPECT_ANY_THROW(fechar(1, u, {}, [](const QString& etapa) {
            if (etapa == QLatin1String("titulos"))
                throw std::runtime_error("falha de teste");
        }));
    }
    EXPECT_EQ(linha("SELECT CAST(SALDO AS INTEGER) FROM CONTROLE_OPERACAO_MERCADORIA WHERE EMPRESA = :E AND NUMERO = 77"), "10");
    Usuario u;
    ASSERT_TRUE(fechar(1, u));
    // The failed closing called the hook as well, hence two calls. Only the second one lasted, so
    // the balance is 10 - 3 = 7 and not 4.
    EXPECT_EQ(chamadas, 2);
    EXPECT_EQ(linha("SELECT CAST(SALDO AS INTEGER) FROM CONTROLE_OPERACAO_MERCADORIA WHERE EMPRESA = :E AND NUMERO = 77"), "7");

    // A registering entry reopened as "Aberto" and closed again keeps what
    // other invoices wrote off. Its goods are counted in the product's unit,
    // as the stock received them (boxes of twelve invoiced here).
    entrada(2, QStringLiteral("1.949"), 300);
    executar("UPDATE OR INSERT INTO UNIDADE_MEDIDA (EMPRESA, CADASTRO, FATOR_CONVERSAO) VALUES (:E, 'CX', 12)",
             {{"E", EmpresaAtual}});
    executar("UPDATE PRODUTO SET UNIDADE = 'UN' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    // With a factor of 12, the 4 and 6 boxes become 48 and 72 units. The control rows must take
    // these and not the boxes, which the balances at the end of the case confirm.
    executar("UPDATE IT_ENTRADA SET UNIDADE = 'CX', QUANTIDADE = QUANTIDADE_COMPRA * 12 WHERE EMPRESA = :E AND "
             "NUMERO = 2",
             {{"E", EmpresaAtual}});
    Usuario v;
    v.numero = QStringLiteral("300");
    ASSERT_TRUE(fechar(2, v));
    db::Transaction b(banco, db::readCommittedNoWait());
    // Invoice 88 takes 5 units of item 2 of the entry, leaving 72 - 5 = 67. Closing the entry
    // again must neither reset this balance to 72 nor register the goods a second time.
    GravarBaixasOperacao(b, {{{EmpresaAtual, operacao_mercadoria::CompraEntrada, 300, QStringLiteral("1"), 40}, 2, 5}},
                         88, QStringLiteral("1"), HojeFechamento);
    b.commit();
    // A payment on the first title is what makes the reopening end in "Aberto" instead of
    // "Pendente". It also needs the switch and the accepted password set below; the reopening case
    // further on shows the refusals without them.
    executar("INSERT INTO IT_PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, ITEM, VALOR) VALUES (:E, 'NF', "
             "40, 300, '1', 1, 1, 10)",
             {{"E", EmpresaAtual}});
    fc::Parametros par;
    par.senhaAdministradorAlteracao = true;
    Usuario r;
    r.senhas = {true};
    db::Transaction tr(banco, db::readCommittedNoWait());
    EXPECT_EQ(fc::Reabrir(tr, EmpresaAtual, 2, par, r.interacao()).novoStatus, "Aberto");
    tr.commit();
    Usuario w;
    w.numero = QStringLiteral("300");
    ASSERT_TRUE(fechar(2, w, par)) << qPrintable(w.avisos.join('|'));
    EXPECT_EQ(status(2), "Lançada");
    EXPECT_EQ(linha("SELECT LIST(SEQ || ':' || CAST(SALDO AS INTEGER), ' ') FROM (SELECT * FROM CONTROLE_OPERACAO_MERCADORIA "
                    "WHERE EMPRESA = :E AND NUMERO = 300 ORDER BY SEQ)"),
              "1:48 2:67");
    // The two titles of the first closing stayed on file through the reopening, one of them with a
    // payment, so closing again finds them and adds none.
    EXPECT_EQ(linha("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E AND NUMERO = 300"), "2");
}

// A write-off entry reopened gives back what its closing wrote off, so the
// closing again writes the document off once: the dialog offers the whole
// balance again and what is typed there is all the document takes.
TEST_P(FechamentoCompraBanco, ReopeningAWriteOffEntryGivesItsWriteOffsBack)
{
    db::Transaction t(banco, db::readCommittedNoWait());
    const NotaControleOperacao venda{EmpresaAtual, operacao_mercadoria::VendaSaida, 78, QStringLiteral("1"),
                                     ClienteDevolucao};
    RegistrarControleOperacao(t, venda, QStringLiteral("5.949"), CnpjFechamento, {{1, 71, 10}});
    t.commit();
    // Writes off the same 3 units at every closing, as a user typing the same figure again would.
    // If the first write-off were not given back, the second closing would bring the balance down
    // to 4.
    GanchoBaixaOperacaoMercadoria = [&](const PedidoBaixaOperacao& p) {
        return GravarBaixasOperacao(*p.transacao, {{venda, 1, 3}}, p.numero, p.serie, HojeFechamento);
    };
    // Returns the balance and the number of write-off rows, "7|1" after a closing. Both are
    // needed: a balance put back with its row still on file, or a row deleted without restoring
    // the balance, would pass a check of one of them.
    const auto saldo = [&] {
        return linha("SELECT CAST(SALDO AS INTEGER) || '|' || (SELECT COUNT(*) FROM IT_CONTROLE_OPERACAO_MERCADORIA "
                     "I WHERE I.EMPRESA = C.EMPRESA AND I.NUMERO = C.NUMERO) FROM CONTROLE_OPERACAO_MERCADORIA C "
                     "WHERE C.EMPRESA = :E AND C.NUMERO = 78");
    };
    entrada(1, QStringLiteral("1.902"));
    Usuario u;
    ASSERT_TRUE(fechar(1, u));
    EXPECT_EQ(saldo(), "7|1");
    {
        Usuario r;
        db::Transaction tr(banco, db::readCommittedNoWait());
        EXPECT_EQ(fc::Reabrir(tr, EmpresaAtual, 1, {}, r.interacao()).novoStatus, "Pendente");
        tr.commit();
    }
    // Reopening must remove the write-off row as well as return the 3 units, so the closing that
    // follows starts from the same state as the first.
    EXPECT_EQ(saldo(), "10|0");
    Usuario v;
    ASSERT_TRUE(fechar(1, v));
    EXPECT_EQ(saldo(), "7|1");
}

// Deleting closed entries undoes the registration and the write-off their
// closings made, though their natures no longer control anything.
TEST_P(FechamentoCompraBanco, DeletionUndoesTheGoodsControlWhateverTheNatureSaysNow)
{
    db::Transaction t(banco, db::readCommittedNoWait());
    const NotaControleOperacao venda{EmpresaAtual, operacao_mercadoria::VendaSaida, 77, QStringLiteral("1"),
                                     ClienteDevolucao};
    RegistrarControleOperacao(t, venda, QStringLiteral("5.949"), CnpjFechamento, {{1, 71, 10}});
    t.commit();
    GanchoBaixaOperacaoMercadoria = [&](const PedidoBaixaOperacao& p) {
        return GravarBaixasOperacao(*p.transacao, {{venda, 1, 3}}, p.numero, p.serie, HojeFechamento);
    };
    entrada(1, QStringLiteral("1.902"));
    Usuario u;
    ASSERT_TRUE(fechar(1, u));
    entrada(2, QStringLiteral("1.949"), 300);
    Usuario v;
    v.numero = QStringLiteral("300");
    ASSERT_TRUE(fechar(2, v));
    const QString saldo77 =
        QStringLiteral("SELECT CAST(SALDO AS INTEGER) FROM CONTROLE_OPERACAO_MERCADORIA WHERE EMPRESA = :E AND NUMERO = 77");
    const QString registradas =
        QStringLiteral("SELECT COUNT(*) FROM CONTROLE_OPERACAO_MERCADORIA WHERE EMPRESA = :E AND NUMERO = 300");
    // These two are asserted before the deletion, so that the later 10 and 0 are real changes: 3
    // units written off by entry 1 and two items registered by entry 2.
    ASSERT_EQ(linha(saldo77), "7");
    ASSERT_EQ(linha(registradas), "2");

    // From here on no nature calls for registering or writing off goods. A deletion that asked the
    // nature what to undo would find nothing, so it has to go by the rows the closings left.
    executar("UPDATE NATUREZA_OPERACAO SET TIPO_OPERACAO_MERCADORIA = '1' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    // The entries are deleted one by one in transactions of their own. The first must return the 3
    // units to invoice 77, and the second must remove the two items it registered itself.
    for (int numero : {1, 2}) {
        db::Transaction exclusao(banco, db::readCommittedNoWait());
        const auto lida = LerNotaCompra(exclusao, EmpresaAtual, numero);
        ASSERT_TRUE(lida.has_value());
        ExcluirNotaFiscalCompra(exclusao, *lida, {});
        exclusao.commit();
    }
    EXPECT_EQ(linha(saldo77), "10");
    EXPECT_EQ(linha(registradas), "0");
}

TEST_P(FechamentoCompraBanco, ReopeningWithoutPaymentsWithTheSupervisorOrRefused)
{
    entrada(1);
    Usuario u;
    ASSERT_TRUE(fechar(1, u));
    // Commits even when the reopening was refused, on purpose for the checks: anything a refusal
    // had written would stay in the database and show up in the status read afterwards. An empty
    // new status marks the refusal.
    const auto reabrir = [&](const fc::Parametros& par, Usuario& usuario) {
        db::Transaction tr(banco, db::readCommittedNoWait());
        const fc::Reabertura r = fc::Reabrir(tr, EmpresaAtual, 1, par, usuario.interacao());
        tr.commit();
        return r.novoStatus;
    };
    // A payment on the second instalment, the switch off: refused.
    executar("INSERT INTO IT_PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, ITEM, VALOR) VALUES (:E, 'NF', "
             "40, 123, '1', 2, 1, 10)",
             {{"E", EmpresaAtual}});
    Usuario recusa;
    EXPECT_EQ(reabrir({}, recusa), "");
    EXPECT_EQ(recusa.avisos.last(), QStringLiteral("Nota fiscal com pagamentos efetuados. Os pagamentos devem ser "
                                                  "estornados para que a nota possa ser reaberta."));
    EXPECT_EQ(status(1), "Lançada");
    // With the switch, a refused password changes nothing.
    fc::Parametros par;
    par.senhaAdministradorAlteracao = true;
    Usuario semSenha;
    // This user has no accepted password set, unlike the one in the write-off case. The switch
    // alone therefore does not open an entry with payments; it merely allows the question to be
    // asked.
    EXPECT_EQ(reabrir(par, semSenha), "");
    EXPECT_EQ(status(1), "Lançada");
    // Without payments: the titles go, the order lines are given back.
    executar("DELETE FROM IT_PAGAR WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    Usuario livre;
    EXPECT_EQ(reabrir({}, livre), "Pendente");
    // Both titles are gone and the 4 and 6 units are back with the order. If either stayed behind,
    // the closing at the end would find titles on file or bill the order twice.
    EXPECT_EQ(linha("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E"), "0");
    EXPECT_EQ(faturado(), "0.000 0.000");
    // Not closed: its own message.
    Usuario pendente;
    EXPECT_EQ(reabrir({}, pendente), "");
    EXPECT_EQ(pendente.avisos.last(),
              QStringLiteral("Nota Fiscal com Status \"Pendente\". Impossível Reabrir a Referida Nota Fiscal."));
    // Closed again: the destined NF-e is not registered twice.
    Usuario outra;
    ASSERT_TRUE(fechar(1, outra));
    EXPECT_EQ(linha("SELECT COUNT(*) FROM REGISTRO_NF_DESTINADA WHERE EMPRESA = :E"), "1");
    EXPECT_EQ(linha("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E"), "2");
}

// ---- returns ----------------------------------------------------------------------

class DevolucaoCompraBanco : public FechamentoCompraBanco {
protected:
    // Sales invoice 500 of series 1 with two instalments of 100.00 and the
    // sales order 30 it billed (10 of product 71).
    void notaVenda()
    {
        const QVariantMap e{{"E", EmpresaAtual}};
        // Invoice 500, its line and order 30 are linked through the line's order number and
        // sequence. The order starts fully billed, 10 of 10, so a return has something to take
        // off.
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, CLIENTE, STATUS) VALUES (:E, 1, 500, 60, 'Faturada')", e);
        executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, PRODUTO, QUANTIDADE, PEDIDO_NUMERO, PEDIDO_SEQ) "
                 "VALUES (:E, 1, 500, 1, 71, 10, 30, 1)",
                 e);
        executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, STATUS) VALUES (:E, 30, 60, 'Faturado')", e);
        executar("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, PRODUTO, QUANTIDADE, QUANTIDADE_FATURADA) VALUES "
                 "(:E, 30, 1, 71, 10, 10)",
                 e);
        // The two instalments are untouched, 200.00 open in all. That is the most a return may
        // settle here, and the refusal case exceeds it with 250.00.
        for (int s : {1, 2})
            executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VALOR, SALDO, SALDO_LIQUIDO, "
                     "VALOR_RECEBIDO, REFERENCIA) VALUES (:E, 'NF', 60, 500, 1, :S, 100, 100, 100, 0, 'NF 500')",
                     {{"E", EmpresaAtual}, {"S", s}});
    }
    // A return entry of `valor` (one item of product 71, quantity 2) naming invoice 500.
    void devolucao(int numero, double valor)
    {
        // The return starts as an ordinary entry of two items and is then cut down, so it inherits
        // the header and the key. Its invoice number is 600 + numero, which is why the cases set
        // the user's number to 601 or 602.
        entrada(numero, QStringLiteral("1.202"), 600 + numero);
        executar("DELETE FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = 2",
                 {{"E", EmpresaAtual}, {"N", numero}});
        // The item's total follows the header's, with no IPI on top, so the check of totals
        // passes. The link to purchase order 9 is cleared because a return must not bill it, and
        // the quantity of 2 is what the sales order will lose.
        executar("UPDATE IT_ENTRADA SET TOTAL = :V, VALOR_IPI = 0, QUANTIDADE = 2, QUANTIDADE_COMPRA = 2, NUMERO_PEDIDO "
                 "= NULL, SEQ_PEDIDO = NULL WHERE EMPRESA = :E AND NUMERO = :N",
                 {{"E", EmpresaAtual}, {"N", numero}, {"V", valor}});
        executar("DELETE FROM IT_ENTRADA_VENCIMENTO WHERE EMPRESA = :E AND NUMERO = :N",
                 {{"E", EmpresaAtual}, {"N", numero}});
        executar("UPDATE ENTRADA SET TIPO_NOTA_FISCAL = 'Despesa', TOTAL = :V WHERE EMPRESA = :E AND NUMERO = :N",
                 {{"E", EmpresaAtual}, {"N", numero}, {"V", valor}});
        // This reference is how the closing gets from the return to sales invoice 500, and from
        // there to its instalments and to order 30.
        executar("INSERT INTO IT_ENTRADA_NOTA_REFERENCIADA (EMPRESA, NUMERO, SEQ, SERIE_NOTA_FISCAL, NUMERO_NOTA_FISCAL) "
                 "VALUES (:E, :N, 1, 1, 500)",
                 {{"E", EmpresaAtual}, {"N", numero}});
        executar("UPDATE NATUREZA_OPERACAO SET GERA_DUPLICATA = '1' WHERE EMPRESA = :E AND CADASTRO = '1.202'",
                 {{"E", EmpresaAtual}});
    }
    QString parcelas()
    {
        // Shows number, balance, amount received and remark of each instalment, with "-" for no
        // remark. An untouched pair reads "1:100.00:0.00:- 2:100.00:0.00:-", and a settlement that
        // was undone must bring back exactly that, remark included.
        return linha("SELECT LIST(SEQ || ':' || CAST(SALDO AS NUMERIC(15,2)) || ':' || CAST(VALOR_RECEBIDO AS NUMERIC(15,2)) || ':' || COALESCE(OBSERVACAO, '-'), ' ') "
                     "FROM (SELECT * FROM RECEBER WHERE EMPRESA = :E AND NUMERO = 500 ORDER BY SEQ)");
    }
};

TEST_P(DevolucaoCompraBanco, ReturnSettlesTheSalesInvoiceAndChangesItsOrderOnce)
{
    notaVenda();
    devolucao(1, 150);
    fc::Parametros par;
    par.formaPagamentoDevolucao = 4;
    Usuario u;
    u.numero = QStringLiteral("601");
    // Close, settle, change the order, reopen it.
    u.respostas = {true, true, true, true};
    ASSERT_TRUE(fechar(1, u, par)) << qPrintable(u.avisos.join('|'));
    // The 150.00 is used up in instalment order: the first takes its full 100.00, and the second
    // the remaining 50.00, leaving 50.00 open.
    EXPECT_EQ(parcelas().toStdString(), "1:0.00:100.00:BAIXA POR DEVOLUÇÃO 2:50.00:50.00:BAIXA POR DEVOLUÇÃO");
    // Each settled instalment gets one receipt row with the amount it took, payment form 4 from
    // the parameters and the closing's day. These rows are what a reopening has to remove again.
    EXPECT_EQ(linha("SELECT LIST(SEQ || '/' || ITEM || ':' || CAST(VALOR AS NUMERIC(15,2)) || ':' || CONTA || ':' || FORMA_PAGAMENTO || ':' || "
                    "CAST(DATA AS DATE), ' ') FROM (SELECT * FROM IT_RECEBER WHERE EMPRESA = :E ORDER BY DOCUMENTO, CLIENTE, "
                    "NUMERO, SERIE, SEQ, ITEM)")
                  .toStdString(),
              "1/1:100.00:1:4:2024-06-10 2/1:50.00:1:4:2024-06-10");
    // The order loses the 2 returned units, 10 - 2 = 8 billed, and becomes "Pendente" because the
    // last answer chose to reopen it instead of cancelling it.
    EXPECT_EQ(linha("SELECT STATUS || ':' || (SELECT CAST(QUANTIDADE_FATURADA AS INTEGER) FROM IT_PEDIDO_VENDA I WHERE I.EMPRESA = "
                    "P.EMPRESA AND I.NUMERO = 30) FROM PEDIDO_VENDA P WHERE EMPRESA = :E AND NUMERO = 30"),
              "Pendente:8");
    // The entry remembers with "2" that its order was already changed. The mark outlives the
    // reopening below and keeps the next closing from taking another 2 units off.
    EXPECT_EQ(linha("SELECT DEVOLUCAO_PEDIDO_VENDA FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = 1"), "2");

    // Reopened, the settlement goes back; corrected to 120.00 and closed
    // again, it settles that; the order is left alone.
    const QString aberta = "1:100.00:0.00:- 2:100.00:0.00:-";
    db::Transaction tr(banco, db::readCommittedNoWait());
    Usuario r;
    EXPECT_EQ(fc::Reabrir(tr, EmpresaAtual, 1, par, r.interacao()).novoStatus, "Pendente");
    tr.commit();
    EXPECT_EQ(parcelas().toStdString(), aberta.toStdString());
    EXPECT_EQ(linha("SELECT COUNT(*) FROM IT_RECEBER WHERE EMPRESA = :E"), "0");
    // Item and header are corrected together, because the closing compares the two and would
    // refuse 120.00 against 150.00.
    executar("UPDATE IT_ENTRADA SET TOTAL = 120 WHERE EMPRESA = :E AND NUMERO = 1", {{"E", EmpresaAtual}});
    executar("UPDATE ENTRADA SET TOTAL = 120 WHERE EMPRESA = :E AND NUMERO = 1", {{"E", EmpresaAtual}});
    Usuario v;
    v.numero = QStringLiteral("601");
    ASSERT_TRUE(fechar(1, v, par));
    EXPECT_EQ(v.avisos, QStringList());
    // Two questions instead of four: close and settle. The two about the order must not come up
    // again, since the order was changed by the first closing.
    EXPECT_EQ(v.perguntas.size(), 2) << qPrintable(v.perguntas.join('|'));
    // The corrected 120.00 is spread afresh over open instalments, 100.00 and then 20.00. Had the
    // reopening left part of the first settlement, these balances would be lower.
    EXPECT_EQ(parcelas().toStdString(), "1:0.00:100.00:BAIXA POR DEVOLUÇÃO 2:80.00:20.00:BAIXA POR DEVOLUÇÃO");
    EXPECT_EQ(linha("SELECT CAST(QUANTIDADE_FATURADA AS INTEGER) FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 30"), "8");

    // Deleted, it takes its settlement and its change of the order with it:
    // the instalments and the order as they were before the return.
    db::Transaction exclusao(banco, db::readCommittedNoWait());
    const auto lida = LerNotaCompra(exclusao, EmpresaAtual, 1);
    ASSERT_TRUE(lida.has_value());
    ExcluirNotaFiscalCompra(exclusao, *lida, {});
    exclusao.commit();
    EXPECT_EQ(parcelas().toStdString(), aberta.toStdString());
    EXPECT_EQ(linha("SELECT COUNT(*) FROM IT_RECEBER WHERE EMPRESA = :E"), "0");
    // Although the order was changed by the first closing and not by the last, deleting the entry
    // still has to undo it: 8 + 2 = 10 billed and the status "Faturado" again.
    EXPECT_EQ(linha("SELECT STATUS || ':' || (SELECT CAST(QUANTIDADE_FATURADA AS INTEGER) FROM IT_PEDIDO_VENDA I WHERE "
                    "I.EMPRESA = P.EMPRESA AND I.NUMERO = 30) FROM PEDIDO_VENDA P WHERE EMPRESA = :E AND NUMERO = 30"),
              "Faturado:10");
    EXPECT_TRUE(testedinheiro::tituloConsistente(banco, EmpresaAtual, "NF", ClienteDevolucao, 500, 1, 1));
}

// A return naming a sales invoice of another customer than its issuer (a
// reference typed or sent by mistake) settles nothing of that invoice and
// leaves its order; the issuer's own invoice, its CNPJ written in another
// form, is settled.
TEST_P(DevolucaoCompraBanco, AReturnSettlesOnlyTheInvoicesOfItsOwnIssuer)
{
    notaVenda();
    devolucao(1, 150);
    fc::Parametros par;
    par.formaPagamentoDevolucao = 4;
    const struct {
        const char* cnpjCliente;
        // The order of the rows matters. The mismatch comes first and leaves the invoice
        // untouched, so the second round can use the same entry; the match leaves the entry closed
        // and has to stay last.
        bool baixa;
    } casos[] = {{"99.888.777/0001-66", false}, {"11222333000181", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cnpjCliente);
        executar("UPDATE NOTA SET CNPJ_CPF_CLIENTE = :C WHERE EMPRESA = :E AND NUMERO = 500",
                 {{"E", EmpresaAtual}, {"C", QString::fromLatin1(c.cnpjCliente)}});
        Usuario u;
        u.numero = QStringLiteral("601");
        u.respostas = {true, true, true, true};
        // A foreign invoice does not stop the closing. The entry closes all the same, and the user
        // learns from a notice that the invoice's titles and order were left alone.
        ASSERT_TRUE(fechar(1, u, par)) << qPrintable(u.avisos.join('|'));
        if (c.baixa) {
            EXPECT_EQ(parcelas().toStdString(), "1:0.00:100.00:BAIXA POR DEVOLUÇÃO 2:50.00:50.00:BAIXA POR DEVOLUÇÃO");
            EXPECT_EQ(linha("SELECT STATUS FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 30"), "Pendente");
            continue;
        }
        EXPECT_TRUE(u.avisos.contains(QStringLiteral(
            "A NF-e 500 Série 1 referenciada é do cliente de CNPJ/CPF 99.888.777/0001-66, não do emitente desta "
            "devolução (11.222.333/0001-81). Os títulos e o pedido de venda dessa nota não serão alterados.")))
            << qPrintable(u.avisos.join('|'));
        EXPECT_EQ(parcelas().toStdString(), "1:100.00:0.00:- 2:100.00:0.00:-");
        EXPECT_EQ(linha("SELECT STATUS || ':' || (SELECT CAST(QUANTIDADE_FATURADA AS INTEGER) FROM IT_PEDIDO_VENDA I "
                        "WHERE I.EMPRESA = P.EMPRESA AND I.NUMERO = 30) FROM PEDIDO_VENDA P WHERE EMPRESA = :E AND "
                        "NUMERO = 30"),
                  "Faturado:10");
        // Open again for the next case, the order still to be changed.
        db::Transaction tr(banco, db::readCommittedNoWait());
        Usuario r;
        fc::Reabrir(tr, EmpresaAtual, 1, par, r.interacao());
        tr.commit();
        // With "2" in this column a closing leaves the order alone, as the case above shows. The
        // second round expects the order to become "Pendente", so it must start from "1".
        executar("UPDATE ENTRADA SET DEVOLUCAO_PEDIDO_VENDA = '1' WHERE EMPRESA = :E AND NUMERO = 1",
                 {{"E", EmpresaAtual}});
    }
}

// Deleting a closed return gives each order what the return took: the
// billed quantity it took off (never more than the line held) and the status
// from before it, with the cancellation remark the return wrote.
TEST_P(DevolucaoCompraBanco, DeletingTheReturnGivesTheOrderBackWhatItTook)
{
    // In the first row the return takes 2 of 10 and the deletion gives back 2. In the second the
    // line has only 1 billed, so the return of 2 takes just that 1, down to 0. The deletion must
    // then give back 1 and not 2, or the line would end with more billed than it had before.
    const struct {
        int entrada;
        bool reabrir;
        const char* antes;   // status:billed:remark
        int faturada;
        const char* fechada;
    } casos[] = {
        {1, true, "Faturado:10:-", 10, "Pendente:8:-"},
        {2, false, "Pendente:1:-", 1, "Cancelado:0:Cancelado através de devolução pela nota de entrada Nr. 2."},
    };
    const QString pedido = QStringLiteral(
        "SELECT STATUS || ':' || (SELECT CAST(QUANTIDADE_FATURADA AS INTEGER) FROM IT_PEDIDO_VENDA I WHERE I.EMPRESA = "
        "P.EMPRESA AND I.NUMERO = 30) || ':' || COALESCE(MOTIVO_CANCELAMENTO, '-') FROM PEDIDO_VENDA P WHERE EMPRESA = "
        ":E AND NUMERO = 30");
    notaVenda();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.antes);
        const QString status = QString::fromUtf8(c.antes).section(QLatin1Char(':'), 0, 0);
        // Both rounds share order 30, so status, remark and billed quantity are set anew, and the
        // assertion that follows confirms the starting point. Otherwise a wrong restoration in the
        // first round would blur the second.
        executar("UPDATE PEDIDO_VENDA SET STATUS = :S, MOTIVO_CANCELAMENTO = NULL WHERE EMPRESA = :E",
                 {{"E", EmpresaAtual}, {"S", status}});
        executar("UPDATE IT_PEDIDO_VENDA SET QUANTIDADE_FATURADA = :F WHERE EMPRESA = :E",
                 {{"E", EmpresaAtual}, {"F", c.faturada}});
        ASSERT_EQ(linha(pedido), QString::fromUtf8(c.antes));
        devolucao(c.entrada, 150);
        fc::Parametros par;
        par.formaPagamentoDevolucao = 4;
        Usuario u;
        u.numero = QString::number(600 + c.entrada);
        // Close, no settlement, change the order: reopen it or cancel it.
        u.respostas = {true, false, true, c.reabrir};
        ASSERT_TRUE(fechar(c.entrada, u, par)) << qPrintable(u.avisos.join('|'));
        EXPECT_EQ(linha(pedido), QString::fromUtf8(c.fechada));

        db::Transaction exclusao(banco, db::readCommittedNoWait());
        const auto lida = LerNotaCompra(exclusao, EmpresaAtual, c.entrada);
        ASSERT_TRUE(lida.has_value());
        ExcluirNotaFiscalCompra(exclusao, *lida, {});
        exclusao.commit();
        EXPECT_EQ(linha(pedido), QString::fromUtf8(c.antes));
        // These rows are the entry's own record of what it took from an order. They must go with
        // the entry, since one left behind could be given back a second time.
        EXPECT_EQ(linha("SELECT COUNT(*) FROM IT_ENTRADA_DEVOLUCAO_PEDIDO WHERE EMPRESA = :E"), "0");
    }
}

// A return that cancels its order runs the order's own cancellation: the
// order's lot gives back what it held for the units no invoice took, and its
// quote is open again; one that sets a cancelled order back reserves them
// again. Deleting the return takes either back.
TEST_P(DevolucaoCompraBanco, AnOrderCancelledOrSetBackByAReturnMovesItsLotAndQuoteAsItsOwnCancellation)
{
    // Of the order's 10 units 6 are billed, so 4 are still held in the lot without an invoice.
    // Cancelling releases them, 10 - 4 = 6 committed, and setting the order back reserves them
    // again, 6 + 4 = 10. Deleting the return reverses either step and, after a cancellation, makes
    // the quote "Vendido" again.
    const struct {
        const char* antes; // the order's status
        bool reabrir;      // the return sets it back ("Pendente") or cancels it
        int empenhadaAntes;
        const char* fechada; // status:committed in the lot:quote
        const char* excluida;
    } casos[] = {
        {"Liberado", false, 10, "Cancelado:6:Pendente", "Liberado:10:Vendido"},
        {"Cancelado", true, 6, "Pendente:10:Pendente", "Cancelado:6:Pendente"},
    };
    notaVenda();
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("UPDATE OR INSERT INTO PARSIS (EMPRESA, TIPO_LOTE) VALUES (:E, 'Lote Producao') MATCHING (EMPRESA)", e);
    executar("INSERT INTO LOTE (EMPRESA, NUMERO, REFERENCIA, QUANTIDADE, EMPENHADA, FATURADO) VALUES (:E, 7, 'L7', 100, "
             "0, 6)",
             e);
    executar("INSERT INTO ORCAMENTO (EMPRESA, NUMERO, CLIENTE, STATUS) VALUES (:E, 12, 60, 'Vendido')", e);
    // Order 30 of 10 units in lot 7, 6 of them billed by invoice 500.
    executar("UPDATE PEDIDO_VENDA SET NUMERO_ORCAMENTO = 12 WHERE EMPRESA = :E AND NUMERO = 30", e);
    executar("UPDATE IT_PEDIDO_VENDA SET LOTE = 7, QUANTIDADE_FATURADA = 6 WHERE EMPRESA = :E AND NUMERO = 30", e);
    // The invoice's line must name the same lot, order line and 6 units as the order's line,
    // because the number of uninvoiced units follows from them.
    executar("UPDATE IT_NOTA SET QUANTIDADE = 6, LOTE = '7', NUMERO_PEDIDO_VENDA = 30, SEQ_PEDIDO_VENDA = 1 WHERE "
             "EMPRESA = :E AND SERIE = 1 AND NUMERO = 500",
             e);
    // Joins order, lot 7 and quote 12 into one text, so a single comparison covers all three. If
    // one of the rows were missing, the inner joins would return nothing and the comparison would
    // fail.
    const QString pedido = QStringLiteral(
        "SELECT P.STATUS || ':' || L.EMPENHADA || ':' || O.STATUS FROM PEDIDO_VENDA P JOIN LOTE L ON L.EMPRESA = "
        "P.EMPRESA AND L.NUMERO = 7 JOIN ORCAMENTO O ON O.EMPRESA = P.EMPRESA AND O.NUMERO = 12 WHERE P.EMPRESA = :E "
        "AND P.NUMERO = 30");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.antes);
        const int entrada = c.reabrir ? 2 : 1;
        executar("UPDATE PEDIDO_VENDA SET STATUS = :S WHERE EMPRESA = :E AND NUMERO = 30",
                 {{"E", EmpresaAtual}, {"S", QString::fromLatin1(c.antes)}});
        executar("UPDATE LOTE SET EMPENHADA = :U WHERE EMPRESA = :E AND NUMERO = 7",
                 {{"E", EmpresaAtual}, {"U", c.empenhadaAntes}});
        // The quote starts in the state that fits the order: "Vendido" behind a released order,
        // "Pendente" behind a cancelled one. The second round shows that setting the order back
        // leaves the quote as it is.
        executar("UPDATE ORCAMENTO SET STATUS = :S WHERE EMPRESA = :E AND NUMERO = 12",
                 {{"E", EmpresaAtual}, {"S", c.reabrir ? QStringLiteral("Pendente") : QStringLiteral("Vendido")}});
        const QString antes = linha(pedido);
        devolucao(entrada, 150);
        fc::Parametros par;
        par.formaPagamentoDevolucao = 4;
        Usuario u;
        u.numero = QString::number(600 + entrada);
        // Close, no settlement, change the order: set it back or cancel it.
        u.respostas = {true, false, true, c.reabrir};
        ASSERT_TRUE(fechar(entrada, u, par)) << qPrintable(u.avisos.join('|'));
        EXPECT_EQ(linha(pedido), QString::fromUtf8(c.fechada));

        db::Transaction exclusao(banco, db::readCommittedNoWait());
        const auto lida = LerNotaCompra(exclusao, EmpresaAtual, entrada);
        ASSERT_TRUE(lida.has_value());
        ExcluirNotaFiscalCompra(exclusao, *lida, {});
        exclusao.commit();
        EXPECT_EQ(linha(pedido), QString::fromUtf8(c.excluida));
        // The literal pins the expected values, and this comparison ties them to the state
        // actually read before the return, so an error in the table of cases cannot pass as a
        // correct restoration.
        EXPECT_EQ(linha(pedido), antes);
    }
}

TEST_P(DevolucaoCompraBanco, ReturnRefusals)
{
    notaVenda();
    // Calls the settlement directly, without an entry or a closing around it. It commits even
    // after a refusal, so the untouched instalments checked below prove that a refusal writes
    // nothing, and not merely that it was rolled back.
    const auto baixar = [&](double valor, int forma, const QVector<devolucao_compra::NotaReferenciada>& refs) {
        db::Transaction tr(banco, db::readCommittedNoWait());
        const auto r = devolucao_compra::BaixarTitulosDevolucao(tr, EmpresaAtual, refs, valor, forma, HojeFechamento,
                                                                QStringLiteral("10:15"), 1);
        tr.commit();
        return r.mensagem;
    };
    const devolucao_compra::NotaReferenciada nota{1, 500, ClienteDevolucao};
    // The two instalments have 200.00 open, so 250.00 cannot be placed in full. The settlement is
    // refused as a whole instead of using up the 200.00 that would fit.
    EXPECT_EQ(baixar(250, 4, {nota}), devolucao_compra::MensagemNaoRelacionou);
    // The missing setting is named with where it is set.
    EXPECT_EQ(baixar(50, 0, {nota}),
              QStringLiteral("Forma de pagamento para baixa de devolução não configurada. Os títulos referentes à NF-e "
                             "original não serão alterados. Informe o campo \"Forma Pagto\" ao lado de \"Descrição da "
                             "Forma de Pagamento para Baixa de Devolução\" na aba \"NF-e 1\" da aba \"Nota Fiscal\" da "
                             "aba \"Vendas\" da tela \"Configurações do Sistema...\". O campo aparece depois de marcar "
                             "\"10 - Baixar Titulo a Pagar das Notas Devolvidas\" e aceita somente Formas de Pagamento "
                             "com Tipo de Baixa \"Contábil\"."));
    // Exactly one referenced invoice is accepted. Two are refused even when they are the same
    // invoice twice, and so is an empty list, with the same message as an amount that does not
    // fit.
    EXPECT_EQ(baixar(50, 4, {nota, nota}), devolucao_compra::MensagemNaoRelacionou);
    EXPECT_EQ(baixar(50, 4, {}), devolucao_compra::MensagemNaoRelacionou);
    EXPECT_EQ(parcelas().toStdString(), "1:100.00:0.00:- 2:100.00:0.00:-");
    // One instalment partly paid.
    executar("UPDATE RECEBER SET SALDO = 60, VALOR_RECEBIDO = 40 WHERE EMPRESA = :E AND SEQ = 1", {{"E", EmpresaAtual}});
    // The second instalment still has its full 100.00 and could take the 50.00 alone. The 40.00
    // already received on the first is enough to refuse the whole settlement.
    EXPECT_EQ(baixar(50, 4, {nota}), devolucao_compra::MensagemComPagamentos);
    EXPECT_EQ(linha("SELECT COUNT(*) FROM IT_RECEBER WHERE EMPRESA = :E"), "0");
}

// Cases written with TEST_P run only through an instantiation of their suite. The derived fixture
// is a suite of its own and needs its own line; it shares the helpers of the first one but does
// not run its cases again.
KELMARIS_ON_BOTH_ENGINES(FechamentoCompraBanco);
KELMARIS_ON_BOTH_ENGINES(DevolucaoCompraBanco);
