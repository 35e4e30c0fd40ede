// A login into another company from the main window: what the program kept
// for the former company (a lookup's last choice, the status bar's version,
// update mode held by this station, a companion's document message) does not
// follow the person into the new one.
#include "admin/uconfig_comercio.h"
#include "app/ukelmaris.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/usenha.h"
#include "parties/ucons_cliente.h"
#include "products/ucad_produto.h"
#include "products/ucad_produto_montagem.h"
#include "products/ucons_produto.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/modo_atualizacao.h"
#include "services/programas_companheiros.h"
#include "services/senhas.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/ui/file_dialogs.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

class TrocaDeEmpresa : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        ReiniciarModoAtualizacao();
        ReiniciarProtocoloPesquisa();
        NomeClienteAtual.clear();
        ASSERT_TRUE(pasta.isValid());
        PastaServidor = pasta.path() + "/";
        PastaPapelParedeDefinida = pasta.path() + "/picture";
        UsuarioPadrao = QStringLiteral("0");
        primeira = EmpresaAtual;
        segunda = testsupport::novaEmpresa();
        empresa(primeira, "PRIMEIRA", "1.0.7", "1");
        empresa(segunda, "SEGUNDA", "2.3.9", "2");
        usuario(primeira, "ANA", "A1");
        usuario(segunda, "BIA", "B2");
        UsuarioAtual = 1;
        const QStringList telas{"frmcons_produto", "frmcons_cliente", "frmmov_conhecimento_transporte",
                                "frmcad_produto", "frmcad_produto_montagem"};
        concederAcesso(telas);
        EmpresaAtual = segunda;
        concederAcesso(telas);
        EmpresaAtual = primeira;
        produto(primeira, 1, "PARAFUSO X", "P-1");
        produto(segunda, 1, "ARRUELA", "PA-1");
        produto(segunda, 2, "PREGO", "PB-2");
        cliente(primeira, 1, "ZULMIRA DA PRIMEIRA");
        cliente(segunda, 1, "ALICE DA SEGUNDA");
        cliente(segunda, 2, "BEATRIZ DA SEGUNDA");
        dm->AbrirParametrosEmpresa();
        VersaoSistema = QStringLiteral("1.0.7");

        for (const char* programa : {"/NFe", "/CTe"}) {
            QFile f(pasta.path() + programa);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\necho \"$@\" >> \"$0.args\"\n");
            f.close();
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        PastaProgramasCompanheiros = pasta.path();
        DefinirSenhaSuporteModoAtualizacao([](const QString&) { return true; });
        DefinirEncerramentoPrograma([](bool) {});
    }

    void TearDown() override
    {
        janela.reset();
        DefinirSenhaSuporteModoAtualizacao({});
        DefinirEncerramentoPrograma({});
        PastaProgramasCompanheiros.clear();
        PastaPapelParedeDefinida.clear();
        ReiniciarProtocoloPesquisa();
        NomeClienteAtual.clear();
        TesteComModulo::TearDown();
        ReiniciarModoAtualizacao();
        UsuarioPadrao.clear();
    }

    void executar(const QString& sql, const QVariantMap& valores = {})
    {
        db::Transaction tr(banco);
        db::Query q(tr, sql);
        for (auto it = valores.begin(); it != valores.end(); ++it) {
            if (it.value().typeId() == QMetaType::Int)
                q.setInt(it.key(), it.value().toInt());
            else
                q.setString(it.key(), it.value().toString());
        }
        q.execute();
        tr.commit();
    }

    void empresa(int codigo, const QString& nome, const QString& versao, const QString& referencia)
    {
        executar("UPDATE OR INSERT INTO PARSIS (EMPRESA, INSTITUICAO, INATIVO, VERSAO, UTILIZA_REFERENCIA, "
                 "MODO_ATUALIZACAO, SENHA_PREVENCAO) VALUES (:E, :N, '1', :V, :R, '1', :S) MATCHING (EMPRESA)",
                 {{"E", codigo}, {"N", nome}, {"V", versao}, {"R", referencia}, {"S", GerarHashSenha("SUPER")}});
    }

    void usuario(int empresa, const QString& login, const QString& senha)
    {
        executar("UPDATE OR INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, NOME_COMPLETO, SENHA, INATIVO, "
                 "ADMINISTRADOR_SISTEMA) VALUES (:E, 1, :L, :L, :S, '1', '2') MATCHING (EMPRESA, CADASTRO)",
                 {{"E", empresa}, {"L", login}, {"S", GerarHashSenha(senha)}});
    }

    void produto(int empresa, int codigo, const QString& descricao, const QString& referencia)
    {
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, INATIVO, TIPO_PRODUTO, "
                 "TIPO_MATERIA_PRIMA, CLASSIFICACAO_PRODUTO) VALUES (:E, :C, :D, :R, '1', '2', '1', 'Acabado')",
                 {{"E", empresa}, {"C", codigo}, {"D", descricao}, {"R", referencia}});
    }

    void cliente(int empresa, int codigo, const QString& nome)
    {
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, INATIVO) VALUES (:E, :C, :N, '1')",
                 {{"E", empresa}, {"C", codigo}, {"N", nome}});
    }

    QString modoGravado(int empresa)
    {
        db::Transaction tr(banco);
        db::Query q(tr, "SELECT MODO_ATUALIZACAO FROM PARSIS WHERE EMPRESA = :E");
        q.setInt("E", empresa);
        q.open();
        return q.field(0).asString();
    }

    static QStringList lista(TfrmConsultaBase& t, const char* campo)
    {
        QStringList r;
        JanelaConsulta& j = t.janela();
        for (int i = 0; i < j.rowCount(); ++i)
            r << j.value(i, j.columnIndex(QString::fromLatin1(campo))).toString().trimmed();
        return r;
    }

    // "Alterar usuário..." from the menu, into a company, as the person types it.
    void entrar(int empresa, const QString& login, const QString& senha)
    {
        bool preenchido = false;
        QTimer robo;
        robo.setInterval(10);
        QObject::connect(&robo, &QTimer::timeout, [&] {
            auto* f = qobject_cast<Tfrmsenha*>(QApplication::activeModalWidget());
            if (!f || preenchido)
                return;
            preenchido = true;
            const int linha = f->cbempresa->findData(empresa);
            ASSERT_GE(linha, 0);
            f->cbempresa->setCurrentIndex(linha);
            const int usuario = f->cbusuario->findText(login);
            ASSERT_GE(usuario, 0);
            f->cbusuario->setCurrentIndex(usuario);
            f->edtsenha->setFocus();
            QTest::keyClicks(f->edtsenha, senha);
            f->btnOk->click();
        });
        robo.start();
        janela->Item(QStringLiteral("mnalterar_usuario"))->trigger();
        robo.stop();
        ASSERT_TRUE(preenchido);
        ASSERT_EQ(ResultadoSenha, QStringLiteral("ok"));
    }

    // The command lines the NF-e companion was started with, one a line,
    // once the count expected has been written (the companion runs apart).
    QStringList chamadasNFe(int esperadas)
    {
        QStringList linhas;
        QElapsedTimer espera;
        espera.start();
        do {
            QFile f(pasta.path() + "/NFe.args");
            if (f.open(QIODevice::ReadOnly))
                linhas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            if (linhas.size() >= esperadas)
                break;
            QTest::qWait(20);
        } while (espera.elapsed() < 5000);
        return linhas;
    }

    void abrirJanela()
    {
        janela = std::make_unique<Tfrmkelmaris>();
        janela->findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
        janela->resize(1024, 768);
        janela->show();
        QApplication::processEvents();
    }

    QTemporaryDir pasta;
    std::unique_ptr<Tfrmkelmaris> janela;
    int primeira = 0;
    int segunda = 0;
};

} // namespace

