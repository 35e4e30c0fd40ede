#include "frames/formularios.h"
#include "services/globais.h"
#include "services/parsis.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/tela_modal_teste.h"
#include "admin/uconfig_comercio.h"
#include "admin/uparsis.h"
#include "frames/usenha.h"
#include "tests/support/scripted_dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::ScriptedDialogs;

namespace {

constexpr int cidadeSaoPaulo = 3550308;

class TelaParsis : public TesteComModulo {
protected:

    void SetUp() override
    {
        TesteComModulo::SetUp();
        ASSERT_TRUE(pastaIni.isValid());
        UsuarioAtual = 1;
        RegistrarTelasParametros();
        executar("UPDATE OR INSERT INTO CIDADE (CADASTRO, NOME, ESTADO) VALUES (:C, 'SAO PAULO', 'SP') "
                 "MATCHING (CADASTRO)",
                 {{"C", cidadeSaoPaulo}});
        liberarTela();
    }
    void TearDown() override
    {
        ReiniciarLogin();
        TesteComModulo::TearDown();
    }

    // The screen is registered and open to the logged user of this company.
    void liberarTela()
    {
        db::Transaction tr(banco);
        db::Query tela(tr, "SELECT CADASTRO, MODULO FROM TELA_SISTEMA WHERE NAME_FORM = 'frmparsis'");
        tela.open();
        int codigo = 0, modulo = 1;
        if (tela.isEmpty()) {
            db::Query maior(tr, "SELECT COALESCE(MAX(CADASTRO), 0) + 1 FROM TELA_SISTEMA");
            maior.open();
            codigo = maior.field(0).asInt();
            db::Query ins(tr, "INSERT INTO TELA_SISTEMA (CADASTRO, DESCRICAO, NAME_FORM, MODULO) "
                              "VALUES (:C, 'PARÂMETROS DO SISTEMA...', 'frmparsis', 1)");
            ins.setInt("C", codigo);
            ins.execute();
        } else {
            codigo = tela.field("CADASTRO").asInt();
            modulo = tela.field("MODULO").asInt();
        }
        db::Query p(tr, "INSERT INTO PRIVILEGIO (EMPRESA, USUARIO, MODULO, TELA, CONSULTAR) VALUES (:E, 1, :M, :T, '2')");
        p.setInt("E", EmpresaAtual);
        p.setInt("M", modulo);
        p.setInt("T", codigo);
        p.execute();
        tr.commit();
    }

    QVariantMap linha()
    {
        db::Database outra = open();
        db::Transaction tr(outra);
        db::Query q(tr, "SELECT * FROM PARSIS WHERE EMPRESA = :E");
        q.setInt("E", EmpresaAtual);
        q.open();
        QVariantMap m;
        if (q.isEmpty())
            return m;
        for (const char* c : {"INSTITUICAO", "CNPJ", "CODIGO_CIDADE", "CIDADE", "ESTADO", "INATIVO",
                              "GERA_CODIGO_BARRA", "NOME_CONTABILISTA", "CEP"})
            m[c] = q.field(c).isNull() ? QVariant() : QVariant(q.field(c).asString());
        return m;
    }

    static void digitarESair(QLineEdit* campo, const QString& texto, QWidget* destino)
    {
        campo->setFocus();
        campo->selectAll();
        bool ascii = true;
        for (QChar c : texto)
            ascii = ascii && c.unicode() < 128;
        // The test's key table knows only ASCII; accents arrive as typed text.
        if (ascii)
            QTest::keyClicks(campo, texto);
        else
            campo->insert(texto);
        destino->setFocus();
    }

    // The three fields a new company needs, typed as a user types them.
    static void preencherEmpresaNova(Tfrmparsis& t)
    {
        digitarESair(t.edtinstituicao, "Indústria Nova Ltda", t.edtnome_fantasia);
        digitarESair(t.edtcnpj, "11222333000181", t.edtie);
        digitarESair(t.edtcodigo_cidade->codeEdit(), QString::number(cidadeSaoPaulo), t.edtcnpj);
        EXPECT_EQ(t.edtcodigo_cidade->descriptionText(), QString("SAO PAULO"));
        EXPECT_EQ(t.cbestado->currentText(), QString("SP"));
    }

