// The batch screen and the boleto issue screen, worked by keyboard.
#include "collection/tests/fixtura_boletos.h"

#include "admin/config_comercio_campos.h"
#include "admin/uconfig_comercio.h"
#include "collection/recusas_boleto.h"
#include "collection/umov_boleto_gerar_lote.h"
#include "collection/umov_emissao_boleto.h"
#include "collection/umov_gerar_lote_boleto_bancario_filtro.h"
#include "frames/dialogos.h"
#include "platform/mail/desktop_mail.h"
#include "platform/report/preview.h"
#include "platform/ui/table_model.h"
#include "tests/support/pdf_teste.h"
#include "tests/support/relatorios_teste.h"
#include "tests/support/telas_teste.h"
#include "treasury/ucad_conta_corrente.h"
#include "treasury/ucad_forma_pagamento.h"
#include "treasury/ucad_instrucao_cobranca.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

using relatoriosteste::destinoEmail;

void esperarFechar(QWidget& tela)
{
    for (int i = 0; i < 200 && tela.isVisible(); ++i)
        QTest::qWait(10);
}

// The issue screen opened on the current document when it closes after its
// one message: the messages it showed.
QStringList mensagensAoAbrirEmissao()
{
    testsupport::ScriptedDialogs dialogos;
    dialogos.answerOk();
    Tfrmmov_emissao_boleto tela;
    tela.show();
    esperarFechar(tela);
    EXPECT_FALSE(tela.isVisible());
    QStringList mensagens;
    for (const auto& m : dialogos.shown())
        mensagens << m.text;
    return mensagens;
}

QString semAtalho(QString texto) { return texto.remove(QLatin1Char('&')).trimmed(); }

// The control of a screen bound to a column (a folder field by its name).
QWidget* controleDaColuna(QWidget& tela, const QString& coluna)
{
    for (QWidget* w : tela.findChildren<QWidget*>())
        if (auto* b = dynamic_cast<ui::DataBinding*>(w); b && b->fieldName() == coluna)
            return w;
    return tela.findChild<QWidget*>(QStringLiteral("edt") + coluna.toLower());
}

// The tabs that lead to a control, outermost first.
QStringList abasDe(QWidget* w)
{
    QStringList abas;
    for (; w && w->parentWidget(); w = w->parentWidget())
        if (auto* pilha = qobject_cast<QStackedWidget*>(w->parentWidget()))
            if (auto* abasPai = qobject_cast<QTabWidget*>(pilha->parentWidget()))
                abas.prepend(semAtalho(abasPai->tabText(abasPai->indexOf(w))));
    return abas;
}

// The caption a user reads for a control: its own text, or the label whose
// buddy is the control or holds it.
QLabel* rotuloDe(QWidget& tela, QWidget* controle)
{
    for (QLabel* l : tela.findChildren<QLabel*>())
        if (l->buddy() && (l->buddy() == controle || l->buddy()->isAncestorOf(controle)))
            return l;
    return nullptr;
}
QString legendaDe(QWidget& tela, QWidget* controle)
{
    if (auto* botao = qobject_cast<QAbstractButton*>(controle))
        return semAtalho(botao->text());
    QLabel* l = rotuloDe(tela, controle);
    return l ? semAtalho(l->text()) : QString();
}

// A registration screen shows the field where the refusals say: its screen,
// tabs, group box and caption, and the caption identifies it, by itself or
// by the field it stands beside.
void conferirNaTela(QWidget& tela, const QString& coluna, const CampoNaTela& lugar)
{
    SCOPED_TRACE(coluna.toStdString());
    EXPECT_EQ(semAtalho(tela.windowTitle()), lugar.tela);
    QWidget* controle = controleDaColuna(tela, coluna);
    ASSERT_NE(controle, nullptr);
    EXPECT_EQ(abasDe(controle), lugar.abas);
    // Where its caption must be told apart: its group box, else its tab.
    QWidget* area = &tela;
    for (QWidget* w = controle; w && w != &tela && area == &tela; w = w->parentWidget())
        if (qobject_cast<QGroupBox*>(w) || qobject_cast<QStackedWidget*>(w->parentWidget()))
            area = w;
    auto* grupo = qobject_cast<QGroupBox*>(area);
    EXPECT_EQ(grupo ? grupo->title().trimmed() : QString(), lugar.quadro);
    EXPECT_EQ(legendaDe(tela, controle), lugar.campo);
    if (lugar.aoLadoDe.isEmpty()) {
        // No other caption of its tab (or group box) reads the same.
        int mesmos = 0;
        for (QLabel* l : area->findChildren<QLabel*>())
            mesmos += semAtalho(l->text()) == lugar.campo ? 1 : 0;
        for (QAbstractButton* b : area->findChildren<QAbstractButton*>())
            mesmos += semAtalho(b->text()) == lugar.campo ? 1 : 0;
        EXPECT_EQ(mesmos, 1);
        return;
    }
    // The field it stands beside comes just before it on its row.
    QLabel* rotulo = rotuloDe(tela, controle);
    ASSERT_NE(rotulo, nullptr);
    auto* linha = qobject_cast<QHBoxLayout*>(rotulo->parentWidget()->layout());
    ASSERT_NE(linha, nullptr);
    const int i = linha->indexOf(rotulo);
    ASSERT_GT(i, 0);
    QWidget* anterior = linha->itemAt(i - 1)->widget();
    ASSERT_NE(anterior, nullptr);
    EXPECT_EQ(legendaDe(tela, anterior), lugar.aoLadoDe);
}

} // namespace

