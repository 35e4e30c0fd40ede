// The full save's own steps, printing and billing, the goods-operation
// control and the hand-over to the companion, on a real database and with a
// companion program that records how it was started.
#include "invoice/impressao_nota.h"
#include "frames/menu_principal.h"
#include "frames/usenha.h"
#include "invoice/itens_nota.h"
#include "invoice/nota_fiscal_venda.h"
#include "invoice/regras_nota.h"
#include "invoice/umov_nota_fiscal_venda.h"
#include "printing/impressao_documentos.h"
#include "tests/support/impressora_teste.h"
#include "tests/support/relatorios_teste.h"
#include "services/operacao_mercadoria.h"
#include "services/impressao_texto.h"
#include "services/parsis.h"
#include "services/udm.h"
#include <QDir>
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/programas_companheiros.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"

#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

using testsupport::ScriptedDialogs;

namespace {

// Records every action and answers what the test asks.
class ImpressaoTeste : public ImpressaoDocumentos {
public:
    // The result handed back to the caller; false plays a print that failed, which must leave the
    // invoice unbilled.
    bool imprime = true;
    QStringList acoes;
    // Runs inside Imprimir after the action is recorded and before it returns, so a test can
    // change the database between the question to print and the billing.
    std::function<void()> durante;
    bool Imprimir(const QString& acao) override
    {
        // The document type, customer, number and series are not parameters of the call, so an
        // entry such as "Nota Fiscal NF 1 1 1" also proves that the caller set them beforehand.
        acoes << acao + QLatin1Char(' ') + TipoDocumento + QStringLiteral(" %1 %2 %3").arg(ClienteAtual).arg(NumeroDocumento).arg(SerieDocumento);
        if (durante)
            durante();
        return imprime;
    }
};

// Sets up one customer, one representative, three products and two natures, plus a small shell
// script that plays the companion program. A typical test adjusts cfg, stores rows with nota() and
// item(), opens the invoice with abrir(), and then reads back the database, the dialogs shown and
// the script's log.
class ImpressaoNota : public TesteComModulo {
protected:
    ConfiguracaoNota cfg;
    QTemporaryDir pasta;

