// From the documents to the XML export: a CT-e handed to its stand-in and
// authorised, an authorised invoice, each listed by its key on a manifest of
// its kind, saved and handed to the MDF-e stand-in ("MDFE Gerado" read back);
// then a correction letter of that CT-e written on its screen and sent
// ("CCE Autorizada"), and the period's XML export taking the letter's file.
// The stand-ins attach on their own beside the test: the server engine.
#include "transport/cadastros_transporte.h"
#include "transport/regras_cte.h"
#include "transport/regras_mdfe.h"
#include "transport/umov_carta_correcao_cte.h"
#include "transport/umov_manifesto_documento_fiscal.h"

#include "frames/grade_detalhe.h"
#include "invoice/chave_acesso_nfe.h"
#include "invoice_flow/exportacao_xml.h"
#include "services/programas_companheiros.h"
#include "services/relogio.h"
#include "tests/support/arquivos_teste.h"
#include "tests/support/companheiro_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QTest>
#include <QThread>

using telasteste::entrar;
using telasteste::mostrar;
using telasteste::tecla;
using testsupport::ScriptedDialogs;

// Fixture with the records both screens need: a company in series 1, a carrier with its vehicle, a
// catalogued field and a fixed clock. Its helpers do the repeated work: manifestar drives one
// whole manifest, and aguardar waits for what another process writes to the database.
class TransportePontaAPonta : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        // A fatal failure here ends SetUp and keeps the test body from running, while TearDown
        // still runs; TearDown must therefore bear a half-made set-up.
        ASSERT_TRUE(servidor.isValid() && destino.isValid());
        UsuarioAtual = 1;
        UsuarioAdministrador = true;
        // The station's moment is fixed inside December 2026, so the moment the letter screen
        // stamps falls in the period exported at the end, whatever day the test runs.
        DefinirRelogioEstacao([] { return QDateTime(QDate(2026, 12, 14), QTime(9, 30)); });
        RegistrarTelasTransport();
        // The names are those the screens give themselves, in lower case; the letter screen, for
        // one, hands "frmmov_carta_correcao_cte" to its base.
        concederAcesso({"frmmov_manifesto_documento_fiscal", "frmmov_carta_correcao_cte"});
        PastaServidor = servidor.path();
        const QVariantMap e{{"E", EmpresaAtual}};
        // The letter screen takes its working series from SERIE_CONHECIMENTO_TRANSPORTE, so it has
        // to be 1, the series of CT-e 31 below. The CNPJ is the one the invoice's key is built
        // from.
        executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO, ESTADO, CNPJ, CIDADE, CODIGO_CIDADE, SERIE_MDFE, "
                 "SERIE_CONHECIMENTO_TRANSPORTE) VALUES (:E, 'TRANSPORTES TESTE', 'SC', '12.345.678/0001-95', "
                 "'JOINVILLE', 4209102, 1, 1)",
                 e);
        // Carrier 5 and its vehicle 1 are the codes manifestar types on the manifest screen.
        executar("INSERT INTO TRANSPORTADORA (EMPRESA, CADASTRO, NOME) VALUES (:E, 5, 'FROTA PROPRIA')", e);
        executar("INSERT INTO IT_TRANSPORTADORA_VEICULO (EMPRESA, CADASTRO, CODIGO_INTERNO, TIPO, PLACA) VALUES "
                 "(:E, 5, 1, 'Tração', 'ABC1D23')",
                 e);
        // The catalogue has no company column, so a field 903 left by an interrupted run would
        // still be there and get in the way of the INSERT.
        executar("DELETE FROM CAMPOS_CARTA_CORRECAO_CTE WHERE NUMERO = 903");
        executar("INSERT INTO CAMPOS_CARTA_CORRECAO_CTE (NUMERO, DESCRICAO, TIPO_CAMPO) VALUES (903, "
                 "'NOME DO RECEBEDOR', 'Varchar')");
    }
    void TearDown() override
    {
        // The items naming field 903 go before the field itself, and both before the base's
        // TearDown, while statements can still be run.
        executar("DELETE FROM IT_CARTA_CORRECAO_CTE WHERE CAMPO_CORRECAO = 903");
        executar("DELETE FROM CAMPOS_CARTA_CORRECAO_CTE WHERE NUMERO = 903");
        // The companions' folder and the clock are settings of the whole process; left as they
        // are, they would reach the next test.
        PastaProgramasCompanheiros.clear();
        DefinirRelogioEstacao(nullptr);
        TesteComModulo::TearDown();
    }
    // A value read again until it is the one expected (the stand-ins work apart).
    QString aguardar(const QString& sql, const QString& esperado)
    {
        QElapsedTimer relogio;
        relogio.start();
        QString v;
        // Reads at least once, then every 50 ms for up to 30 seconds. The last value read is
        // returned even when time runs out, so the caller's comparison shows the status it stopped
        // at. Only :E is bound; other values must already stand in the text of the query.
        while ((v = ler(sql, {{"E", EmpresaAtual}})) != esperado && relogio.elapsed() < 30000)
            QThread::msleep(50);
        return v;
    }
    // A manifest of the kind typed on its screen, the key listed, the full
    // save answered: the CIOT question (NF-e only) and the hand-over.
    void manifestar(const QString& tipo, const QString& chave)
    {
        // Declared before the screen, the scripted answers are destroyed after it and still stand
        // while it closes.
        ScriptedDialogs d;
        Tfrmmov_manifesto_documento_fiscal tela;
        mostrar(tela);
        // The number the screen proposes is the manifest's key in the statements below, which
        // write rows for it and read its status.
        const QString numero = tela.edtnumero->text().trimmed();
        entrar(tela.edttransportadora->codeEdit(), "5");
        entrar(tela.edtveiculo_tracao, "1");
        tela.cbtipo_documento->setCurrentText(tipo);
        // Qt emits activated for a user's choice, not for setCurrentText, so the signal is sent by
        // hand for the screen to react to the kind.
        emit tela.cbtipo_documento->activated(tela.cbtipo_documento->currentIndex());
        tela.cbunidade_medida_carga->setFocus();
        QTest::keyClicks(tela.cbunidade_medida_carga, "KG");
        tela.cbuf_final_descarregamento->setFocus();
        QTest::keyClicks(tela.cbuf_final_descarregamento, "PR");
        FocarNaPagina(tela.dbdocumentos);
        QApplication::processEvents();
        GradeDetalhe* g = tela.dbdocumentos;
        // New entries are typed in the last row, starting at its first column.
        g->setCurrentIndex(g->modelo->index(g->modelo->rowCount() - 1, 0));
        // The focused widget is asked for again at each of the 44 characters: the first one may
        // open the cell's editor, which then takes the focus and must receive the rest.
        for (const QChar c : chave)
            QTest::keyClicks(tela.focusWidget(), QString(c));
        tecla(tela.focusWidget(), Qt::Key_Tab);
        // The typed row is stored first and only then is any row still being edited dropped; the
        // other way round the key would be lost.
        g->gravarPendente();
        g->cancelar();
        // The driver and the loading city are written directly, under the number the screen gave,
        // and before the save that hands the manifest over.
        executar("INSERT INTO IT_MANIFESTO_CONDUTOR (EMPRESA, SERIE, NUMERO, SEQ, CONDUTOR) VALUES (:E, 1, :N, 1, 1)",
                 {{"E", EmpresaAtual}, {"N", numero}});
        executar("INSERT INTO IT_MANIFESTO_CID_CARREGA (EMPRESA, SERIE, NUMERO, SEQ, CIDADE) VALUES (:E, 1, :N, 1, "
                 "4209102)",
                 {{"E", EmpresaAtual}, {"N", numero}});
        // Answers are used up in the order they are queued, so the CIOT answer has to come before
        // the one for the XML. The CT-e carries 'CIOT-31', and its manifest is given one answer
        // only.
        if (tipo == mdfe::DocumentoNfe)
            d.answer(ui::Button::Yes); // no CIOT: go on
        d.answer(ui::Button::Yes);     // generate the XML
        tela.runAction("gravar", ui::Trigger::Key);
        EXPECT_EQ(d.lastText(), "Desejas Gerar o Arquivo XML do Manifesto Eletrônico ?");
        tela.close();
        // The status is written by the other process some time after the save, hence the wait
        // instead of a single read.
        EXPECT_EQ(aguardar(QStringLiteral("SELECT STATUS FROM MANIFESTO_DOC_ELETRONICO WHERE EMPRESA = :E AND "
                                          "SERIE = 1 AND NUMERO = %1")
                               .arg(numero),
                           mdfe::Gerado),
                  mdfe::Gerado);
        // Only a total other than zero is asked for here, since the two kinds carry different
        // values; the test checks the exact figures of the CT-e manifest.
        EXPECT_NE(ler(QStringLiteral("SELECT VALOR_TOTAL_MERCADORIA FROM MANIFESTO_DOC_ELETRONICO WHERE EMPRESA = :E "
                                     "AND SERIE = 1 AND NUMERO = %1")
                          .arg(numero),
                      {{"E", EmpresaAtual}}),
                  "0");
    }

    QTemporaryDir servidor, destino;
};

