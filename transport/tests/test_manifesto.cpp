// The cargo manifest entry: carrier and vehicles of their kinds, authorised
// CT-e listed by their keys (with separators) with their value, weight and
// city, a wrong model and a repeated key refused, the totals kept over the
// listed rows, the full save's list checks and the hand-over to the MDF-e
// companion; the field catalogue numbered, looked up both ways and kept
// while letters name its entries.
#include "transport/cadastros_transporte.h"
#include "transport/regras_cte.h"
#include "transport/regras_mdfe.h"
#include "transport/ucad_campos_carta_correcao_cte.h"
#include "transport/umov_manifesto_documento_fiscal.h"

#include "frames/grade_detalhe.h"
#include "invoice/chave_acesso_nfe.h"
#include "services/programas_companheiros.h"
#include "services/relogio.h"
#include "tests/support/companheiro_teste.h"
#include "tests/support/grade_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTest>
#include <QThread>

using telasteste::entrar;
using telasteste::mostrar;
using telasteste::tecla;
using testsupport::ScriptedDialogs;

namespace {

const QDate HojeMdfe(2026, 12, 14);

QString chaveDocumento(const char* modelo, int serie, int numero)
{
    DadosChaveAcessoNfe k;
    k.codigoUf = 42;
    k.emissao = QDate(2026, 12, 10);
    k.cnpj = QStringLiteral("12.345.678/0001-95");
    k.modelo = QString::fromLatin1(modelo);
    k.serie = serie;
    k.numero = numero;
    k.codigoNumerico = 87654321;
    return ChaveAcessoNfe(k);
}

QString comPontos(const QString& digitos)
{
    QString t;
    for (int i = 0; i < digitos.size(); ++i)
        t += (i > 0 && i % 4 == 0 ? QStringLiteral(".") : QString()) + digitos.at(i);
    return t;
}

} // namespace

