// The transport bill entry: a sales invoice imported into a new bill, saved
// and handed to the companion, the payer's titles offered, the DACTE laid
// out with its key's bars read back; the save guarded against the companion
// writing between the screen's read and its save; what each status allows.
#include "transport/cadastros_transporte.h"
#include "transport/dacte.h"
#include "transport/regras_cte.h"
#include "transport/umov_conhecimento_transporte.h"

#include "frames/grade_detalhe.h"
#include "invoice/chave_acesso_nfe.h"
#include "receivables/regras_condicao_pagamento.h"
#include "services/mensagem_programas.h"
#include "services/parsis.h"
#include "services/programas_companheiros.h"
#include "services/relogio.h"
#include "taxes/icms.h"
#include "frames/formularios.h"
#include "tests/support/companheiro_teste.h"
#include "tests/support/consulta_roteirizada.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"
#include "tests/support/titulos_receber_teste.h"

#include <QApplication>
#include <QDir>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QProcess>
#include <QRadioButton>
#include <QTest>
#include <QThread>

using telasteste::entrar;
using telasteste::mostrar;
using telasteste::tecla;
using testsupport::ScriptedDialogs;

namespace {

const QDate HojeCte(2026, 12, 14);
// The sales invoice the bill carries: an authorised NF-e of the company.
QString chaveNotaCte()
{
    DadosChaveAcessoNfe k;
    k.codigoUf = 42;
    k.emissao = QDate(2026, 12, 13);
    k.cnpj = QStringLiteral("12.345.678/0001-95");
    k.modelo = QStringLiteral("55");
    k.serie = 1;
    k.numero = 77;
    k.codigoNumerico = 12345678;
    return ChaveAcessoNfe(k);
}
const QString ChaveNotaCte = chaveNotaCte();

class ConhecimentoTransporte : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        UsuarioAdministrador = true;
        DefinirRelogioEstacao([] { return QDateTime(HojeCte, QTime(9, 30)); });
        RegistrarTelasTransport();
        concederAcesso({"frmmov_conhecimento_transporte"});
        const QVariantMap e{{"E", EmpresaAtual}};
        executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO, ESTADO, CNPJ, CIDADE, SERIE_CONHECIMENTO_TRANSPORTE, "
                 "REMETENTE_PADRAO_CTE, PRODUTO_PADRAO_CTE, NOTA_SERIE, NATUREZA_OPERACAO_CT_INTERNA, "
                 "NATUREZA_OPERACAO_CT_EXTERNA, EMPRESA_IMPORTACAO_CTE, GERA_RECEBER_CTE, "
                 "REGISTRO_TRANSPORTE_RODOVIARIO) VALUES (:E, 'TRANSPORTES TESTE', 'SC', '12.345.678/0001-95', "
                 "'JOINVILLE', 1, 10, 'MADEIRA SERRADA', 1, '5353', '6353', :E, '2', '12345678')",
                 e);
        executar("UPDATE OR INSERT INTO ALIQUOTA_ESTADO (EMPRESA, ESTADO, NOME, ICMS_ORIGEM_ESTADO, ICMS_DESTINO_ESTADO, "
                 "ICMS_ORIGEM_ESTADO_CONS_FINAL) VALUES (:E, 'SC', 'SANTA CATARINA', 17, 12, 17)",
                 e);
        executar("UPDATE OR INSERT INTO ALIQUOTA_ESTADO (EMPRESA, ESTADO, NOME, ICMS_ORIGEM_ESTADO, ICMS_DESTINO_ESTADO, "
                 "ICMS_ORIGEM_ESTADO_CONS_FINAL) VALUES (:E, 'PR', 'PARANA', 19, 12, 19)",
                 e);
        executar("UPDATE OR INSERT INTO TRIBUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, '000', 'TRIBUTADA INTEGRALMENTE')", e);
        for (const char* n : {"5353", "6353"})
            executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, DESCRICAO_NOTA_FISCAL, TRIBUTO, "
                     "INCIDE_ICMS, GERA_PARTILHA_ICMS, DEVOLUCAO) VALUES (:E, :N, 'PRESTACAO DE SERVICO DE TRANSPORTE', "
                     "'PREST. SERV. TRANSPORTE', '000', '2', '2', '1')",
                     {{"E", EmpresaAtual}, {"N", QString::fromLatin1(n)}});
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ENDERECO, NUMERO_ENDERECO, BAIRRO, CEP, CODIGO_CIDADE, "
                 "CIDADE, ESTADO, CNPJ_CPF, IE_RG, TIPO_IE) VALUES (:E, 10, 'SERRARIA REMETENTE', 'RUA A', '10', "
                 "'CENTRO', '89200-000', 4209102, 'JOINVILLE', 'SC', '11.222.333/0001-81', '250000001', 'CONTRIBUINTE')",
                 e);
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ENDERECO, NUMERO_ENDERECO, BAIRRO, CEP, CODIGO_CIDADE, "
                 "CIDADE, ESTADO, CNPJ_CPF, IE_RG, TIPO_IE, LOCAL_ENTREGA) VALUES (:E, 20, 'MOVEIS DESTINO', 'AV B', "
                 "'200', 'BOQUEIRAO', '80000-000', 4106902, 'CURITIBA', 'PR', '44.555.666/0001-81', '1010101010', "
                 "'CONTRIBUINTE', 'DEPOSITO')",
                 e);
        // The invoice's copy of its customer's registration is empty: the
        // consignee is its customer all the same.
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, EMISSAO, CLIENTE, ESTADO_CLIENTE, CNPJ_CPF_CLIENTE, "
                 "QUANTIDADE, TOTAL, IDENTIFICACAO_XML) VALUES (:E, 1, 77, 'NFE Autorizada', '2026-12-13', 20, 'PR', "
                 "'', 12.3456, 1500.555, :K)",
                 {{"E", EmpresaAtual}, {"K", ChaveNotaCte}});
    }
    void TearDown() override
    {
        PastaProgramasCompanheiros.clear();
        DefinirRelogioEstacao(nullptr);
        TesteComModulo::TearDown();
    }
    QString cte(int numero, const char* coluna)
    {
        return ler(QStringLiteral("SELECT %1 FROM CONHECIMENTO_TRANSPORTE WHERE EMPRESA = :E AND SERIE = 1 AND "
                                  "NUMERO = :N")
                       .arg(QString::fromLatin1(coluna)),
                   {{"E", EmpresaAtual}, {"N", numero}});
    }
    // Waits for the companion started by the screen to write its answer.
    QString esperarStatus(int numero, const QString& esperado)
    {
        QElapsedTimer relogio;
        relogio.start();
        QString status;
        while (relogio.elapsed() < 30000) {
            status = cte(numero, "STATUS");
            if (status == esperado)
                break;
            QThread::msleep(50);
        }
        return status;
    }
    // A stored bill of series 1 in the given status.
    void gravarCte(int numero, const QString& status, const QString& tomador = QStringLiteral("Destinatário"),
                   int serie = 1)
    {
        executar("INSERT INTO CONHECIMENTO_TRANSPORTE (EMPRESA, SERIE, NUMERO, STATUS, EMISSAO, HORA, TIPO_CTE, "
                 "TIPO_SERVICO_CTE, TIPO_TOMADOR_SERVICO, REMETENTE, NOME_REMETENTE, ESTADO_REMETENTE, DESTINATARIO, "
                 "NOME_DESTINATARIO, ESTADO_DESTINATARIO, PRODUTO_PREDOMINANTE, PREVISAO_ENTREGA, NATUREZA_OPERACAO, "
                 "TRIBUTO_ICMS, QUANTIDADE_NOTA_FISCAL, TOTAL_NOTA_FISCAL, UNIDADE_NOTA_FISCAL, PLACA_CAMINHAO, "
                 "NUMERO_CIOT, TOTAL, CODIGO_NUMERICO, MODELO_NF_REFERENCIADA) VALUES (:E, :SERIE, :N, :S, '2026-12-14', "
                 "'09:30', 'CT-e Normal', 'Normal', :T, 10, 'SERRARIA REMETENTE', 'SC', 20, 'MOVEIS DESTINO', 'PR', "
                 "'MADEIRA', '2026-12-15', '6353', '000', 1, 100, 'KG', 'ABC1234', '1', 250, 12345678, '55')",
                 {{"E", EmpresaAtual}, {"N", numero}, {"S", status}, {"T", tomador}, {"SERIE", serie}});
    }
};

