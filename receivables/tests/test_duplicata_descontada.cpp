// A sales order's bills discounted at an institution: the checks that leave
// everything untouched, the titles created once from the day counts, the
// re-stamp of a second save, and the reversal with its payments; then the
// screen driving both.
#include "receivables/duplicata_descontada.h"
#include "receivables/umov_pedido_venda_duplicata_descontada.h"

#include "frames/menu_principal.h"
#include "services/mensagem_programas.h"
#include "services/relogio.h"
#include "tests/support/dinheiro_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"
#include "tests/support/titulos_receber_teste.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>

#include <QTest>
#include <gtest/gtest.h>

namespace {

// The clock and the expected due dates both hang on this day: 1 July 2024 plus 30 days is 31 July,
// plus 60 is 30 August. Changing it means recalculating the dates asserted below.
const QDate EmissaoDesconto(2024, 7, 1);
constexpr int ClienteDesconto = 71;
constexpr int CaixaDesconto = 1;

// The tables compared before and after a refused save or a failed reversal. A table left out of
// this list can change without those comparisons noticing.
const QStringList TabelasDesconto = {QStringLiteral("PEDIDO_VENDA"), QStringLiteral("RECEBER"),
                                     QStringLiteral("IT_RECEBER"),   QStringLiteral("IT_CONTA"),
                                     QStringLiteral("CONTA"),        QStringLiteral("CHEQUE_RECEBIDO"),
                                     QStringLiteral("IT_RECEBER_CHEQUE_RECEBIDO")};

} // namespace