class Manifesto : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        UsuarioAdministrador = true;
        DefinirRelogioEstacao([] { return QDateTime(HojeMdfe, QTime(10, 15)); });
        RegistrarTelasTransport();
        concederAcesso({"frmmov_manifesto_documento_fiscal", "frmcad_campos_carta_correcao_cte"});
        const QVariantMap e{{"E", EmpresaAtual}};
        executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO, ESTADO, CNPJ, CIDADE, CODIGO_CIDADE, SERIE_MDFE) VALUES "
                 "(:E, 'TRANSPORTES TESTE', 'SC', '12.345.678/0001-95', 'JOINVILLE', 4209102, 1)",
                 e);
        executar("INSERT INTO TRANSPORTADORA (EMPRESA, CADASTRO, NOME) VALUES (:E, 5, 'FROTA PROPRIA')", e);
        executar("INSERT INTO IT_TRANSPORTADORA_VEICULO (EMPRESA, CADASTRO, CODIGO_INTERNO, TIPO, PLACA) VALUES "
                 "(:E, 5, 1, 'Tração', 'ABC1D23')",
                 e);
        executar("INSERT INTO IT_TRANSPORTADORA_VEICULO (EMPRESA, CADASTRO, CODIGO_INTERNO, TIPO, PLACA) VALUES "
                 "(:E, 5, 2, 'Reboque', 'REB0001')",
                 e);
        executar("INSERT INTO IT_TRANSPORTADORA_MOTORISTA (EMPRESA, CADASTRO, SEQ, NOME, CNPJ_CPF) VALUES "
                 "(:E, 5, 1, 'JOAO CONDUTOR', '111.444.777-35')",
                 e);
        // Two authorised CT-e: one weighed in tons, one counted in units.
        gravarCte(7, chaveDocumento("57", 1, 7), 1500, 2.5, "TON", "CIOT-7");
        gravarCte(8, chaveDocumento("57", 1, 8), 200, 40, "UN", "CIOT-8");
    }
    void TearDown() override
    {
        PastaProgramasCompanheiros.clear();
        DefinirRelogioEstacao(nullptr);
        TesteComModulo::TearDown();
    }
    void gravarCte(int numero, const QString& chave, double total, double quantidade, const char* unidade,
                   const char* ciot)
    {
        executar("INSERT INTO CONHECIMENTO_TRANSPORTE (EMPRESA, SERIE, NUMERO, STATUS, IDENTIFICACAO_ARQUIVO_XML_CTE, "
                 "TOTAL_NOTA_FISCAL, QUANTIDADE_NOTA_FISCAL, UNIDADE_NOTA_FISCAL, FRETE_PESO, CIDADE_DESTINATARIO, "
                 "NOME_CIDADE_DESTINATARIO, NUMERO_CIOT) VALUES (:E, 1, :N, 'CTE Autorizada', :K, :T, :Q, :U, 999, "
                 "4106902, 'CURITIBA', :C)",
                 {{"E", EmpresaAtual},
                  {"N", numero},
                  {"K", chave + QStringLiteral("-cte.xml")},
                  {"T", total},
                  {"Q", quantidade},
                  {"U", QString::fromLatin1(unidade)},
                  {"C", QString::fromLatin1(ciot)}});
    }
    QString manifesto(const char* coluna)
    {
        return ler(QStringLiteral("SELECT %1 FROM MANIFESTO_DOC_ELETRONICO WHERE EMPRESA = :E AND SERIE = 1 AND "
                                  "NUMERO = 1")
                       .arg(QString::fromLatin1(coluna)),
                   {{"E", EmpresaAtual}});
    }
    // Manifest 1 of series 1 in that status, its header complete, listing
    // the CT-e 7 unloaded in Curitiba.
    void manifestoComDocumento(const QString& status)
    {
        executar("DELETE FROM IT_MANIFESTO_DOCUMENTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        executar("DELETE FROM MANIFESTO_DOC_ELETRONICO WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        executar("INSERT INTO MANIFESTO_DOC_ELETRONICO (EMPRESA, SERIE, NUMERO, STATUS, EMISSAO, UNIDADE_MEDIDA_CARGA, "
                 "TRANSPORTADORA, VEICULO_TRACAO, PESO_TOTAL_MERCADORIA, VALOR_TOTAL_MERCADORIA, "
                 "UF_FINAL_DESCARREGAMENTO) VALUES (:E, 1, 1, :S, :D, 'KG', 5, 1, 2500, 1500, 'PR')",
                 {{"E", EmpresaAtual}, {"S", status}, {"D", QDateTime(HojeMdfe, QTime())}});
        executar("INSERT INTO IT_MANIFESTO_DOCUMENTO (EMPRESA, SERIE, NUMERO, SEQ, IDENTIFICACAO_ARQUIVO_XML, SERIE_CTE, "
                 "NUMERO_CTE, CIDADE_DESCARREGAMENTO) VALUES (:E, 1, 1, 1, :K, 1, 7, 4106902)",
                 {{"E", EmpresaAtual}, {"K", ChaveAcessoDacte(chaveDocumento("57", 1, 7))}});
    }
    // The manifest typed into the number of a screen just shown.
    static void abrirManifesto(Tfrmmov_manifesto_documento_fiscal& tela, const QString& status)
    {
        mostrar(tela);
        entrar(tela.edtnumero, "1");
        ASSERT_EQ(tela.edtstatus->text(), status);
    }
    QStringList documentos()
    {
        QStringList r;
        db::Transaction tr(banco);
        db::Query q(tr, "SELECT IDENTIFICACAO_ARQUIVO_XML, SERIE_CTE, NUMERO_CTE, CIDADE_DESCARREGAMENTO, "
                        "NOME_CIDADE_DESCARREGAMENTO FROM IT_MANIFESTO_DOCUMENTO WHERE EMPRESA = :E ORDER BY SEQ");
        q.setInt("E", EmpresaAtual);
        q.open();
        for (; !q.eof(); q.next())
            r << QStringLiteral("%1|%2|%3|%4|%5")
                     .arg(q.field(0).asString().trimmed(), q.field(1).asString(), q.field(2).asString(),
                          q.field(3).asString(), q.field(4).asString().trimmed());
        return r;
    }
    // A key typed into the empty row of the document grid and stored.
    void digitarChave(Tfrmmov_manifesto_documento_fiscal& tela, const QString& texto)
    {
        GradeDetalhe* g = tela.dbdocumentos;
        g->novaLinha();
        g->setCurrentIndex(g->modelo->index(g->modelo->rowCount() - 1, 0));
        // The first key opens the cell's editor, which takes the others.
        for (const QChar c : texto)
            QTest::keyClicks(tela.focusWidget(), QString(c));
        tecla(tela.focusWidget(), Qt::Key_Tab);
        g->gravarPendente();
        QApplication::processEvents();
    }
};