    // Opens the screen as the start-up does; acao acts on it once shown.
    static void abrirModal(const std::function<void(Tfrmparsis&)>& acao)
    {
        telasteste::abrirModal<Tfrmparsis>(QStringLiteral("Tfrmparsis"), acao);
    }

    QTemporaryDir pastaIni;
};

TEST_P(TelaParsis, FirstStartCreatesTheRowTheLoginLists)
{
    ScriptedDialogs dialogos;
    bool novaLinha = false;
    abrirModal([&](Tfrmparsis& t) {
        novaLinha = t.query1->state() == db::DatasetState::Insert
                    && t.query1->field("EMPRESA").asInt() == EmpresaAtual;
        preencherEmpresaNova(t);
        QTest::mouseClick(t.btnGravar, Qt::LeftButton);
    });
    EXPECT_TRUE(novaLinha);
    EXPECT_TRUE(dialogos.shown().empty()) << dialogos.lastText().toStdString();

    const QVariantMap r = linha();
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(r["INSTITUICAO"].toString(), QString("INDÚSTRIA NOVA LTDA"));
    EXPECT_EQ(r["CNPJ"].toString(), QString("11.222.333/0001-81"));
    EXPECT_EQ(r["CODIGO_CIDADE"].toInt(), cidadeSaoPaulo);
    EXPECT_EQ(r["CIDADE"].toString(), QString("SAO PAULO"));
    EXPECT_EQ(r["ESTADO"].toString(), QString("SP"));
    EXPECT_EQ(r["INATIVO"].toString(), QString("1"));
    EXPECT_EQ(r["GERA_CODIGO_BARRA"].toString(), QString("1"));
    EXPECT_FALSE(r["CEP"].isValid()) << "an untouched masked field stores nothing";
    // The data module sees the new company at once.
    EXPECT_EQ(ParsisEmpresaAtual().texto(parsis::Coluna::INSTITUICAO), QString("INDÚSTRIA NOVA LTDA"));

    DefinirPastaIniLogin(pastaIni.path());
    UsuarioPadrao = QStringLiteral("0");
    Tfrmsenha login;
    login.show();
    const int linhaEmpresa = login.cbempresa->findData(EmpresaAtual);
    ASSERT_GE(linhaEmpresa, 0) << "the login must offer the new company";
    EXPECT_TRUE(login.cbempresa->itemText(linhaEmpresa).endsWith("INDÚSTRIA NOVA LTDA"));
    login.close();
}

TEST_P(TelaParsis, ClosingWithoutARowWarnsAndStoresNothing)
{
    ScriptedDialogs dialogos;
    dialogos.answerOk();
    abrirModal([](Tfrmparsis& t) {
        t.edtinstituicao->setFocus();
        QTest::keyClicks(t.edtinstituicao, "NAO GRAVADA");
        QTest::mouseClick(t.btnSair, Qt::LeftButton);
    });
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_EQ(dialogos.lastText(), MensagemEmpresaNaoInformada);
    EXPECT_TRUE(linha().isEmpty());
}

TEST_P(TelaParsis, SaveStopsOnEachRequiredFieldInOrder)
{
    ScriptedDialogs dialogos;
    dialogos.answerOk().answerOk().answerOk().answerOk();
    abrirModal([](Tfrmparsis& t) {
        QTest::mouseClick(t.btnGravar, Qt::LeftButton);
        EXPECT_EQ(t.focusWidget(), t.edtinstituicao);
        digitarESair(t.edtinstituicao, "EMPRESA X", t.edtnome_fantasia);
        QTest::mouseClick(t.btnGravar, Qt::LeftButton);
        EXPECT_EQ(t.focusWidget(), t.edtcnpj);
        digitarESair(t.edtcnpj, "11222333000181", t.edtie);
        QTest::mouseClick(t.btnGravar, Qt::LeftButton);
        EXPECT_EQ(t.focusWidget(), t.edtcodigo_cidade->codeEdit());
        EXPECT_TRUE(t.isVisible());
        t.close(); // no row yet: the closing warning
    });
    ASSERT_EQ(dialogos.shown().size(), 4u);
    EXPECT_TRUE(dialogos.shown()[0].text.startsWith("Razão Social / Nome da Empresa não informado"));
    EXPECT_TRUE(dialogos.shown()[1].text.startsWith("C.N.P.J / C.P.F não informado"));
    EXPECT_TRUE(dialogos.shown()[2].text.startsWith("Código da Cidade não informado"));
    EXPECT_EQ(dialogos.shown()[3].text, MensagemEmpresaNaoInformada);
    EXPECT_TRUE(linha().isEmpty());
}

enum class Documento { Empresa, CpfContabilista, CnpjContabilidade };

struct CasoDocumento {
    Documento campo;
    const char* digitado;
    const char* armazenado; // nullptr: left as typed
    const char* mensagem;   // nullptr: no message
};

TEST_P(TelaParsis, DocumentsAreMaskedAndCheckedOnLeaving)
{
    using D = Documento;
    // A refused value is refused again whenever its field is left: each
    // field's cases end on a valid one before the next field is typed into.
    const CasoDocumento casos[] = {
        {D::Empresa, "529.982.247-25", "529.982.247-25", nullptr},
        {D::Empresa, "11144477736", "111.444.777-36", "C.P.F. Inválido.  Verifique..."},
        {D::Empresa, "11222333000182", "11.222.333/0001-82", "C.N.P.J.  inválido.  Verifique..."},
        {D::Empresa, "12345", nullptr, "C.N.P.J. ou C.P.F. Inválido. Verifique..."},
        {D::Empresa, "11222333000181", "11.222.333/0001-81", nullptr},
        {D::Empresa, "52998224725", "529.982.247-25", nullptr},
        {D::CpfContabilista, "52998224726", "529.982.247-26", "C.P.F.  inválido.  Verifique..."},
        {D::CpfContabilista, "11222333000181", "11222333000181", "C.P.F.  inválido.  Verifique..."},
        {D::CpfContabilista, "52998224725", "529.982.247-25", nullptr},
        {D::CnpjContabilidade, "11222333000180", "11.222.333/0001-80", "C.N.P.J.  inválido.  Verifique..."},
        {D::CnpjContabilidade, "5299822", "5299822", "C.N.P.J. inválido.  Verifique..."},
        {D::CnpjContabilidade, "11222333000181", "11.222.333/0001-81", nullptr},
    };
    executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO, INATIVO, GERA_SPED_FISCAL) VALUES (:E, 'EMPRESA DOC', '1', '2')",
             {{"E", EmpresaAtual}});
    Tfrmparsis tela;
    tela.show();
    QApplication::setActiveWindow(&tela);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tela));
    EXPECT_TRUE(tela.gbcontabilista->isVisible());
    for (const CasoDocumento& c : casos) {
        SCOPED_TRACE(c.digitado);
        ui::DataLineEdit* campo = c.campo == D::Empresa           ? tela.edtcnpj
                                  : c.campo == D::CpfContabilista ? tela.edtcpf_contabilista
                                                                  : tela.edtcnpj_contabilidade;
        ScriptedDialogs dialogos;
        if (c.mensagem)
            dialogos.answerOk();
        digitarESair(campo, c.digitado, tela.edtie);
        EXPECT_EQ(tela.query1->field(campo->fieldName()).asString(),
                  QString(c.armazenado ? c.armazenado : c.digitado));
        if (c.mensagem) {
            ASSERT_EQ(dialogos.shown().size(), 1u);
            EXPECT_EQ(dialogos.lastText(), QString::fromUtf8(c.mensagem));
            QTest::qWait(1);
            EXPECT_EQ(tela.focusWidget(), campo) << "the focus returns to the field";
        } else {
            EXPECT_TRUE(dialogos.shown().empty());
        }
    }
    {
        // Leaving towards "&Sair" shows nothing.
        ScriptedDialogs dialogos;
        digitarESair(tela.edtcnpj, "12345", tela.btnSair);
        EXPECT_TRUE(dialogos.shown().empty());
    }
    ScriptedDialogs dialogos;
    tela.Carregar(); // drop the edits
    tela.close();
    EXPECT_TRUE(dialogos.shown().empty());
    EXPECT_EQ(linha()["CNPJ"], QVariant());
}