// Fixture for the save and reversal functions and the screen. Orders 10 to 12 and the registers
// around them are arranged so that order 10 can be discounted and each other row trips one
// particular check. The parameter supplied by the macro at the end picks the database engine.
class DuplicataDescontada : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        // Pins the station clock to the discount date, so nothing that reads it depends on the day
        // the tests run.
        DefinirRelogioEstacao([] { return QDateTime(EmissaoDesconto, QTime(9, 0)); });
        const QVariantMap e{{"E", EmpresaAtual}};
        // The chart of accounts '01.01' is set on this customer only; the titles are expected to
        // carry it.
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, PLANO_CONTAS) VALUES (:E, 71, 'CLIENTE DESCONTO', "
                 "'01.01')",
                 e);
        // Customer 72 exists to own invoice 501, the one that must not be accepted for an order of
        // customer 71.
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, 72, 'OUTRO CLIENTE')", e);
        executar("INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME, TIPO_COMISSAO) VALUES (:E, 3, 'REP', "
                 "'Fatura')",
                 e);
        // The two instructions differ in the permission: '2' lets an order's bills be discounted,
        // '1' refuses. Order 10 uses the first and order 11 the second.
        executar("INSERT INTO INSTRUCAO_COBRANCA (EMPRESA, CADASTRO, DESCRICAO, PERMITE_DESCONTAR_TITULO_BANCO) "
                 "VALUES (:E, 1, 'DESCONTA', '2')",
                 e);
        executar("INSERT INTO INSTRUCAO_COBRANCA (EMPRESA, CADASTRO, DESCRICAO, PERMITE_DESCONTAR_TITULO_BANCO) "
                 "VALUES (:E, 2, 'CARTEIRA', '1')",
                 e);
        // The three suppliers share the rate 2.5 and differ in type. 7 and 9 are accepted as
        // institutions, while 8, of type 'Nenhum', exists but must be refused.
        for (const auto& [codigo, nome, tipo] :
             {std::tuple{7, "FACTORING", "Factoring"}, std::tuple{8, "NENHUM", "Nenhum"}, std::tuple{9, "BANCO", "Banco"}})
            executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, TIPO_INSTITUICAO_FINANCEIRA, "
                     "TAXA_JUROS_MENSAL_INSTITUICAO) VALUES (:E, :C, :N, :T, 2.5)",
                     {{"E", EmpresaAtual}, {"C", codigo}, {"N", QString::fromLatin1(nome)},
                      {"T", QString::fromLatin1(tipo)}});
        // Both invoices exist in series 1, so 501 fails on its customer and not for being absent.
        // Number 999, used in the checks, is the absent one.
        for (const auto& [numero, cliente] : {std::pair{500, 71}, std::pair{501, 72}})
            executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, CLIENTE) VALUES (:E, 1, :N, :C)",
                     {{"E", EmpresaAtual}, {"N", numero}, {"C", cliente}});
        pedido(10, 1, 30, 60);
        pedido(11, 2, 30, 60);
        // With no day count at all there is no due date to work from, which is the last refusal in
        // the table of checks.
        pedido(12, 1, 0, 0);
        // The account opens at zero, so its balance later in a test is simply the sum of what the
        // test posted.
        executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (:E, 1, 'CAIXA', 'Caixa', 0)",
                 e);
        // The two payment forms part on TIPO_BAIXA: a receipt by form 1 moves the cash account,
        // while one by form 2 settles the title without an account entry.
        executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA) VALUES (:E, 1, 'DINHEIRO', "
                 "'Financeiro')",
                 e);
        executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA) VALUES (:E, 2, 'ACERTO', "
                 "'Contábil')",
                 e);
        // The 4 and the 3 set here come back in the titles as SITUACAO_TITULO and
        // TAXA_JUROS_MENSAL. They are kept apart from the institution's own 2.5 so that a mix-up
        // of the two rates would show.
        Parsis& parsis = ParsisEmpresaAtual();
        parsis.definir(parsis::Coluna::SITUACAO_TITULO_DESCONTO_TITULO, 4);
        parsis.definir(parsis::Coluna::JURO_ATRAZO_MENSAL, 3);
        parsis.definir(parsis::Coluna::NOTA_SERIE, 1);
    }
    void TearDown() override
    {
        // The clock is set process-wide, so it is put back here before the next test; otherwise
        // later tests would inherit the fixed date.
        DefinirRelogioEstacao(nullptr);
        TesteComModulo::TearDown();
    }
    // Inserts an order of customer 71 with fixed amounts: goods 1000, freight 15, total 1015,
    // commission 5. Only the number, the instruction and the first two day counts vary. The third
    // count stays 0, which yields no instalment, so 30 and 60 give two titles.
    void pedido(int numero, int instrucao, int dias1, int dias2)
    {
        executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, EMISSAO, CLIENTE, REPRESENTANTE, INSTRUCAO_COBRANCA, "
                 "TOTAL_PRODUTO, VALOR_FRETE, TOTAL, COMISSAO, DIAS_01, DIAS_02, DIAS_03) VALUES (:E, :N, '2024-06-20', "
                 "71, 3, :I, 1000, 15, 1015, 5, :D1, :D2, 0)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"I", instrucao}, {"D1", dias1}, {"D2", dias2}});
    }
    // A request that passes the checks as it stands. Tests change single fields of it, so a
    // refusal can be traced to the field changed.
    static PedidoGravacaoDesconto desconto()
    {
        PedidoGravacaoDesconto p;
        p.pedido = 10;
        p.emissao = EmissaoDesconto;
        p.serieNota = 1;
        p.numeroNota = 500;
        p.instituicao = 7;
        p.taxaJuros = 2.5;
        return p;
    }
    // Saves in a transaction of its own and commits only when the save returns; an exception
    // leaves before the commit and reaches the caller.
    ResultadoReceber gravar(const PedidoGravacaoDesconto& p)
    {
        db::Transaction tr(banco);
        const ResultadoReceber r = GravarDuplicataDescontada(tr, p);
        tr.commit();
        return r;
    }
    // The columns of one row joined by "|", as another station reads them (NULL as "-").
    QString linha(const QString& sql, const QVariantMap& parametros)
    {
        // A second connection is opened for the read, so what comes back is what was committed and
        // not what the test's own connection still holds.
        db::Database outra = open();
        db::Transaction tr(outra);
        db::Query q(tr, sql);
        for (auto it = parametros.begin(); it != parametros.end(); ++it)
            q.setValue(it.key(), it.value());
        q.open();
        QStringList valores;
        // Only the first row is read. No row at all gives an empty string, which differs from a
        // single NULL column, given as "-". An empty text between bars is a stored empty value.
        for (int c = 0; !q.isEmpty() && c < q.fieldCount(); ++c)
            valores << (q.field(c).isNull() ? QStringLiteral("-") : q.field(c).asString());
        tr.commit();
        return valores.join(QLatin1Char('|'));
    }
    // The title's key is built from the order: document 'PV', the order number 10 and series 1,
    // with SEQ as the instalment. The column list goes into the SQL as text, so a caller may pass
    // expressions such as concatenations.
    QString titulo(int seq, const char* colunas)
    {
        return linha(QStringLiteral("SELECT %1 FROM RECEBER WHERE EMPRESA = :E AND DOCUMENTO = 'PV' AND CLIENTE = 71 "
                                    "AND NUMERO = 10 AND SERIE = 1 AND SEQ = :S")
                         .arg(QString::fromLatin1(colunas)),
                     {{"E", EmpresaAtual}, {"S", seq}});
    }
    QString doPedido(const char* colunas, int numero = 10)
    {
        return linha(QStringLiteral("SELECT %1 FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N")
                         .arg(QString::fromLatin1(colunas)),
                     {{"E", EmpresaAtual}, {"N", numero}});
    }
    // Counts the current company's rows in the table and returns the count as text, which is why
    // the tests compare it with strings.
    QString contar(const QString& tabela)
    {
        return ler(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :E").arg(tabela), {{"E", EmpresaAtual}});
    }
    // Receives part of an instalment of order 10. The title is read first and handed over in lido
    // together with the new line, all in one transaction. The line is dated the day of the
    // discount and goes to the cash account, whatever the payment form.
    void pagar(int seq, double valor, int forma)
    {
        db::Transaction tr(banco);
        PedidoLinha p;
        p.lido = LerTitulo(tr, {QStringLiteral("PV"), ClienteDesconto, 10, 1, seq}).value();
        p.linha.data = EmissaoDesconto;
        p.linha.valor = valor;
        p.linha.conta = CaixaDesconto;
        p.linha.formaPagamento = forma;
        GravarLinhaTitulo(tr, p);
        tr.commit();
    }
};

