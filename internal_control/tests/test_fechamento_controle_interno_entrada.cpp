// Closing an entry internal control document into "CE" payable titles,
// reopening it and deleting it whole, on a real database: a failure part-way
// leaves nothing, payments are reversed with the document, and the road from
// a purchase order to the deleted document gives stock and costs back.
#include "internal_control/fechamento_controle_interno_entrada.h"
#include "internal_control/importacao_pedido_compra_controle_entrada.h"

#include "treasury/baixa_pagar.h"
#include "purchase_invoice/custo_compra_entrada.h"
#include "platform/db/error.h"
#include "services/lancamento_conta.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "tests/support/dinheiro_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/titulos_pagar_teste.h"

using namespace fechamento_entrada_ci;
using namespace itens_entrada_ci;

namespace {

// Drives the closing, reopening and deletion of an entry document against a real database and
// checks what each leaves in titles, stock, costs and cash. The fixture inserts the header and due
// dates by plain SQL, but posts lines through GravarLinhaEntrada so that stock moves with them.
// Helpers then run one operation each in a transaction of their own, and others read the stored
// state back as text for comparison. PassoTesteLinhaEntrada is the shared hook: a test sets it to
// act at a named step inside the operation, either to fail there or to let a second connection
// step in.
const QDate Hoje(2026, 3, 10);
constexpr int FornecedorFechado = 62;
constexpr int MaterialFechado = 801;
// Caixa and Dinheiro have the same value but are keys of different tables, CONTA and
// FORMA_PAGAMENTO, so one must not be used for the other.
constexpr int Caixa = 1;
constexpr int Dinheiro = 1;
const QString Compra = QStringLiteral("1.102");

} // namespace

