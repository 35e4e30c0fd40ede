// Receipts: the template's 20 values, every copy in one output, the default
// template, the graphic receipt and the screen's save of a payer who is not
// a customer.
#include "receivables/recibo.h"
#include "receivables/umov_recibo.h"

#include "services/globais.h"
#include "services/relogio.h"
#include "tests/support/impressora_teste.h"
#include "tests/support/arquivos_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/relatorios_teste.h"
#include "tests/support/scripted_dialogs.h"

#include <QTemporaryDir>

namespace {

DadosRecibo reciboTeste()
{
    DadosRecibo r;
    r.numero = 7;
    r.nomeCliente = QStringLiteral("JOSE DA SILVA");
    r.emissao = QDate(2024, 6, 3);
    r.vencimento = QDate(2024, 6, 10);
    r.valor = 1250000;
    r.referencia = QStringLiteral("SERVICOS DE MANUTENCAO PREVENTIVA DAS PRENSAS HIDRAULICAS DO SETOR DE ESTAMPARIA");
    r.observacao = QString(70, QLatin1Char('O'));
    return r;
}

EmpresaRecibo empresaTeste()
{
    return {QStringLiteral("INDUSTRIA MODELO LTDA"), QStringLiteral("11.222.333/0001-81"), QStringLiteral("123"),
            QStringLiteral("RUA A, 1"), QStringLiteral("89200-000"), QStringLiteral("JOINVILLE"), QStringLiteral("SC"),
            QStringLiteral("47 3333-0000")};
}

} // namespace

TEST(Recibo, VinteValoresDoModelo)
{
    const QStringList v = ValoresRecibo(reciboTeste(), empresaTeste());
    ASSERT_EQ(v.size(), 20);
    EXPECT_EQ(v[5], QStringLiteral("JOINVILLE - SC"));
    EXPECT_EQ(v[8], QStringLiteral("1.250.000,00"));
    EXPECT_TRUE((v[10] + v[11]).contains(QStringLiteral("milhão"))) << v[10].toStdString();
    EXPECT_EQ(v[12].size(), 50);
    EXPECT_EQ(v[13].size(), 63);
    EXPECT_EQ(v[14], QString(7, QLatin1Char('O')));
    EXPECT_TRUE(v[15].isEmpty());
    EXPECT_EQ(v[18], QStringLiteral("03/06/2024"));
    EXPECT_EQ(v[19], QString(36, QLatin1Char('_')));
}

TEST(Recibo, TresCopiasNumaSaidaEModeloPadrao)
{
    ReiniciarGlobais();
    testsupport::ScriptedDialogs d;
    QTemporaryDir pasta;
    ASSERT_TRUE(InstalarModeloRecibo(pasta.path()));
    // The text printer as a preview, read as it is shown.
    const QString saida = QStringLiteral("recibo.TXT");
    testsupport::PreviasMostradas previas;
    ASSERT_TRUE(ImprimirReciboTexto(reciboTeste(), empresaTeste(), 3, CaminhoModeloRecibo(pasta.path()), saida));
    ASSERT_EQ(previas.abertos, QStringList{ArquivoImpressora.previa()});
    const QString texto = QString::fromLatin1(testsupport::TextoImpresso());
    EXPECT_EQ(texto.count(QStringLiteral("JOSE DA SILVA")), 3);
    EXPECT_EQ(texto.count(QStringLiteral("1.250.000,00")), 3);
    EXPECT_TRUE(texto.contains(reciboTeste().referencia.left(50)));
    EXPECT_FALSE(texto.contains(reciboTeste().referencia.left(51)));
    // No copies: nothing printed, nothing asked.
    EXPECT_FALSE(ImprimirReciboTexto(reciboTeste(), empresaTeste(), 0, CaminhoModeloRecibo(pasta.path()), saida));
    EXPECT_TRUE(d.shown().empty());
    EXPECT_EQ(previas.abertos.size(), 1);
}