TEST_P(Manifesto, CteListadosPorChaveTotaisECompanheiro)
{
    const bool servidor = engine() == testsupport::Engine::Server;
    std::unique_ptr<CompanheiroTeste> companheiro;
    QTemporaryDir vazia;
    if (servidor) {
        companheiro = std::make_unique<CompanheiroTeste>(QStringLiteral(COMPANHEIRO_DOCUMENTOS), engine(),
                                                         QStringLiteral("MDFe"));
        PastaProgramasCompanheiros = companheiro->pasta.path();
    } else {
        PastaProgramasCompanheiros = vazia.path();
    }
    ScriptedDialogs d;
    Tfrmmov_manifesto_documento_fiscal tela;
    mostrar(tela);
    EXPECT_EQ(tela.edtnumero->text().trimmed(), "1");
    EXPECT_EQ(tela.edtstatus->text(), mdfe::Pendente);

    // A trailer typed into the traction field is refused and cleared.
    entrar(tela.edttransportadora->codeEdit(), "5");
    d.answerOk();
    entrar(tela.edtveiculo_tracao, "2");
    EXPECT_EQ(d.lastText(), "O Veículo Selecionado é do Tipo Reboque. Verifique...");
    EXPECT_TRUE(tela.edtveiculo_tracao->text().trimmed().isEmpty());
    entrar(tela.edtveiculo_tracao, "1");
    EXPECT_EQ(tela.edtnome_veiculo_tracao->text(), "TRAÇÃO - ABC1D23");
    tela.cbunidade_medida_carga->setFocus();
    QTest::keyClicks(tela.cbunidade_medida_carga, "KG");
    tela.cbuf_final_descarregamento->setFocus();
    QTest::keyClicks(tela.cbuf_final_descarregamento, "PR");

    // Entering the documents stores the header first.
    FocarNaPagina(tela.dbdocumentos);
    QApplication::processEvents();
    ASSERT_EQ(manifesto("STATUS"), mdfe::Pendente);

    // A CT-e key typed among dots: eleven groups of four, its series, number
    // and the consignee's city; its cargo in tons weighs 2500 kg, never its freight.
    const QString k7 = chaveDocumento("57", 1, 7), k8 = chaveDocumento("57", 1, 8);
    digitarChave(tela, comPontos(k7));
    ASSERT_EQ(documentos(), QStringList{ChaveAcessoDacte(k7) + "|1|7|4106902|CURITIBA"});
    EXPECT_DOUBLE_EQ(manifesto("VALOR_TOTAL_MERCADORIA").toDouble(), 1500);
    EXPECT_DOUBLE_EQ(manifesto("PESO_TOTAL_MERCADORIA").toDouble(), 2500);
    EXPECT_EQ(tela.edtvalor_total_mercadoria->text(), "1.500,00");

    // An NF-e in a CT-e manifest, and the same CT-e again, are refused.
    d.answerOk();
    digitarChave(tela, chaveDocumento("55", 1, 3));
    EXPECT_EQ(d.lastText(), "Não é possível informar NFe em um Manifesto que já contenha um CTe. Verifique...");
    d.answerOk();
    digitarChave(tela, k7);
    EXPECT_EQ(d.lastText(), "Documento já informado neste Manifesto. Verifique...");
    EXPECT_EQ(documentos().size(), 1);

    // A CT-e counted in units adds its value and, with a warning, no weight;
    // taken off again, its value goes with it.
    d.answerOk();
    digitarChave(tela, k8);
    EXPECT_TRUE(d.lastText().contains("não está em KG ou TON")) << d.lastText().toStdString();
    EXPECT_EQ(documentos().size(), 2);
    EXPECT_DOUBLE_EQ(manifesto("VALOR_TOTAL_MERCADORIA").toDouble(), 1700);
    EXPECT_DOUBLE_EQ(manifesto("PESO_TOTAL_MERCADORIA").toDouble(), 2500);
    tela.dbdocumentos->cancelar();
    tela.dbdocumentos->setCurrentIndex(tela.dbdocumentos->modelo->index(1, 0));
    d.answer(ui::Button::Yes);
    tela.dbdocumentos->excluirLinha();
    EXPECT_EQ(documentos().size(), 1);
    EXPECT_DOUBLE_EQ(manifesto("VALOR_TOTAL_MERCADORIA").toDouble(), 1500);

    // The weight the documents cannot give is typed; a document listed
    // afterwards adds to what the fields hold, and the save stores them.
    tela.dbdocumentos->cancelar();
    entrar(tela.edtpeso_total_mercadoria, "3100,5");
    FocarNaPagina(tela.dbdocumentos);
    QApplication::processEvents();
    d.answerOk();
    digitarChave(tela, k8);
    EXPECT_EQ(tela.edtvalor_total_mercadoria->text(), "1.700,00");
    EXPECT_EQ(tela.edtpeso_total_mercadoria->text(), "3100,5000");

    // The remarks are kept in upper case.
    auto* memo = tela.findChild<ui::DataMemo*>("meobservacao");
    ASSERT_TRUE(memo);
    FocarNaPagina(memo);
    QTest::keyClicks(memo, "carga fragil");

    // The full save wants drivers, then goes on without the CIOT question:
    // the listed CT-e carries one.
    tela.dbdocumentos->cancelar();
    d.answerOk();
    tela.runAction("gravar", ui::Trigger::Key);
    EXPECT_EQ(d.lastText(), "Condutores do Manifesto não Informado ou Inválido. Verifique...");
    EXPECT_EQ(tela.pc->currentWidget()->objectName(), "tscondutor");
    // The drivers' grid takes the focus once the refused save has ended.
    QApplication::processEvents();
    EXPECT_EQ(tela.focusWidget(), tela.dbcondutor);
    executar("INSERT INTO IT_MANIFESTO_CONDUTOR (EMPRESA, SERIE, NUMERO, SEQ, CONDUTOR) VALUES (:E, 1, 1, 1, 1)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_MANIFESTO_CID_CARREGA (EMPRESA, SERIE, NUMERO, SEQ, CIDADE) VALUES (:E, 1, 1, 1, 4209102)",
             {{"E", EmpresaAtual}});
    d.clear();
    d.answer(ui::Button::Yes);
    if (!servidor)
        d.answerOk();
    tela.runAction("gravar", ui::Trigger::Key);
    ASSERT_GE(d.shown().size(), 1u);
    EXPECT_EQ(d.shown()[0].text, "Desejas Gerar o Arquivo XML do Manifesto Eletrônico ?");
    if (!servidor)
        EXPECT_EQ(d.lastText(), QStringLiteral("O Sistema não Conseguiu Localizar o Aplicativo MDFe.exe\n"
                                 "O programa não faz parte do sistema: instale-o na pasta \"")
                  + QDir::toNativeSeparators(vazia.path() + QStringLiteral("/"))
                  + QStringLiteral("\" com o nome \"MDFe\"."));
    // The manifest stays saved; the next one starts.
    EXPECT_EQ(tela.edtnumero->text().trimmed(), "2");
    EXPECT_EQ(manifesto("UNIDADE_MEDIDA_CARGA"), "KG");
    EXPECT_DOUBLE_EQ(manifesto("PESO_TOTAL_MERCADORIA").toDouble(), 3100.5);
    EXPECT_DOUBLE_EQ(manifesto("VALOR_TOTAL_MERCADORIA").toDouble(), 1700);
    EXPECT_EQ(manifesto("OBSERVACAO"), "CARGA FRAGIL");
    EXPECT_EQ(manifesto("OBSERVACAO"), "CARGA FRAGIL");
    EXPECT_EQ(manifesto("VEICULO_TRACAO"), "1");
    tela.close();

    if (servidor) {
        QElapsedTimer relogio;
        relogio.start();
        while (manifesto("STATUS") != mdfe::Gerado && relogio.elapsed() < 30000)
            QThread::msleep(50);
        EXPECT_EQ(manifesto("STATUS"), mdfe::Gerado);
        EXPECT_TRUE(manifesto("IDENTIFICACAO_ARQUIVO_XML").endsWith("-mdfe.xml"));
        EXPECT_EQ(manifesto("IDENTIFICACAO_ARQUIVO_XML").mid(20, 2), "58");
        QFile log(companheiro->pasta.filePath("MDFe.log"));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QJsonArray args = QJsonDocument::fromJson(log.readAll().split('\n').first()).array();
        EXPECT_EQ(args.toVariantList(), (QVariantList{"Gerar_XML", QString::number(EmpresaAtual), "1", "1", "0"}));
    }
}