// The bars the DACTE laid out, painted at 4 pixels a point, then read by zbarimg.
QString lerBarrasDacte(const report::Document& doc, const QString& pasta)
{
    QRectF area;
    for (const report::Item& i : doc.pages.front().items)
        if (i.type == report::Item::FilledRect)
            area = area.united(i.rect());
    if (area.isEmpty())
        return {};
    const double escala = 4;
    QImage img(int((area.width() + 40) * escala), int((area.height() + 20) * escala), QImage::Format_Grayscale8);
    img.fill(Qt::white);
    QPainter p(&img);
    for (const report::Item& i : doc.pages.front().items)
        if (i.type == report::Item::FilledRect)
            p.fillRect(QRectF((i.x - area.x() + 20) * escala, (i.y - area.y() + 10) * escala, i.w * escala,
                              i.h * escala),
                       Qt::black);
    p.end();
    const QString arquivo = pasta + QStringLiteral("/barras.png");
    img.save(arquivo);
    QProcess z;
    z.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), arquivo});
    z.waitForFinished(30000);
    return QString::fromLatin1(z.readAllStandardOutput()).trimmed();
}

QStringList textosDacte(const report::Document& doc)
{
    QStringList t;
    for (const report::Item& i : doc.pages.front().items)
        if (i.type == report::Item::Text)
            t << i.text;
    return t;
}

} // namespace