    void SetUp() override
    {
        TesteComModulo::SetUp();
        // Takes out the pause in NF-e printing; TearDown puts 2000 back because the variable
        // outlives the test.
        impressao_nota::PausaImpressaoNFe = 0;
        cfg.serieNota = 1;
        cfg.estado = QStringLiteral("SC");
        // GERA_DUPLICATA '2' is yes and '1' is no: this nature generates receivables, while 5949
        // below does not, and so its items are the ones the full save asks about.
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, INCIDE_ICMS, GERA_DUPLICATA, "
                 "CONTROLA_ESTOQUE) VALUES (:E, '5102', 'VENDA', '2', '2', '1')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, GERA_DUPLICATA, RETENCAO_IR, "
                 "CONTROLA_ESTOQUE) VALUES (:E, '5949', 'OUTRA', '1', '2', '1')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ESTADO, INATIVO, BAIRRO, NUMERO_ENDERECO, CNPJ_CPF) "
                 "VALUES (:E, 1, 'CLIENTE', 'SC', '1', 'CENTRO', '1', '11.222.333/0001-81')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME, COMISSAO, INATIVO) "
                 "VALUES (:E, 1, 'REP', 0, '1')",
                 {{"E", EmpresaAtual}});
        for (int p : {10, 11, 12})
            executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, TIPO_PRODUTO, INATIVO, "
                     "CONTROLA_ESTOQUE, SALDO, TRIBUTO) VALUES (:E, :P, :D, :R, '2', '1', '1', 100, '000')",
                     {{"E", EmpresaAtual}, {"P", p}, {"D", QStringLiteral("PRODUTO %1").arg(p)},
                      {"R", QStringLiteral("REF-%1").arg(p)}});
        // The companion: records its arguments beside itself.
        QFile script(pasta.filePath(QStringLiteral("NFe")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script appends one line with its arguments per start. It finds the log by its own
        // path, so the working directory it is started in does not matter.
        script.write("#!/bin/sh\necho \"$@\" >> \"$(dirname \"$0\")/NFe.log\"\n");
        script.close();
        script.setPermissions(script.permissions() | QFile::ExeOwner);
        PastaProgramasCompanheiros = pasta.path();
    }
    void TearDown() override
    {
        // The temporary folder is removed with the fixture object, so the global path must not
        // outlive it.
        PastaProgramasCompanheiros.clear();
        impressao_nota::PausaImpressaoNFe = 2000;
        TesteComModulo::TearDown();
    }
    // A stored invoice ready for the hand-over checks.
    void nota(int numero, const QString& status = QStringLiteral("Pendente"), const QString& natureza = "5102")
    {
        // The row is inserted directly, without the invoice's own save, with zero amounts and the
        // customer, representative, nature and freight mode filled in, so that a test needs to
        // spoil just the field it is about.
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, CLIENTE, NOME_CLIENTE, CNPJ_CPF_CLIENTE, "
                 "ESTADO_CLIENTE, REPRESENTANTE, NATUREZA_OPERACAO, EMISSAO, FINALIDADE_EMISSAO_NFE, NOTA_ENTRADA, "
                 "MODALIDADE_FRETE, INDICADOR_FORMA_PAGAMENTO, PLANO_CONTAS, TOTAL, TOTAL_PRODUTO, VALOR_DESCONTO, "
                 "VALOR_FRETE, VALOR_SEGURO, VALOR_DESPESA, COMISSAO) VALUES (:E, 1, :N, :T, 1, 'CLIENTE', "
                 "'11.222.333/0001-81', 'SC', 1, :NAT, CURRENT_DATE, 'Normal', '1', 9, 0, '1.1', 0, 0, 0, 0, 0, 0, 0)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"T", status}, {"NAT", natureza}});
    }
    void item(int numero, int produto, double quantidade, double valor, const QString& natureza = "5102")
    {
        // Goes through the real item save in a transaction of its own, committed before the
        // assertion. The callback says yes to whatever it is asked. No SEQ is given: the tests
        // count on items being numbered 1, 2, 3 in the order stored.
        db::Transaction tr(banco, db::readCommittedNoWait());
        QVariantMap i{{"PRODUTO", produto},        {"DESCRICAO", QStringLiteral("PRODUTO %1").arg(produto)},
                      {"QUANTIDADE", quantidade},  {"VALOR", valor},
                      {"NATUREZA_OPERACAO", natureza}, {"ALIQUOTA_ICMS", 18}, {"TRIBUTO", "000"}};
        const auto r = itens_nota::GravarItemNota(tr, EmpresaAtual, 1, numero, i, itens_nota::ParametrosItemNota(),
                                                  [](const QString&) { return true; });
        tr.commit();
        // A failure here leaves this helper alone; the calling test carries on with the failure
        // recorded.
        ASSERT_TRUE(r.gravado) << (r.recusa ? r.recusa->mensagem.toStdString() : std::string());
    }
    std::unique_ptr<NotaFiscalVenda> abrir(int numero)
    {
        // The date is set before Limpar(), which brings up the stored invoice of that number. In
        // "n = abrir(1)" the new object is built before the old one is destroyed, so both exist
        // for a moment.
        auto n = std::make_unique<NotaFiscalVenda>(banco, EmpresaAtual, cfg, 1);
        n->definirHoje(QDate::currentDate());
        n->Limpar(numero);
        return n;
    }
    QString nf(const char* coluna, int numero = 1)
    {
        // The column text is pasted into the SQL, so an expression works too, such as STATUS ||
        // '/' || PROTOCOLO_ENVIO_NFE. A null comes back as "<null>".
        return ler(QStringLiteral("SELECT %1 FROM NOTA WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = :N")
                       .arg(QLatin1String(coluna)),
                   {{"E", EmpresaAtual}, {"N", numero}});
    }
    QString it(const char* coluna, int seq, int numero = 1)
    {
        return ler(QStringLiteral("SELECT %1 FROM IT_NOTA WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = :N AND SEQ = :Q")
                       .arg(QLatin1String(coluna)),
                   {{"E", EmpresaAtual}, {"N", numero}, {"Q", seq}});
    }
    // Every column of the stored invoice, to see that nothing changed.
    QString linhaNota(int numero)
    {
        // A separate connection with a new transaction sees what is committed, not what an open
        // invoice still holds unsaved.
        db::Database outra = open();
        db::Transaction tr(outra);
        db::Query q(tr, "SELECT * FROM NOTA WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = :N");
        q.setInt("E", EmpresaAtual);
        q.setInt("N", numero);
        q.open();
        QStringList v;
        for (int i = 0; i < q.fieldCount(); ++i)
            v << q.field(i).asString();
        return v.join('|');
    }
    QStringList chamadas()
    {
        // The companion runs detached: give it a moment to write.
        QFile log(pasta.filePath(QStringLiteral("NFe.log")));
        // Waits up to 50 × 100 ms for the log to appear, so a test that expects no call pays the
        // full 5 seconds. The loop ends as soon as the file exists: with one call already logged,
        // a second one needs a wait of its own.
        for (int i = 0; i < 50 && !log.exists(); ++i)
            QThread::msleep(100);
        // The shell creates the file when it opens the redirection, so it can exist a moment
        // before its line is written.
        QThread::msleep(100);
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    QString controle(int seq)
    {
        // Gives quantity and balance as "12/8" for an item of invoice 1, series 1, customer 1;
        // with no control row the text is "<nenhum>".
        return ler("SELECT CAST(QUANTIDADE AS INTEGER) || '/' || CAST(SALDO AS INTEGER) FROM CONTROLE_OPERACAO_MERCADORIA WHERE EMPRESA = :E AND "
                   "TIPO_NOTA_FISCAL = 'Venda/Saida' AND NUMERO = 1 AND SERIE = '1' AND CLIENTE_FORNECEDOR = 1 AND SEQ = :Q",
                   {{"E", EmpresaAtual}, {"Q", seq}});
    }
};

TEST_P(ImpressaoNota, FullSaveAsksAboutNaturesWithoutReceivablesAndWithholdsIncomeTax)
{
    cfg.percentualRetencaoIr = 1.5;
    nota(1);
    item(1, 10, 1, 100, "5949");
    item(1, 11, 1, 33.33, "5949");
    item(1, 12, 1, 50);
    ScriptedDialogs dialogos;
    auto n = abrir(1);
    dialogos.answer(ui::Button::No);
    EXPECT_FALSE(n->Gravar(true));
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("A Nota Fiscal possui naturezas de operação que não geram duplicatas.\r"
                                                  "Os produtos 10, 11 não irão ser utilizados na geração dos titulos a "
                                                  "receber.\rContinuar mesmo assim?"));
    EXPECT_EQ(nf("BASE_RETENCAO_IR"), "<null>");

    dialogos.answer(ui::Button::Yes);
    n->seguimentoGravacao = [] { return true; };
    ASSERT_TRUE(n->Gravar(true));
    // 100 + 33.33 = 133.33, with the 50 of the other nature left out; 1.5 % of it is 1.99995,
    // stored as 2.
    EXPECT_EQ(nf("BASE_RETENCAO_IR"), "133.33");
    EXPECT_EQ(nf("VALOR_RETENCAO_IR"), "2");

    // Without a percentage nothing is withheld; a header save asks nothing.
    cfg.percentualRetencaoIr = 0;
    n = abrir(1);
    // The header save leaves the old withholding in place although the percentage is now 0; the
    // full save below clears it.
    ASSERT_TRUE(n->Gravar(false));
    EXPECT_EQ(nf("BASE_RETENCAO_IR"), "133.33");
    dialogos.answer(ui::Button::Yes);
    ASSERT_TRUE(n->Gravar(true));
    EXPECT_EQ(nf("BASE_RETENCAO_IR"), "0");
    EXPECT_EQ(nf("VALOR_RETENCAO_IR"), "0");
    EXPECT_EQ(PerguntaNaturezasSemDuplicata({"7"}),
              QStringLiteral("A Nota Fiscal possui naturezas de operação que não geram duplicatas.\rO produto 7 não irá "
                             "ser utilizado na geração dos titulos a receber.\rContinuar mesmo assim?"));
}

TEST_P(ImpressaoNota, FullSaveStopsAtTheHandOverChecksAndAHeaderSaveSkipsThem)
{
    nota(1);
    item(1, 12, 1, 50);
    executar("UPDATE NOTA SET MODALIDADE_FRETE = NULL WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    ScriptedDialogs dialogos;
    auto n = abrir(1);
    QString aba, coluna;
    n->focarColuna = [&](const QString& a, const QString& c) {
        aba = a;
        coluna = c;
    };
    bool seguiu = false;
    n->seguimentoGravacao = [&] { return seguiu = true; };
    // The unsaved edit serves as a marker: still null in the database after the refused full save,
    // present after the header save. The refusal therefore stored nothing and lost nothing the
    // user had typed.
    n->query1.field("OBSERVACAO_EXTRA_01").setString("LINHA");
    dialogos.answerOk();
    EXPECT_FALSE(n->Gravar(true));
    EXPECT_EQ(dialogos.lastText(), MensagemCampoObrigatorio(QStringLiteral("Modalidade do Frete")));
    EXPECT_EQ(aba, QStringLiteral(" Transportadora "));
    EXPECT_EQ(coluna, QStringLiteral("MODALIDADE_FRETE"));
    EXPECT_FALSE(seguiu);
    EXPECT_EQ(nf("OBSERVACAO_EXTRA_01"), "<null>");
    ASSERT_TRUE(n->Gravar(false));
    EXPECT_EQ(nf("OBSERVACAO_EXTRA_01"), "LINHA");
}

TEST_P(ImpressaoNota, SaveSpreadsHeaderAmountsThroughTheItemSave)
{
    nota(1);
    for (int p : {10, 11, 12})
        item(1, p, 1, 10);
    // The starting point, 10 × 18 %, so that the later value of 1 is known to come from the save.
    ASSERT_EQ(it("VALOR_ICMS", 1), "1.8");
    ScriptedDialogs dialogos;
    auto n = abrir(1);
    n->query1.field("VALOR_DESCONTO").setDouble(10);
    n->query1.field("VALOR_FRETE").setDouble(5);
    n->query1.field("ALIQUOTA_ICMS").setDouble(12);
    ASSERT_TRUE(n->Gravar(false));
    // 10 over three equal items gives 3.33 twice and the last takes the rest, 3.34; 5 of freight
    // likewise ends in 1.66 after two shares of 1.67. The shares must add up to the header amount
    // to the cent.
    const char* descontos[] = {"3.33", "3.33", "3.34"};
    for (int seq = 1; seq <= 3; ++seq) {
        SCOPED_TRACE(seq);
        EXPECT_EQ(it("VALOR_DESCONTO_RATEADO", seq), QLatin1String(descontos[seq - 1]));
        EXPECT_EQ(it("ALIQUOTA_ICMS", seq), "12");
    }
    EXPECT_EQ(it("VALOR_FRETE_RATEADO", 1), "1.67");
    EXPECT_EQ(it("VALOR_FRETE_RATEADO", 3), "1.66");
    // The taxes followed the shares and the rate (10 + 1.67 - 3.33 at 12 %),
    // and the header the items.
    EXPECT_EQ(it("BASE_ICMS", 1), "8.34");
    // 8.34 × 12 % = 1.0008 is rounded to 1 on the item, and the third item's 8.32 gives 0.9984,
    // also 1, so the header sums 3. The total is 30 + 5 − 10 = 25.
    EXPECT_EQ(it("VALOR_ICMS", 1), "1");
    EXPECT_EQ(nf("VALOR_ICMS"), ler("SELECT SUM(VALOR_ICMS) FROM IT_NOTA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}));
    EXPECT_EQ(nf("VALOR_ICMS"), "3");
    EXPECT_EQ(nf("TOTAL"), "25");
}

// A nature that adds the ICMS, or PIS and COFINS, to the total keeps the
// addition when those taxes come from the items: items stored while the
// invoice is open, the header read again as after a grid post, saves that
// store every item again, and a delete.
TEST_P(ImpressaoNota, NatureAdditionsFollowTheTaxesOfTheItems)
{
    executar("UPDATE OR INSERT INTO PARSIS (EMPRESA, ESTADO, ALIQUOTA_PIS, ALIQUOTA_COFINS) VALUES (:E, 'SC', 1, 2) "
             "MATCHING (EMPRESA)",
             {{"E", EmpresaAtual}});
    for (const char* t : {"TRIBUTO_PIS", "TRIBUTO_COFINS"})
        executar(QStringLiteral("INSERT INTO %1 (EMPRESA, CADASTRO, INCIDE) VALUES (:E, '01', '2')").arg(QLatin1String(t)),
                 {{"E", EmpresaAtual}});
    // total is expected with two items of 100, totalDepoisExclusao with one. The third row puts
    // '2' in a flag that changes no total, which shows that the additions come from the other two
    // flags and not from the taxes merely being there.
    struct Caso {
        const char* natureza;
        const char* soma;
        const char* total, *totalDepoisExclusao;
    } casos[] = {
        {"5101", "SOMA_ICMS_TOTAL_NOTA", "236", "118"},          // 200 + 18 % ICMS
        {"5103", "SOMA_PIS_COFINS_TOTAL_NOTA", "206", "103"},    // 200 + 1 % PIS + 2 % COFINS
        {"5104", "USA_NOTA_FISCAL_REFERENCIADA", "200", "100"},  // adds nothing
    };
    int numero = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.natureza);
        ++numero;
        executar(QStringLiteral("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, INCIDE_ICMS, "
                                "GERA_DUPLICATA, CONTROLA_ESTOQUE, TRIBUTO_PIS, TRIBUTO_COFINS, %1) VALUES (:E, :C, "
                                "'VENDA', '2', '2', '1', '01', '01', '2')")
                     .arg(QLatin1String(c.soma)),
                 {{"E", EmpresaAtual}, {"C", c.natureza}});
        nota(numero, QStringLiteral("Pendente"), c.natureza);
        ScriptedDialogs dialogos;
        // Opened before the items exist, so the header it holds is older than they are until
        // RelerCabecalho() reads it again.
        auto n = abrir(numero);
        item(numero, 10, 1, 100, c.natureza);
        item(numero, 11, 1, 100, c.natureza);
        n->RelerCabecalho();
        ASSERT_TRUE(n->Gravar(false));
        EXPECT_EQ(nf("TOTAL", numero), QLatin1String(c.total));
        // The second save begins with a header that already holds the addition: 236 must stay 236
        // and not grow by another 36 to 272.
        ASSERT_TRUE(n->Gravar(false));
        EXPECT_EQ(nf("TOTAL", numero), QLatin1String(c.total)) << "counted once";
        {
            // An empty result means the stored header agrees with the items. The block ends this
            // transaction before the delete starts on the invoice's own one.
            db::Transaction tr(banco, db::readCommittedNoWait());
            EXPECT_TRUE(itens_nota::ConferirTotaisNota(tr, EmpresaAtual, 1, numero).isEmpty());
        }
        ASSERT_TRUE(itens_nota::ExcluirItemNota(n->trnota, EmpresaAtual, 1, numero, 2,
                                                itens_nota::ParametrosItemNota())
                        .gravado);
        n->RelerCabecalho();
        ASSERT_TRUE(n->Gravar(false));
        EXPECT_EQ(nf("TOTAL", numero), QLatin1String(c.totalDepoisExclusao));
    }
}

// Once an item is stored or deleted, the header is stored with its own rules:
// the producer fund follows the item at once, not at the next save.
TEST_P(ImpressaoNota, HeaderRulesRunOnceAnItemIsStoredOrDeleted)
{
    // The fund is 2 % and the invoice is marked with NOTA_FISCAL_PRODUTOR '2' below, so an item of
    // 100 gives 2.
    cfg.percentualFundoRural = 2;
    nota(1);
    executar("UPDATE NOTA SET NOTA_FISCAL_PRODUTOR = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    ScriptedDialogs dialogos;
    auto n = abrir(1);
    item(1, 10, 1, 100);
    // Gravar() is not called in this test: GravarCabecalhoAposItem() alone must bring the stored
    // total and fund up to date, after the insert as after the delete.
    n->GravarCabecalhoAposItem();
    EXPECT_EQ(nf("TOTAL"), "100");
    EXPECT_EQ(nf("VALOR_PRODUTOR"), "2");
    ASSERT_TRUE(itens_nota::ExcluirItemNota(n->trnota, EmpresaAtual, 1, 1, 1, itens_nota::ParametrosItemNota()).gravado);
    n->GravarCabecalhoAposItem();
    EXPECT_EQ(nf("VALOR_PRODUTOR"), "0");
}

// An item that cannot be stored again while the header amounts are spread
// stops the save with a message: "Gerar NF-e" then hands nothing over.
TEST_P(ImpressaoNota, ItemRefusedWhileSpreadingStopsTheSaveAndTheHandOver)
{
    cfg.utilizaNfe = true;
    nota(1);
    item(1, 10, 1, 50);
    item(1, 11, 1, 50);
    ScriptedDialogs dialogos;
    auto n = abrir(1);
    n->query1.field("VALOR_FRETE").setDouble(10);
    // The product disappears after its item was stored, so storing that item again fails when the
    // new freight is spread.
    executar("DELETE FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 11", {{"E", EmpresaAtual}});
    dialogos.answerOk();
    EXPECT_FALSE(n->Gravar(false));
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("O Item 2 (Produto 11) não pôde ser gravado novamente. Verifique..."));
    EXPECT_EQ(nf("VALOR_FRETE"), "10") << "the header stays stored";
    dialogos.clear();
    dialogos.answerOk();
    // "Gerar NF-e" meets the same refusal and returns false. With the list cleared just before,
    // one dialog means that the message came and the hand-over question did not.
    EXPECT_FALSE(impressao_nota::GerarNFe(*n, true));
    EXPECT_EQ(dialogos.shown().size(), 1u) << "no question to hand it over";
    EXPECT_TRUE(chamadas().isEmpty());
}

TEST_P(ImpressaoNota, TypedHeaderCommissionIsCheckedAgainstRepresentativeAndNature)
{
    nota(1);
    ScriptedDialogs dialogos;
    auto n = abrir(1);
    dialogos.answerOk();
    // setText runs the checks for typed values at once, so the message and the value put back to 0
    // can be read without a save.
    n->query1.field("COMISSAO").setText("3");
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("O Representante 1 - REP\r\rNão está Configurado para Receber a "
                                                  "Comissão na Venda. Verifique..."));
    EXPECT_EQ(n->query1.field("COMISSAO").asDouble(), 0);

    // With the representative now at 5 %, the nature's GERA_COMISSAO '1' is what is left to
    // refuse.
    executar("UPDATE REPRESENTANTE_VENDA SET COMISSAO = 5 WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    executar("UPDATE NATUREZA_OPERACAO SET GERA_COMISSAO = '1' WHERE EMPRESA = :E AND CADASTRO = '5102'",
             {{"E", EmpresaAtual}});
    dialogos.answerOk();
    n->query1.field("COMISSAO").setText("2");
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("A CFOP 5102 - VENDA\rNão Gera Comissão ao Representante. Verifique..."));
    EXPECT_EQ(n->query1.field("COMISSAO").asDouble(), 0);