// Whatever order documents are listed, replaced and taken off in, the
// header's totals are what was typed by hand plus the rows listed.
TEST_P(Manifesto, TotaisSeguemOsDocumentosListados)
{
    executar("INSERT INTO MANIFESTO_DOC_ELETRONICO (EMPRESA, SERIE, NUMERO, STATUS, UNIDADE_MEDIDA_CARGA, "
             "VALOR_TOTAL_MERCADORIA, PESO_TOTAL_MERCADORIA) VALUES (:E, 1, 1, 'MDFE Pendente', 'TON', 35.5, 0.75)",
             {{"E", EmpresaAtual}});
    QList<double> valores;
    for (int n = 20; n < 30; ++n) {
        const double total = 100.0 + n * 10.25;
        gravarCte(n, chaveDocumento("57", 1, n), total, n, "KG", "");
    }
    QRandomGenerator aleatorio(42);
    db::Transaction tr(banco);
    QMap<int, int> listados; // SEQ -> CT-e number
    int seq = 0;
    for (int passo = 0; passo < 40; ++passo) {
        const int acao = aleatorio.bounded(3);
        const int n = 20 + aleatorio.bounded(10);
        if (acao == 0 || listados.isEmpty()) {
            if (std::find(listados.begin(), listados.end(), n) != listados.end())
                continue;
            const mdfe::ChaveManifesto c = mdfe::ExaminarChaveManifesto(chaveDocumento("57", 1, n), mdfe::DocumentoCte);
            const mdfe::ValoresDocumento v =
                mdfe::ValoresDocumentoManifesto(ProcurarDocumentoManifesto(tr, EmpresaAtual, c), false, 0, {});
            db::Query q(tr, "INSERT INTO IT_MANIFESTO_DOCUMENTO (EMPRESA, SERIE, NUMERO, SEQ, IDENTIFICACAO_ARQUIVO_XML, "
                            "VALOR_DOCUMENTO, PESO_DOCUMENTO) VALUES (:E, 1, 1, :S, :K, :V, :P)");
            q.setInt("E", EmpresaAtual);
            q.setInt("S", ++seq);
            q.setString("K", c.formatada);
            q.setDouble("V", v.valor);
            q.setDouble("P", v.pesoKg);
            q.execute();
            listados.insert(seq, n);
            AcrescentarTotaisManifesto(tr, EmpresaAtual, 1, 1, v.valor, v.pesoKg);
        } else {
            const int alvo = listados.keys().at(aleatorio.bounded(listados.size()));
            db::Query q(tr, "DELETE FROM IT_MANIFESTO_DOCUMENTO WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = 1 AND "
                            "SEQ = :S");
            q.setInt("E", EmpresaAtual);
            q.setInt("S", alvo);
            q.execute();
            const int tirado = listados.take(alvo);
            AcrescentarTotaisManifesto(tr, EmpresaAtual, 1, 1, -(100.0 + tirado * 10.25), -tirado);
        }
        double valor = 35.5, pesoKg = 750;
        for (const int l : listados) {
            valor += 100.0 + l * 10.25;
            pesoKg += l;
        }
        db::Query t(tr, "SELECT VALOR_TOTAL_MERCADORIA, PESO_TOTAL_MERCADORIA FROM MANIFESTO_DOC_ELETRONICO WHERE "
                        "EMPRESA = :E AND SERIE = 1 AND NUMERO = 1");
        t.setInt("E", EmpresaAtual);
        t.open();
        ASSERT_NEAR(t.field(0).asDouble(), valor, 0.005) << passo;
        ASSERT_NEAR(t.field(1).asDouble(), pesoKg / 1000, 0.00005) << passo;
    }
    tr.rollback();
}