// A document refused on leaving its field for a click on "Gravar": the click
// stores nothing, the message is told once and the focus stays in the field.
TEST_P(TelaParsis, ADocumentRefusedOnLeavingStopsTheSaveClickedAfterIt)
{
    using D = Documento;
    const CasoDocumento casos[] = {
        {D::Empresa, "12345", "11.222.333/0001-81", "C.N.P.J. ou C.P.F. Inválido. Verifique..."},
        {D::Empresa, "11222333000182", "11.222.333/0001-81", "C.N.P.J.  inválido.  Verifique..."},
        {D::CpfContabilista, "52998224726", "529.982.247-25", "C.P.F.  inválido.  Verifique..."},
        {D::CnpjContabilidade, "5299822", "11.222.333/0001-81", "C.N.P.J. inválido.  Verifique..."},
    };
    executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO, CNPJ, CODIGO_CIDADE, INATIVO, GERA_SPED_FISCAL, "
             "CPF_CONTABILISTA, CNPJ_CONTABILIDADE) VALUES (:E, 'EMPRESA DOC', '11.222.333/0001-81', :C, '1', '2', "
             "'529.982.247-25', '11.222.333/0001-81')",
             {{"E", EmpresaAtual}, {"C", cidadeSaoPaulo}});
    for (const CasoDocumento& c : casos) {
        SCOPED_TRACE(c.digitado);
        const char* coluna = c.campo == D::Empresa ? "CNPJ" : c.campo == D::CpfContabilista ? "CPF_CONTABILISTA"
                                                                                           : "CNPJ_CONTABILIDADE";
        ScriptedDialogs dialogos;
        dialogos.answerOk();
        Tfrmparsis tela;
        tela.show();
        QApplication::setActiveWindow(&tela);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&tela));
        ui::DataLineEdit* campo = c.campo == D::Empresa           ? tela.edtcnpj
                                  : c.campo == D::CpfContabilista ? tela.edtcpf_contabilista
                                                                  : tela.edtcnpj_contabilidade;
        campo->setFocus();
        campo->selectAll();
        QTest::keyClicks(campo, c.digitado);
        QTest::mouseClick(tela.btnGravar, Qt::LeftButton);
        QTest::qWait(1);
        ASSERT_EQ(dialogos.shown().size(), 1u);
        EXPECT_EQ(dialogos.lastText(), QString::fromUtf8(c.mensagem));
        EXPECT_TRUE(tela.isVisible()) << "the save did not close the screen";
        EXPECT_EQ(tela.focusWidget(), campo);
        db::Database outra = open();
        db::Transaction tr(outra);
        db::Query q(tr, QString("SELECT %1 FROM PARSIS WHERE EMPRESA = :E").arg(coluna));
        q.setInt("E", EmpresaAtual);
        q.open();
        EXPECT_EQ(q.field(0).asString(), QString(c.armazenado)) << "the refused document was not stored";
        tr.commit();
        tela.Carregar(); // drop the typing
        tela.close();
    }
}