// Each stage feeds the next: the CT-e's file name yields the key the manifest lists, the letter's
// identification is built on that key, and the export looks for the file named after it. ASSERT
// stops where later stages would have nothing to work on; EXPECT lets the run go on.
TEST_P(TransportePontaAPonta, ManifestoCartaDeCorrecaoEExportacao)
{
    CompanheiroTeste companheiro(QStringLiteral(COMPANHEIRO_DOCUMENTOS), engine(), QStringLiteral("MDFe"));
    ASSERT_TRUE(QFile::copy(companheiro.pasta.filePath("MDFe"), companheiro.pasta.filePath("CTe")));
    companheiro.escrever(QStringLiteral("CTe.autorizar"), QString());
    PastaProgramasCompanheiros = companheiro.pasta.path();

    // The CT-e authorised by its stand-in, which writes its key.
    executar("INSERT INTO CONHECIMENTO_TRANSPORTE (EMPRESA, SERIE, NUMERO, STATUS, EMISSAO, CODIGO_NUMERICO, "
             "DESTINATARIO, NOME_DESTINATARIO, TOTAL, TOTAL_NOTA_FISCAL, QUANTIDADE_NOTA_FISCAL, UNIDADE_NOTA_FISCAL, "
             "CIDADE_DESTINATARIO, NOME_CIDADE_DESTINATARIO, NUMERO_CIOT) VALUES (:E, 1, 31, 'CTE Pendente', "
             "'2026-12-14 08:00:00', 31, 44, 'DESTINO LTDA', 380, 5200, 3, 'TON', 4106902, 'CURITIBA', 'CIOT-31')",
             {{"E", EmpresaAtual}});
    ASSERT_TRUE(IniciarProgramaCompanheiro(ProgramaCTe, {"Gerar_XML", QString::number(EmpresaAtual), "1", "31", "0"},
                                           QString()));
    const QString cte = "SELECT %1 FROM CONHECIMENTO_TRANSPORTE WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = 31";
    ASSERT_EQ(aguardar(cte.arg("STATUS"), cte::Autorizada), cte::Autorizada);
    const QString arquivoCte = ler(cte.arg("IDENTIFICACAO_ARQUIVO_XML_CTE"), {{"E", EmpresaAtual}});
    ASSERT_TRUE(arquivoCte.endsWith("-cte.xml"));
    // The name is the 44-digit access key followed by "-cte.xml", so the first 44 characters are
    // the key.
    const QString chaveCte = arquivoCte.left(44);

    // An authorised invoice of the company.
    DadosChaveAcessoNfe k;
    // Series, number, date and CNPJ agree with the NOTA row below and with the company, so the key
    // describes the very invoice it is stored with.
    k.codigoUf = 42;
    k.emissao = QDate(2026, 12, 13);
    k.cnpj = QStringLiteral("12.345.678/0001-95");
    k.modelo = QStringLiteral("55");
    k.serie = 1;
    k.numero = 51;
    k.codigoNumerico = 51515151;
    const QString chaveNota = ChaveAcessoNfe(k);
    // No program issues this invoice: its status and its key in IDENTIFICACAO_XML make it an
    // authorised one for the manifest.
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, EMISSAO, TOTAL, PESO_BRUTO, CODIGO_CIDADE_CLIENTE, "
             "CIDADE_CLIENTE, IDENTIFICACAO_XML) VALUES (:E, 1, 51, 'NFE Autorizada', '2026-12-13', 1890.4, 75, 4205407, "
             "'FLORIANOPOLIS', :K)",
             {{"E", EmpresaAtual}, {"K", chaveNota}});

    // The CT-e goes first and so gets manifest number 1, the one the queries below read; swapped,
    // they would check the invoice's manifest.
    manifestar(mdfe::DocumentoCte, chaveCte);
    manifestar(mdfe::DocumentoNfe, chaveNota);
    // The CT-e manifest: the CT-e's goods value, its 3 tons in kilograms.
    const QString manifesto = "SELECT %1 FROM MANIFESTO_DOC_ELETRONICO WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = 1";
    // The value is the CT-e's TOTAL_NOTA_FISCAL, 5200, not its own TOTAL of 380; the weight is 3
    // TON times 1000, that is 3000.
    EXPECT_DOUBLE_EQ(ler(manifesto.arg("VALOR_TOTAL_MERCADORIA"), {{"E", EmpresaAtual}}).toDouble(), 5200);
    EXPECT_DOUBLE_EQ(ler(manifesto.arg("PESO_TOTAL_MERCADORIA"), {{"E", EmpresaAtual}}).toDouble(), 3000);

    // The correction letter of that CT-e, written and sent on its screen.
    {
        ScriptedDialogs d;
        Tfrmmov_carta_correcao_cte tela;
        mostrar(tela);
        entrar(tela.edtnumero->codeEdit(), "31");
        QApplication::processEvents();
        // Seeing the recipient proves the CT-e was found and accepted; without it the typing below
        // would go to no letter.
        ASSERT_EQ(tela.edtnome_destinatario->text(), "DESTINO LTDA");
        FocarNaPagina(tela.dbcarta_correcao_cte);
        QApplication::processEvents();
        GradeDetalhe* g = tela.dbcarta_correcao_cte;
        g->setCurrentIndex(g->modelo->index(g->modelo->rowCount() - 1, 0));
        // The first digit goes to the grid and opens the editor, the other two to the editor now
        // focused, which makes 903.
        QTest::keyClicks(tela.focusWidget(), "9");
        QTest::keyClicks(tela.focusWidget(), "03");
        // Tab passes over the description, a skipped column, and lands on the corrected value.
        tecla(tela.focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        QTest::keyClicks(tela.focusWidget(), "m");
        QTest::keyClicks(tela.focusWidget(), "aria");
        tecla(tela.focusWidget(), Qt::Key_Tab);
        g->gravarPendente();
        g->cancelar();
        d.answer(ui::Button::Yes);
        // The trigger matters: after a save by key or button the screen goes on to the sending,
        // which asks the one question answered above.
        tela.runAction("gravar", ui::Trigger::Key);
        EXPECT_EQ(d.lastText(), "Desejas Gerar e Enviar a Carta de Correção do Conhecimento de Transporte ?");
    }
    const QString carta = "SELECT %1 FROM CARTA_CORRECAO_CTE WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = 31 AND SEQ = 1";
    ASSERT_EQ(aguardar(carta.arg("STATUS"), cce::Autorizada), cce::Autorizada);
    // "maria" was typed; the value column turns what is typed into upper case.
    EXPECT_EQ(ler("SELECT VALOR_CORRECAO FROM IT_CARTA_CORRECAO_CTE WHERE EMPRESA = :E AND NUMERO = 31",
                  {{"E", EmpresaAtual}}),
              "MARIA");
    const QString evento = ler(carta.arg("IDENTIFICACAO_XML"), {{"E", EmpresaAtual}});
    // Event code 110110, the CT-e's 44 digits and the sequence in two digits: 52 characters,
    // ending in 01 for the first letter.
    EXPECT_EQ(evento, "110110" + chaveCte + "01");
    QFile log(companheiro.pasta.filePath("CTe.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The log holds one JSON array of arguments per call, the earlier Gerar_XML among them, so the
    // last line is the letter's. Trimming first keeps the closing line break from making an empty
    // last part.
    EXPECT_EQ(QJsonDocument::fromJson(log.readAll().trimmed().split('\n').last()).array().toVariantList(),
              (QVariantList{"Enviar_XML_CC", QString::number(EmpresaAtual), "1", "31", "1"}));

    // The companion's files of the CT-e and of its letter, where it files them;
    // the export of December takes both, the letter among the CT-e letters.
    testearquivos::escrever(ObterPastaXmlCTe() + arquivoCte, "cte 31");
    testearquivos::escrever(ObterPastaXmlCTe() + evento + "-procEventoCTe.xml", "cce cte 31");
    OpcoesExportacaoXml o;
    // Both dates are in the period: the CT-e was issued on the 14th, and the letter bears the
    // fixed clock's day.
    o.inicial = QDate(2026, 12, 1);
    o.final_ = QDate(2026, 12, 31);
    o.tipo = TipoExportacaoXml::CTe;
    o.pastaDestino = destino.path();
    const ResultadoExportacaoXml r = ExportarArquivosXml(banco, o);
    ASSERT_EQ(r.situacao, ResultadoExportacaoXml::Situacao::Gerado) << r.erro.toStdString();
    EXPECT_EQ(r.selecionados, 2);
    EXPECT_EQ(r.ausentes, 0);
    // The content is compared as well as the name, which shows that the letter's file was copied
    // there and not the CT-e's.
    QFile exportada(r.pastaPeriodo + "/CTe-CC/" + evento + "-procEventoCTe.xml");
    ASSERT_TRUE(exportada.open(QIODevice::ReadOnly)) << exportada.fileName().toStdString();
    EXPECT_EQ(exportada.readAll(), "cce cte 31");
}

// A single engine value makes this one test, its name ending in what engineName gives for it.
INSTANTIATE_TEST_SUITE_P(Servidor, TransportePontaAPonta, ::testing::Values(testsupport::Engine::Server),
                         testsupport::engineName);