// Supplies one supplier, one material with a purchase history, one cash account holding 1000 and
// the helpers that build and operate a document on them.
class FechamentoControleEntrada : public TesteComModulo {
protected:
    // The base SetUp comes first because the inserts below need its database and EmpresaAtual.
    void SetUp() override
    {
        TesteComModulo::SetUp();
        // The clock is fixed at 10 March 2026, after the document's dates of 5 and 6 March and the
        // cash opening of 1 March, so results do not depend on the day of the run.
        DefinirRelogioEstacao([] { return QDateTime(Hoje, QTime(9, 30)); });
        // Short waits keep the tests that meet a locked record from stalling: 10 ms for the first
        // wait and 300 ms as the limit. TearDown resets them.
        PrimeiraEsperaRegistroMs = 10;
        PrazoEsperaRegistroMs = 300;
        // The insert names no company column, so the key is built from the company number. UPDATE
        // OR INSERT lets the row exist already.
        executar("UPDATE OR INSERT INTO CIDADE (CADASTRO, NOME, ESTADO) VALUES (:C, 'CURITIBA', 'PR')", {{"C", 90000 + EmpresaAtual}});
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, INATIVO, CIDADE) VALUES (:E, :C, 'ACME', '1', :CI)",
                 {{"E", EmpresaAtual}, {"C", FornecedorFechado}, {"CI", 90000 + EmpresaAtual}});
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, CONTROLA_ESTOQUE, "
                 "GERA_FATURAMENTO_OPERACIONAL, GERA_DUPLICATA) VALUES (:E, :C, 'COMPRA', '2', '2', '2')",
                 {{"E", EmpresaAtual}, {"C", Compra}});
        executar("UPDATE OR INSERT INTO UNIDADE_MEDIDA (EMPRESA, CADASTRO, FATOR_CONVERSAO) VALUES (:E, 'UN', 0)",
                 {{"E", EmpresaAtual}});
        // The purchase columns start with values that are neither zero nor null, so a test can
        // tell "given back" from merely "cleared". The balance of 50 is the base for the stock
        // checks.
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, CONTROLA_ESTOQUE, SALDO, "
                 "TIPO_MATERIA_PRIMA, INATIVO, COMPRA_QUANTIDADE, COMPRA_PRECO, COMPRA_ENTRADA, COMPRA_TIPO_ENTRADA, "
                 "COMPRA_ULTIMO_CUSTO, COMPRA_CUSTO_MEDIO) VALUES (:E, :P, 'CHAPA', 'UN', '2', 50, '2', '1', 5, 9, 3, "
                 "'NF', 9.5, 9.25)",
                 {{"E", EmpresaAtual}, {"P", MaterialFechado}});
        executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (:E, :C, 'CAIXA', "
                 "'Conta Corrente', 0)",
                 {{"E", EmpresaAtual}, {"C", Caixa}});
        executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA) VALUES (:E, :C, 'DINHEIRO', "
                 "'Financeiro')",
                 {{"E", EmpresaAtual}, {"C", Dinheiro}});
        ParsisEmpresaAtual().definir(parsis::Coluna::FATURAMENTO_OPERACIONAL_ENTRADA,
                                     QStringLiteral("Controle Interno"));
        ParsisEmpresaAtual().definir(parsis::Coluna::ESTADO, QStringLiteral("PR"));
        db::Transaction tr(banco, db::readCommittedNoWait());
        // The account is created at zero and receives its 1000 as a real entry, so the balance has
        // a movement behind it. The cash checks count from this 1000.
        LancarContaCorrente(tr, Caixa, "Abertura", "", "receita", "", "01/03/2026", 1000, 0);
        tr.commit();
    }
    // Undoes the process-wide settings, which would otherwise reach the next test.
    void TearDown() override
    {
        // The hooks capture locals of the test by reference, so one left set after the test ends
        // would point at variables that no longer exist.
        PassoTesteLinhaEntrada = nullptr;
        DefinirRelogioEstacao(nullptr);
        ReiniciarEsperaRegistro();
        TesteComModulo::TearDown();
    }

    // Writes a pending header without lines or due dates. The total is products plus freight:
    // documento(1, 300, 10) stores 300, 10 and 310. The note is 123 / 1 whatever the number, which
    // is why titles are looked up by 123 and not by the document number.
    void documento(int numero, double totalProduto, double frete = 0)
    {
        executar("INSERT INTO CONTROLE_INTERNO_ENTRADA (EMPRESA, NUMERO, FORNECEDOR, NOTA, SERIE, EMISSAO, RECEBIMENTO, "
                 "STATUS, TOTAL_PRODUTO, TOTAL, VALOR_FRETE, PLANO_CONTAS, OBSERVACAO, TOTAL_PRODUTO_LANCADO) VALUES "
                 "(:E, :N, :F, 123, '1', '2026-03-05', '2026-03-06', 'Pendente', :TP, :T, :VF, '02.01.01.01.001', "
                 "'ENTREGA PARCIAL', 0)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"F", FornecedorFechado}, {"TP", totalProduto},
                  {"T", totalProduto + frete}, {"VF", frete}});
    }
    // The due date is counted from the 5 March issue date, so 30 days gives 4 April. Nothing here
    // compares the instalments with the header's total; each test chooses values that match it or
    // do not.
    void parcela(int numero, int seq, int dias, double valor)
    {
        executar("INSERT INTO IT_CONTROLE_INTERNO_ENTRADA_VEN (EMPRESA, NUMERO, SEQ, EMISSAO, DIAS, VENCIMENTO, VALOR, "
                 "DOCUMENTO) VALUES (:E, :N, :S, '2026-03-05', :D, DATEADD(:D DAY TO CAST('2026-03-05' AS TIMESTAMP)), "
                 ":V, 'CE')",
                 {{"E", EmpresaAtual}, {"N", numero}, {"S", seq}, {"D", dias}, {"V", valor}});
    }
    // No SEQ is given, so each call adds a new line, even with equal values. The line goes in
    // already marked as checked, which the check before closing looks for.
    void linha(int numero, double quantidade, double total)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        GravarLinhaEntrada(tr, EmpresaAtual, numero,
                           {{"MATERIA_PRIMA", MaterialFechado},
                            {"UNIDADE", QStringLiteral("UN")},
                            {"QUANTIDADE_COMPRA", quantidade},
                            {"TOTAL", total},
                            {"NATUREZA_OPERACAO", Compra},
                            {"ITEM_CONFERIDO", QStringLiteral("2")}},
                           ParametrosControleEntrada::daEmpresaAtual());
    }
    // Returns how many titles this closing wrote, which is 0 when the titles of an earlier closing
    // are still there. There is no commit here: the tests expect the result to be stored when the
    // call returns.
    int fechar(int numero)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        OpcoesFechamento o;
        o.postagens = ParametrosControleEntrada::daEmpresaAtual();
        return FecharControleEntrada(tr, numero, o);
    }
    // Returns the status the document goes back to: "Pendente" when its titles could be removed,
    // "Aberto" when a payment keeps them.
    QString reabrir(int numero)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        return ReabrirControleEntrada(tr, numero);
    }
    // Returns the history rows of the deletion, in the order the tests index them: the titles
    // first, then the document.
    QList<RegistroLogEntrada> excluir(int numero)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        return ExcluirControleEntrada(tr, numero, ParametrosControleEntrada::daEmpresaAtual());
    }
    // Runs the checks made before a closing and returns the findings without closing. Unlike the
    // helpers above, it commits the transaction itself.
    ConferenciaFechamento conferir(int numero)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        const ConferenciaFechamento c = ConferirFechamentoEntrada(tr, numero);
        tr.commit();
        return c;
    }
    // The seq is the title's, not the due date's; the two differ once a due date has been removed
    // and the titles are numbered without the gap.
    void pagar(int seq, double valor)
    {
        testepagar::pagarEmDinheiro(banco, {QStringLiteral("CE"), FornecedorFechado, 123, QStringLiteral("1"), seq},
                                    valor, Hoje, Caixa, Dinheiro, QStringLiteral("ACME"));
    }
    // A document that does not exist reads as "<nenhum>", which the deletion test relies on;
    // "<null>" stands for a row whose value is null.
    QString status(int numero)
    {
        return ler("SELECT STATUS FROM CONTROLE_INTERNO_ENTRADA WHERE EMPRESA = :E AND NUMERO = :N",
                   {{"E", EmpresaAtual}, {"N", numero}});
    }
    // Gives the titles as one text, such as "1:100.00:CE 123:1". The ordered subquery fixes the
    // sequence LIST joins them in, and the cast fixes two decimals. LIST is an aggregate, so with
    // no titles there is still one row, holding null, and the result is "<null>".
    QString titulos()
    {
        return ler("SELECT LIST(SEQ || ':' || CAST(VALOR AS NUMERIC(15, 2)) || ':' || REFERENCIA || ':' || SITUACAO_TITULO, ',') FROM "
                   "(SELECT * FROM PAGAR WHERE EMPRESA = :E AND DOCUMENTO = 'CE' ORDER BY SEQ)",
                   {{"E", EmpresaAtual}});
    }
    // Takes a picture of the material's purchase columns and balance, to be compared as a whole.
    // The column list comes from custo_entrada, so a column added there is compared here too.
    QMap<QString, QString> material()
    {
        QMap<QString, QString> m;
        for (const QString& c : custo_entrada::ColunasProduto() + QStringList{QStringLiteral("SALDO")})
            m.insert(c, ler(QStringLiteral("SELECT %1 FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :P").arg(c),
                            {{"E", EmpresaAtual}, {"P", MaterialFechado}}));
        return m;
    }
    double caixa() { return testedinheiro::saldoConta(banco, EmpresaAtual, Caixa); }
};