TEST_P(DuplicataDescontada, ChecksRefuseWithoutWritingAnything)
{
    // Order 13 is a copy of order 10 apart from its status, so the cancellation is the only thing
    // that can refuse it. It is made before the snapshot, so it is not taken for a change.
    pedido(13, 1, 30, 60);
    executar("UPDATE PEDIDO_VENDA SET STATUS = 'Cancelado' WHERE EMPRESA = :E AND NUMERO = 13", {{"E", EmpresaAtual}});
    const QStringList antes = testedinheiro::retratoEmpresa(banco, TabelasDesconto, EmpresaAtual);
    // Each case spoils one field of a good request and names the field the error must report,
    // together with its exact text. The field name matters as much as the message: it says where
    // the fault lies.
    const struct {
        std::function<void(PedidoGravacaoDesconto&)> muda;
        const char* campo;
        const char* mensagem;
    } casos[] = {
        {[](auto& p) { p.pedido = 99; }, "pedido", "Nº do Pedido do Cliente não Informado ou Inexistente. Verifique..."},
        {[](auto& p) { p.pedido = 11; }, "pedido",
         "A Instrução de Cobranca CARTEIRA não Permite fazer o Desconto das Duplicatas do Pedido"},
        {[](auto& p) { p.pedido = 13; }, "pedido",
         "O Pedido de Venda Nº 13 encontra-se Cancelado. Impossível Descontar as Duplicatas do Pedido. Verifique..."},
        {[](auto& p) { p.emissao = QDate(); }, "emissao",
         "Data da Emissão da Duplicata Descontada não Informado ou Inválido. Verifique..."},
        {[](auto& p) { p.numeroNota = 999; }, "nota", "Número da Nota Fiscal Inexistente. Verifique..."},
        {[](auto& p) { p.numeroNota = 501; }, "nota",
         "A Nota Fiscal de Venda Nº 501 não foi Faturado ao Cliente CLIENTE DESCONTO"},
        {[](auto& p) { p.instituicao = 0; }, "instituicao",
         "Instituição Financeira não Informado ou Inexistente. Verifique..."},
        {[](auto& p) { p.instituicao = 8; }, "instituicao",
         "O Fornecedor NENHUM não está cadastrado como Factoring ou Banco. Verifique..."},
        {[](auto& p) { p.taxaJuros = 0; }, "taxa",
         "Taxa de Juros Mensal da Instituição Financeira não informado. Preencha o campo para poder salvar o "
         "registro..."},
        {[](auto& p) { p.pedido = 12; }, "pedido",
         "O Pedido do Cliente não possui Prazos de Vencimento. Impossível gerar as Duplicatas. Verifique..."},
    };
    for (const auto& c : casos) {
        // A fresh request for each case keeps the previous case's fault from leaking into this
        // one.
        PedidoGravacaoDesconto p = desconto();
        c.muda(p);
        SCOPED_TRACE(c.campo);
        db::Transaction tr(banco);
        try {
            GravarDuplicataDescontada(tr, p);
            // Reached only when the save accepts the spoiled request. An exception of another type
            // is not caught below and fails the test as well.
            ADD_FAILURE() << c.mensagem;
        } catch (const ErroDuplicataDescontada& e) {
            EXPECT_EQ(e.mensagem(), QString::fromUtf8(c.mensagem));
            EXPECT_EQ(e.campo(), QString::fromLatin1(c.campo));
        }
        // Ends this case's transaction before the next one starts on the same connection.
        tr.rollback();
    }
    EXPECT_EQ(testedinheiro::retratoEmpresa(banco, TabelasDesconto, EmpresaAtual), antes);
}