class TelasBoleto : public BoletosTeste {};

TEST_P(TelasBoleto, IssueScreenWaitsForTheAccountTheUserTypesAndUnticksTheProtest)
{
    conta(7, 237, pasta.filePath("bradesco"));
    conta(8, 341, pasta.filePath("itau"));
    nota(901);
    TipoDocumento = "NF";
    SerieDocumento = "1";
    NumeroDocumento = 901;
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_emissao_boleto tela;
    tela.resize(1366, 768);
    tela.show();
    QTest::qWait(20);
    // Two boleto accounts and no stored one: the screen waits, protest ticked.
    ASSERT_TRUE(tela.isVisible());
    EXPECT_TRUE(tela.cbprotesto->isChecked());
    EXPECT_TRUE(tela.cbprotesto->isEnabled());
    EXPECT_TRUE(tela.edtconta->hasFocus());
    // A typed account that does not exist empties the fields.
    telasteste::teclar(tela.edtconta, "99");
    QTest::keyClick(tela.edtconta, Qt::Key_Return);
    EXPECT_TRUE(tela.edtdescricao_conta->text().isEmpty());
    tela.edtconta->setFocus();
    telasteste::digitar(tela.edtconta, "7");
    QTest::keyClick(tela.edtconta, Qt::Key_Return);
    EXPECT_EQ(tela.edtdescricao_conta->text(), "BANCO 237");
    EXPECT_EQ(tela.edtagencia->text(), "1234 - 5");
    EXPECT_EQ(tela.edtnumero_conta->text(), "67890 - 1");
    EXPECT_TRUE(tela.cbprotesto->hasFocus());
    QTest::keyClick(tela.cbprotesto, Qt::Key_Space);
    EXPECT_FALSE(tela.cbprotesto->isChecked());
    dialogos.onDialog(destinoEmail());
    tela.btnimprimir->setFocus();
    QTest::keyClick(tela.btnimprimir, Qt::Key_Space);
    esperarFechar(tela);
    EXPECT_FALSE(tela.isVisible());
    EXPECT_EQ(ler("SELECT BOLETO_CONTA || '|' || BOLETO_STATUS || '|' || PROTESTAR FROM RECEBER "
                  "WHERE EMPRESA = :E AND NUMERO = 901 AND SEQ = 2",
                  {{"E", EmpresaAtual}}),
              "7|Pendente|1");
    const QStringList args = email();
    EXPECT_EQ(args.count("--attach"), 2);
    EXPECT_TRUE(args.contains("financeiro@alfa.com"));
    EXPECT_TRUE(args.contains("cobranca@banco.com"));
}