    executar("UPDATE NATUREZA_OPERACAO SET GERA_COMISSAO = '2' WHERE EMPRESA = :E AND CADASTRO = '5102'",
             {{"E", EmpresaAtual}});
    // The decimal comma is accepted as typed, and 2.345 is rounded to two places, 2.35.
    n->query1.field("COMISSAO").setText("2,345");
    EXPECT_EQ(n->query1.field("COMISSAO").asDouble(), 2.35);
    // A zero asks; "&Sim" keeps the percentage for the user to type.
    dialogos.answer(ui::Button::Yes);
    n->query1.field("COMISSAO").setText("0");
    EXPECT_EQ(n->query1.field("COMISSAO").asDouble(), 2.35);
    dialogos.answer(ui::Button::No);
    n->query1.field("COMISSAO").setText("0");
    EXPECT_EQ(n->query1.field("COMISSAO").asDouble(), 0);
}

TEST_P(ImpressaoNota, PrintStatusGates)
{
    struct Caso {
        bool eletronica;
        const char* status;
        bool imprime;
    };
    // On paper, the cancelled invoice is the one refused of the three; on the electronic path, the
    // authorised one is the one accepted of the five.
    const Caso casos[] = {
        {false, "Pendente", true},        {false, "Faturada", true},        {false, "Cancelada", false},
        {true, "Pendente", false},        {true, "NFE Gerada", false},      {true, "NFE Inutilizada", false},
        {true, "Cancelada", false},       {true, "NFE Autorizada", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.eletronica).arg(QLatin1String(c.status)).toStdString());
        EXPECT_EQ(MensagemStatusImpressao(5, QLatin1String(c.status), c.eletronica).isEmpty(), c.imprime);
    }
    EXPECT_EQ(MensagemStatusImpressao(5, "NFE Gerada", true),
              QStringLiteral("A Nota Fiscal Nº 5 encontra-se com o Status \"NFE Gerada\". Impossível imprimir a "
                             "Referida Nota Fiscal."));

    // On the electronic path a refused invoice prints nothing; an authorised
    // one goes to the companion.
    cfg.utilizaNfe = true;
    nota(1, "NFE Gerada");
    nota(2, "NFE Autorizada");
    ScriptedDialogs dialogos;
    ImpressaoTeste impressao;
    auto n = abrir(1);
    dialogos.answerOk();
    impressao_nota::Imprimir(*n, impressao);
    EXPECT_TRUE(dialogos.lastText().contains("\"NFE Gerada\""));
    n = abrir(2);
    dialogos.answer(ui::Button::Yes);
    impressao_nota::Imprimir(*n, impressao);
    EXPECT_TRUE(impressao.acoes.isEmpty());
    const QStringList c = chamadas();
    ASSERT_EQ(c.size(), 1);
    // The arguments begin with the action, the company, the series and the number; what follows
    // the 0 is not compared. The size check before this line is fatal because c[0] on an empty
    // list would be out of range.
    EXPECT_TRUE(c[0].startsWith(QStringLiteral("Imprimir_NFE %1 1 2 0 ").arg(EmpresaAtual))) << c[0].toStdString();
    EXPECT_EQ(nf("STATUS", 2), "NFE Autorizada");
}