TEST_P(ConhecimentoTransporte, NotaImportadaGravadaAutorizadaTitulosEDacte)
{
    // The server runs the companion stand-in; the embedded file is held by this
    // process alone, so there the companion is missing and its answer is
    // written as it would write it.
    const bool servidor = engine() == testsupport::Engine::Server;
    std::unique_ptr<CompanheiroTeste> companheiro;
    QTemporaryDir vazia;
    if (servidor) {
        companheiro = std::make_unique<CompanheiroTeste>(QStringLiteral(COMPANHEIRO_DOCUMENTOS), engine(),
                                                         QStringLiteral("CTe"));
        companheiro->escrever(QStringLiteral("CTe.autorizar"), QString());
        PastaProgramasCompanheiros = companheiro->pasta.path();
    } else {
        PastaProgramasCompanheiros = vazia.path();
    }

    ScriptedDialogs d;
    QList<DocumentoTitulos> titulos;
    {
        Tfrmmov_conhecimento_transporte tela;
        tela.abrirCondicaoPagamento = [&](const DocumentoTitulos& doc) { titulos << doc; };
        mostrar(tela);
        // A new bill: number 1 of the company's series, the default shipper.
        EXPECT_EQ(tela.edtnumero->text().trimmed(), "1");
        EXPECT_EQ(tela.edtserie->text(), "1");
        EXPECT_EQ(tela.query1->field("NOME_REMETENTE").asString(), "SERRARIA REMETENTE");
        EXPECT_EQ(tela.edtremetente->descriptionText(), "SERRARIA REMETENTE");
        EXPECT_EQ(tela.edtstatus->text(), cte::Pendente);

        // The consignee typed: the nature and tax code it proposes show their
        // descriptions at once, before anything is stored; the consignee's
        // registration shown beside it and, as payer, in the payer's group.
        entrar(tela.edtdestinatario->codeEdit(), "20");
        EXPECT_EQ(cte(1, "STATUS"), "<nenhum>");
        EXPECT_EQ(tela.edtdestinatario->descriptionText(), "MOVEIS DESTINO");
        EXPECT_EQ(tela.edtnatureza_operacao->codeEdit()->text().trimmed(), "6353");
        EXPECT_EQ(tela.edtnatureza_operacao->descriptionText(), "PRESTACAO DE SERVICO DE TRANSPORTE");
        EXPECT_EQ(tela.edttributo_icms->descriptionText(), "TRIBUTADA INTEGRALMENTE");
        EXPECT_EQ(tela.edtie_destinatario->text(), "1010101010");
        EXPECT_EQ(tela.edtie_tomador->text(), "1010101010");
        EXPECT_EQ(tela.edtendereco_destinatario->text(), "AV B");
        EXPECT_EQ(tela.findChild<QLineEdit*>("edtbairro_destinatario")->text(), "BOQUEIRAO");
        EXPECT_EQ(tela.edtnome_tomador->text(), "MOVEIS DESTINO");

        // The invoice imported: its customer as consignee, the interstate nature,
        // quantities rounded, its key as the first carried document, the header stored.
        entrar(tela.edtnumero_nota, "77");
        EXPECT_EQ(tela.query1->field("DESTINATARIO").asInt(), 20);
        EXPECT_EQ(tela.query1->field("LOCAL_ENTREGA").asString(), "DEPOSITO");
        EXPECT_EQ(tela.query1->field("NATUREZA_OPERACAO").asString(), "6353");
        EXPECT_EQ(tela.query1->field("TRIBUTO_ICMS").asString(), "000");
        EXPECT_DOUBLE_EQ(tela.query1->field("ALIQUOTA_ICMS").asDouble(), 12);
        EXPECT_DOUBLE_EQ(tela.query1->field("TOTAL_NOTA_FISCAL").asDouble(), 1500.56);
        EXPECT_DOUBLE_EQ(tela.query1->field("QUANTIDADE_NOTA_FISCAL").asDouble(), 12.35);
        EXPECT_EQ(cte(1, "STATUS"), cte::Pendente);
        EXPECT_EQ(ler("SELECT ARQUIVO_XML_NFE FROM IT_CONHECIMENTO_TRANSPORTE WHERE EMPRESA = :E AND SERIE = 1 AND "
                      "NUMERO = 1",
                      {{"E", EmpresaAtual}}),
                  ChaveNotaCte);

        // Freight components make the total and its ICMS at 12 %.
        entrar(tela.componentesFrete[0], "200");
        entrar(tela.componentesFrete[5], "50");
        EXPECT_DOUBLE_EQ(tela.query1->field("TOTAL").asDouble(), 250);
        EXPECT_DOUBLE_EQ(tela.query1->field("VALOR_ICMS").asDouble(), 30);
        tela.cbunidade_nota_fiscal->setFocus();
        QTest::keyClick(tela.cbunidade_nota_fiscal, Qt::Key_Home); // "KG"
        entrar(tela.edtplaca_caminhao, "abc1234");

        d.answer(ui::Button::Yes); // no CIOT: go on
        d.answer(ui::Button::Yes); // generate the XML
        if (!servidor)
            d.answerOk(); // the companion is missing
        tela.btnGravar->setFocus();
        tela.runAction("gravar", ui::Trigger::Button);
        EXPECT_EQ(d.shown()[d.shown().size() - (servidor ? 1 : 2)].text,
                  "Desejas Gerar o Arquivo XML do Conhecimento de Transporte ?");
        if (!servidor)
            EXPECT_EQ(d.lastText(), QStringLiteral("O Sistema não Conseguiu Localizar o Aplicativo CTe.exe\n"
                                 "O programa não faz parte do sistema: instale-o na pasta \"")
                  + QDir::toNativeSeparators(vazia.path() + QStringLiteral("/"))
                  + QStringLiteral("\" com o nome \"CTe\"."));
        // The titles go to the consignee.
        ASSERT_EQ(titulos.size(), 1);
        EXPECT_EQ(titulos[0].tipoDocumento, "CT");
        EXPECT_EQ(titulos[0].cliente, 20);
        EXPECT_EQ(titulos[0].numero, 1);
        EXPECT_EQ(titulos[0].serie, 1);
        EXPECT_DOUBLE_EQ(titulos[0].valorDocumento, 250);
        EXPECT_EQ(titulos[0].referencia, "CT 1");
        // The next bill starts, in the working series.
        EXPECT_EQ(tela.edtnumero->text().trimmed(), "2");
        EXPECT_EQ(tela.edtserie->text(), "1");
        tela.close();
    }
    EXPECT_DOUBLE_EQ(cte(1, "PERCENTUAL_PARTILHA").toDouble(), 0); // contributor payer: no sharing
    EXPECT_EQ(cte(1, "PLACA_CAMINHAO"), "ABC1234");

    if (servidor) {
        ASSERT_EQ(esperarStatus(1, cte::Autorizada), cte::Autorizada);
        QFile log(companheiro->pasta.filePath("CTe.log"));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        const QJsonArray args = QJsonDocument::fromJson(log.readAll().split('\n').first()).array();
        EXPECT_EQ(args.toVariantList(),
                  (QVariantList{"Gerar_XML", QString::number(EmpresaAtual), "1", "1", "0"}));
    } else {
        DadosChaveAcessoNfe k;
        k.codigoUf = 42;
        k.emissao = HojeCte;
        k.cnpj = QStringLiteral("12.345.678/0001-95");
        k.modelo = QStringLiteral("57");
        k.serie = 1;
        k.numero = 1;
        k.codigoNumerico = 12345678;
        executar("UPDATE CONHECIMENTO_TRANSPORTE SET STATUS = 'CTE Autorizada', IDENTIFICACAO_ARQUIVO_XML_CTE = :K, "
                 "PROTOCOLO_ENVIO_CTE = '142260000000001' WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = 1",
                 {{"E", EmpresaAtual}, {"K", ChaveAcessoNfe(k) + QStringLiteral("-cte.xml")}});
    }
    // The companion's key: model 57, the bill's series and number, a check digit that holds.
    const QString chave = cte(1, "IDENTIFICACAO_ARQUIVO_XML_CTE").left(44);
    EXPECT_TRUE(cte(1, "IDENTIFICACAO_ARQUIVO_XML_CTE").endsWith("-cte.xml"));
    EXPECT_TRUE(ChaveAcessoNfeValida(chave)) << chave.toStdString();
    EXPECT_EQ(chave.mid(20, 2), "57");
    EXPECT_EQ(chave.mid(22, 3), "001");
    EXPECT_EQ(chave.mid(25, 9), "000000001");

    // Opened again from the invoice's events: the handed series and number.
    {
        SerieDocumento = "1";
        NumeroDocumento = 1;
        Tfrmmov_conhecimento_transporte tela;
        mostrar(tela);
        EXPECT_EQ(tela.edtnumero->text().trimmed(), "1");
        EXPECT_EQ(tela.edtstatus->text(), cte::Autorizada);
        // The authorisation tab shows the key alone, not the file's name.
        EXPECT_EQ(tela.edtchave_acesso->text(), chave);
        // The DACTE of the authorised bill, through its destination.
        QList<QPair<int, int>> impressos;
        tela.imprimirDacte = [&](int s, int n) { impressos.append({s, n}); };
        d.answer(ui::Button::Yes);
        tela.btnimprimir->click();
        EXPECT_EQ(d.lastText(), "Desejas Imprimir o Conhecimento de Transporte ?");
        EXPECT_EQ(impressos, (QList<QPair<int, int>>{{1, 1}}));
        tela.close();
    }

    // The DACTE itself: one page with the number, the key in groups, the
    // carried NF-e and the key's bars.
    std::unique_ptr<report::MemoryDataSource> dados;
    {
        db::Transaction tr(banco);
        tr.ensureActive();
        dados = LerDadosDacte(tr, 1, 1);
        tr.commit();
    }
    ASSERT_TRUE(dados);
    report::Report r;
    MontarDacte(r, chave, QDateTime(HojeCte, QTime(10, 5)));
    r.setDataSource(dados.get());
    const auto doc = r.generate();
    ASSERT_EQ(doc->pageCount(), 1);
    const QStringList textos = textosDacte(*doc);
    EXPECT_TRUE(textos.contains("000.000.001"));
    EXPECT_TRUE(textos.contains(ChaveAcessoDacte(chave)));
    EXPECT_TRUE(textos.contains("NF-E 000000077"));
    EXPECT_TRUE(textos.contains("14/12/2026 - 10:05"));
    EXPECT_FALSE(textos.contains("CT-E NaO ENVIADO PARA SEFAZ"));
    QTemporaryDir pasta;
    EXPECT_EQ(lerBarrasDacte(*doc, pasta.path()), chave);
    EXPECT_TRUE(r.savePdf(pasta.filePath("dacte.pdf")));
}