TEST_P(TrocaDeEmpresa, WhatTheFormerCompanyLeftDoesNotFollowTheLogin)
{
    testsupport::ScriptedDialogs dialogos;
    janela = std::make_unique<Tfrmkelmaris>();
    janela->findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
    janela->resize(1024, 768);
    janela->show();
    QApplication::processEvents();

    // In the first company: a product and a customer chosen in their lookups,
    // update mode switched on, the CT-e companion started.
    {
        Tfrmcons_produto t;
        t.show();
        ASSERT_EQ(lista(t, "DESCRICAO"), QStringList{"PARAFUSO X"});
        t.grade->setFocus();
        QTest::keyClick(t.grade, Qt::Key_Return);
        ASSERT_EQ(DescricaoSelecionada, QStringLiteral("PARAFUSO X"));
    }
    {
        Tfrmcons_cliente t;
        t.show();
        ASSERT_EQ(lista(t, "NOME"), QStringList{"ZULMIRA DA PRIMEIRA"});
        t.grade->setFocus();
        QTest::keyClick(t.grade, Qt::Key_Return);
        ASSERT_EQ(NomeClienteAtual, QStringLiteral("ZULMIRA DA PRIMEIRA"));
    }
    janela->Item(QStringLiteral("mnmodo_atualizacao"))->trigger();
    ASSERT_EQ(modoGravado(primeira), QStringLiteral("2"));
    ASSERT_FALSE(janela->findChild<QLabel*>(QStringLiteral("lblmodo_atualizacao"))->isHidden());
    janela->Item(QStringLiteral("mov_conhecimento_transporte_gerenciar_cte"))->trigger();
    ASSERT_EQ(EmpresaProgramaCompanheiro(ProgramaCTe), primeira);

    entrar(segunda, QStringLiteral("BIA"), QStringLiteral("B2"));
    ASSERT_EQ(EmpresaAtual, segunda);

    // The status bar shows the second company's version.
    janela->Timer1Timer();
    EXPECT_EQ(janela->TextoPainel(2), QStringLiteral("Versão 2.3.9"));
    EXPECT_EQ(janela->TextoPainel(3), QStringLiteral("SEGUNDA"));

    // The first company is no longer locked by a mode this station left there,
    // and the switch offers to switch the second company on, not off.
    EXPECT_EQ(modoGravado(primeira), QStringLiteral("1"));
    EXPECT_EQ(modoGravado(segunda), QStringLiteral("1"));
    EXPECT_TRUE(janela->findChild<QLabel*>(QStringLiteral("lblmodo_atualizacao"))->isHidden());
    EXPECT_EQ(janela->Item(QStringLiteral("mnmodo_atualizacao"))->text(), QStringLiteral("Ativar Modo Atualização"));
    EXPECT_FALSE(ModoAtualizacaoLocal);

    // The lookups open on the second company's list from its beginning, the
    // product lookup in the mode the second company's parameters choose.
    {
        Tfrmcons_produto t;
        t.show();
        EXPECT_TRUE(t.cbreferencia->isChecked());
        EXPECT_EQ(lista(t, "DESCRICAO"), (QStringList{"ARRUELA", "PREGO"}));
    }
    {
        Tfrmcons_cliente t;
        t.show();
        EXPECT_EQ(lista(t, "NOME"), (QStringList{"ALICE DA SEGUNDA", "BEATRIZ DA SEGUNDA"}));
    }

    // The companion still open for the first company brings its document
    // back: the second company's document of that number is not opened.
    dialogos.answerOk();
    janela->TratarMensagemPrograma(QStringLiteral("CTe.exe;1;500;"));
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("O documento 1/500 enviado pelo CTe.exe é da empresa %1, e o sistema "
                                                  "está na empresa %2. Entre na empresa %1 para abri-lo.")
                                       .arg(primeira)
                                       .arg(segunda));
    EXPECT_NE(NumeroDocumento, 500);
}