// An e-mail run: a customer without an address whose user gives none keeps
// the screen open and the PDF files saved, for the user to send by hand; a PDF that cannot be made is
// told, neither counted nor attached, and its title stays as it was; run
// folders of earlier days are removed.
TEST_P(TelasBoleto, IssueByEmailKeepsTheFilesItDoesNotSend)
{
    conta(7, 237, pasta.filePath("bradesco"));
    conta(8, 341, pasta.filePath("itau"));
    executar("UPDATE CLIENTE SET EMAIL = NULL, EMAIL_DEPTO_FINANCEIRO = NULL WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    nota(905);
    TipoDocumento = "NF";
    SerieDocumento = "1";
    NumeroDocumento = 905;
    const QDir boletos(QDir(PastaServidor).filePath("Boleto"));
    const auto pastasEmissao = [&] { return boletos.entryList({"Emissao_*"}, QDir::Dirs).size(); };
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_emissao_boleto tela;
    tela.show();
    QTest::qWait(20);
    ASSERT_TRUE(tela.isVisible());
    tela.edtconta->setFocus();
    telasteste::digitar(tela.edtconta, "7");
    QTest::keyClick(tela.edtconta, Qt::Key_Return);
    dialogos.onDialog(destinoEmail()).answer(ui::Button::No);
    tela.btnimprimirClick();
    EXPECT_EQ(dialogos.lastText(), "O Cliente CONSTRUTORA ALFA não possui um E-mail Cadastrado.\nDeseja informar um E-Mail?");
    QTest::qWait(20);
    EXPECT_TRUE(tela.isVisible());
    EXPECT_TRUE(email().isEmpty());
    ASSERT_EQ(pastasEmissao(), 1);
    const QDir guardada(boletos.filePath(boletos.entryList({"Emissao_*"}, QDir::Dirs).first()));
    EXPECT_EQ(guardada.entryList({"Boleto_*.pdf"}, QDir::Files).size(), 2);

    // A folder of two days ago goes; on the Itaú account the second title's
    // number does not fit the bank's nosso número.
    ASSERT_TRUE(boletos.mkpath("Emissao_antiga"));
    QFile antigo(boletos.filePath("Emissao_antiga/Boleto_01.pdf"));
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.close();
    ASSERT_EQ(QProcess::execute("touch", {"-d", "2 days ago", boletos.filePath("Emissao_antiga")}), 0);
    executar("UPDATE CLIENTE SET EMAIL = 'alfa@x.com' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    executar("UPDATE RECEBER SET BOLETO_NUMERO = 123456789, BOLETO_CONTA = NULL, BOLETO_STATUS = NULL "
             "WHERE EMPRESA = :E AND NUMERO = 905 AND SEQ = 2",
             {{"E", EmpresaAtual}});
    tela.edtconta->setFocus();
    telasteste::digitar(tela.edtconta, "8");
    QTest::keyClick(tela.edtconta, Qt::Key_Return);
    dialogos.onDialog(destinoEmail()).answerOk();
    tela.btnimprimirClick();
    EXPECT_TRUE(dialogos.lastText().startsWith("O Boleto da Parcela 2 do Cliente CONSTRUTORA ALFA não foi gerado"))
        << dialogos.lastText().toStdString();
    esperarFechar(tela);
    EXPECT_FALSE(tela.isVisible());
    const QStringList args = email();
    EXPECT_EQ(args.count("--attach"), 1);
    EXPECT_FALSE(boletos.exists("Emissao_antiga"));
    EXPECT_TRUE(guardada.exists());
    EXPECT_EQ(pastasEmissao(), 2);
    EXPECT_EQ(ler("SELECT LIST(COALESCE(BOLETO_STATUS, '-'), ',') FROM (SELECT BOLETO_STATUS FROM RECEBER "
                  "WHERE EMPRESA = :E AND NUMERO = 905 ORDER BY SEQ)",
                  {{"E", EmpresaAtual}}),
              "Pendente,-");
}

// The company's boleto folder supplies the bank logos and the cooperatives'
// sites: a cooperative's boleto carries its notice, a bank with a logo
// shows it, and without the folder the page prints neither.
TEST_P(TelasBoleto, LogosAndCooperativeNoticeFromTheCompanysFolder)
{
    conta(9, 85, pasta.filePath("ailos"));
    executar("UPDATE CONTA SET LAYOUT_ARQUIVO = 'VIACREDI' WHERE EMPRESA = :E AND CADASTRO = 9", {{"E", EmpresaAtual}});
    const auto imagens = [](const QString& pdf) {
        QProcess p;
        p.start("pdfimages", {"-list", pdf});
        p.waitForFinished();
        return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).size() - 2;
    };
    const QString aviso = "Após o vencimento acessar o site: www.viacredi.exemplo para atualizar seu boleto.";
    int numeroNota = 930;
    int figuras[2] = {0, 0};
    for (const bool comPasta : {false, true}) {
        SCOPED_TRACE(comPasta);
        if (comPasta) {
            const QDir logos(QDir(PastaServidor).filePath("Boleto/Logos"));
            ASSERT_TRUE(logos.mkpath("."));
            QImage logo(40, 20, QImage::Format_RGB32);
            logo.fill(Qt::red);
            ASSERT_TRUE(logo.save(logos.filePath("085.png")));
            QFile sites(logos.filePath("sites.txt"));
            ASSERT_TRUE(sites.open(QIODevice::WriteOnly));
            sites.write("VIACREDI = www.viacredi.exemplo\nCRESOL=www.cresol.exemplo\n");
        }
        nota(++numeroNota, 1);
        testsupport::ScriptedDialogs dialogos;
        dialogos.onDialog(destinoEmail());
        const ResultadoEmissaoBoleto r = emitir(numeroNota, 9);
        ASSERT_EQ(r.arquivos.size(), 1);
        const QString texto = pdfteste::textoPdf(r.arquivos.first()).simplified();
        EXPECT_EQ(texto.contains(aviso), comPasta) << texto.toStdString();
        figuras[comPasta] = imagens(r.arquivos.first());
        email();
    }
    // The logo over the bank's name in each of the page's three parts.
    EXPECT_EQ(figuras[1], figuras[0] + 3);
}

TEST_P(TelasBoleto, IssueScreenStartsAtOnceOnTheStoredAccountAndRefusesOneWithoutBoletos)
{
    conta(7, 237, pasta.filePath("bradesco"));
    executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, GERA_BOLETO_BANCARIO) VALUES (:E, 3, 'CAIXA', '1')",
             {{"E", EmpresaAtual}});
    nota(902);
    executar("UPDATE RECEBER SET BOLETO_CONTA = 7, BOLETO_NUMERO = 55, PROTESTAR = '2' WHERE EMPRESA = :E "
             "AND NUMERO = 902 AND SEQ = 1",
             {{"E", EmpresaAtual}});
    TipoDocumento = "NF";
    SerieDocumento = "1";
    NumeroDocumento = 902;
    {
        testsupport::ScriptedDialogs dialogos;
        dialogos.onDialog(destinoEmail());
        Tfrmmov_emissao_boleto tela;
        tela.show();
        esperarFechar(tela);
        EXPECT_FALSE(tela.isVisible());
        EXPECT_TRUE(tela.cbprotesto->isChecked());
    }
    // The first title kept its number; the second got the next one after
    // the account's highest, with
    // the protest the first title asked for.
    EXPECT_EQ(ler("SELECT LIST(BOLETO_NUMERO || ':' || PROTESTAR, ',') FROM (SELECT BOLETO_NUMERO, PROTESTAR FROM "
                  "RECEBER WHERE EMPRESA = :E AND NUMERO = 902 ORDER BY SEQ)",
                  {{"E", EmpresaAtual}}),
              "55:2,56:2");

    // An account that issues no boletos is refused as it is left.
    nota(903);
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_emissao_boleto tela;
    NumeroDocumento = 903;
    tela.show();
    QTest::qWait(20);
    ASSERT_TRUE(tela.isVisible());
    // The only boleto account is filled; the protest is the user's to choose.
    EXPECT_EQ(tela.edtconta->text(), "7");
    dialogos.answerOk();
    telasteste::digitar(tela.edtconta, "3");
    QTest::keyClick(tela.edtconta, Qt::Key_Return);
    EXPECT_EQ(dialogos.lastText(),
              "A Conta selecionada não está configurada para gerar boletos bancários. Verifique...\r\rMarque o campo "
              "\"Gera Boleto Bancário\" na aba \"Informações da Conta\" da tela \"Cadastro da Conta Corrente...\" ou "
              "escolha outra conta.");
    EXPECT_TRUE(tela.edtconta->text().isEmpty());
    QTest::keyClick(&tela, Qt::Key_Escape);
    EXPECT_FALSE(tela.isVisible());
}