TEST(Recibo, ModeloAusenteAvisaENaoImprime)
{
    ReiniciarGlobais();
    testsupport::ScriptedDialogs d;
    d.answerOk();
    QTemporaryDir pasta;
    PastaServidor = pasta.path();
    const QString saida = QStringLiteral("recibo.TXT");
    testsupport::PreviasMostradas previas;
    const QString modelo = pasta.filePath(QStringLiteral("docs/x.kvp"));
    EXPECT_FALSE(ImprimirReciboTexto(reciboTeste(), empresaTeste(), 1, modelo, saida));
    EXPECT_TRUE(previas.abertos.isEmpty());
    // One message, one line in the error log.
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_EQ(d.lastText(), QStringLiteral("O sistema não conseguiu localizar o arquivo de impressão do documento\n"
                                           "Arquivo.: ")
                                + modelo);
    QFile log(pasta.filePath(QStringLiteral("erros.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList linhas = QString::fromLatin1(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_TRUE(linhas[0].contains(QStringLiteral("x.kvp"))) << linhas[0].toStdString();
    PastaServidor.clear();
}

TEST(Recibo, ReciboGraficoComAReferenciaInteira)
{
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("recibo.pdf"));
    ReciboCliente recibo(reciboTeste(), empresaTeste());
    QString erro;
    ASSERT_TRUE(recibo.relatorio().savePdf(pdf, &erro)) << erro.toStdString();
    const QString texto = relatoriosteste::textoPdf(pdf).simplified();
    for (const char* esperado : {"Nº 000007", "RECIBO", "R$ 1.250.000,00", "JOSE DA SILVA", "10/06/2024", "ESTAMPARIA",
                                 "JOINVILLE, 3 de", "INDUSTRIA MODELO LTDA", "11.222.333/0001-81"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
}

class TelaRecibo : public TesteComModulo {};

TEST_P(TelaRecibo, PagadorSemCadastroEReferenciaObrigatoria)
{
    testsupport::ScriptedDialogs d;
    QTemporaryDir pasta;
    PastaServidor = pasta.path();
    UsuarioAtual = 1;
    concederAcesso({QStringLiteral("frmmov_recibo")});
    Tfrmmov_recibo tela;
    tela.escolherDestino = [] { return 0; };
    tela.show();
    const auto preencher = [&](const QString& referencia) {
        if (!tela.query1->isEditing())
            tela.query1->edit();
        tela.query1->field(QStringLiteral("NOME_CLIENTE")).setString(QStringLiteral("FULANO SEM CADASTRO"));
        tela.query1->field(QStringLiteral("EMISSAO")).setDate(QDate(2024, 6, 3));
        tela.query1->field(QStringLiteral("VENCIMENTO")).setDate(QDate(2024, 6, 3));
        tela.query1->field(QStringLiteral("VALOR")).setDouble(150);
        tela.query1->field(QStringLiteral("REFERENCIA")).setString(referencia);
        tela.dsquery->reload();
    };
    preencher(QString());
    d.answerOk();
    tela.btnImprimirClick();
    EXPECT_TRUE(d.lastText().contains(QStringLiteral("Referência do Recibo"))) << d.lastText().toStdString();
    EXPECT_EQ(ler("SELECT COUNT(*) FROM RECIBO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");

    preencher(QStringLiteral("ALUGUEL DE JUNHO"));
    tela.btnImprimirClick();
    EXPECT_EQ(ler("SELECT NOME_CLIENTE FROM RECIBO WHERE EMPRESA = :E AND NUMERO = 1", {{"E", EmpresaAtual}}),
              "FULANO SEM CADASTRO");
    EXPECT_EQ(ler("SELECT COALESCE(CLIENTE, 0) FROM RECIBO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
    EXPECT_TRUE(QFile::exists(CaminhoModeloRecibo(pasta.path())));
    tela.close();
}

TEST_P(TelaRecibo, SegundoEnterNaReferenciaDesfazALinhaESegue)
{
    testsupport::ScriptedDialogs d;
    QTemporaryDir pasta;
    PastaServidor = pasta.path();
    UsuarioAtual = 1;
    concederAcesso({QStringLiteral("frmmov_recibo")});
    Tfrmmov_recibo tela;
    tela.show();
    QApplication::setActiveWindow(&tela);
    if (!tela.query1->isEditing())
        tela.query1->edit();
    tela.query1->field(QStringLiteral("REFERENCIA")).setString(QStringLiteral("ALUGUEL"));
    tela.dsquery->reload();
    tela.mmreferencia->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    // Entering puts the caret after the last character.
    EXPECT_EQ(tela.mmreferencia->textCursor().position(), 7);
    QTest::keyClick(tela.mmreferencia, Qt::Key_Return);
    telasteste::teclar(tela.mmreferencia, QStringLiteral("de junho"));
    EXPECT_EQ(tela.mmreferencia->toPlainText(), QStringLiteral("ALUGUEL\nDE JUNHO"));
    QTest::keyClick(tela.mmreferencia, Qt::Key_Return);
    QTest::keyClick(tela.mmreferencia, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(tela.mmreferencia->toPlainText(), QStringLiteral("ALUGUEL\nDE JUNHO"));
    EXPECT_FALSE(tela.mmreferencia->hasFocus());
    // The typed reference was not saved: leaving asks, and "Não" drops it.
    d.answer(ui::Button::No);
    EXPECT_TRUE(tela.close());
    EXPECT_EQ(d.lastText(), QStringLiteral("O sistema detectou que campos foram alterados.\n\n"
                                           "Deseja gravar as alterações antes de sair da tela?"));
    PastaServidor.clear();
}

KELMARIS_ON_BOTH_ENGINES(TelaRecibo);