// The configuration screen changes the company's parameters: on closing it,
// the main window and the lookups follow them without a new login.
TEST_P(TrocaDeEmpresa, ParametersChangedInTheConfigurationReachTheMainWindowAtOnce)
{
    testsupport::ScriptedDialogs dialogos;
    concederAcesso({"frmconfig_comercio"});
    executar("UPDATE USUARIO_SISTEMA SET RESP_LIBERACAO_PEDIDO_COMPRA = '2' WHERE EMPRESA = :E", {{"E", primeira}});
    executar("UPDATE PARSIS SET DIA_VENCIMENTO_REPRESENTANTE = 10 WHERE EMPRESA = :E", {{"E", primeira}});
    SenhaSupervisorConfiguracao = [] { return true; };
    janela = std::make_unique<Tfrmkelmaris>();
    janela->findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
    janela->resize(1024, 768);
    janela->show();
    QApplication::processEvents();
    ASSERT_FALSE(PesquisaPorReferencia);
    ASSERT_TRUE(LiberacaoPedidoCompra.isEmpty());

    {
        Tfrmconfig_comercio t;
        t.show();
        QApplication::processEvents();
        for (const char* coluna : {"UTILIZA_REFERENCIA", "USA_LIBERACAO_PEDIDO_COMPRA"}) {
            auto* caixa = qobject_cast<QCheckBox*>(t.controle(QString::fromLatin1(coluna)));
            ASSERT_NE(caixa, nullptr) << coluna;
            ASSERT_FALSE(caixa->isChecked()) << coluna;
            caixa->click();
        }
        auto* versao = qobject_cast<QLineEdit*>(t.controle(QStringLiteral("VERSAO")));
        ASSERT_NE(versao, nullptr);
        t.MostrarCamposOcultos();
        versao->setFocus();
        versao->selectAll();
        QTest::keyClicks(versao, QStringLiteral("1.0.8"));
        t.btnGravar->click();
        ASSERT_FALSE(t.isVisible()) << (dialogos.shown().empty() ? std::string() : dialogos.lastText().toStdString());
    }
    EXPECT_TRUE(PesquisaPorReferencia);
    EXPECT_EQ(LiberacaoPedidoCompra, QStringLiteral("Liberado"));
    janela->Timer1Timer();
    EXPECT_EQ(janela->TextoPainel(2), QStringLiteral("Versão 1.0.8"));
    SenhaSupervisorConfiguracao = nullptr;
}