TEST_P(ImpressaoNota, PrintingBillsAndAFailedPrintDoesNot)
{
    // Both are set to '2' so that the questions about the bills and the bank slips are asked after
    // the invoice.
    ParsisEmpresaAtual().carregar(QVariantMap{{"USA_DUPLICATA", "2"}, {"USA_BOLETO", "2"}});
    nota(1);
    ScriptedDialogs dialogos;
    ImpressaoTeste impressao;
    impressao.imprime = false;
    auto n = abrir(1);
    // Print yes, bills no, slips no: the last two questions come even though the print failed.
    dialogos.answer(ui::Button::Yes).answer(ui::Button::No).answer(ui::Button::No);
    impressao_nota::Imprimir(*n, impressao);
    EXPECT_EQ(nf("STATUS"), "Pendente");
    EXPECT_EQ(impressao.acoes, QStringList{"Nota Fiscal NF 1 1 1"});

    impressao.imprime = true;
    dialogos.answer(ui::Button::Yes).answer(ui::Button::Yes).answer(ui::Button::Yes);
    impressao_nota::Imprimir(*n, impressao);
    EXPECT_EQ(nf("STATUS"), "Faturada");
    // The open invoice takes the new status too, without being opened again.
    EXPECT_EQ(n->query1.field("STATUS").asString(), "Faturada");
    EXPECT_EQ(impressao.acoes.mid(1), (QStringList{"Nota Fiscal NF 1 1 1", "Duplicata NF 1 1 1", "Boleto NF 1 1 1"}));

    // Billing without printing.
    nota(2);
    n = abrir(2);
    // No to printing brings up the question of billing without it. The list stays at 4 entries:
    // one failed print and three good ones.
    dialogos.answer(ui::Button::No).answer(ui::Button::Yes).answer(ui::Button::No).answer(ui::Button::No);
    impressao_nota::Imprimir(*n, impressao);
    EXPECT_EQ(nf("STATUS", 2), "Faturada");
    EXPECT_EQ(impressao.acoes.size(), 4);
}