// Follows one order through two saves with different data, to separate what is fixed when the
// titles are created from what later saves may still change.
TEST_P(DuplicataDescontada, FirstSaveCreatesTheTitlesASecondOnlyRestampsThem)
{
    const ResultadoReceber r = gravar(desconto());
    // One log entry is expected for the whole order, not one for each title. Its status tells a
    // first save, "Inclusão", from a later one, "Alteração".
    ASSERT_EQ(r.logs.size(), 1);
    EXPECT_EQ(r.logs[0].referencia, QStringLiteral("Duplicata Desconta Pedido Nº 10"));
    EXPECT_EQ(r.logs[0].status, QStringLiteral("Inclusão"));
    EXPECT_EQ(r.logs[0].observacao, QStringLiteral("CLIENTE DESCONTO ( 71 )"));
    EXPECT_EQ(contar("RECEBER"), "2");
    // Instalment 1 carries the freight; each falls due its day count after the discount.
    EXPECT_EQ(titulo(1, "VALOR, SALDO, SALDO_LIQUIDO, VENCIMENTO, DIAS"), "515|515|515|31/07/2024 00:00:00|30");
    // The goods, 1000, split into two halves of 500. The 15 of freight goes to the first title
    // alone, making 515, so the two add up to the order's 1015.
    EXPECT_EQ(titulo(2, "VALOR, VENCIMENTO, DIAS"), "500|30/08/2024 00:00:00|60");
    // The remark names the invoice, 500, while the reference names the order, 10. The last column
    // joins three flags, each expected to be 1.
    EXPECT_EQ(titulo(1, "REFERENCIA, OBSERVACAO, SITUACAO_TITULO, PLANO_CONTAS, VENDEDOR, TAXA_JUROS_MENSAL, "
                        "ENTRADA || AVISTA || IMPRESSAO_DUPLICATA"),
              QStringLiteral("PV 10|REFERENTE A NOTA FISCAL Nº 500|4|01.01|3|3|111"));
    // Commission is 5% of the goods, 50, spread over the total with freight: 50 / 1015 is 4.926%.
    // Applied to this title, 515 x 4.926% gives 25.369. Using 5% on 515 would pay commission on
    // the freight.
    EXPECT_EQ(titulo(1, "INSTITUICAO_FINANCEIRA, TAXA_JUROS_MENSAL_INSTITUICAO, COMISSAO_REAL, VALOR_COMISSAO_FATURA, "
                        "STATUS_COMISSAO_FATURA"),
              "7|2.5|4.926|25.369|Creditado");
    // The title starts with no account and no collection instruction, although the order itself
    // has instruction 1.
    EXPECT_EQ(titulo(1, "CONTA, INSTRUCAO_COBRANCA"), "-|-");
    // On the order '2' marks the bills as discounted; the reversal puts back '1'. The institution,
    // rate and invoice are kept here as well as in the titles.
    EXPECT_EQ(doPedido("DUPLICATA_DESCONTADA, EMISSAO_DUPLICATA_DESCONTADA, INSTITUICAO_FINANCEIRA, "
                       "TAXA_JUROS_MENSAL_INSTITUICAO, SERIE_NOTA_FISCAL, NUMERO_NOTA_FISCAL"),
              "2|01/07/2024|7|2.5|1|500");

    // Saved again: no new title, values and dates kept, remark and institution re-stamped.
    PedidoGravacaoDesconto outra = desconto();
    // Counted from this date the first title would fall due on 4 August. It must stay on 31 July,
    // because a second save does not reschedule.
    outra.emissao = QDate(2024, 7, 5);
    // Zero means no invoice: the order's invoice number becomes NULL and the title's remark
    // becomes empty, so the old "500" must not survive in either.
    outra.numeroNota = 0;
    outra.instituicao = 9;
    outra.taxaJuros = 1.5;
    const ResultadoReceber r2 = gravar(outra);
    ASSERT_EQ(r2.logs.size(), 1);
    EXPECT_EQ(r2.logs[0].status, QStringLiteral("Alteração"));
    EXPECT_EQ(contar("RECEBER"), "2");
    EXPECT_EQ(titulo(1, "VALOR, VENCIMENTO, INSTITUICAO_FINANCEIRA, TAXA_JUROS_MENSAL_INSTITUICAO, OBSERVACAO"),
              "515|31/07/2024 00:00:00|9|1.5|");
    EXPECT_EQ(doPedido("EMISSAO_DUPLICATA_DESCONTADA, NUMERO_NOTA_FISCAL"), "05/07/2024|-");
}