TEST_P(TelaParsis, WithoutSpedTheAccountantDataIsHiddenAndKept)
{
    executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO, CNPJ, CODIGO_CIDADE, INATIVO, GERA_SPED_FISCAL, "
             "NOME_CONTABILISTA) VALUES (:E, 'ANTIGA', '11.222.333/0001-81', :C, '1', '1', 'JOSE CONTADOR')",
             {{"E", EmpresaAtual}, {"C", cidadeSaoPaulo}});
    ScriptedDialogs dialogos;
    bool contabilistaOculto = false;
    abrirModal([&](Tfrmparsis& t) {
        contabilistaOculto = !t.gbcontabilista->isVisible() && t.edtinstituicao->width() == 592;
        EXPECT_EQ(t.query1->state(), db::DatasetState::Edit);
        digitarESair(t.edtinstituicao, "RENOMEADA", t.edtnome_fantasia);
        QTest::mouseClick(t.btnGravar, Qt::LeftButton);
    });
    EXPECT_TRUE(contabilistaOculto);
    EXPECT_TRUE(dialogos.shown().empty());
    const QVariantMap r = linha();
    EXPECT_EQ(r["INSTITUICAO"].toString(), QString("RENOMEADA"));
    EXPECT_EQ(r["NOME_CONTABILISTA"].toString(), QString("JOSE CONTADOR"));
}