TEST_P(ConhecimentoTransporte, StatusDecideAlteracaoExclusaoEImpressao)
{
    struct Caso {
        QString status;
        bool alteravel, excluivel, imprimivel;
    };
    const QList<Caso> casos = {{cte::Pendente, true, true, false},  {cte::Gerada, true, false, false},
                               {cte::Enviada, false, false, false}, {cte::Autorizada, false, false, true},
                               {cte::Cancelada, false, false, false}};
    int numero = 0;
    for (const Caso& c : casos)
        gravarCte(++numero, c.status);
    ScriptedDialogs d;
    Tfrmmov_conhecimento_transporte tela;
    tela.imprimirDacte = [](int, int) {};
    mostrar(tela);
    numero = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.status.toStdString());
        ++numero;
        tela.carregar(numero);
        // Entering a grid saves the header while the bill may change; past
        // "CTE Gerada" no rows are taken and a save is refused, the status named.
        EXPECT_EQ(tela.dbdocumentos_fiscais_nfe->aoEntrar(), c.alteravel);
        if (!c.alteravel) {
            d.answerOk();
            tela.runAction("gravar", ui::Trigger::Program);
            EXPECT_EQ(d.lastText(), QStringLiteral("Conhecimento de Transporte com Status \"%1\". Impossível Alterar o "
                                                   "Registro.").arg(c.status));
        }
        // Print: only authorised.
        if (c.imprimivel)
            d.answer(ui::Button::No);
        else
            d.answerOk();
        tela.carregar(numero);
        tela.btnimprimir->click();
        if (!c.imprimivel)
            EXPECT_EQ(d.lastText(), "O Conhecimento de Transporte não se Encontra Autorizado. Verifique...");
        // Delete: only pending.
        tela.carregar(numero);
        if (c.excluivel)
            d.answer(ui::Button::Yes);
        else
            d.answerOk();
        tela.runAction("excluir", ui::Trigger::Button);
        EXPECT_EQ(cte(numero, "STATUS") == "<nenhum>", c.excluivel);
        if (!c.excluivel)
            EXPECT_EQ(d.lastText(), QStringLiteral("Conhecimento de Transporte com Status \"%1\". Impossível Excluir o "
                                                   "Registro.").arg(c.status));
    }

    // Whatever the payer kind, the titles are the consignee's, under the
    // bill's own series.
    QList<DocumentoTitulos> titulos;
    tela.abrirCondicaoPagamento = [&](const DocumentoTitulos& t) { titulos << t; };
    numero = 50;
    for (const char* tomador : {"Remetente", "Expedidor", "Outro"}) {
        SCOPED_TRACE(tomador);
        gravarCte(++numero, cte::Pendente, QString::fromUtf8(tomador));
        executar("UPDATE CONHECIMENTO_TRANSPORTE SET SERIE = 3, TOMADOR = 10 WHERE EMPRESA = :E AND NUMERO = :N",
                 {{"E", EmpresaAtual}, {"N", numero}});
        tela.definirSerie(3);
        tela.carregar(numero);
        d.clear();
        d.answer(ui::Button::No); // no XML now
        tela.runAction("gravar", ui::Trigger::Button);
        ASSERT_EQ(titulos.size(), 1);
        EXPECT_EQ(titulos[0].cliente, 20);
        EXPECT_EQ(titulos[0].serie, 3);
        EXPECT_EQ(titulos[0].numero, numero);
        titulos.clear();
    }
}

// Another station receives the bill's title while this one asks whether to
// delete the bill: its check found no payment, so the deletion is refused,
// naming the title; the bill, the receipt and its cash stay.
TEST_P(ConhecimentoTransporte, UmTituloRecebidoPorOutraEstacaoDuranteAPerguntaNaoEExcluido)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (:E, 1, 'CAIXA', 'Caixa', 0)", e);
    executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA) VALUES (:E, 1, 'DINHEIRO', "
             "'Financeiro')",
             e);
    gravarCte(1, cte::Pendente);
    const ChaveTitulo titulo{QStringLiteral("CT"), 20, 1, 1, 1};
    testereceber::tituloEmAberto(banco, EmpresaAtual, titulo, 250, QDate(2026, 12, 14));
    ScriptedDialogs d;
    Tfrmmov_conhecimento_transporte tela;
    mostrar(tela);
    tela.carregar(1);
    const db::Database estacaoB = open();
    d.answer(ui::Button::Yes,
             [&] { testereceber::receberEmDinheiro(estacaoB, titulo, 50, QDate(2026, 12, 14), 1, 1); });
    d.answerOk();
    telasteste::clicar(tela.btnExcluir);
    QApplication::processEvents();
    ASSERT_EQ(d.shown().size(), 2u) << d.lastText().toStdString();
    EXPECT_EQ(d.shown().front().text, QStringLiteral("Confirma a exclusão permanente do registro?"));
    EXPECT_EQ(d.lastText(),
              QStringLiteral("O Título 1 Parc. 1 foi alterado por outro usuário. Nada foi gravado. Verifique..."));
    EXPECT_EQ(cte(1, "STATUS"), cte::Pendente);
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_RECEBER WHERE EMPRESA = :E", e), "1");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_CONTA WHERE EMPRESA = :E AND CONTA = 1", e), "1");
}