TEST_P(ImpressaoNota, BillingOverAStatusChangedMeanwhileStoresNothing)
{
    nota(1);
    ScriptedDialogs dialogos;
    ImpressaoTeste impressao;
    // The cancellation lands while the print runs, after the status was read and before the
    // billing.
    impressao.durante = [this] {
        executar("UPDATE NOTA SET STATUS = 'Cancelada' WHERE EMPRESA = :E AND NUMERO = 1", {{"E", EmpresaAtual}});
    };
    auto n = abrir(1);
    dialogos.answer(ui::Button::Yes).answerOk();
    impressao_nota::Imprimir(*n, impressao);
    EXPECT_EQ(dialogos.lastText(),
              QStringLiteral("A Nota Fiscal Nº 1 foi alterada por outro usuário e não foi faturada. Verifique..."));
    EXPECT_EQ(nf("STATUS"), "Cancelada");

    db::Transaction tr(banco);
    // FaturarNota bills only a row that still has the status it is given. 'Pendente' no longer
    // matches; 'Cancelada' does, and the rollback discards that change.
    EXPECT_FALSE(impressao_nota::FaturarNota(tr, EmpresaAtual, 1, 1, QStringLiteral("Pendente")));
    EXPECT_TRUE(impressao_nota::FaturarNota(tr, EmpresaAtual, 1, 1, QStringLiteral("Cancelada")));
    tr.rollback();
}