// Covers an order with both kinds of payment and a pending cheque. The reversal is first made to
// fail part way, to prove that a rollback restores it all, and is then run to the end.
TEST_P(DuplicataDescontada, ReversalUndoesPaymentsAndFailureMidwayChangesNothing)
{
    gravar(desconto());
    pagar(1, 100, 1); // cash: posted
    pagar(2, 50, 2);  // accounting only: nothing posted
    // The cheque belongs to the order's document and is still 'Pendente', so it does not block the
    // reversal and has to be removed with the titles.
    executar("INSERT INTO CHEQUE_RECEBIDO (EMPRESA, NUMERO, DOCUMENTO, CLIENTE, NUMBER, SERIE, VALOR, STATUS) VALUES "
             "(:E, 1, 'PV', 71, 10, 1, 10, 'Pendente')",
             {{"E", EmpresaAtual}});
    {
        db::Transaction tr(banco);
        // Both receipts count as payments, including the one that posted nothing to the account.
        // An empty refusal text means that nothing forbids the reversal.
        EXPECT_EQ(QuantidadePagamentosPedidoDescontado(tr, ClienteDesconto, 10), 2);
        EXPECT_TRUE(RecusaEstornoDuplicataDescontada(tr, ClienteDesconto, 10).isEmpty());
        tr.commit();
    }
    const QStringList antes = testedinheiro::retratoEmpresa(banco, TabelasDesconto, EmpresaAtual);
    {
        // Makes a write to RECEBER fail during the reversal. The object lives only in this block,
        // so the fault is gone before the successful run below.
        testedinheiro::FalhaNaEscrita falha(banco, QStringLiteral("RECEBER"), EmpresaAtual, 2);
        db::Transaction tr(banco);
        EXPECT_ANY_THROW(EstornarDuplicataDescontada(tr, 10));
        tr.rollback();
    }
    EXPECT_EQ(testedinheiro::retratoEmpresa(banco, TabelasDesconto, EmpresaAtual), antes);

    db::Transaction tr(banco);
    const ResultadoReceber r = EstornarDuplicataDescontada(tr, 10);
    tr.commit();
    // One entry records the bills under their document key, the other the order itself.
    ASSERT_EQ(r.logs.size(), 2);
    EXPECT_EQ(r.logs[0].referencia, QStringLiteral("Doc..: PV Cliente..: 71 Numero..: 10 Serie..: 1"));
    EXPECT_EQ(r.logs[0].observacao, QStringLiteral("Estorno do Pedido"));
    EXPECT_EQ(r.logs[1].referencia, QStringLiteral("Estorno Pedido Nº 10"));
    for (const QString& t : {QStringLiteral("RECEBER"), QStringLiteral("IT_RECEBER"), QStringLiteral("CHEQUE_RECEBIDO")})
        EXPECT_EQ(contar(t), "0") << t.toStdString();
    // The cash payment reversed once; the accounting one posted nothing to reverse.
    EXPECT_EQ(contar("IT_CONTA"), "2");
    EXPECT_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, CaixaDesconto), 0.0);
    EXPECT_TRUE(testedinheiro::cadeiaConsistente(banco, EmpresaAtual, CaixaDesconto));
    // The order returns to its undiscounted state. The rate goes back to 0 while the institution,
    // date and invoice go back to NULL.
    EXPECT_EQ(doPedido("DUPLICATA_DESCONTADA, INSTITUICAO_FINANCEIRA, TAXA_JUROS_MENSAL_INSTITUICAO, "
                       "EMISSAO_DUPLICATA_DESCONTADA, SERIE_NOTA_FISCAL, NUMERO_NOTA_FISCAL"),
              "1|-|0|-|-|-");
}

// A cheque already handed to a supplier can't be taken back, so it must block the reversal of the
// whole order, not just of the title it paid.
TEST_P(DuplicataDescontada, ChequePassedOnRefusesTheReversal)
{
    gravar(desconto());
    executar("INSERT INTO CHEQUE_RECEBIDO (EMPRESA, NUMERO, VALOR, STATUS) VALUES (:E, 5, 100, 'Repassado')",
             {{"E", EmpresaAtual}});
    // This link ties cheque 5 to instalment 1; the cheque row above names no document, so the
    // refusal has to find it through here.
    executar("INSERT INTO IT_RECEBER_CHEQUE_RECEBIDO (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, "
             "CHEQUE_RECEBIDO) VALUES (:E, 'PV', 71, 10, 1, 1, 1, 5)",
             {{"E", EmpresaAtual}});
    db::Transaction tr(banco);
    const QString esperado = QStringLiteral("O Pedido do Cliente possuí Cheques que já foram Repassados ao "
                                            "Fornecedor.\rImpossível Estornar o Pedido do Cliente. Verifique...");
    // The same text must come from both routes: returned when asked beforehand, and thrown by the
    // reversal itself, which therefore does not rely on the caller having asked.
    EXPECT_EQ(RecusaEstornoDuplicataDescontada(tr, ClienteDesconto, 10), esperado);
    try {
        EstornarDuplicataDescontada(tr, 10);
        ADD_FAILURE();
    } catch (const ErroReceber& e) {
        EXPECT_EQ(e.mensagem(), esperado);
    }
    tr.rollback();
    EXPECT_EQ(contar("RECEBER"), "2");
    EXPECT_EQ(doPedido("DUPLICATA_DESCONTADA"), "2");
}