// Another bill chosen in the screen's lookup (F4 or its button) while the
// shown one holds typed changes: the question every way off a record asks;
// "Cancelar" keeps the bill and the typing, "Não" drops them.
TEST_P(ConhecimentoTransporte, ConsultaDeOutroConhecimentoPerguntaPeloQueFoiDigitado)
{
    gravarCte(1, cte::Pendente);
    gravarCte(2, cte::Pendente);
    RegistrarFormulario(QStringLiteral("Tfrmcons_conhecimento_transporte"),
                        [] { return new ConsultaNotaVendaRoteirizada(); });
    ConsultaNotaVendaRoteirizada::serie = QStringLiteral("1");
    ConsultaRoteirizada::escolher = 2;
    ScriptedDialogs d;
    Tfrmmov_conhecimento_transporte tela;
    mostrar(tela);
    tela.carregar(1);
    tela.edtproduto_predominante->setFocus();
    telasteste::digitar(tela.edtproduto_predominante, QStringLiteral("SOJA"));
    const auto consultar = [&tela](bool pelaTecla) {
        if (pelaTecla)
            telasteste::teclaNoCampo(tela.edtnumero, Qt::Key_F4);
        else
            telasteste::clicar(tela.btnConsultaCadastro);
        QApplication::processEvents();
    };
    for (const bool pelaTecla : {true, false}) {
        SCOPED_TRACE(pelaTecla ? "F4" : "button");
        d.answer(ui::Button::Cancel);
        consultar(pelaTecla);
        EXPECT_EQ(d.lastText(), telasteste::perguntaSairDoRegistro());
        EXPECT_EQ(tela.edtnumero->text().trimmed(), QStringLiteral("1"));
        EXPECT_EQ(tela.edtproduto_predominante->text(), QStringLiteral("SOJA"));
    }
    d.answer(ui::Button::No);
    consultar(false);
    EXPECT_EQ(tela.edtnumero->text().trimmed(), QStringLiteral("2"));
    EXPECT_EQ(cte(1, "PRODUTO_PREDOMINANTE"), QStringLiteral("MADEIRA"));
    RegistrarFormulario(QStringLiteral("Tfrmcons_conhecimento_transporte"), nullptr);
}

// A bill another station sent while its documents are being typed here: the
// document typed after that is refused with the bill's status message, and
// nothing of it is stored; the bill is shown again as stored.
TEST_P(ConhecimentoTransporte, DocumentoDeConhecimentoEnviadoNoMeioDaDigitacaoERecusado)
{
    gravarCte(1, cte::Pendente);
    ScriptedDialogs d;
    Tfrmmov_conhecimento_transporte tela;
    mostrar(tela);
    entrar(tela.edtnumero, "1");
    ASSERT_EQ(cte(1, "STATUS"), cte::Pendente);
    GradeDetalhe* g = tela.dbdocumentos_fiscais_nfe;
    FocarNaPagina(g);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget() == g || g->isAncestorOf(QApplication::focusWidget()), true);
    executar("UPDATE CONHECIMENTO_TRANSPORTE SET STATUS = :S WHERE EMPRESA = :E AND NUMERO = 1",
             {{"E", EmpresaAtual}, {"S", cte::Enviada}});
    d.answerOk();
    telasteste::digitarNaCelula(g, g->modelo->index(g->modelo->rowCount() - 1, 0),
                                QStringLiteral("41261212345678000195550010000000031000000031"));
    QTest::mouseClick(tela.edtnumero, Qt::LeftButton);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(d.lastText(), QStringLiteral("Conhecimento de Transporte com Status \"%1\". Impossível Alterar o Registro.")
                                .arg(cte::Enviada));
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_CONHECIMENTO_TRANSPORTE WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
    EXPECT_EQ(tela.query1->field(QStringLiteral("STATUS")).asString(), cte::Enviada);
}

// The receivable titles a pending CT-e's save made go with it; a paid one
// keeps the CT-e, named, until its payment is undone.
TEST_P(ConhecimentoTransporte, ExcluirOConhecimentoPendenteLevaSeusTitulos)
{
    for (int numero : {81, 82}) {
        gravarCte(numero, cte::Pendente);
        for (int seq : {1, 2})
            executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VALOR, SALDO, SALDO_LIQUIDO, "
                     "VALOR_RECEBIDO, REFERENCIA) VALUES (:E, 'CT', 20, :N, 1, :S, 125, 125, 125, 0, :R)",
                     {{"E", EmpresaAtual}, {"N", numero}, {"S", seq}, {"R", QStringLiteral("CT %1").arg(numero)}});
    }
    executar("INSERT INTO IT_RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, DATA, VALOR) VALUES (:E, "
             "'CT', 20, 82, 1, 1, 1, '2026-12-14', 125)",
             {{"E", EmpresaAtual}});
    const auto titulos = [&](int numero) {
        return ler("SELECT COUNT(*) FROM RECEBER WHERE EMPRESA = :E AND DOCUMENTO = 'CT' AND NUMERO = :N",
                   {{"E", EmpresaAtual}, {"N", numero}});
    };
    ScriptedDialogs d;
    Tfrmmov_conhecimento_transporte tela;
    mostrar(tela);
    tela.carregar(81);
    d.answer(ui::Button::Yes);
    tela.runAction("excluir", ui::Trigger::Button);
    EXPECT_EQ(cte(81, "STATUS"), "<nenhum>");
    EXPECT_EQ(titulos(81), "0");
    tela.carregar(82);
    d.answerOk();
    tela.runAction("excluir", ui::Trigger::Button);
    EXPECT_EQ(d.lastText(), "O Conhecimento de Transporte possui Títulos a Receber com Pagamentos. Estorne os "
                            "Pagamentos antes de Excluir o Conhecimento. Verifique...");
    EXPECT_EQ(cte(82, "STATUS"), cte::Pendente);
    EXPECT_EQ(titulos(82), "2");

    // CT-e 83 in series 1 and in series 2 for the same consignee: each keeps
    // its titles under its own series, and deleting the pending one of series
    // 2 leaves the other's. CT-e 84 of series 2, saved when every CT-e's
    // titles went to series 1 and with no CT-e 84 of series 1, takes its own.
    const auto titulo = [&](int numero, int serie, int seq) {
        executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VALOR, SALDO, SALDO_LIQUIDO, "
                 "VALOR_RECEBIDO, REFERENCIA) VALUES (:E, 'CT', 20, :N, :SERIE, :S, 125, 125, 125, 0, :R)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"SERIE", serie}, {"S", seq},
                  {"R", QStringLiteral("CT %1").arg(numero)}});
    };
    gravarCte(83, cte::Autorizada);
    titulo(83, 1, 1);
    titulo(83, 1, 2);
    gravarCte(83, cte::Pendente, QStringLiteral("Destinatário"), 2);
    titulo(83, 2, 1);
    gravarCte(84, cte::Pendente, QStringLiteral("Destinatário"), 2);
    titulo(84, 1, 1);
    const auto porSerie = [&](int numero) {
        return ler("SELECT COALESCE(LIST(SERIE || ':' || SEQ, ' '), '') FROM (SELECT SERIE, SEQ FROM RECEBER WHERE EMPRESA = :E AND "
                   "DOCUMENTO = 'CT' AND NUMERO = :N ORDER BY SERIE, SEQ)",
                   {{"E", EmpresaAtual}, {"N", numero}});
    };
    tela.edtserie->setFocus();
    telasteste::digitar(tela.edtserie, "2");
    tecla(tela.edtserie, Qt::Key_Return);
    for (const int numero : {83, 84}) {
        tela.carregar(numero);
        d.answer(ui::Button::Yes);
        tela.runAction("excluir", ui::Trigger::Button);
    }
    EXPECT_EQ(porSerie(83), "1:1 1:2");
    EXPECT_EQ(porSerie(84), "");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM CONHECIMENTO_TRANSPORTE WHERE EMPRESA = :E AND NUMERO IN (83, 84)",
                  {{"E", EmpresaAtual}}),
              "1");
}