TEST_P(TelasBoleto, BatchScreenByKeyboard)
{
    concederAcesso({"frmmov_boleto_gerar_lote"});
    const QString diretorio = pasta.filePath("bradesco");
    conta(7, 237, diretorio);
    nota(911);
    nota(912, 1);
    {
        testsupport::ScriptedDialogs dialogos;
        dialogos.onDialog(destinoEmail());
        emitir(911, 7);
        dialogos.onDialog(destinoEmail());
        emitir(912, 7);
    }
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_boleto_gerar_lote tela;
    tela.escolherConta = [] { return 7; };
    tela.resize(1366, 768);
    tela.show();
    QTest::qWait(10);
    ASSERT_TRUE(tela.isVisible());
    EXPECT_EQ(tela.edtdescricao_conta->text(), "BANCO 237");
    EXPECT_EQ(tela.tbboletos->recordCount(), 3);
    EXPECT_EQ(tela.edttotal_pendente->text(), "451,65");
    EXPECT_EQ(tela.lbenviados->text(), "Total dos Boletos Enviados no Dia 05/10/2025 ==>");
    EXPECT_TRUE(tela.btngerar->isEnabled());
    EXPECT_TRUE(tela.dbcontas_receber->hasFocus());

    // Space on the first title takes it out and puts it back; the second
    // stays out: "Gerar" sends the selected ones only.
    QTest::keyClick(tela.dbcontas_receber, Qt::Key_Space);
    QTest::keyClick(tela.dbcontas_receber, Qt::Key_Space);
    QTest::keyClick(tela.dbcontas_receber, Qt::Key_Down);
    QTest::keyClick(tela.dbcontas_receber, Qt::Key_Space);
    EXPECT_EQ(tela.modelo->value(1, "SELECIONA_REGISTRO").toString(), "");
    EXPECT_EQ(tela.modelo->value(0, "SELECIONA_REGISTRO").toString(), "2");
    dialogos.answer(ui::Button::Yes).answerOk();
    tela.btngerar->setFocus();
    QTest::keyClick(tela.btngerar, Qt::Key_Space);
    EXPECT_EQ(dialogos.lastText(), "Arquivo gerado com sucesso.");
    EXPECT_EQ(tela.tbboletos->recordCount(), 1);
    EXPECT_EQ(tela.edttotal_enviado->text(), "301,10");
    EXPECT_TRUE(QFile::exists(QDir(diretorio).filePath("CB051001.REM")));

    // F8: the sent ones of the last two months; "Gerar" is off.
    QTest::keyClick(tela.dbcontas_receber, Qt::Key_F8);
    EXPECT_EQ(tela.tbboletos->recordCount(), 2);
    EXPECT_FALSE(tela.btngerar->isEnabled());
    EXPECT_TRUE(tela.lbsessenta_dias->isVisible());
    // A sent title cannot be selected.
    dialogos.answerOk();
    QTest::keyClick(tela.dbcontas_receber, Qt::Key_Space);
    EXPECT_EQ(dialogos.lastText(), "Esse Título já Possuí um Lote. Impossível Selecionar o Registro");

    // The list of the batch, previewed.
    QStringList textos;
    dialogos.answer(ui::Button::Yes);
    dialogos.onDialog(relatoriosteste::destinoVideo());
    telasteste::aoAbrirModal([&textos](QWidget* janela) {
        if (auto* p = qobject_cast<report::PreviewDialog*>(janela))
            for (const auto& item : p->document().pages.at(0).items)
                textos << item.text;
        janela->close();
    });
    QTest::keyClick(tela.btnimprimir, Qt::Key_Space);
    EXPECT_TRUE(textos.contains("Relação dos Boletos Bancários Gerados")) << textos.join("|").toStdString();
    EXPECT_TRUE(textos.contains("Lote Boleto ==>"));
    EXPECT_TRUE(textos.contains("301,10"));
    EXPECT_TRUE(textos.contains("T.O.T.A.L..:"));

    // The filter: titles of batch 1 by their batch number.
    tela.abrirFiltro = [](FiltroPesquisaEstruturado& f) {
        Tfrmmov_gerar_lote_boleto_bancario_filtro filtro;
        filtro.show();
        filtro.cblote->setChecked(true);
        telasteste::teclar(filtro.edtlote, "9");
        filtro.btnfiltrarClick();
        f = filtro.filtro();
        return !f.vazio();
    };
    QTest::keyClick(tela.dbcontas_receber, Qt::Key_F9);
    EXPECT_EQ(tela.tbboletos->recordCount(), 3);
    tela.btnfiltro->click();
    EXPECT_EQ(tela.tbboletos->recordCount(), 0);
    // F7 keeps the condition; "Limpar" drops it.
    QTest::keyClick(tela.dbcontas_receber, Qt::Key_F7);
    EXPECT_EQ(tela.tbboletos->recordCount(), 0);
    tela.btnlimpar->click();
    EXPECT_EQ(tela.tbboletos->recordCount(), 1);
    QTest::keyClick(tela.dbcontas_receber, Qt::Key_Escape);
    EXPECT_FALSE(tela.isVisible());
}