// Runs the screen through a whole cycle: load, correct the invoice, pick the institution, be
// refused for the date, save, print and reverse. The order of the steps matters, as each works on
// what the previous one left in the fields.
TEST_P(DuplicataDescontada, ScreenSavesOpensTheGridAndReverses)
{
    // Answers are queued before the action that opens the dialog, because the dialog takes its
    // answer while it is being shown.
    testsupport::ScriptedDialogs d;
    concederAcesso({"frmmov_pedido_venda_duplicata_descontada"});
    executar("INSERT INTO PARSIS (EMPRESA, SITUACAO_TITULO_DESCONTO_TITULO, JURO_ATRAZO_MENSAL, NOTA_SERIE) VALUES "
             "(:E, 4, 3, 1)",
             {{"E", EmpresaAtual}});
    Tfrmmov_pedido_venda_duplicata_descontada tela;
    QList<DocumentoTitulos> grades;
    int impressos = 0;
    // The grid, the printing and the search are replaced by functions of the test, which record or
    // answer in place of the real ones.
    tela.abrirVencimentos = [&](const DocumentoTitulos& doc) { grades << doc; };
    // Printing takes no arguments, so the document type and number must already be in the shared
    // variables when it is called.
    tela.imprimirDuplicatas = [&] {
        ++impressos;
        EXPECT_EQ(TipoDocumento, QStringLiteral("PV"));
        EXPECT_EQ(NumeroDocumento, 10);
    };
    tela.pesquisarInstituicao = [](const QString&) { return 9; };
    tela.show();
    ASSERT_TRUE(tela.accessGranted());

    tela.edtnumero->setText(QStringLiteral("10"));
    // Setting the text from code does not leave the field as a user would, so the load is called
    // directly.
    tela.carregarPedido();
    EXPECT_EQ(tela.edtnome_cliente->text(), QStringLiteral("CLIENTE DESCONTO"));
    EXPECT_EQ(tela.edttotal->text(), QStringLiteral("1.015,00"));
    // An invoice of another customer is refused and emptied; the customer's own is kept.
    tela.edtnumero_nota_fiscal->setText(QStringLiteral("501"));
    d.answerOk();
    tela.conferirNotaFiscal();
    EXPECT_EQ(d.lastText(), QStringLiteral("A Nota Fiscal de Venda Nº 501 não foi Faturado ao Cliente CLIENTE DESCONTO"));
    EXPECT_TRUE(tela.edtnumero_nota_fiscal->text().isEmpty());
    tela.edtnumero_nota_fiscal->setText(QStringLiteral("500"));
    tela.conferirNotaFiscal();
    EXPECT_EQ(tela.edtnumero_nota_fiscal->text(), QStringLiteral("500"));
    // The institution chosen proposes its rate.
    tela.btninstituicao->click();
    EXPECT_EQ(tela.edtnome_instituicao->text(), QStringLiteral("BANCO"));
    EXPECT_EQ(tela.edttaxa_juros->text(), QStringLiteral("2,50"));

    // A missing date is refused with the focus on it.
    d.answerOk();
    tela.btnGravarClick();
    EXPECT_EQ(d.lastText(),
              QStringLiteral("Data da Emissão da Duplicata Descontada não Informado ou Inválido. Verifique..."));
    EXPECT_EQ(contar("RECEBER"), "0");

    tela.edtemissao_duplicata->setText(QStringLiteral("01/07/2024"));
    d.answer(ui::Button::Yes); // "Desejas Imprimir as Duplicatas ? "
    tela.btnGravarClick();
    EXPECT_EQ(d.lastText(), QStringLiteral("Desejas Imprimir as Duplicatas ? "));
    EXPECT_EQ(impressos, 1);
    ASSERT_EQ(grades.size(), 1);
    EXPECT_EQ(grades[0].tipoDocumento, QStringLiteral("PV"));
    // The grid is handed the order's full 1015 with freight, not the goods alone, and institution
    // 9 as chosen on the screen.
    EXPECT_DOUBLE_EQ(grades[0].valorDocumento, 1015);
    EXPECT_EQ(grades[0].emissao, EmissaoDesconto);
    EXPECT_EQ(grades[0].instituicaoFinanceira, 9);
    EXPECT_DOUBLE_EQ(grades[0].comissao, 4.926); // the titles' COMISSAO_REAL
    EXPECT_EQ(contar("RECEBER"), "2");
    // The save function only returns its log entries; this checks that the screen stored the
    // entry, and just once.
    EXPECT_EQ(ler("SELECT COUNT(*) FROM LOG_SISTEMA WHERE EMPRESA = :E AND REFERENCIA = 'Duplicata Desconta Pedido Nº "
                  "10'",
                  {{"E", EmpresaAtual}}),
              "1");

    // Reversal without payments: one question, then the screen is cleared.
    d.answer(ui::Button::Yes);
    tela.btnEstornoClick();
    EXPECT_EQ(d.lastText(), QStringLiteral("Desejas Realmente Estornar as Duplicatas do Pedido do Cliente ?"));
    EXPECT_EQ(contar("RECEBER"), "0");
    EXPECT_EQ(doPedido("DUPLICATA_DESCONTADA"), "1");
    // Clearing the number and the loaded order together keeps a further click from acting on the
    // order just reversed.
    EXPECT_TRUE(tela.edtnumero->text().isEmpty());
    EXPECT_FALSE(tela.pedido().has_value());
    // Leaving an empty number reads nothing and says nothing.
    tela.carregarPedido();
    EXPECT_FALSE(tela.pedido().has_value());
    tela.close();
}