TEST_P(ConhecimentoTransporte, InscricaoDoDestinatarioEDoTomadorMostradaPeloTipo)
{
    // Stored as read: an exempt consignee and a non-contributor payer show
    // their kind, not the number.
    gravarCte(7, cte::Pendente, QStringLiteral("Outro"));
    executar("UPDATE CONHECIMENTO_TRANSPORTE SET TIPO_IE_DESTINATARIO = 'ISENTO', IE_RG_DESTINATARIO = '', "
             "TIPO_IE_TOMADOR = :N, IE_RG_TOMADOR = '9988776655' WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = 7",
             {{"E", EmpresaAtual}, {"N", icms::NaoContribuinte}});
    ScriptedDialogs d;
    SerieDocumento = "1";
    NumeroDocumento = 7;
    Tfrmmov_conhecimento_transporte tela;
    mostrar(tela);
    EXPECT_EQ(tela.edtie_destinatario->text(), "ISENTO");
    EXPECT_EQ(tela.edtie_tomador->text(), icms::NaoContribuinte);
    // Other customers typed while editing: a contributor shows the number,
    // one without a kind too; a customer not found is refused.
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ESTADO, CNPJ_CPF, IE_RG) VALUES (:E, 30, "
             "'SEM TIPO', 'SC', '12.345.678/0001-95', '777')",
             {{"E", EmpresaAtual}});
    entrar(tela.edtdestinatario->codeEdit(), "20");
    EXPECT_EQ(tela.edtie_destinatario->text(), "1010101010");
    entrar(tela.edttomador->codeEdit(), "30");
    EXPECT_EQ(tela.edtie_tomador->text(), "777");
    const size_t antesCodigo = d.shown().size();
    // An unknown code is refused naming the field, the typing kept; emptied,
    // the registration goes with it.
    d.answerOk();
    entrar(tela.edttomador->codeEdit(), "99");
    QApplication::processEvents();
    ASSERT_EQ(d.shown().size(), antesCodigo + 1);
    EXPECT_TRUE(d.lastText().startsWith(QString::fromUtf8("O código 99 não está cadastrado em Tomador")))
        << d.lastText().toStdString();
    EXPECT_EQ(tela.edttomador->codeEdit()->text(), "99");
    entrar(tela.edttomador->codeEdit(), "");
    EXPECT_EQ(tela.edtie_tomador->text(), "");
    EXPECT_EQ(d.shown().size(), antesCodigo + 1);
    tela.close();
}