TEST_P(TelasBoleto, BatchWithoutTheSendFolderIsRefusedBeforeAnythingIsMarkedNamingWhereItIsSet)
{
    concederAcesso({"frmmov_boleto_gerar_lote"});
    conta(7, 237, QString());
    nota(913);
    {
        testsupport::ScriptedDialogs dialogos;
        dialogos.onDialog(destinoEmail());
        emitir(913, 7);
    }
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_boleto_gerar_lote tela;
    tela.escolherConta = [] { return 7; };
    tela.show();
    QTest::qWait(10);
    ASSERT_EQ(tela.tbboletos->recordCount(), 2);
    // One message and no question: nothing to confirm when it cannot be done.
    dialogos.answerOk();
    tela.btngerar->setFocus();
    QTest::keyClick(tela.btngerar, Qt::Key_Space);
    const QString mensagem = dialogos.lastText();
    EXPECT_TRUE(mensagem.startsWith("Diretório de Envio dos Boletos não configurado... Verifique.")) << mensagem.toStdString();
    EXPECT_EQ(tela.tbboletos->recordCount(), 2);
    EXPECT_EQ(ler("SELECT LIST(BOLETO_STATUS || '|' || COALESCE(BOLETO_LOTE, 0), ',') FROM RECEBER WHERE EMPRESA = :E "
                  "AND NUMERO = 913",
                  {{"E", EmpresaAtual}}),
              "Pendente|0,Pendente|0");
    EXPECT_TRUE(QDir(QDir(PastaServidor).filePath("Boleto")).entryList({"Banco*"}, QDir::Files).isEmpty());

    // The screen, tab and field the message names are the account registration's own.
    Tfrmcad_conta_corrente cadastro;
    EXPECT_TRUE(mensagem.contains(QStringLiteral("da tela \"%1\"").arg(cadastro.windowTitle())));
    QWidget* campo = cadastro.edtdiretorio_boleto->parentWidget();
    QWidget* pagina = nullptr;
    for (int i = 0; i < cadastro.pc->count(); ++i)
        if (cadastro.pc->widget(i)->isAncestorOf(campo))
            pagina = cadastro.pc->widget(i);
    ASSERT_NE(pagina, nullptr);
    EXPECT_TRUE(mensagem.contains(
        QStringLiteral("na aba \"%1\"").arg(cadastro.pc->tabText(cadastro.pc->indexOf(pagina)))));
    auto* formulario = qobject_cast<QFormLayout*>(pagina->layout());
    ASSERT_NE(formulario, nullptr);
    auto* rotulo = qobject_cast<QLabel*>(formulario->labelForField(campo));
    ASSERT_NE(rotulo, nullptr);
    EXPECT_TRUE(mensagem.contains(QStringLiteral("Informe o campo \"%1\"").arg(rotulo->text())));
}

// Every field a refusal names stands where its screen shows it.
TEST_P(TelasBoleto, EveryFieldARefusalNamesIsWhereItsScreenShowsIt)
{
    concederAcesso({"frmconfig_comercio"});
    testsupport::ScriptedDialogs dialogos;
    Tfrmcad_conta_corrente conta;
    Tfrmcad_instrucao_cobranca instrucao;
    Tfrmcad_forma_pagamento forma;
    Tfrmconfig_comercio configuracao;
    for (const auto& [chave, lugar] : CamposBoleto()) {
        const QString tabela = chave.section(QLatin1Char('.'), 0, 0);
        const QString coluna = chave.section(QLatin1Char('.'), 1);
        if (tabela == QLatin1String("CONTA"))
            conferirNaTela(conta, coluna, lugar);
        else if (tabela == QLatin1String("INSTRUCAO_COBRANCA"))
            conferirNaTela(instrucao, coluna, lugar);
        else if (tabela == QLatin1String("FORMA_PAGAMENTO"))
            conferirNaTela(forma, coluna, lugar);
        else {
            // The configuration screen: a code field's line holds its caption,
            // and its empty description says which of the codes it is.
            SCOPED_TRACE(coluna.toStdString());
            ASSERT_EQ(tabela, "PARSIS");
            EXPECT_EQ(semAtalho(configuracao.windowTitle()), lugar.tela);
            auto* codigo = qobject_cast<ui::DataCodeEdit*>(configuracao.controle(coluna));
            ASSERT_NE(codigo, nullptr);
            EXPECT_EQ(abasDe(codigo), lugar.abas);
            const QList<QLabel*> rotulos = configuracao.linha(coluna)->findChildren<QLabel*>();
            ASSERT_FALSE(rotulos.isEmpty());
            EXPECT_EQ(semAtalho(rotulos.first()->text()), lugar.campo);
            EXPECT_EQ(codigo->descriptionEdit()->placeholderText(), lugar.aoLadoDe);
        }
    }
}