// Another station receives one of the order's discounted bills while this one
// asks whether to reverse them: the question counted no payment (the plain
// question, no password), so the reversal is refused, naming the title; the
// bills, the receipt and its cash stay.
TEST_P(DuplicataDescontada, ABillReceivedByAnotherStationWhileTheReversalAsksIsNotReversed)
{
    concederAcesso({"frmmov_pedido_venda_duplicata_descontada"});
    gravar(desconto());
    testsupport::ScriptedDialogs d;
    Tfrmmov_pedido_venda_duplicata_descontada tela;
    telasteste::mostrar(tela);
    ASSERT_TRUE(tela.accessGranted());
    telasteste::entrar(tela.edtnumero, QStringLiteral("10"));
    ASSERT_EQ(tela.edtnome_cliente->text(), QStringLiteral("CLIENTE DESCONTO"));

    // The other station has its own connection, so its receipt is committed independently of the
    // screen's work.
    const db::Database estacaoB = open();
    // The receipt of 40 is made from inside the answer, after the question is on screen and before
    // the Yes is returned. That is the gap in which the count behind the question goes stale.
    d.answer(ui::Button::Yes, [&] {
        testereceber::receberEmDinheiro(estacaoB, {QStringLiteral("PV"), ClienteDesconto, 10, 1, 1}, 40,
                                        EmissaoDesconto, CaixaDesconto, 1);
    });
    // Answers the refusal that must follow the Yes. Exactly two dialogs are expected, the question
    // and this one.
    d.answerOk();
    telasteste::clicar(tela.btnEstorno);
    QApplication::processEvents();
    ASSERT_EQ(d.shown().size(), 2u) << d.lastText().toStdString();
    EXPECT_EQ(d.shown().front().text, QStringLiteral("Desejas Realmente Estornar as Duplicatas do Pedido do Cliente ?"));
    EXPECT_EQ(d.lastText(), QStringLiteral("O Título 10 Parc. 1 foi alterado por outro usuário. Nada foi gravado. "
                                           "Verifique..."));
    EXPECT_EQ(contar("RECEBER"), "2");
    EXPECT_EQ(contar("IT_RECEBER"), "1");
    EXPECT_EQ(doPedido("DUPLICATA_DESCONTADA"), "2");
    // The 40 stays in the account with no counter-entry, so the refused reversal did not touch the
    // cash.
    EXPECT_EQ(testedinheiro::saldoConta(banco, EmpresaAtual, CaixaDesconto), 40.0);
}