// The start checks the company's digital certificate through the NF-e
// companion; a login into another company checks that company's, as a start
// in it would. A login of another user of the same company starts nothing.
TEST_P(TrocaDeEmpresa, ALoginIntoAnotherCompanyChecksItsCertificateAsTheStartDoes)
{
    testsupport::ScriptedDialogs dialogos;
    executar("INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, NOME_COMPLETO, SENHA, INATIVO, "
             "ADMINISTRADOR_SISTEMA) VALUES (:E, 2, 'CAIO', 'CAIO', :S, '1', '2')",
             {{"E", segunda}, {"S", GerarHashSenha("C3")}});
    abrirJanela();
    QStringList chamadas = chamadasNFe(1);
    ASSERT_EQ(chamadas.size(), 1);
    EXPECT_TRUE(chamadas[0].startsWith(QStringLiteral("Validade_Certificado %1 ").arg(primeira))) << chamadas[0].toStdString();

    entrar(segunda, QStringLiteral("CAIO"), QStringLiteral("C3"));
    chamadas = chamadasNFe(2);
    ASSERT_EQ(chamadas.size(), 2);
    EXPECT_TRUE(chamadas[1].startsWith(QStringLiteral("Validade_Certificado %1 ").arg(segunda))) << chamadas[1].toStdString();

    entrar(segunda, QStringLiteral("BIA"), QStringLiteral("B2"));
    QTest::qWait(300);
    EXPECT_EQ(chamadasNFe(0).size(), 2);
    EXPECT_TRUE(dialogos.shown().empty()) << dialogos.lastText().toStdString();
}