TEST_P(TelasBoleto, BatchScreenWithoutAnAccountClosesAsItOpens)
{
    concederAcesso({"frmmov_boleto_gerar_lote"});
    Tfrmmov_boleto_gerar_lote tela;
    tela.escolherConta = [] { return 0; };
    bool preso = false;
    // A screen hidden before its loop starts would wait for ever.
    QTimer::singleShot(3000, &tela, [&] {
        preso = true;
        tela.done(0);
    });
    tela.exec();
    EXPECT_FALSE(preso);
    EXPECT_FALSE(tela.isVisible());
}

TEST_P(TelasBoleto, FilterDialogChecksWhatIsTicked)
{
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_gerar_lote_boleto_bancario_filtro filtro;
    filtro.show();
    filtro.cbdata->setChecked(true);
    EXPECT_EQ(filtro.edtdata_inicial->text(), "01/10/2025");
    EXPECT_EQ(filtro.edtdata_final->text(), "31/10/2025");
    EXPECT_EQ(filtro.cbtipo_data->currentText(), "Vencimento");
    filtro.cbtipo_data->setCurrentIndex(2);
    filtro.edtdata_final->clear();
    dialogos.answerOk();
    filtro.btnfiltrarClick();
    EXPECT_EQ(dialogos.lastText(), "Data Final não Informado ou Inválido. Verifique...");
    filtro.edtdata_final->setText("15/10/2025");
    filtro.cbcliente->setChecked(true);
    telasteste::teclar(filtro.edtcliente, "4x0");
    EXPECT_EQ(filtro.edtcliente->text(), "40");
    QTest::keyClick(filtro.edtcliente, Qt::Key_Return);
    EXPECT_EQ(filtro.edtnome_cliente->text(), "CONSTRUTORA ALFA");
    filtro.cblote->setChecked(true);
    dialogos.answerOk();
    filtro.btnfiltrarClick();
    EXPECT_EQ(dialogos.lastText(), "Nº do Lote do Boleto não Informado ou Inválido. Verifique...");
    telasteste::teclar(filtro.edtlote, "3");
    filtro.btnfiltrarClick();
    const auto& c = filtro.filtro().condicoes;
    ASSERT_EQ(c.size(), 4);
    EXPECT_EQ(c[0].coluna, "R.DATA_RECEBIMENTO");
    // The last day whole: up to the day after.
    EXPECT_EQ(c[1].operador, "<");
    EXPECT_EQ(c[1].valor.toDateTime(), QDateTime(QDate(2025, 10, 16), QTime(0, 0)));
    EXPECT_EQ(c[2].valor.toInt(), 40);
    EXPECT_EQ(c[3].coluna, "R.BOLETO_LOTE");
    EXPECT_EQ(c[3].valor.toInt(), 3);
}