// A manifest that may no longer change ("MDFE Autorizado"): a double click
// on a document's cell is an entering of the grid, which the header refuses
// with its message, the focus going to the number; no editor opens on the
// document, and nothing of it changes.
TEST_P(Manifesto, DocumentosDeManifestoAutorizadoNaoMudamPelaGrade)
{
    manifestoComDocumento(mdfe::Autorizado);
    const QStringList antes = documentos();
    ScriptedDialogs d;
    Tfrmmov_manifesto_documento_fiscal tela;
    ASSERT_NO_FATAL_FAILURE(abrirManifesto(tela, mdfe::Autorizado));
    GradeDetalhe* g = tela.dbdocumentos;
    for (int i = 0; i < tela.pc->count(); ++i) // the documents' page shown, the focus left where it is
        if (tela.pc->widget(i)->isAncestorOf(g))
            tela.pc->setCurrentIndex(i);
    QApplication::processEvents();
    ASSERT_TRUE(g->isVisible());
    // The click and the double click's press: each an entering refused.
    d.answerOk().answerOk();
    EXPECT_EQ(telasteste::abrirCelula(g, g->modelo->index(0, 0)), nullptr);
    EXPECT_EQ(d.lastText(), mdfe::MensagemStatusManifesto(mdfe::Autorizado, false));
    EXPECT_EQ(QApplication::focusWidget(), tela.edtnumero);
    EXPECT_EQ(documentos(), antes);
    EXPECT_EQ(manifesto("STATUS"), mdfe::Autorizado);
}