// The company's phone: what the user types shows and is stored as typed; a
// phone stored in another form (ten or eleven digits, with or without its
// punctuation) shows every digit, and a save that leaves it alone keeps it.
TEST_P(TelaParsis, PhoneShowsWholeAndIsStoredAsTyped)
{
    executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO, CNPJ, CODIGO_CIDADE, INATIVO) "
             "VALUES (:E, 'EMPRESA FONE', '11.222.333/0001-81', :C, '1')",
             {{"E", EmpresaAtual}, {"C", cidadeSaoPaulo}});
    const auto fone = [this] {
        db::Database outra = open();
        db::Transaction tr(outra);
        db::Query q(tr, "SELECT FONE FROM PARSIS WHERE EMPRESA = :E");
        q.setInt("E", EmpresaAtual);
        q.open();
        return q.field(0).asString();
    };
    ScriptedDialogs dialogos;
    const struct {
        const char* guardado;
        const char* mostrado;
    } guardados[] = {
        {"(041) 3222-1100", "(041) 3222-1100"},
        {"(41) 3222-1100", "(41_) 3222-1100"},
        {"4132221100", "(413) 2221-100_"},
        {"41999991234", "(419) 9999-1234"},
        {"(41) 99999-1234", "(419) 9999-1234"},
    };
    for (const auto& c : guardados) {
        SCOPED_TRACE(c.guardado);
        executar("UPDATE PARSIS SET FONE = :F WHERE EMPRESA = :E", {{"F", c.guardado}, {"E", EmpresaAtual}});
        QString mostrado;
        abrirModal([&](Tfrmparsis& t) {
            mostrado = t.edtfone->displayText();
            digitarESair(t.edtresponsavel, "OUTRO CAMPO", t.edtemail);
            QTest::mouseClick(t.btnGravar, Qt::LeftButton);
        });
        EXPECT_EQ(mostrado, QString::fromUtf8(c.mostrado));
        EXPECT_EQ(fone(), QString::fromUtf8(c.guardado)) << "an untouched phone is kept";
    }
    const struct {
        const char* digitado;
        const char* mostrado;
        const char* guardado;
    } digitados[] = {
        {"(041) 3222-1100", "(041) 3222-1100", "(041) 3222-1100"},
        {"04132221100", "(041) 3222-1100", "(041) 3222-1100"},
        {"(41) 3222-1100", "(41_) 3222-1100", "(41 ) 3222-1100"},
    };
    for (const auto& c : digitados) {
        SCOPED_TRACE(c.digitado);
        QString aoDigitar, aoReabrir;
        abrirModal([&](Tfrmparsis& t) {
            digitarESair(t.edtfone, c.digitado, t.edtfax);
            aoDigitar = t.edtfone->displayText();
            QTest::mouseClick(t.btnGravar, Qt::LeftButton);
        });
        EXPECT_EQ(aoDigitar, QString::fromUtf8(c.mostrado));
        EXPECT_EQ(fone(), QString::fromUtf8(c.guardado));
        abrirModal([&](Tfrmparsis& t) {
            aoReabrir = t.edtfone->displayText();
            t.close();
        });
        EXPECT_EQ(aoReabrir, QString::fromUtf8(c.mostrado));
    }
    EXPECT_TRUE(dialogos.shown().empty()) << dialogos.lastText().toStdString();
}

// The configuration screen asks for the commission due day on every save:
// a company the company screen creates has one, so its first save of the
// configuration goes through without the user meeting that field.
TEST_P(TelaParsis, ANewCompanySavesItsConfigurationAtOnce)
{
    ScriptedDialogs dialogos;
    abrirModal([](Tfrmparsis& t) {
        preencherEmpresaNova(t);
        QTest::mouseClick(t.btnGravar, Qt::LeftButton);
    });
    concederAcesso({QStringLiteral("frmconfig_comercio")});
    SenhaSupervisorConfiguracao = [] { return true; };
    bool gravou = false;
    {
        Tfrmconfig_comercio configuracao;
        configuracao.show();
        QCoreApplication::processEvents();
        gravou = configuracao.Gravar();
    }
    SenhaSupervisorConfiguracao = nullptr;
    EXPECT_TRUE(gravou);
    EXPECT_TRUE(dialogos.shown().empty()) << dialogos.lastText().toStdString();
}

KELMARIS_ON_BOTH_ENGINES(TelaParsis);

} // namespace