// The filter's customer: a code not on file is refused as it is left, the
// typing kept and the focus back; "Filtrar" meets the same refusal and
// filters nothing; a customer on file shows its name without a word.
TEST_P(TelasBoleto, FilterRefusesACustomerNotOnFileWithTheTypingKept)
{
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_gerar_lote_boleto_bancario_filtro filtro;
    telasteste::mostrar(filtro);
    const QString recusa =
        QString::fromUtf8("O código 77 não está cadastrado em Cliente. Verifique...\r\nF3 - Abre tela de cadastro");
    telasteste::clicarCaixa(filtro.cbcliente);
    ASSERT_TRUE(filtro.cbcliente->isChecked());
    filtro.edtcliente->setFocus(Qt::TabFocusReason);
    telasteste::digitar(filtro.edtcliente, QStringLiteral("77"));
    dialogos.answerOk();
    telasteste::teclaNoCampo(filtro.edtcliente, Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_EQ(dialogos.lastText(), recusa);
    EXPECT_EQ(filtro.edtcliente->text(), QStringLiteral("77"));
    EXPECT_TRUE(filtro.edtnome_cliente->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), filtro.edtcliente);
    dialogos.answerOk();
    telasteste::clicar(filtro.btnfiltrar);
    QApplication::processEvents();
    ASSERT_EQ(dialogos.shown().size(), 2u);
    EXPECT_EQ(dialogos.lastText(), recusa);
    EXPECT_TRUE(filtro.filtro().condicoes.isEmpty());
    EXPECT_EQ(filtro.edtcliente->text(), QStringLiteral("77"));
    const size_t antes = dialogos.shown().size();
    telasteste::digitar(filtro.edtcliente, QStringLiteral("40"));
    telasteste::teclaNoCampo(filtro.edtcliente, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(dialogos.shown().size(), antes) << dialogos.lastText().toStdString();
    EXPECT_EQ(filtro.edtnome_cliente->text(), QStringLiteral("CONSTRUTORA ALFA"));
}

TEST_P(TelasBoleto, WithoutABoletoInstructionTheSupportPhoneComesFromTheSupportContactOrIsLeftOut)
{
    const QString aviso = QStringLiteral("Para a Emissão do Boleto Bancário é Necessário configurar na Instrução de "
                                         "Cobrança se o mesmo Gera Boleto Bancário.");
    // Then where the instruction is set to issue them.
    const QString onde = QStringLiteral("\r\rMarque o campo \"Gera Boleto Bancário\" da tela \"Cadastro da Instrução "
                                        "de Cobrança...\" na Instrução de Cobrança dos títulos.");
    const struct {
        const char* fone; // SOFTWARE_HOUSE.FONE_01; null: no contact row
        QString esperado;
    } casos[] = {
        {"(47) 3333-4444", aviso + QStringLiteral("\nEntre em Contato com o Suporte Técnico Através do Fone: "
                                                   "(47) 3333-4444 para Maiores Informações") + onde},
        {"", aviso + onde},
        {nullptr, aviso + onde},
    };
    executar("UPDATE INSTRUCAO_COBRANCA SET GERA_BOLETO_BANCARIO = '1' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    nota(903);
    TipoDocumento = "NF";
    SerieDocumento = "1";
    NumeroDocumento = 903;
    for (const auto& c : casos) {
        executar("DELETE FROM SOFTWARE_HOUSE WHERE CADASTRO = 1", {});
        if (c.fone)
            executar("INSERT INTO SOFTWARE_HOUSE (CADASTRO, NOME, FONE_01) VALUES (1, 'SUPORTE', :F)",
                     {{"F", QString::fromUtf8(c.fone)}});
        AbrirParametrosEmpresa();
        EXPECT_EQ(mensagensAoAbrirEmissao(), QStringList{c.esperado}) << (c.fone ? c.fone : "<none>");
    }
    executar("DELETE FROM SOFTWARE_HOUSE WHERE CADASTRO = 1", {});
}

// The document's titles carry an instruction that issues no boletos, while
// another one does: the screen says where an instruction is set to issue them.
TEST_P(TelasBoleto, TitlesWithoutABoletoInstructionAreToldWhereTheInstructionIsSet)
{
    conta(7, 237, pasta.filePath("bradesco"));
    executar("INSERT INTO INSTRUCAO_COBRANCA (EMPRESA, CADASTRO, DESCRICAO, GERA_BOLETO_BANCARIO) VALUES (:E, 2, "
             "'CARTEIRA', '1')",
             {{"E", EmpresaAtual}});
    nota(904);
    executar("UPDATE RECEBER SET INSTRUCAO_COBRANCA = 2 WHERE EMPRESA = :E AND NUMERO = 904", {{"E", EmpresaAtual}});
    TipoDocumento = "NF";
    SerieDocumento = "1";
    NumeroDocumento = 904;
    EXPECT_EQ(mensagensAoAbrirEmissao(),
              QStringList{"Nenhum Título do Cliente está Configurado para a Emissão dos Boletos.\nVerifique a Instrução "
                          "de Cobrança do Título se o mesmo está Configurado para Emitir o Boleto Bancário.\r\rA "
                          "Instrução de Cobrança emite boletos quando o campo \"Gera Boleto Bancário\" da tela "
                          "\"Cadastro da Instrução de Cobrança...\" está marcado."});
    EXPECT_EQ(ler("SELECT COUNT(*) FROM RECEBER WHERE EMPRESA = :E AND NUMERO = 904 AND BOLETO_NUMERO IS NOT NULL",
                  {{"E", EmpresaAtual}}),
              "0");
}

// A document whose boleto titles are all paid is told so: nothing is left to
// collect. A paid title whose instruction issues no boletos, or an open one
// of that kind, still gets the instruction's refusal.
TEST_P(TelasBoleto, ADocumentWhoseBoletoTitlesAreAllPaidIsToldTheyArePaid)
{
    conta(7, 237, pasta.filePath("bradesco"));
    executar("INSERT INTO INSTRUCAO_COBRANCA (EMPRESA, CADASTRO, DESCRICAO, GERA_BOLETO_BANCARIO) VALUES (:E, 2, "
             "'CARTEIRA', '1')",
             {{"E", EmpresaAtual}});
    const QString pagos = QStringLiteral("Os Títulos do Documento que emitem Boleto Bancário já estão Pagos.\n"
                                         "Não há Boleto a Emitir.");
    const QString semInstrucao = QStringLiteral("Nenhum Título do Cliente está Configurado para a Emissão dos Boletos.");
    struct Caso {
        int numero;
        const char* ajuste; // applied to the document's two titles
        bool pagos;
    } casos[] = {
        {910, "SALDO = 0", true},
        {911, "SALDO = 0, INSTRUCAO_COBRANCA = 2", false},
        {912, "INSTRUCAO_COBRANCA = 2", false},
        {913, "SALDO = CASE SEQ WHEN 1 THEN 0 ELSE SALDO END, ENTRADA = CASE SEQ WHEN 2 THEN '2' END", true},
    };
    TipoDocumento = "NF";
    SerieDocumento = "1";
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ajuste);
        nota(c.numero);
        executar(QStringLiteral("UPDATE RECEBER SET %1 WHERE EMPRESA = :E AND NUMERO = :N").arg(QLatin1String(c.ajuste)),
                 {{"E", EmpresaAtual}, {"N", c.numero}});
        NumeroDocumento = c.numero;
        const QStringList mensagens = mensagensAoAbrirEmissao();
        ASSERT_EQ(mensagens.size(), 1);
        if (c.pagos)
            EXPECT_EQ(mensagens.first(), pagos);
        else
            EXPECT_TRUE(mensagens.first().startsWith(semInstrucao)) << mensagens.first().toStdString();
        // The hub's own path says the same.
        testsupport::ScriptedDialogs dialogos;
        dialogos.answerOk();
        EXPECT_EQ(EmitirBoletosDocumento(nullptr), 0);
        EXPECT_EQ(dialogos.lastText(), mensagens.first());
    }
    EXPECT_EQ(ler("SELECT COUNT(*) FROM RECEBER WHERE EMPRESA = :E AND NUMERO >= 910 AND BOLETO_NUMERO IS NOT NULL",
                  {{"E", EmpresaAtual}}),
              "0");
}