// The rate typed is read once for what the field shows and what is stored:
// below 0 it is refused when left, and the save refuses it the same way.
TEST_P(DuplicataDescontada, ARateTypedBelowZeroIsRefusedNotStoredAsZero)
{
    testsupport::ScriptedDialogs d;
    concederAcesso({"frmmov_pedido_venda_duplicata_descontada"});
    executar("INSERT INTO PARSIS (EMPRESA, SITUACAO_TITULO_DESCONTO_TITULO, JURO_ATRAZO_MENSAL, NOTA_SERIE) VALUES "
             "(:E, 4, 3, 1)",
             {{"E", EmpresaAtual}});
    Tfrmmov_pedido_venda_duplicata_descontada tela;
    tela.abrirVencimentos = [](const DocumentoTitulos&) {};
    tela.imprimirDuplicatas = [] {};
    tela.pesquisarInstituicao = [](const QString&) { return 9; };
    telasteste::mostrar(tela);
    tela.edtnumero->setText(QStringLiteral("10"));
    tela.carregarPedido();
    // The institution proposes 2,50 first, so the rate typed later has to replace a value already
    // there.
    tela.btninstituicao->click();
    tela.edtemissao_duplicata->setText(QStringLiteral("01/07/2024"));
    const QString negativo = QStringLiteral("O campo Taxa Juros não aceita número negativo. Verifique...");
    d.answerOk();
    tela.edttaxa_juros->setFocus();
    telasteste::digitar(tela.edttaxa_juros, QStringLiteral("-3"));
    QTest::keyClick(tela.edttaxa_juros, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(d.lastText(), negativo);
    EXPECT_TRUE(tela.edttaxa_juros->hasFocus());
    // The -3 is still in the field, so saving must meet the same refusal again and not fall back
    // to 0 or to the proposed rate.
    d.answerOk();
    tela.btnGravarClick();
    EXPECT_EQ(d.lastText(), negativo);
    EXPECT_EQ(contar("RECEBER"), "0");
    tela.edttaxa_juros->setFocus();
    telasteste::digitar(tela.edttaxa_juros, QStringLiteral("3,5"));
    QTest::keyClick(tela.edttaxa_juros, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(tela.edttaxa_juros->text(), QStringLiteral("3,50"));
    d.answer(ui::Button::No); // "Desejas Imprimir as Duplicatas ? "
    tela.btnGravarClick();
    // Equal minimum and maximum show that both titles took the typed 3.50 and neither the
    // institution's 2.5. The casts fix two decimals so the text can be compared.
    EXPECT_EQ(ler("SELECT CAST(MIN(TAXA_JUROS_MENSAL_INSTITUICAO) AS NUMERIC(15,2)) || '/' || "
                  "CAST(MAX(TAXA_JUROS_MENSAL_INSTITUICAO) AS NUMERIC(15,2)) FROM RECEBER WHERE EMPRESA = :E",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("3.50/3.50"));
    tela.close();
}

// An order number or an institution typed that the company does not have is
// refused where it was typed, naming the field, and the typing stays: a save
// clicked straight away tells it once and stores nothing, a later save tells it
// again.
TEST_P(DuplicataDescontada, AnOrderOrInstitutionNotOnFileIsRefusedWhereItWasTyped)
{
    testsupport::ScriptedDialogs d;
    concederAcesso({"frmmov_pedido_venda_duplicata_descontada"});
    Tfrmmov_pedido_venda_duplicata_descontada tela;
    // Being called at all is the failure here: the grid opens after a save, and none may succeed.
    tela.abrirVencimentos = [](const DocumentoTitulos&) { ADD_FAILURE() << "nothing is to be stored"; };
    tela.imprimirDuplicatas = [] {};
    telasteste::mostrar(tela);
    struct Caso {
        QLineEdit* campo;
        QString digitado;
        QString mensagem;
    };
    const QList<Caso> casos{
        {tela.edtnumero, QStringLiteral("999"), QStringLiteral("O código 999 não está cadastrado em Nº Pedido. Verifique...")},
        {tela.edtinstituicao, QStringLiteral("55"),
         QStringLiteral("O código 55 não está cadastrado em Instituição. Verifique...\r\nF3 - Abre tela de cadastro")},
    };
    // Told once with the field's message, the typing kept, the focus in it.
    const auto recusadoUmaVez = [&d](const Caso& c) {
        ASSERT_EQ(d.shown().size(), 1u);
        EXPECT_EQ(d.lastText(), c.mensagem);
        EXPECT_EQ(c.campo->text(), c.digitado);
        EXPECT_TRUE(c.campo->hasFocus());
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado.toStdString());
        // The institution case needs a valid order and date first, so that the institution is the
        // only thing left to refuse.
        if (c.campo == tela.edtinstituicao) {
            telasteste::digitarESair(tela.edtnumero, QStringLiteral("10"), telasteste::Saida::Tab);
            EXPECT_EQ(tela.edtnome_cliente->text(), QStringLiteral("CLIENTE DESCONTO"));
            tela.edtemissao_duplicata->setFocus();
            telasteste::digitar(tela.edtemissao_duplicata, QStringLiteral("01/07/2024"));
        }
        // Empties the record of dialogs before each step, so the count of one applies to that step
        // alone.
        d.clear();
        d.answerOk();
        telasteste::digitarESair(c.campo, c.digitado, telasteste::Saida::Tab);
        recusadoUmaVez(c);
        // Typed again and the save clicked at once: told once, nothing stored.
        d.clear();
        d.answerOk();
        // Clicking the save also leaves the field, so the check on leaving and the check on saving
        // both come into play. The user must still see a single message.
        telasteste::digitarESair(c.campo, c.digitado, telasteste::Saida::Clique, tela.btnGravar);
        QApplication::processEvents();
        recusadoUmaVez(c);
        // The save again, the typing untouched: told again.
        d.clear();
        d.answerOk();
        telasteste::clicar(tela.btnGravar);
        QApplication::processEvents();
        recusadoUmaVez(c);
        EXPECT_EQ(contar("RECEBER"), "0");
    }
    tela.close();
}

// A cancelled order, typed and saved as any other, draws no bills: the save
// says why with the focus on the order's number and stores nothing.
TEST_P(DuplicataDescontada, ACancelledOrdersDuplicatesAreNotDiscounted)
{
    executar("UPDATE PEDIDO_VENDA SET STATUS = 'Cancelado' WHERE EMPRESA = :E AND NUMERO = 10", {{"E", EmpresaAtual}});
    testsupport::ScriptedDialogs d;
    concederAcesso({"frmmov_pedido_venda_duplicata_descontada"});
    Tfrmmov_pedido_venda_duplicata_descontada tela;
    tela.abrirVencimentos = [](const DocumentoTitulos&) { ADD_FAILURE() << "nothing is to be stored"; };
    tela.imprimirDuplicatas = [] {};
    tela.pesquisarInstituicao = [](const QString&) { return 9; };
    telasteste::mostrar(tela);
    telasteste::digitarESair(tela.edtnumero, QStringLiteral("10"), telasteste::Saida::Tab);
    // Loading accepts the cancelled order and shows its customer; the refusal belongs to the save.
    EXPECT_EQ(tela.edtnome_cliente->text(), QStringLiteral("CLIENTE DESCONTO"));
    // The date is typed as bare digits, without separators, as a user may enter it.
    telasteste::digitarESair(tela.edtemissao_duplicata, QStringLiteral("01072024"), telasteste::Saida::Tab);
    telasteste::clicar(tela.btninstituicao);
    d.clear();
    d.answerOk();
    telasteste::clicar(tela.btnGravar);
    QApplication::processEvents();
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_EQ(d.lastText(), QStringLiteral("O Pedido de Venda Nº 10 encontra-se Cancelado. Impossível Descontar as "
                                           "Duplicatas do Pedido. Verifique..."));
    EXPECT_TRUE(tela.edtnumero->hasFocus());
    EXPECT_EQ(contar("RECEBER"), "0");
    // An order never discounted may hold NULL here, which COALESCE reads as '1', the same as not
    // discounted.
    EXPECT_EQ(doPedido("COALESCE(DUPLICATA_DESCONTADA, '1')"), "1");
    tela.close();
}

// Creates the runs of the parameterised tests above, one set per database engine; without it they
// would be defined but not run.
KELMARIS_ON_BOTH_ENGINES(DuplicataDescontada);