// A manifest another station authorised while its documents are being typed
// here: the document changed or deleted after that is refused with the
// header's own message, and nothing of it is stored.
TEST_P(Manifesto, DocumentoDeManifestoAutorizadoNoMeioDaDigitacaoERecusado)
{
    for (const bool excluir : {false, true}) {
        SCOPED_TRACE(excluir ? "delete" : "typed");
        manifestoComDocumento(mdfe::Pendente);
        const QStringList antes = documentos();
        ScriptedDialogs d;
        Tfrmmov_manifesto_documento_fiscal tela;
        ASSERT_NO_FATAL_FAILURE(abrirManifesto(tela, mdfe::Pendente));
        GradeDetalhe* g = tela.dbdocumentos;
        FocarNaPagina(g);
        QApplication::processEvents();
        executar("UPDATE MANIFESTO_DOC_ELETRONICO SET STATUS = 'MDFE Autorizado' WHERE EMPRESA = :E",
                 {{"E", EmpresaAtual}});
        gradeteste::mudarPrimeiraLinha(g, d, excluir, "CIDADE_DESCARREGAMENTO", QStringLiteral("4209102"),
                                       tela.edttransportadora->codeEdit());
        EXPECT_EQ(d.lastText(), mdfe::MensagemStatusManifesto(mdfe::Autorizado, false));
        EXPECT_EQ(documentos(), antes);
        EXPECT_EQ(tela.edtstatus->text(), mdfe::Autorizado);
        tela.close();
    }
}