// Entering "Prev. Entrega" while the issue date is none puts today's in it;
// the previous document's key keeps only its digits.
TEST_P(ConhecimentoTransporte, EmissaoDeHojeEChaveAnteriorSomenteDigitos)
{
    gravarCte(8, cte::Pendente);
    executar("UPDATE CONHECIMENTO_TRANSPORTE SET TIPO_SERVICO_CTE = 'Subcontratação', EMISSAO = '2026-12-01' WHERE "
             "EMPRESA = :E AND NUMERO = 8",
             {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    Tfrmmov_conhecimento_transporte tela;
    mostrar(tela);
    tela.carregar(8);
    tela.edtemissao->setFocus();
    tela.edtemissao->clear();
    tela.edtprevisao_entrega->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(tela.query1->field("EMISSAO").asDate(), HojeCte);
    const QString chave = ChaveNotaCte;
    QString comSeparadores;
    for (int i = 0; i < chave.size(); ++i)
        comSeparadores += (i > 0 && i % 4 == 0 ? QStringLiteral(".") : QString()) + chave.at(i);
    entrar(tela.edtchave_acesso_doc_anterior, comSeparadores);
    EXPECT_EQ(tela.query1->field("CHAVE_ACESSO_DOC_ANTERIOR").asString(), chave);
    EXPECT_TRUE(d.shown().empty());
    // A key refused on leaving for a click on "Gravar" stops the click: the
    // message once, the focus kept in the field and nothing stored.
    d.answerOk();
    digitarESair(tela.edtchave_acesso_doc_anterior, chave.left(43), telasteste::Saida::Clique, tela.btnGravar);
    QTest::qWait(1);
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_EQ(d.lastText(), "Chave de acesso inválida. Verifique...");
    EXPECT_EQ(tela.focusWidget(), tela.edtchave_acesso_doc_anterior);
    EXPECT_EQ(linhas("SELECT COALESCE(CHAVE_ACESSO_DOC_ANTERIOR, '-') FROM CONHECIMENTO_TRANSPORTE WHERE EMPRESA = :E "
                     "AND NUMERO = 8",
                     {{"E", EmpresaAtual}}),
              QStringList{"-"});
    d.answer(ui::Button::No); // leave without saving
    tela.close();
}

// A substitute CT-e annulled by a paper invoice of a third party: the kind
// shows its own page, and the invoice's registration, model, series,
// sub-series, number, date and value are stored.
TEST_P(ConhecimentoTransporte, SubstitutoAnuladoPorNotaFiscalDePapel)
{
    gravarCte(9, cte::Pendente);
    executar("UPDATE CONHECIMENTO_TRANSPORTE SET TIPO_CTE = :T, TIPO_CTE_SUBSTITUICAO = 3 WHERE EMPRESA = :E AND "
             "NUMERO = 9",
             {{"E", EmpresaAtual}, {"T", cte::Substituto}});
    executar("UPDATE OR INSERT INTO MODELO_DOCUMENTO_FISCAL (CADASTRO, DESCRICAO) VALUES ('01', 'NOTA FISCAL')");
    ScriptedDialogs d;
    Tfrmmov_conhecimento_transporte tela;
    mostrar(tela);
    tela.carregar(9);
    const auto paginasMostradas = [&tela] {
        QStringList r;
        for (int i = 0; i < tela.pcsubstituicao->count(); ++i)
            if (tela.pcsubstituicao->isTabVisible(i))
                r << tela.pcsubstituicao->tabText(i);
        return r;
    };
    EXPECT_EQ(paginasMostradas(), QStringList{"NF-e"});
    // Choosing kind 4 switches to the paper invoice's page.
    tela.rgtipo_cte_substituicao->button(3)->click();
    EXPECT_EQ(paginasMostradas(), QStringList{"Nota Fiscal Papel"});
    EXPECT_EQ(tela.pcsubstituicao->currentWidget()->objectName(), "tssubstituicao_nota_papel");

    // A registration of neither 11 nor 14 digits is refused; a CNPJ is formatted.
    d.answerOk();
    entrar(tela.edtcnpj_cpf_nf_anulacao, "1122233300018");
    EXPECT_EQ(d.lastText(), "C.N.P.J.  ou  C.P.F.  inválido.  Verifique...");
    // Refused on leaving for a click on "Gravar", it stops the click: the
    // message once, the focus kept in the field and nothing stored.
    const auto cnpjGuardado = [this] {
        return linhas("SELECT COALESCE(CNPJ_CPF_NF_ANULACAO, '-') FROM CONHECIMENTO_TRANSPORTE WHERE EMPRESA = :E AND "
                      "SERIE = 1 AND NUMERO = 9",
                      {{"E", EmpresaAtual}});
    };
    const QStringList antes = cnpjGuardado();
    const size_t avisos = d.shown().size();
    d.answerOk();
    digitarESair(tela.edtcnpj_cpf_nf_anulacao, "1122233300018", telasteste::Saida::Clique, tela.btnGravar);
    QTest::qWait(1);
    ASSERT_EQ(d.shown().size(), avisos + 1);
    EXPECT_EQ(d.lastText(), "C.N.P.J.  ou  C.P.F.  inválido.  Verifique...");
    EXPECT_EQ(tela.focusWidget(), tela.edtcnpj_cpf_nf_anulacao);
    EXPECT_EQ(cnpjGuardado(), antes);
    entrar(tela.edtcnpj_cpf_nf_anulacao, "11222333000181");
    EXPECT_EQ(tela.edtcnpj_cpf_nf_anulacao->text(), "11.222.333/0001-81");
    entrar(tela.edtmodelo_nf_anulacao->codeEdit(), "01");
    EXPECT_EQ(tela.edtmodelo_nf_anulacao->descriptionText(), "NOTA FISCAL");
    for (const auto& [campo, valor] : {std::pair{"edtnumero_nf_anulacao", "345"}, std::pair{"edtserie_nf_anulacao", "2"},
                                       std::pair{"edtsub_serie_nf_anulacao", "7"},
                                       std::pair{"edtdata_emissao_nf_anulacao", "10/12/2026"},
                                       std::pair{"edtvalor_nf_anulacao", "1234,56"}}) {
        auto* e = tela.findChild<QLineEdit*>(QString::fromLatin1(campo));
        ASSERT_TRUE(e) << campo;
        entrar(e, valor);
    }
    tela.runAction("gravar", ui::Trigger::Program);
    EXPECT_EQ(linhas("SELECT TIPO_CTE_SUBSTITUICAO, CNPJ_CPF_NF_ANULACAO, MODELO_NF_ANULACAO, SERIE_NF_ANULACAO, "
                     "SUB_SERIE_NF_ANULACAO, NUMERO_NF_ANULACAO, DATA_EMISSAO_NF_ANULACAO, VALOR_NF_ANULACAO FROM "
                     "CONHECIMENTO_TRANSPORTE WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = 9",
                     {{"E", EmpresaAtual}}),
              QStringList{"4|11.222.333/0001-81|01|2|7|345|10/12/2026|1234.56"});
    tela.close();
}

namespace {

// The DACTE of one stored bill, laid out on the page model.
std::shared_ptr<const report::Document> dacteDoConhecimento(db::Database& banco, int numero)
{
    // The company's row as the screen reads it when it opens.
    ParsisEmpresaAtual().limpar();
    AbrirParametrosEmpresa();
    std::unique_ptr<report::MemoryDataSource> dados;
    {
        db::Transaction tr(banco);
        tr.ensureActive();
        dados = LerDadosDacte(tr, 1, numero);
        tr.commit();
    }
    if (!dados)
        return nullptr;
    report::Report r;
    MontarDacte(r, QString(), QDateTime(HojeCte, QTime(10, 5)));
    r.setDataSource(dados.get());
    return r.generate();
}

// The texts of the page whose top left corner lies inside the area.
QStringList textosNaArea(const report::Document& doc, const QRectF& area)
{
    QStringList t;
    for (const report::Item& i : doc.pages.front().items)
        if (i.type == report::Item::Text && !i.text.trimmed().isEmpty() && area.contains(QPointF(i.x, i.y)))
            t << i.text.trimmed();
    return t;
}

} // namespace

// The payer's kind under its caption and the party printed in the payer box
// agree for every stored kind: an empty or unknown kind is "Outro" in both.
TEST_P(ConhecimentoTransporte, DacteTomadorDaLegendaEDoQuadroSaoOMesmo)
{
    struct Caso {
        QVariant tipo;
        QString legenda, nome, cnpj;
    };
    const QString terceiro = QStringLiteral("ARMAZEM TERCEIRO PAGADOR");
    const QList<Caso> casos = {
        {QStringLiteral("Destinatário"), QStringLiteral("Destinatário"), QStringLiteral("MOVEIS DESTINO"),
         QStringLiteral("44.555.666/0001-81")},
        {QStringLiteral("Expedidor"), QStringLiteral("Expedidor"), QStringLiteral("TRANSPORTES TESTE"),
         QStringLiteral("12.345.678/0001-95")},
        {QStringLiteral("Recebedor"), QStringLiteral("Recebedor"), QString(), QString()},
        {QStringLiteral("Remetente"), QStringLiteral("Remetente"), QStringLiteral("SERRARIA REMETENTE"),
         QStringLiteral("11.222.333/0001-81")},
        {QStringLiteral("Outro"), QStringLiteral("Outro"), terceiro, QStringLiteral("99.888.777/0001-66")},
        {QStringLiteral(""), QStringLiteral("Outro"), terceiro, QStringLiteral("99.888.777/0001-66")},
        {QVariant(), QStringLiteral("Outro"), terceiro, QStringLiteral("99.888.777/0001-66")},
    };
    const QStringList partes = {QStringLiteral("MOVEIS DESTINO"), QStringLiteral("TRANSPORTES TESTE"),
                                QStringLiteral("SERRARIA REMETENTE"), terceiro};
    int numero = 20;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo.isNull() ? std::string("<nulo>") : c.tipo.toString().toStdString());
        gravarCte(++numero, cte::Autorizada);
        executar("UPDATE CONHECIMENTO_TRANSPORTE SET TIPO_TOMADOR_SERVICO = :T, CNPJ_CPF_REMETENTE = "
                 "'11.222.333/0001-81', CNPJ_CPF_DESTINATARIO = '44.555.666/0001-81', ENDERECO_DESTINATARIO = 'AV B', "
                 "NUMERO_ENDERECO_DESTINATARIO = '200', BAIRRO_DESTINATARIO = 'BOQUEIRAO', NOME_TOMADOR = :NT, "
                 "CNPJ_CPF_TOMADOR = '99.888.777/0001-66', ENDERECO_TOMADOR = 'RUA DO PORTO', "
                 "NUMERO_ENDERECO_TOMADOR = '5', NOME_CIDADE_TOMADOR = 'ITAJAI', ESTADO_TOMADOR = 'SC' "
                 "WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = :N",
                 {{"E", EmpresaAtual}, {"N", numero}, {"T", c.tipo}, {"NT", terceiro}});
        const auto doc = dacteDoConhecimento(banco, numero);
        ASSERT_TRUE(doc);
        // The caption of the kind comes first on the page, the box's title last.
        std::vector<const report::Item*> titulos;
        for (const report::Item& i : doc->pages.front().items)
            if (i.type == report::Item::Text && i.text == QStringLiteral("TOMADOR DO SERVIÇO"))
                titulos.push_back(&i);
        ASSERT_EQ(titulos.size(), 2u);
        std::sort(titulos.begin(), titulos.end(), [](auto* a, auto* b) { return a->y < b->y; });
        const report::Item& legenda = *titulos.front();
        const report::Item& quadro = *titulos.back();
        const QStringList tipo = textosNaArea(*doc, QRectF(legenda.x - 1, legenda.y + 1, report::mm(45), report::mm(6)));
        EXPECT_EQ(tipo, QStringList{c.legenda});
        const QStringList caixa = textosNaArea(*doc, QRectF(0, quadro.y + 1, 10000, report::mm(20)));
        for (const QString& parte : partes)
            EXPECT_EQ(caixa.contains(parte), parte == c.nome) << parte.toStdString() << " in " << caixa.join('|').toStdString();
        if (!c.cnpj.isEmpty())
            EXPECT_TRUE(caixa.contains(c.cnpj)) << caixa.join('|').toStdString();
        if (c.legenda == QStringLiteral("Destinatário"))
            EXPECT_TRUE(caixa.contains(QStringLiteral("AV B, 200 - BOQUEIRAO"))) << caixa.join('|').toStdString();
        if (c.legenda == QStringLiteral("Outro"))
            EXPECT_TRUE(caixa.contains(QStringLiteral("RUA DO PORTO, 5"))) << caixa.join('|').toStdString();
    }
}