// A company made current under the open screens (a document of another
// company opened from a history) and given back, then a login into another
// company: what the person chose in one company (a lookup's last product, its
// mode, the folder of the last file) does not serve the next.
TEST_P(TrocaDeEmpresa, WhatOneCompanysScreensChoseDoesNotServeTheNextCompany)
{
    testsupport::ScriptedDialogs dialogos;
    produto(primeira, 2, "ALICATE", "A-2");
    produto(primeira, 3, "TORNO", "T-3");
    abrirJanela();
    {
        Tfrmcons_produto t;
        t.show();
        ASSERT_EQ(lista(t, "DESCRICAO"), (QStringList{"ALICATE", "PARAFUSO X", "TORNO"}));
        t.grade->setFocus();
        QTest::keyClick(t.grade, Qt::Key_Down);
        QTest::keyClick(t.grade, Qt::Key_Return);
    }
    {
        // The second company's document, opened from a history of the first.
        EmpresaAtualTemporaria documento(segunda);
        Tfrmcons_produto t;
        t.show();
        EXPECT_TRUE(t.cbreferencia->isChecked());
        EXPECT_EQ(lista(t, "DESCRICAO"), (QStringList{"ARRUELA", "PREGO"}));
        t.grade->setFocus();
        QTest::keyClick(t.grade, Qt::Key_Down);
        QTest::keyClick(t.grade, Qt::Key_Return);
    }
    ASSERT_EQ(EmpresaAtual, primeira);
    {
        Tfrmcons_produto t;
        t.show();
        EXPECT_FALSE(t.cbreferencia->isChecked());
        EXPECT_EQ(lista(t, "DESCRICAO"), (QStringList{"ALICATE", "PARAFUSO X", "TORNO"}));
    }

    // The folder of the first company's bank return files, where the last
    // file was chosen (the system's file dialog, which a test cannot drive):
    // the next company's dialogs do not open there.
    QDir(pasta.path()).mkpath("retornos_primeira");
    const QString retornos = pasta.path() + "/retornos_primeira";
    ui::rememberFolder(retornos);
    ASSERT_EQ(ui::startFolder(), retornos);
    entrar(segunda, QStringLiteral("BIA"), QStringLiteral("B2"));
    EXPECT_NE(ui::startFolder(), retornos);
}

// The assembly screen leaves the product it showed for the next screen that
// opens an item (the product register opened with F3 shows it); a login into
// another company does not hand that code to the other company's screens,
// where it names another product.
TEST_P(TrocaDeEmpresa, AnItemHandedOnInOneCompanyIsNotOpenedInTheNext)
{
    testsupport::ScriptedDialogs dialogos;
    MateriaPrimaAtual = 0;
    abrirJanela();
    {
        Tfrmcad_produto_montagem t;
        t.show();
        QApplication::processEvents();
        t.edtproduto->setFocus();
        QTest::keyClicks(t.edtproduto, QStringLiteral("1"));
        QTest::keyClick(t.edtproduto, Qt::Key_Tab);
        ASSERT_EQ(t.edtdescricao_produto->text(), QStringLiteral("PARAFUSO X"));
        t.close();
    }
    entrar(segunda, QStringLiteral("BIA"), QStringLiteral("B2"));
    {
        Tfrmcad_produto t;
        t.show();
        QApplication::processEvents();
        // A new item, as when nothing was handed over.
        EXPECT_EQ(t.query1->field("DESCRICAO").asString(), QString());
        EXPECT_NE(t.query1->field("CADASTRO").asInt(), 1);
        t.close();
    }
    MateriaPrimaAtual = 0;
}

// The start checks update mode in the start company: another station's
// mode there ends the program at once, and this station's own mode left on
// by a run that never ended is cleared. A login into a company checks it as
// a start there would, not half a minute later by the watch.
TEST_P(TrocaDeEmpresa, ALoginChecksTheCompanysUpdateModeAsTheStartDoes)
{
    testsupport::ScriptedDialogs dialogos;
    int encerramentos = 0;
    DefinirEncerramentoPrograma([&encerramentos](bool) { ++encerramentos; });
    abrirJanela();
    ASSERT_EQ(encerramentos, 0);

    executar("UPDATE PARSIS SET MODO_ATUALIZACAO = '2', MODO_ATUALIZACAO_ESTACAO = 'OUTRA ESTACAO' WHERE EMPRESA = :E",
             {{"E", segunda}});
    entrar(segunda, QStringLiteral("BIA"), QStringLiteral("B2"));
    EXPECT_EQ(encerramentos, 1);
    EXPECT_EQ(modoGravado(segunda), QStringLiteral("2"));

    encerramentos = 0;
    executar("UPDATE PARSIS SET MODO_ATUALIZACAO = '2', MODO_ATUALIZACAO_ESTACAO = :S WHERE EMPRESA = :E",
             {{"S", EstacaoModoAtualizacao()}, {"E", primeira}});
    entrar(primeira, QStringLiteral("ANA"), QStringLiteral("A1"));
    EXPECT_EQ(encerramentos, 0);
    EXPECT_EQ(modoGravado(primeira), QStringLiteral("1"));
}

KELMARIS_ON_BOTH_ENGINES(TrocaDeEmpresa);