// A boleto whose account data do not fit the bank's barcode is not issued:
// the engine's refusal says which field of the account to correct.
TEST_P(TelasBoleto, ABoletoRefusedForTheAccountsDataNamesTheAccountFieldToCorrect)
{
    conta(7, 237, pasta.filePath("bradesco"), 12345);
    nota(906, 1);
    executar("UPDATE CLIENTE SET EMAIL = 'alfa@x.com' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    testsupport::ScriptedDialogs dialogos;
    dialogos.onDialog(destinoEmail()).answerOk();
    const ResultadoEmissaoBoleto r = emitir(906, 7);
    EXPECT_EQ(r.emitidos, 0);
    EXPECT_EQ(dialogos.lastText(),
              "O Boleto da Parcela 1 do Cliente CONSTRUTORA ALFA não foi gerado e não será enviado: O campo agência "
              "(\"12345\") tem mais dígitos do que as 4 posições que ocupa no código de barras; o boleto não pode ser "
              "gerado com ele\r\rCorrija o campo \"Agência\" na aba \"Informações do Boleto (Geral)\" da tela "
              "\"Cadastro da Conta Corrente...\".");
    // Not issued: its title stays as it was.
    EXPECT_EQ(ler("SELECT COALESCE(BOLETO_STATUS, '-') FROM RECEBER WHERE EMPRESA = :E AND NUMERO = 906",
                  {{"E", EmpresaAtual}}),
              "-");
}

// Station A lists the invoice's titles and issues their boletos; while it
// numbers the first, station B issues the second's boleto at another bank, or
// at the same bank and sends it in a batch. The second is not issued again:
// the user is told which one, and what B stored stays.
TEST_P(TelasBoleto, ATitleAnotherStationIssuedMeanwhileIsNotIssuedAgain)
{
    conta(7, 237, pasta.filePath("bradesco"));
    conta(9, 341, pasta.filePath("itau"), 4321, 11111);
    struct Caso {
        int numero;
        const char* estacaoB;  // what B's issue (and batch) stored on the second title
        const char* armazenado;
    };
    const Caso casos[] = {
        {931, "BOLETO_NUMERO = 555, BOLETO_CONTA = 9, BOLETO_STATUS = 'Pendente'", "555|9|Pendente|0"},
        {932, "BOLETO_NUMERO = 556, BOLETO_CONTA = 7, BOLETO_STATUS = 'Enviado', BOLETO_LOTE = 4",
         "556|7|Enviado|4"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.numero);
        nota(c.numero, 2);
        TipoDocumento = "NF";
        SerieDocumento = "1";
        NumeroDocumento = c.numero;
        bool outraEmitiu = false;
        AposSortearIrmaBoleto = [&](int) {
            if (outraEmitiu)
                return;
            outraEmitiu = true;
            executar(QStringLiteral("UPDATE RECEBER SET %1 WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = 2")
                         .arg(QLatin1String(c.estacaoB)),
                     {{"E", EmpresaAtual}, {"N", c.numero}});
        };
        struct Gancho {
            ~Gancho() { AposSortearIrmaBoleto = nullptr; }
        } gancho;
        testsupport::ScriptedDialogs dialogos;
        Tfrmmov_emissao_boleto tela;
        tela.show();
        QTest::qWait(20);
        ASSERT_TRUE(tela.isVisible());
        telasteste::digitar(tela.edtconta, "7");
        QTest::keyClick(tela.edtconta, Qt::Key_Return);
        dialogos.onDialog(destinoEmail()).answerOk();
        tela.btnimprimir->setFocus();
        QTest::keyClick(tela.btnimprimir, Qt::Key_Space);
        esperarFechar(tela);
        ASSERT_TRUE(outraEmitiu);
        EXPECT_EQ(dialogos.lastText(), "O Boleto da Parcela 2 do Cliente CONSTRUTORA ALFA foi emitido por outro "
                                       "usuário enquanto esta emissão era feita e não foi emitido de novo na Conta 7.");
        const QVariantMap chave{{"E", EmpresaAtual}, {"N", c.numero}};
        EXPECT_EQ(ler("SELECT BOLETO_NUMERO || '|' || BOLETO_CONTA || '|' || BOLETO_STATUS || '|' || "
                      "COALESCE(BOLETO_LOTE, 0) FROM RECEBER WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = 2",
                      chave),
                  c.armazenado);
        // The first is issued as ever, and only its boleto is mailed.
        EXPECT_EQ(ler("SELECT BOLETO_CONTA || '|' || BOLETO_STATUS FROM RECEBER "
                      "WHERE EMPRESA = :E AND NUMERO = :N AND SEQ = 1",
                      chave),
                  "7|Pendente");
        EXPECT_EQ(email().count("--attach"), 1);
    }
}

KELMARIS_ON_BOTH_ENGINES(TelasBoleto);