TEST_P(FechamentoControleEntrada, FechaComRateioETitulosSemLacunaEReabre)
{
    documento(1, 300, 10);
    linha(1, 1, 100);
    linha(1, 1, 100);
    linha(1, 1, 100);
    parcela(1, 1, 30, 100);
    parcela(1, 2, 60, 100);
    parcela(1, 3, 90, 110);
    // Leaves the due dates numbered 1 and 3 and adding up to 210, which sets up both the gap in
    // the sequence and the difference from the total of 310.
    executar("DELETE FROM IT_CONTROLE_INTERNO_ENTRADA_VEN WHERE EMPRESA = :E AND NUMERO = 1 AND SEQ = 2",
             {{"E", EmpresaAtual}});
    const ConferenciaFechamento c = conferir(1);
    EXPECT_TRUE(c.itemNaoConferido.isEmpty());
    EXPECT_TRUE(c.totais.empty());
    ASSERT_TRUE(c.vencimentos);
    EXPECT_TRUE(c.vencimentos->pergunta); // 210 of 310: "Não" goes on
    EXPECT_EQ(fechar(1), 2);
    EXPECT_EQ(status(1), QStringLiteral("Lançada"));
    // Due date 3 becomes title 2 with its own 110.00: the titles are numbered afresh, and the
    // missing 100 is not spread over them.
    EXPECT_EQ(titulos(), QStringLiteral("1:100.00:CE 123:1,2:110.00:CE 123:1"));
    // The freight of 10 over three equal lines is 3.333 each, and the last line takes the
    // remainder, 3.334, so that the parts add up to exactly 10.
    EXPECT_EQ(ler("SELECT LIST(CAST(VALOR_FRETE_RATEADO AS NUMERIC(15, 3)), ',') FROM (SELECT * FROM IT_CONTROLE_INTERNO_ENTRADA WHERE "
                  "EMPRESA = :E AND NUMERO = 1 ORDER BY SEQ)",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("3.333,3.333,3.334"));
    EXPECT_EQ(ler("SELECT OBSERVACAO || '|' || PLANO_CONTAS FROM PAGAR WHERE EMPRESA = :E AND DOCUMENTO = 'CE' AND "
                  "SEQ = 1",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("ENTREGA PARCIAL|02.01.01.01.001"));
    // Closed: the lines cannot change; closing again is refused.
    EXPECT_THROW(linha(1, 1, 50), ErroControleEntrada);
    EXPECT_THROW(fechar(1), ErroFechamentoEntrada);
    EXPECT_EQ(reabrir(1), QStringLiteral("Pendente"));
    // No title had been paid, so reopening removes them and the status goes back to where it
    // began.
    EXPECT_EQ(titulos(), QStringLiteral("<null>"));
    // The exception is caught by hand because its text is checked too; ADD_FAILURE covers the case
    // where nothing is thrown.
    try {
        reabrir(1);
        ADD_FAILURE();
    } catch (const ErroFechamentoEntrada& e) {
        EXPECT_EQ(e.mensagem(),
                  QStringLiteral("Nota Fiscal com Status \"Pendente\". Impossível Reabrir a Referida Nota Fiscal."));
    }
}

TEST_P(FechamentoControleEntrada, FalhaNoSegundoTituloNaoDeixaNada)
{
    documento(1, 100);
    linha(1, 2, 100);
    parcela(1, 1, 30, 50);
    parcela(1, 2, 60, 50);
    // Taken after the line is posted, so it already includes the line's 2 units. The failed
    // closing must return to this state, not to the one before the line.
    const auto antes = material();
    int titulosEscritos = 0;
    // The counter moves only on "titulo" steps, because && stops at the first false part. The
    // failure therefore comes when the first title has already gone through.
    PassoTesteLinhaEntrada = [&](const QString& p) {
        if (p == QLatin1String("titulo") && ++titulosEscritos == 2)
            throw std::runtime_error("falha simulada");
    };
    EXPECT_THROW(fechar(1), std::runtime_error);
    PassoTesteLinhaEntrada = nullptr;
    EXPECT_EQ(status(1), QStringLiteral("Pendente"));
    EXPECT_EQ(titulos(), QStringLiteral("<null>"));
    EXPECT_EQ(material(), antes);
    // Closing again writes both titles, so the failure left no title or status that gets in the
    // way.
    EXPECT_EQ(fechar(1), 2);
}

// Another station saves the header (its freight) while this one closes it,
// after the closing read the header and before the first line is posted
// again: the closing holds the header from its first read, so that save
// waits for it, and the freight spread over the lines is the one stored.
TEST_P(FechamentoControleEntrada, OutraEstacaoNaoMudaOCabecalhoDuranteOFechamento)
{
    documento(1, 200);
    linha(1, 1, 100);
    linha(1, 1, 100);
    parcela(1, 1, 30, 200);
    // A second connection plays the other station; it has its own transactions and meets the locks
    // of the first.
    const db::Database estacaoB = open();
    bool bGravou = false;
    PassoTesteLinhaEntrada = [&](const QString& p) {
        if (p != QLatin1String("cabecalho"))
            return;
        // The hook runs inside fechar on the same thread, so the closing cannot go on until it
        // returns. A no-wait transaction reports the conflict at once, where a waiting one would
        // wait for a lock that this very thread holds.
        db::Transaction trB(estacaoB, db::readCommittedNoWait());
        db::Query u(trB, QStringLiteral("UPDATE CONTROLE_INTERNO_ENTRADA SET VALOR_FRETE = 30, TOTAL = 230 WHERE "
                                        "EMPRESA = :E AND NUMERO = 1"));
        u.setInt("E", EmpresaAtual);
        try {
            u.execute();
            trB.commit();
            // Set only after the commit, so it is true only if the other station's change was
            // really stored.
            bGravou = true;
        } catch (const db::Error& e) {
            // Only a lock conflict counts as the expected outcome; another database error fails
            // the test.
            EXPECT_TRUE(e.isLockConflict()) << e.what();
            trB.rollback();
        }
    };
    EXPECT_EQ(fechar(1), 1);
    PassoTesteLinhaEntrada = nullptr;
    EXPECT_FALSE(bGravou);
    // Compares the header's freight with the sum over its lines. Had the other save come between,
    // the header would hold 30.
    EXPECT_EQ(ler("SELECT CAST(H.VALOR_FRETE AS NUMERIC(15, 2)) || '|' || CAST(SUM(L.VALOR_FRETE_RATEADO) AS "
                  "NUMERIC(15, 2)) FROM CONTROLE_INTERNO_ENTRADA H JOIN IT_CONTROLE_INTERNO_ENTRADA L ON L.EMPRESA = "
                  "H.EMPRESA AND L.NUMERO = H.NUMERO WHERE H.EMPRESA = :E AND H.NUMERO = 1 GROUP BY H.VALOR_FRETE",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("0.00|0.00"));
}

// Another station posts a line while this one deletes the document, after
// the deletion read the lines: that line waits for the deletion and is
// refused, instead of being left behind the deleted header with its stock.
TEST_P(FechamentoControleEntrada, LinhaDeOutraEstacaoNaoFicaSemODocumentoExcluido)
{
    documento(1, 100);
    // Read before the line is posted, since deleting the document must also take the line's unit
    // back out of stock.
    const QString saldo = material().value(QStringLiteral("SALDO"));
    linha(1, 1, 100);
    const db::Database estacaoB = open();
    bool bGravou = false;
    PassoTesteLinhaEntrada = [&](const QString& p) {
        if (p != QLatin1String("linhas"))
            return;
        PassoTesteLinhaEntrada = nullptr;
        db::Transaction trB(estacaoB, db::readCommittedNoWait());
        // The comma expression sets bGravou only when the call returns without throwing, so the
        // flag also shows a line that was accepted.
        EXPECT_THROW(GravarLinhaEntrada(trB, EmpresaAtual, 1,
                                        {{"MATERIA_PRIMA", MaterialFechado},
                                         {"UNIDADE", QStringLiteral("UN")},
                                         {"QUANTIDADE_COMPRA", 3},
                                         {"TOTAL", 30},
                                         {"NATUREZA_OPERACAO", Compra},
                                         {"ITEM_CONFERIDO", QStringLiteral("2")}},
                                        ParametrosControleEntrada::daEmpresaAtual());
                     bGravou = true, ErroRegistroEmUso);
    };
    excluir(1);
    EXPECT_FALSE(bGravou);
    // Counts the lines by document number without joining the header, so a line left behind by
    // either station would show.
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_CONTROLE_INTERNO_ENTRADA WHERE EMPRESA = :E AND NUMERO = 1",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("0"));
    EXPECT_EQ(material().value(QStringLiteral("SALDO")), saldo);
}

TEST_P(FechamentoControleEntrada, ReabrirComPagamentoFicaAbertoEExcluirEstornaOPagamento)
{
    documento(1, 100);
    linha(1, 2, 100);
    parcela(1, 1, 30, 60);
    parcela(1, 2, 60, 40);
    fechar(1);
    pagar(1, 60);
    // The opening 1000 less the payment of 60.
    EXPECT_DOUBLE_EQ(caixa(), 940);
    // The payment on title 1 keeps both titles in place, the unpaid one included, so the document
    // becomes "Aberto" and not "Pendente".
    EXPECT_EQ(reabrir(1), QStringLiteral("Aberto"));
    EXPECT_EQ(titulos(), QStringLiteral("1:60.00:CE 123:1,2:40.00:CE 123:1"));
    EXPECT_EQ(fechar(1), 0); // the titles stay: none written again
    EXPECT_EQ(status(1), QStringLiteral("Lançada"));

    db::Transaction tr(banco, db::readCommittedNoWait());
    // Asked before deleting: an empty recusa means the deletion may go ahead, and pergunta is the
    // text for the user to confirm, as one payment would be reversed.
    const SituacaoExclusaoEntrada s = SituacaoExclusaoControleEntrada(tr, 1);
    tr.commit();
    EXPECT_TRUE(s.recusa.isEmpty());
    EXPECT_EQ(s.pagamentos, 1);
    EXPECT_TRUE(s.pergunta.startsWith(QStringLiteral("A Referida Nota Fiscal de Entrada possui Títulos")));
    const auto logs = excluir(1);
    // An assertion that stops the test, because the next lines index both rows.
    ASSERT_EQ(logs.size(), 2);
    EXPECT_EQ(logs[0].observacao, QStringLiteral("Exclusão dos Títulos"));
    EXPECT_EQ(logs[1].referencia, QStringLiteral("Numero..: 1 Nota..: 123 / 1 Recto..: 06/03/2026"));
    EXPECT_EQ(logs[1].observacao, QStringLiteral("ACME ( 62 )"));
    // The reversal puts the 60 back: 940 becomes 1000.
    EXPECT_DOUBLE_EQ(caixa(), 1000);
    EXPECT_EQ(titulos(), QStringLiteral("<null>"));
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_PAGAR WHERE EMPRESA = :E AND DOCUMENTO = 'CE'", {{"E", EmpresaAtual}}), "0");
    EXPECT_EQ(status(1), QStringLiteral("<nenhum>"));
    // The final balance alone could be right by chance of two errors, so the account's running
    // balances are checked as well.
    EXPECT_TRUE(testedinheiro::cadeiaConsistente(banco, EmpresaAtual, Caixa));
}

TEST_P(FechamentoControleEntrada, DoisChequesRecusamAExclusaoSemMudarNada)
{
    documento(1, 100);
    linha(1, 2, 100);
    parcela(1, 1, 30, 100);
    fechar(1);
    // Two cheques of 50 cover the title of 100. The cheque number also serves as the payment's
    // ITEM, which keeps the two rows apart.
    for (int cheque : {5, 6}) {
        executar("INSERT INTO CHEQUE_EMITIDO (EMPRESA, NUMERO, NUMERO_CHEQUE, VALOR) VALUES (:E, :N, :N, 50)",
                 {{"E", EmpresaAtual}, {"N", cheque}});
        executar("INSERT INTO IT_PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, ITEM, VALOR, DATA, "
                 "CHEQUE_EMITIDO) VALUES (:E, 'CE', :F, 123, '1', 1, :N, 50, '2026-03-09', :N)",
                 {{"E", EmpresaAtual}, {"F", FornecedorFechado}, {"N", cheque}});
    }
    // Taken after the closing, so it shows that the refusal came without the line's stock being
    // given back.
    const auto antes = material();
    try {
        excluir(1);
        ADD_FAILURE();
    } catch (const ErroFechamentoEntrada& e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("A Referida Compra de Produto foi Pago com 2 Cheques Emitidos. "
                                               "Impossível Excluir o Registro"));
    }
    EXPECT_EQ(material(), antes);
    EXPECT_EQ(status(1), QStringLiteral("Lançada"));
}

TEST_P(FechamentoControleEntrada, DoPedidoAoDocumentoExcluido)
{
    // Taken before the order is imported, so the last comparison covers the whole road and not
    // only the closing.
    const auto antes = material();
    executar("INSERT INTO PEDIDO_COMPRA (EMPRESA, NUMERO, FORNECEDOR, STATUS, VALOR_FRETE, DIAS_01, DIAS_02) "
             "VALUES (:E, 20, :F, 'Pendente', 0, 30, 60)",
             {{"E", EmpresaAtual}, {"F", FornecedorFechado}});
    // Item 1 can be imported and item 2 is cancelled, so one call shows both an accepted and a
    // refused item. Ten units at 12.5 make the 125 of the document.
    for (const auto& [seq, status] : {std::pair{1, "Pendente"}, std::pair{2, "Cancelado"}})
        executar("INSERT INTO IT_PEDIDO_COMPRA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, DESCRICAO, UNIDADE_CONSUMO, "
                 "NATUREZA_OPERACAO, STATUS, QUANTIDADE_COMPRA, QUANTIDADE_CONSUMO, QUANTIDADE_FATURADA, VALOR, "
                 "A_FATURAR) VALUES (:E, 20, :S, :M, 'CHAPA', 'UN', :N, :ST, 10, 10, 0, 12.5, 10)",
                 {{"E", EmpresaAtual}, {"S", seq}, {"M", MaterialFechado}, {"N", Compra}, {"ST", QString::fromLatin1(status)}});
    documento(1, 125);
    importacao_entrada_ci::ResultadoImportacao r;
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        // Each entry gives the order, its item and the quantity. The refused item does not stop
        // the other one, and the block ends the transaction before the results are read.
        r = importacao_entrada_ci::ImportarPedidosCompraEntrada(
            tr, 1, {{20, 1, 10}, {20, 2, 10}}, importacao_entrada_ci::ContextoImportacao::daEmpresaAtual());
    }
    EXPECT_EQ(r.seqs, QList<int>{1});
    ASSERT_EQ(r.recusados.size(), 1);
    EXPECT_TRUE(r.recusados[0].startsWith(QStringLiteral("Pedido 20 Item 2: ")));
    // The import itself posts the stock: 50 plus the 10 units.
    EXPECT_DOUBLE_EQ(material().value("SALDO").toDouble(), 60);
    EXPECT_EQ(ler("SELECT CAST(QUANTIDADE_FATURADA AS INTEGER) || ' ' || CAST(A_FATURAR AS INTEGER) FROM IT_PEDIDO_COMPRA WHERE EMPRESA = :E AND "
                  "NUMERO = 20 AND SEQ = 1",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("10 0"));
    // Imported lines are confirmed by the item's "Gravar" before the close.
    EXPECT_FALSE(conferir(1).itemNaoConferido.isEmpty());
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        // With a SEQ the call changes the existing line, and only the checked mark is passed.
        GravarLinhaEntrada(tr, EmpresaAtual, 1, {{"SEQ", 1}, {"ITEM_CONFERIDO", QStringLiteral("2")}},
                           ParametrosControleEntrada::daEmpresaAtual());
    }
    // The instalments add up to 125, so the totals agree, but the second falls at 45 days where
    // the order says 60. That is why vencimentoDiferente is 2 while vencimentos stays empty.
    parcela(1, 1, 30, 62.5);
    parcela(1, 2, 45, 62.5);
    const ConferenciaFechamento c = conferir(1);
    EXPECT_EQ(c.pedido, 20);
    EXPECT_FALSE(c.freteDiferente);
    EXPECT_EQ(c.vencimentoDiferente, 2);
    EXPECT_FALSE(c.vencimentos);
    EXPECT_EQ(fechar(1), 2);
    pagar(1, 62.5);
    EXPECT_EQ(reabrir(1), QStringLiteral("Aberto"));
    excluir(1);
    EXPECT_DOUBLE_EQ(caixa(), 1000);
    // Stock and purchase columns are equal to the first picture, though the import, the check, the
    // closing and the reopening came between.
    EXPECT_EQ(material(), antes);
    // A document never closed has no titles: its deletion still writes both history rows.
    documento(2, 125);
    const auto logs = excluir(2);
    ASSERT_EQ(logs.size(), 2);
    EXPECT_EQ(logs[0].observacao, QStringLiteral("Exclusão dos Títulos"));
    EXPECT_TRUE(logs[1].referencia.startsWith(QStringLiteral("Numero..: 2 Nota..: ")));
    // The billed quantity went back to 0 when document 1 was deleted; document 2 had no line from
    // the order.
    EXPECT_EQ(ler("SELECT CAST(QUANTIDADE_FATURADA AS INTEGER) || ' ' || STATUS FROM IT_PEDIDO_COMPRA WHERE EMPRESA = :E AND "
                  "NUMERO = 20 AND SEQ = 1",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("0 Pendente"));
}

// TEST_P only defines the tests; this line creates the instances that run.
KELMARIS_ON_BOTH_ENGINES(FechamentoControleEntrada);