// The CIOT's responsible CNPJ refused on leaving for a click on "Gravar"
// stops the click: the message once, the focus kept in the field and the
// manifest not stored with it.
TEST_P(Manifesto, ResponsavelCiotRecusadoParaOCliqueEmGravar)
{
    manifestoComDocumento(mdfe::Pendente);
    executar("INSERT INTO IT_MANIFESTO_CONDUTOR (EMPRESA, SERIE, NUMERO, SEQ, CONDUTOR) VALUES (:E, 1, 1, 1, 1)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_MANIFESTO_CID_CARREGA (EMPRESA, SERIE, NUMERO, SEQ, CIDADE) VALUES (:E, 1, 1, 1, 4209102)",
             {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    Tfrmmov_manifesto_documento_fiscal tela;
    ASSERT_NO_FATAL_FAILURE(abrirManifesto(tela, mdfe::Pendente));
    const QString antes = manifesto("CNPJ_RESPONSAVEL_EMISSAO_CIOT");
    FocarNaPagina(tela.edtcnpj_cpf_responsavel_ciot);
    QApplication::processEvents();
    d.answerOk();
    telasteste::digitarESair(tela.edtcnpj_cpf_responsavel_ciot, "11222333000182", telasteste::Saida::Clique,
                             tela.btnGravar);
    QTest::qWait(1);
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_EQ(d.lastText(), "C.N.P.J.  inválido.  Verifique...");
    EXPECT_EQ(tela.focusWidget(), tela.edtcnpj_cpf_responsavel_ciot);
    EXPECT_EQ(manifesto("CNPJ_RESPONSAVEL_EMISSAO_CIOT"), antes);
    EXPECT_EQ(manifesto("STATUS"), mdfe::Pendente);
    tela.close();
}

TEST_P(Manifesto, CatalogoDeCamposNumeradoEProtegido)
{
    ScriptedDialogs d;
    {
        // An empty catalogue proposes 1.
        Tfrmcad_campos_carta_correcao_cte tela;
        mostrar(tela);
        EXPECT_EQ(tela.edtCadastro->text().trimmed(), "1");
        entrar(tela.edtdescricao, "valor da prestacao");
        entrar(tela.edtgrupo, "vprest");
        entrar(tela.edtnome, "vtprest");
        tela.runAction("gravar", ui::Trigger::Key);
        EXPECT_EQ(ler("SELECT DESCRICAO || '|' || GRUPO_CAMPO || '|' || TIPO_CAMPO FROM CAMPOS_CARTA_CORRECAO_CTE "
                      "WHERE NUMERO = 1"),
                  "VALOR DA PRESTACAO|VPREST|Varchar");
        EXPECT_EQ(tela.edtCadastro->text().trimmed(), "2");
        // An entry a letter names stays.
        executar("INSERT INTO IT_CARTA_CORRECAO_CTE (EMPRESA, SERIE, NUMERO, SEQ, ITEM, CAMPO_CORRECAO, "
                 "VALOR_CORRECAO) VALUES (:E, 1, 7, 1, 1, 1, 'X')",
                 {{"E", EmpresaAtual}});
        entrar(tela.edtCadastro, "1");
        d.answerOk();
        tela.runAction("excluir", ui::Trigger::Key);
        EXPECT_EQ(d.lastText(), "Campo utilizado em Cartas de Correção. Impossível Excluir o Registro.");
        EXPECT_EQ(ler("SELECT COUNT(*) FROM CAMPOS_CARTA_CORRECAO_CTE"), "1");
        tela.close();
    }
    // Paging both ways over a numbered catalogue; "*" with an apostrophe is a bound LIKE.
    for (int n = 2; n <= 150; ++n)
        executar("INSERT INTO CAMPOS_CARTA_CORRECAO_CTE (NUMERO, DESCRICAO) VALUES (:N, :D)",
                 {{"N", n}, {"D", QStringLiteral("CAMPO %1").arg(n, 3, 10, QLatin1Char('0'))}});
    executar("INSERT INTO CAMPOS_CARTA_CORRECAO_CTE (NUMERO, DESCRICAO) VALUES (151, 'D''AGUA')");
    JanelaConsulta janela(banco, Tfrmcons_campos_carta_correcao_cte::declaracao());
    janela.definirOrdem(-1);
    janela.listar(QStringLiteral("100"));
    EXPECT_EQ(janela.codigo(0), 100);
    ASSERT_TRUE(janela.subir());
    EXPECT_LT(janela.codigo(0), 100);
    EXPECT_EQ(janela.codigo(janela.rowCount() - 1), 99);
    janela.setCurrentRow(janela.rowCount() - 1);
    ASSERT_TRUE(janela.descer());
    EXPECT_EQ(janela.codigo(0), 99);
    EXPECT_EQ(janela.codigo(1), 100);
    janela.definirOrdem(0);
    janela.listar(QStringLiteral("*D'A"));
    ASSERT_EQ(janela.rowCount(), 1);
    EXPECT_EQ(janela.codigo(0), 151);
}

KELMARIS_ON_BOTH_ENGINES(Manifesto);

// The CT-e stand-in sends a pending correction letter: authorised under the
// text the XML export reads, with its file name, protocol and batch; a
// letter no longer pending is left alone; printing is only recorded.
class CartaCompanheiro : public Manifesto {};

TEST_P(CartaCompanheiro, CartaPendenteEnviadaEAutorizada)
{
    CompanheiroTeste companheiro(QStringLiteral(COMPANHEIRO_DOCUMENTOS), engine(), QStringLiteral("CTe"));
    executar("INSERT INTO CARTA_CORRECAO_CTE (EMPRESA, SERIE, NUMERO, SEQ, EMISSAO, STATUS) VALUES (:E, 1, 7, 1, "
             "'2026-12-14 10:00:00', 'Pendente')",
             {{"E", EmpresaAtual}});
    const auto iniciar = [&](const char* comando) {
        QProcess p;
        p.setProgram(companheiro.pasta.filePath("CTe"));
        p.setArguments({QString::fromLatin1(comando), QString::number(EmpresaAtual), "1", "7", "1"});
        p.start();
        EXPECT_TRUE(p.waitForFinished(30000));
        return p.exitCode();
    };
    ASSERT_EQ(iniciar("Enviar_XML_CC"), 0);
    const QString carta = "SELECT %1 FROM CARTA_CORRECAO_CTE WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = 7 AND SEQ = 1";
    EXPECT_EQ(ler(carta.arg("STATUS"), {{"E", EmpresaAtual}}), cce::Autorizada);
    EXPECT_EQ(ler(carta.arg("IDENTIFICACAO_XML"), {{"E", EmpresaAtual}}),
              "110110" + chaveDocumento("57", 1, 7) + "01");
    EXPECT_EQ(ler(carta.arg("LOTE_CCE"), {{"E", EmpresaAtual}}), "1");
    EXPECT_EQ(ler(carta.arg("CHAR_LENGTH(PROTOCOLO_ENVIO_CCE)"), {{"E", EmpresaAtual}}), "15");
    EXPECT_EQ(iniciar("Enviar_XML_CC"), 4);
    EXPECT_EQ(iniciar("Imprimir_XML_CC"), 0);
    QFile log(companheiro.pasta.filePath("CTe.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> linhas = log.readAll().trimmed().split('\n');
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_EQ(QJsonDocument::fromJson(linhas.last()).array().toVariantList(),
              (QVariantList{"Imprimir_XML_CC", QString::number(EmpresaAtual), "1", "7", "1"}));
}

INSTANTIATE_TEST_SUITE_P(Servidor, CartaCompanheiro, ::testing::Values(testsupport::Engine::Server),
                         testsupport::engineName);