TEST_P(ImpressaoNota, MissingCompanionLeavesTheInvoiceUnchanged)
{
    QFile::remove(pasta.filePath(QStringLiteral("NFe")));
    ParsisEmpresaAtual().carregar(QVariantMap{{"USA_DUPLICATA", "2"}});
    // With this nature a successful print would write a goods-operation control, so finding none
    // below shows that the failed hand-over stopped it.
    executar("UPDATE NATUREZA_OPERACAO SET TIPO_OPERACAO_MERCADORIA = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    cfg.utilizaNfe = true;
    nota(1, "NFE Autorizada");
    nota(2);
    item(1, 10, 2, 5);
    const QString antes1 = linhaNota(1), antes2 = linhaNota(2);
    ScriptedDialogs dialogos;
    ImpressaoTeste impressao;
    auto n = abrir(1);
    const QString ausente = QStringLiteral("O sistema não conseguiu localizar o arquivo \"NFe.exe\" para o comando ");
    dialogos.answer(ui::Button::Yes).answerOk().answer(ui::Button::Yes);
    impressao_nota::Imprimir(*n, impressao);
    // Compares the first line of the second dialog; the text after it names the folder, which
    // differs from run to run.
    EXPECT_EQ(dialogos.shown()[1].text.section(QLatin1Char('\n'), 0, 0), ausente + QStringLiteral("\"Imprimir_NFE\""));
    // The duplicates are still asked for.
    EXPECT_EQ(impressao.acoes, QStringList{"Duplicata NF 1 1 1"});
    EXPECT_EQ(linhaNota(1), antes1);
    EXPECT_EQ(controle(1), "<nenhum>");

    n = abrir(2);
    dialogos.clear();
    dialogos.answer(ui::Button::Yes).answerOk();
    // With false the checks on the invoice are left out: invoice 2 has no items and still gets as
    // far as the missing program.
    impressao_nota::GerarNFe(*n, false);
    // Which program is missing and where it goes; the invoice is left as it was.
    EXPECT_EQ(dialogos.lastText().section(QLatin1Char('\n'), 0, 0), ausente + QStringLiteral("\"Gerar_XML\""));
    EXPECT_TRUE(dialogos.lastText().section(QLatin1Char('\n'), 1).startsWith(
        QStringLiteral("O programa não faz parte do sistema: instale-o na pasta \"")))
        << dialogos.lastText().toStdString();
    EXPECT_EQ(linhaNota(2), antes2);
}

TEST_P(ImpressaoNota, GenerationRunsOnlyForOpenStatusesAfterItsChecks)
{
    cfg.utilizaNfe = true;
    nota(1, "NFE Autorizada");
    nota(2);
    ScriptedDialogs dialogos;
    auto n = abrir(1);
    impressao_nota::GerarNFe(*n, true);
    EXPECT_TRUE(dialogos.shown().empty());

    // Pressed by the user: the checks first (no items here).
    n = abrir(2);
    dialogos.answerOk();
    impressao_nota::GerarNFe(*n, true);
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Nenhum item informado na nota fiscal."));
    item(2, 12, 1, 50);
    n = abrir(2);
    dialogos.answer(ui::Button::Yes);
    impressao_nota::GerarNFe(*n, true);
    const QStringList c = chamadas();
    ASSERT_EQ(c.size(), 1);
    EXPECT_TRUE(c[0].startsWith(QStringLiteral("Gerar_XML %1 1 2 0 ").arg(EmpresaAtual))) << c[0].toStdString();
    impressao_nota::Visualizar(*n);
    // chamadas() returns once the log exists, and the first call has already created it, so this
    // loop waits for the second line. value(1) gives an empty text, not a crash, when that line
    // does not come.
    for (int i = 0; i < 50 && chamadas().size() < 2; ++i)
        QThread::msleep(100);
    EXPECT_TRUE(chamadas().value(1).startsWith(QStringLiteral("Visualizar_NFE %1 1 2 0 ").arg(EmpresaAtual)));
    EXPECT_EQ(nf("STATUS", 2), "Pendente");
}

// "Gerar NF-e" goes by the status the invoice has in the database: an
// invoice the companion authorised while the screen showed it pending is
// neither checked nor stored again (its status would go back to
// "Pendente"); the screen shows it as stored.
TEST_P(ImpressaoNota, GenerationGoesByTheStatusAsStored)
{
    cfg.utilizaNfe = true;
    nota(1);
    item(1, 12, 1, 50);
    ScriptedDialogs dialogos;
    auto n = abrir(1);
    ASSERT_EQ(n->query1.field("STATUS").asString(), QStringLiteral("Pendente"));
    // Plays the companion authorising the NF-e behind the open screen, which still shows
    // "Pendente".
    executar("UPDATE NOTA SET STATUS = 'NFE Autorizada', PROTOCOLO_ENVIO_NFE = '142260000000001' WHERE EMPRESA = :E AND "
             "SERIE = 1 AND NUMERO = 1",
             {{"E", EmpresaAtual}});
    // True although nothing is handed over: an invoice that is already authorised does not count
    // as a failure.
    EXPECT_TRUE(impressao_nota::GerarNFe(*n, true));
    EXPECT_TRUE(dialogos.shown().empty()) << dialogos.lastText().toStdString();
    EXPECT_EQ(nf("STATUS || '/' || PROTOCOLO_ENVIO_NFE"), "NFE Autorizada/142260000000001");
    EXPECT_EQ(n->query1.field("STATUS").asString(), QStringLiteral("NFE Autorizada"));
    EXPECT_FALSE(n->NotaEditavel);
    EXPECT_TRUE(chamadas().isEmpty());
}

TEST_P(ImpressaoNota, ReprintKeepsWhatWasSettledOfEachControl)
{
    executar("UPDATE NATUREZA_OPERACAO SET TIPO_OPERACAO_MERCADORIA = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    nota(1);
    item(1, 10, 10, 1);
    item(1, 11, 5, 1);
    ScriptedDialogs dialogos;
    ImpressaoTeste impressao;
    auto n = abrir(1);
    dialogos.answer(ui::Button::Yes);
    impressao_nota::Imprimir(*n, impressao);
    EXPECT_EQ(controle(1), "10/10");
    EXPECT_EQ(controle(2), "5/5");
    // 4 of the first and all of the second were written off; the quantities change.
    for (const auto& [seq, quantidade] : {std::pair{1, 4}, std::pair{2, 5}})
        executar("INSERT INTO IT_CONTROLE_OPERACAO_MERCADORIA (EMPRESA, TIPO_NOTA_FISCAL, NUMERO, SERIE, "
                 "CLIENTE_FORNECEDOR, SEQ, ITEM, QUANTIDADE, NUMERO_NOTA_FISCAL, SERIE_NOTA_FISCAL) VALUES "
                 "(:E, 'Venda/Saida', 1, '1', 1, :Q, 1, :QTD, 70, 'U')",
                 {{"E", EmpresaAtual}, {"Q", seq}, {"QTD", quantidade}});
    // Changes the quantities behind the controls to 12 and 3, so the next print has to work out
    // the balances anew.
    executar("UPDATE IT_NOTA SET QUANTIDADE = CASE SEQ WHEN 1 THEN 12 ELSE 3 END WHERE EMPRESA = :E",
             {{"E", EmpresaAtual}});
    dialogos.answer(ui::Button::Yes);
    impressao_nota::Imprimir(*n, impressao);
    // The balance is the new quantity less what was written off: 12 − 4 = 8, and 3 − 5 = −2. The
    // negative balance is kept as it is, not cut to 0.
    EXPECT_EQ(controle(1), "12/8");
    EXPECT_EQ(controle(2), "3/-2");
    EXPECT_EQ(nf("STATUS"), "Faturada");

    // Settling goods against the customer needs its CNPJ/CPF.
    executar("UPDATE NATUREZA_OPERACAO SET TIPO_OPERACAO_MERCADORIA = '3' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    executar("UPDATE NOTA SET CNPJ_CPF_CLIENTE = NULL WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    n = abrir(1);
    dialogos.answer(ui::Button::Yes).answerOk();
    impressao_nota::Imprimir(*n, impressao);
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("O Cliente CLIENTE não possuí C.N.P.J.\rPara Fazer a Baixa das "
                                                  "Mercadorias é Necessário ter um C.N.P.J. Válido. Verifique..."));
    // Still the two earlier prints: the refusal comes before the invoice is printed.
    EXPECT_EQ(impressao.acoes.size(), 2);

    // With it, the write-off opens on the customer's balances before printing.
    executar("UPDATE NOTA SET CNPJ_CPF_CLIENTE = '11.222.333/0001-81' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    QString baixa;
    // The hook takes the place of the write-off screen and records what it is asked for. It is a
    // global holding a reference to a local variable, so it is cleared below before baixa goes out
    // of scope.
    GanchoBaixaOperacaoMercadoria = [&baixa](const PedidoBaixaOperacao& p) {
        baixa = p.modo + '|' + p.cnpjCpf + QStringLiteral("|%1|%2|%3").arg(p.numero).arg(p.serie).arg(p.transacao != nullptr);
        return 0;
    };
    n = abrir(1);
    dialogos.answer(ui::Button::Yes);
    impressao_nota::Imprimir(*n, impressao);
    GanchoBaixaOperacaoMercadoria = nullptr;
    // The closing 0 says that no transaction came with the request.
    EXPECT_EQ(baixa, QStringLiteral("Venda|11.222.333/0001-81|1|1|0"));
    EXPECT_EQ(impressao.acoes.size(), 3);
}

// Another station holds the goods-operation control of the invoice: the
// message names that step, not the billing, and the invoice is billed only
// with its control.
TEST_P(ImpressaoNota, AControlHeldElsewhereIsToldAsTheControlNotTheBilling)
{
    executar("UPDATE NATUREZA_OPERACAO SET TIPO_OPERACAO_MERCADORIA = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    nota(1);
    item(1, 10, 10, 1);
    ScriptedDialogs dialogos;
    ImpressaoTeste impressao;
    auto n = abrir(1);
    dialogos.answer(ui::Button::Yes);
    // This first print creates the control row that the other station then holds; without a row
    // there would be nothing to lock.
    impressao_nota::Imprimir(*n, impressao);
    ASSERT_EQ(controle(1), "10/10");
    ASSERT_EQ(nf("STATUS"), "Faturada");
    executar("UPDATE NOTA SET STATUS = 'Pendente' WHERE EMPRESA = :E AND NUMERO = 1", {{"E", EmpresaAtual}});

    n = abrir(1);
    {
        db::Transaction segura(outraEstacao(), db::readCommittedNoWait());
        // Setting the column to itself changes no value but locks the row until the rollback.
        db::Query u(segura, "UPDATE CONTROLE_OPERACAO_MERCADORIA SET QUANTIDADE = QUANTIDADE WHERE EMPRESA = :E");
        u.setInt("E", EmpresaAtual);
        u.execute();
        dialogos.answer(ui::Button::Yes).answerOk();
        impressao_nota::Imprimir(*n, impressao);
        segura.rollback();
    }
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("O controle das operações das mercadorias da Nota Fiscal Nº 1 não "
                                                  "foi gravado: seus registros estão em uso por outro usuário. A Nota "
                                                  "Fiscal não foi faturada. Verifique..."));
    EXPECT_EQ(nf("STATUS"), "Pendente");
    EXPECT_EQ(controle(1), "10/10");
}

// Another station cancels an authorised NF-e while this one asks whether to
// print it: nothing goes to the companion and no goods-operation control is
// written for the cancelled invoice.
TEST_P(ImpressaoNota, AnInvoiceCancelledWhileThePrintIsAskedGetsNoControl)
{
    executar("UPDATE NATUREZA_OPERACAO SET TIPO_OPERACAO_MERCADORIA = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    cfg.utilizaNfe = true;
    nota(1, "NFE Autorizada");
    item(1, 10, 10, 1);
    ScriptedDialogs dialogos;
    ImpressaoTeste impressao;
    auto n = abrir(1);
    // The callback runs as the question is answered, so the cancellation comes after the first
    // status check and before the hand-over.
    dialogos
        .answer(ui::Button::Yes,
                [this] {
                    executar("UPDATE NOTA SET STATUS = 'Cancelada' WHERE EMPRESA = :E AND NUMERO = 1",
                             {{"E", EmpresaAtual}});
                })
        .answerOk();
    impressao_nota::Imprimir(*n, impressao);
    // The status is checked again after the Yes, and the refusal has the same text as one given
    // before the question.
    EXPECT_EQ(dialogos.lastText(), MensagemStatusImpressao(1, QStringLiteral("Cancelada"), true));
    EXPECT_EQ(controle(1), "<nenhum>");
    EXPECT_EQ(nf("STATUS"), "Cancelada");
}

TEST_P(ImpressaoNota, CustomerChosenOnTheScreenOpensTheHistoryAsAnOverdueQuestion)
{
    executar("INSERT INTO PARSIS (EMPRESA, NOTA_SERIE, ESTADO, CONSULTAR_HISTORICO_CLIENTE) VALUES (:E, 1, 'SC', '2')",
             {{"E", EmpresaAtual}});
    QStringList aberturas;
    RegistrarFormulario(QStringLiteral("Tfrmcons_historico_cliente"), [&aberturas] {
        // Noted at the moment the form opens, since the flag is false again afterwards: "1 1" is
        // the flag set and customer 1.
        aberturas << QStringLiteral("%1 %2").arg(ConsultaHistoricoAutomatica).arg(ClienteAtual);
        auto* d = new QDialog;
        // Closes the dialog once its event loop runs; otherwise the form would stay open waiting
        // for a user.
        QTimer::singleShot(0, d, &QDialog::accept);
        return d;
    });
    ScriptedDialogs dialogos;
    {
        Tfrmmov_nota_fiscal_venda t;
        t.show();
        dialogos.answer(ui::Button::No); // its registration is incomplete; left as it is
        t.nota().EscolherCliente(1);
        EXPECT_EQ(TituloTelaAtiva, QStringLiteral("Emissão da Nota Fiscal..."));
    }
    // The registered function refers to aberturas, so it is taken away before the test ends; the
    // block above has already destroyed the screen that could call it.
    RegistrarFormulario(QStringLiteral("Tfrmcons_historico_cliente"), nullptr);
    EXPECT_EQ(aberturas, QStringList{"1 1"});
    EXPECT_FALSE(ConsultaHistoricoAutomatica);
}

} // namespace

// Runs the real printing from text models to finished text, where the other printing tests just
// record the actions.
TEST_P(ImpressaoNota, PrePrintedFormAndBillsWrittenAndTheInvoiceBilled)
{
    // Kept in the company's row: the printing reloads the parameters.
    executar("UPDATE OR INSERT INTO PARSIS (EMPRESA, USA_DUPLICATA) VALUES (:E, '2') MATCHING (EMPRESA)",
             {{"E", EmpresaAtual}});
    dm->AbrirParametrosEmpresa();
    PastaServidor = pasta.path();
    QDir().mkpath(pasta.filePath(QStringLiteral("docs_cliente")));
    // In a model, a run of underscores is one slot, filled from left to right and padded to its
    // width.
    const auto modelo = [&](const char* nome, const QByteArray& texto) {
        QFile f(pasta.filePath(QString::fromLatin1(nome)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    };
    // Values 1 to 4: the first legal note (none), the exit mark, the entry
    // mark and the number.
    modelo("docs_cliente/nota.kvp", "__ __ __ ___\r\n");
    // Day, month, year, document and total, instalment.
    modelo("docs_cliente/duplicata.kvp", "__ ______________ ____ ______ ________ __\r\n");
    // Both text printers as previews, read as they are shown.
    PortaImpressora1 = QStringLiteral("duplicatas.TXT");
    PortaImpressora2 = QStringLiteral("nota.TXT");
    testsupport::PreviasMostradas previas;
    this->nota(1);
    for (int p : {10, 11, 12})
        item(1, p, 1, 100);
    // Three instalments of 100, due after 30, 60 and 90 days; the printed bills show the total
    // 300,00 and their own instalment number.
    for (int seq = 1; seq <= 3; ++seq)
        executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, "
                 "SALDO) VALUES (:E, 'NF', 1, 1, 1, :S, CURRENT_DATE, :V, 100, 100)",
                 {{"E", EmpresaAtual}, {"S", seq}, {"V", QDate::currentDate().addDays(30 * seq)}});
    ScriptedDialogs dialogos;
    auto impressao = CriarImpressaoDocumentos();
    auto n = abrir(1);
    // Print the invoice: yes; the bills: yes, on the text printer.
    dialogos.answer(ui::Button::Yes).answer(ui::Button::Yes).onDialog(relatoriosteste::destinoImpressoraTexto());
    impressao_nota::Imprimir(*n, *impressao);
    // Finds a preview by its file name; the leading slash keeps a longer name with the same ending
    // from matching. The result is empty when no such preview was shown.
    const auto ler_ = [&](const QString& nome) {
        for (const QString& caminho : previas.abertos)
            if (caminho.endsWith(QLatin1Char('/') + nome)) {
                QFile f(caminho);
                return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            }
        return QByteArray();
    };
    // Slots of 2, 2, 2 and 3 characters: the first empty, XX for the exit, the entry empty, and
    // the number 1 padded to three.
    EXPECT_EQ(ler_(PortaImpressora2), QByteArray("   XX    1  \r\n\r\n"));
    const QByteArray duplicatas = ler_(PortaImpressora1);
    // The pattern starts at the document because the date before it changes with the day of the
    // run. A count of 1 rules out both a missing and a repeated bill.
    for (const char* parcela : {"NF 1/1 300,00   1 \r\n\r\n", "NF 1/1 300,00   2 \r\n\r\n", "NF 1/1 300,00   3 \r\n\r\n"})
        EXPECT_EQ(duplicatas.count(parcela), 1) << duplicatas.constData();
    EXPECT_EQ(nf("STATUS"), "Faturada");

    // Nine items do not fit the form: refused, nothing written, not billed.
    this->nota(2);
    // 10 + i % 3 goes round the three products, so the limit is met by the number of items, not of
    // different products.
    for (int i = 0; i < 9; ++i)
        item(2, 10 + i % 3, 1, 10);
    const qsizetype mostradas = previas.abertos.size();
    n = abrir(2);
    dialogos.clear();
    dialogos.answer(ui::Button::Yes).answerOk().answer(ui::Button::No);
    impressao_nota::Imprimir(*n, *impressao);
    ASSERT_GE(dialogos.shown().size(), 2u);
    EXPECT_EQ(dialogos.shown()[1].text,
              QStringLiteral("A Nota Fiscal possui 9 itens; o formulário comporta 8. Nada foi impresso."));
    EXPECT_EQ(previas.abertos.size(), mostradas);
    EXPECT_EQ(nf("STATUS", 2), "Pendente");
    // The temporary folder goes away with the test, and TearDown does not reset this global.
    PastaServidor.clear();
}

// Tests written with TEST_P run only once their fixture is instantiated, which this line does for
// the whole file.
KELMARIS_ON_BOTH_ENGINES(ImpressaoNota);