// The issuer box carries the company's logo beside its name when the company
// has one, and the texts alone when it has none.
TEST_P(ConhecimentoTransporte, DacteComALogomarcaDaEmpresa)
{
    gravarCte(40, cte::Autorizada);
    const auto semLogo = dacteDoConhecimento(banco, 40);
    ASSERT_TRUE(semLogo);
    EXPECT_TRUE(semLogo->images.empty());

    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(logo.save(&buffer, "PNG"));
    executar("UPDATE PARSIS SET LOGOMARCA = :L WHERE EMPRESA = :E", {{"E", EmpresaAtual}, {"L", png}});
    const auto doc = dacteDoConhecimento(banco, 40);
    ASSERT_TRUE(doc);
    const report::Item* imagem = nullptr;
    const report::Item* nome = nullptr;
    for (const report::Item& i : doc->pages.front().items) {
        if (i.type == report::Item::Image)
            imagem = &i;
        if (i.type == report::Item::Text && i.text == QStringLiteral("TRANSPORTES TESTE") && !nome)
            nome = &i;
    }
    ASSERT_TRUE(imagem);
    ASSERT_TRUE(nome);
    ASSERT_EQ(doc->images.size(), 1);
    EXPECT_EQ(doc->images.at(imagem->image).size(), QSize(40, 20));
    EXPECT_EQ(doc->images.at(imagem->image).pixelColor(5, 5), QColor(Qt::red));
    // Inside the issuer box, its proportions kept, the name to its right.
    EXPECT_NEAR(imagem->w / imagem->h, 2.0, 0.01);
    EXPECT_LE(imagem->x + imagem->w, nome->x);
    EXPECT_LT(std::abs(imagem->y - nome->y), report::mm(34));
    EXPECT_EQ(doc->pageCount(), 1);
}

KELMARIS_ON_BOTH_ENGINES(ConhecimentoTransporte);

class ConhecimentoCompanheiro : public ConhecimentoTransporte {};

TEST_P(ConhecimentoCompanheiro, GravacaoNaoSobrepoeOQueOCompanheiroEscreveu)
{
    CompanheiroTeste companheiro(QStringLiteral(COMPANHEIRO_DOCUMENTOS), engine(), QStringLiteral("CTe"));
    gravarCte(5, cte::Pendente);
    ScriptedDialogs d;
    SerieDocumento = "1";
    NumeroDocumento = 5;
    Tfrmmov_conhecimento_transporte tela;
    mostrar(tela);
    ASSERT_EQ(tela.edtstatus->text(), cte::Pendente);
    entrar(tela.edtplaca_caminhao, "xyz9876");
    // The companion builds the XML while the screen still shows what it read.
    ASSERT_EQ(companheiro.gerar(5), 0);
    ASSERT_EQ(cte(5, "STATUS"), cte::Gerada);
    d.answerOk();
    tela.runAction("gravar", ui::Trigger::Program);
    EXPECT_EQ(d.lastText(), "O registro foi alterado por outro usuário. Os dados atuais serão carregados.");
    // Nothing of the screen's went over the companion's answer; the stored bill is shown again.
    EXPECT_EQ(cte(5, "STATUS"), cte::Gerada);
    EXPECT_EQ(cte(5, "PLACA_CAMINHAO"), "ABC1234");
    EXPECT_EQ(tela.edtstatus->text(), cte::Gerada);
    const QString arquivo = cte(5, "IDENTIFICACAO_ARQUIVO_XML_CTE");
    EXPECT_TRUE(ChaveAcessoNfeValida(arquivo.left(44))) << arquivo.toStdString();

    // Saved again over what it now shows: the companion's columns stay as written.
    entrar(tela.edtplaca_caminhao, "xyz9876");
    tela.runAction("gravar", ui::Trigger::Program);
    EXPECT_EQ(cte(5, "PLACA_CAMINHAO"), "XYZ9876");
    EXPECT_EQ(cte(5, "STATUS"), cte::Gerada);
    EXPECT_EQ(cte(5, "IDENTIFICACAO_ARQUIVO_XML_CTE"), arquivo);

    // A bill sent to the authority is left alone by the stand-in too.
    executar("UPDATE CONHECIMENTO_TRANSPORTE SET STATUS = 'CTE Enviada' WHERE EMPRESA = :E AND NUMERO = 5",
             {{"E", EmpresaAtual}});
    EXPECT_EQ(companheiro.gerar(5), 4);
    EXPECT_EQ(cte(5, "STATUS"), cte::Enviada);
    tela.close();
}

INSTANTIATE_TEST_SUITE_P(Servidor, ConhecimentoCompanheiro, ::testing::Values(testsupport::Engine::Server),
                         testsupport::engineName);
