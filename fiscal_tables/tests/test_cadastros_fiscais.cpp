// Registration screens of the fiscal tables on a real database.
#include "frames/consulta_base.h"
#include "frames/formularios.h"
#include "services/globais.h"
#include "frames/protocolo_pesquisa.h"
#include "tests/support/telas_teste.h"
#include "tests/support/modulo_teste.h"
#include "fiscal_tables/cadastros_fiscais.h"
#include "fiscal_tables/tabelas_fiscais.h"
#include "fiscal_tables/ucad_beneficio_fiscal.h"
#include "fiscal_tables/ucad_cenq.h"
#include "fiscal_tables/ucad_indicador_forma_pagamento.h"
#include "fiscal_tables/ucad_indicador_tipo_pagamento.h"
#include "fiscal_tables/ucad_legislacao.h"
#include "fiscal_tables/ucad_modelo_documento_fiscal.h"
#include "fiscal_tables/ucad_observacao_lancamento_fiscal.h"
#include "fiscal_tables/ucad_origem_mercadoria.h"
#include "fiscal_tables/ucad_regime_tributario.h"
#include "fiscal_tables/ucad_situacao_documento_fiscal.h"
#include "fiscal_tables/ucad_tributo.h"
#include "platform/db/query.h"
#include "tests/support/scripted_dialogs.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using testsupport::ScriptedDialogs;

namespace {

const QString faltando = QStringLiteral(" não informado. Preencha o campo para poder salvar o registro...");

// Key by key, accented letters included.
using telasteste::digitar;
using telasteste::teclar;

// Types a code into the code field as the user does: enter, type, leave.
void digitarCodigo(TfrmCadastroBase& t, const QString& codigo)
{
    t.entrouCodigo();
    digitar(t.edtCadastro, codigo);
    t.saiuCodigo();
}

// The lookup of a class answers `texto` (text codes) and closes.
void responderConsulta(const QString& classe, const QString& texto, bool novo = false)
{
    RegistrarFormulario(classe, [texto, novo] {
        auto* d = new QDialog;
        TextoPesquisa = texto;
        NovoCadastroSolicitado = novo;
        QTimer::singleShot(0, d, &QDialog::reject);
        return d;
    });
}

// Acts on the real lookup once it is shown modally.
void naConsulta(std::function<void(TfrmConsultaBase&)> acao)
{
    QTimer::singleShot(0, [acao] {
        auto* c = qobject_cast<TfrmConsultaBase*>(QApplication::activeModalWidget());
        ASSERT_NE(c, nullptr);
        acao(*c);
    });
}

QString rotuloDoCampo(TfrmCadastroBase& t, QWidget* campo)
{
    auto* r = qobject_cast<QLabel*>(t.formulario()->labelForField(campo));
    return r ? r->text() : QString();
}

} // namespace

class CadastrosFiscais : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        TelaAtual = 77;
        RegistrarTelasTabelasFiscais();
        RegistrarCadastrosFiscais();
        concederAcessoCadastros();
    }
    void TearDown() override
    {
        RegistrarTelasTabelasFiscais();
        ReiniciarProtocoloPesquisa();
        TesteComModulo::TearDown();
    }

    // One value read on a connection of its own (as another station sees it);
    // "<nenhum>" when no row, "<null>" for NULL.
    QString ler(const QString& sql, const QVariantMap& parametros = {})
    {
        db::Database outra = open();
        db::Transaction tr(outra);
        db::Query q(tr, sql);
        for (auto it = parametros.begin(); it != parametros.end(); ++it)
            q.setValue(it.key(), it.value());
        q.open();
        if (q.isEmpty())
            return QStringLiteral("<nenhum>");
        return q.field(0).isNull() ? QStringLiteral("<null>") : q.field(0).asString();
    }

    QString ultimoHistorico()
    {
        return ler("SELECT STATUS || '|' || REFERENCIA FROM LOG_SISTEMA WHERE EMPRESA = :E ORDER BY NUMERO DESC",
                   {{"E", EmpresaAtual}});
    }
};

// ---- The five tax situation tables ------------------------------------------------

TEST_P(CadastrosFiscais, TributoCaptionsLengthsAndRequiredNames)
{
    for (const MembroTributo& m : MembrosTributo()) {
        SCOPED_TRACE(m.classe);
        ScriptedDialogs d;
        TfrmCadastroTributo t(m);
        t.show();
        EXPECT_EQ(t.windowTitle(), QString::fromUtf8(m.titulo));
        EXPECT_EQ(t.objectName(), NomeFormulario(QString::fromUtf8(m.classe)));
        EXPECT_EQ(t.lbCadastro->text(), "Cadastro");
        EXPECT_EQ(rotuloDoCampo(t, t.edtdescricao->parentWidget()), QString::fromUtf8(m.rotuloDescricao));
        EXPECT_EQ(t.edtCadastro->maxLength(), m.tamanhoCodigo);
        EXPECT_EQ(t.ckincide != nullptr, m.incide);

        d.answerOk();
        t.gravar();
        EXPECT_EQ(d.lastText(), QString::fromUtf8(m.nomeCodigo) + faltando);
        digitarCodigo(t, "01");
        d.answerOk();
        t.gravar();
        EXPECT_EQ(d.lastText(), QString::fromUtf8(m.nomeDescricao) + faltando);
        EXPECT_EQ(ler(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :E").arg(m.tabela),
                      {{"E", EmpresaAtual}}),
                  "0");
    }
}

TEST_P(CadastrosFiscais, TributoOpeningLookupTakesCodesUpToTheMemberLength)
{
    for (const MembroTributo& m : MembrosTributo()) {
        SCOPED_TRACE(m.classe);
        const QString tabela = QString::fromUtf8(m.tabela);
        // The longest code the member takes that its column can hold.
        const QString aceito = QStringLiteral("1234567890").left(std::min(m.respostaAbertura, m.tamanhoCodigo));
        executar(QStringLiteral("INSERT INTO %1 (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, :C, 'GRAVADO')").arg(tabela),
                 {{"E", EmpresaAtual}, {"C", aceito}});
        ScriptedDialogs d;
        {
            // One character too many: ignored, and without "Novo" the screen closes.
            responderConsulta(m.classeConsulta, QStringLiteral("12345678901").left(m.respostaAbertura + 1));
            PermiteNovoCadastro = true;
            TfrmCadastroTributo t(m);
            t.show();
            QTest::qWait(20);
            EXPECT_FALSE(t.isVisible());
            EXPECT_FALSE(PermiteNovoCadastro);
        }
        {
            responderConsulta(m.classeConsulta, QStringLiteral("12345678901").left(m.respostaAbertura + 1), true);
            PermiteNovoCadastro = true;
            TfrmCadastroTributo t(m);
            t.show();
            QTest::qWait(20);
            EXPECT_TRUE(t.isVisible());
            EXPECT_EQ(t.edtCadastro->text(), "");
            EXPECT_EQ(t.ModoCadastro, 1);
        }
        {
            responderConsulta(m.classeConsulta, aceito);
            PermiteNovoCadastro = true;
            TfrmCadastroTributo t(m);
            t.show();
            EXPECT_EQ(t.edtCadastro->text(), aceito);
            EXPECT_EQ(t.edtdescricao->text(), "GRAVADO");
            EXPECT_EQ(t.query1->state(), db::DatasetState::Edit);
        }
    }
}

TEST_P(CadastrosFiscais, TributoRowsBelongToTheCompanyAndIncideStaysEmptyUntilTouched)
{
    const int outra = proximaEmpresa();
    for (const MembroTributo& m : MembrosTributo()) {
        SCOPED_TRACE(m.classe);
        const QString tabela = QString::fromUtf8(m.tabela);
        executar(QStringLiteral("INSERT INTO %1 (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, '01', 'DA OUTRA')").arg(tabela),
                 {{"E", outra}});
        ScriptedDialogs d;
        TfrmCadastroTributo t(m);
        t.show();
        // The other company's code is free here.
        digitarCodigo(t, "01");
        EXPECT_EQ(t.query1->state(), db::DatasetState::Insert);
        EXPECT_EQ(t.edtdescricao->text(), "");
        digitar(t.edtdescricao, "própria");
        t.gravar();
        const QString sql = QStringLiteral("SELECT DESCRICAO FROM %1 WHERE EMPRESA = :E AND CADASTRO = '01'").arg(tabela);
        EXPECT_EQ(ler(sql, {{"E", EmpresaAtual}}), "PRÓPRIA");
        EXPECT_EQ(ler(sql, {{"E", outra}}), "DA OUTRA");
        EXPECT_EQ(ultimoHistorico(), "Inclusão|PRÓPRIA ( 01 )");
        if (!m.incide)
            continue;
        const QString incide =
            QStringLiteral("SELECT INCIDE FROM %1 WHERE EMPRESA = :E AND CADASTRO = '01'").arg(tabela);
        EXPECT_EQ(ler(incide, {{"E", EmpresaAtual}}), "<null>");
        digitarCodigo(t, "01");
        EXPECT_EQ(t.ModoCadastro, 0);
        t.ckincide->click();
        t.gravar();
        EXPECT_EQ(ler(incide, {{"E", EmpresaAtual}}), "2");
        EXPECT_EQ(ultimoHistorico(), "Alteração|PRÓPRIA ( 01 )");
    }
}

TEST_P(CadastrosFiscais, TributoCodeIsKeptAsTyped)
{
    for (const MembroTributo& m : MembrosTributo()) {
        SCOPED_TRACE(m.classe);
        ScriptedDialogs d;
        TfrmCadastroTributo t(m);
        t.show();
        digitarCodigo(t, "0a");
        EXPECT_EQ(t.edtCadastro->text(), "0a");
        digitar(t.edtdescricao, "minúsculo");
        t.gravar();
        EXPECT_EQ(ler(QStringLiteral("SELECT CADASTRO FROM %1 WHERE EMPRESA = :E AND DESCRICAO = 'MINÚSCULO'")
                          .arg(QString::fromUtf8(m.tabela)),
                      {{"E", EmpresaAtual}}),
                  "0a");
        // Typed again as it was stored, the code finds its row.
        digitarCodigo(t, "0a");
        EXPECT_EQ(t.ModoCadastro, 0);
        EXPECT_EQ(t.edtdescricao->text(), "MINÚSCULO");
    }
}

// Leaving with typed data not saved: the user saves, drops or stays, however
// the screen is closed; dropping runs none of the save's checks.
TEST_P(CadastrosFiscais, LeavingWithTypedDataAsksToSaveDropOrStay)
{
    const MembroTributo& m = MembrosTributo().front();
    const QString tabela = QString::fromUtf8(m.tabela);
    const QString pergunta = QStringLiteral("O sistema detectou que campos foram alterados.\n\n"
                                            "Deseja gravar as alterações antes de sair da tela?");
    const auto linhas = [&] {
        return ler(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :E").arg(tabela), {{"E", EmpresaAtual}});
    };
    {
        // Nothing typed: no question.
        ScriptedDialogs d;
        TfrmCadastroTributo t(m);
        t.show();
        EXPECT_TRUE(t.close());
        EXPECT_TRUE(d.shown().empty());
    }
    {
        // Esc, then stay: the screen and the typed text remain; then drop
        // with the description missing: closed without the save's message.
        ScriptedDialogs d;
        TfrmCadastroTributo t(m);
        telasteste::mostrar(t);
        digitarCodigo(t, "07");
        digitar(t.edtdescricao, "x");
        digitar(t.edtdescricao, "");
        d.answer(ui::Button::Cancel);
        QTest::keyClick(t.edtdescricao, Qt::Key_Escape);
        ASSERT_EQ(d.shown().size(), 1u);
        EXPECT_EQ(d.lastText(), pergunta);
        EXPECT_TRUE(t.isVisible());
        EXPECT_EQ(t.edtCadastro->text(), "07");
        // A click on "&Sair", then stay: the field being typed keeps the
        // focus, so its leave rule is not run on the way out.
        t.edtdescricao->setFocus();
        d.answer(ui::Button::Cancel);
        QTest::mouseClick(t.btnSair, Qt::LeftButton);
        ASSERT_EQ(d.shown().size(), 2u);
        EXPECT_EQ(d.lastText(), pergunta);
        EXPECT_TRUE(t.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), t.edtdescricao);
        d.answer(ui::Button::No);
        EXPECT_TRUE(t.close());
        EXPECT_FALSE(t.isVisible());
        EXPECT_EQ(d.shown().size(), 3u);
        EXPECT_EQ(linhas(), "0");
    }
    {
        // Save asked for but refused by a check: told, and the screen stays.
        ScriptedDialogs d;
        TfrmCadastroTributo t(m);
        t.show();
        digitarCodigo(t, "07");
        digitar(t.edtdescricao, "a");
        digitar(t.edtdescricao, "");
        d.answer(ui::Button::Yes).answerOk();
        EXPECT_FALSE(t.close());
        EXPECT_EQ(d.lastText(), QString::fromUtf8(m.nomeDescricao) + faltando);
        EXPECT_TRUE(t.isVisible());
        // Typed again and saved on the way out.
        digitar(t.edtdescricao, "guardada");
        d.answer(ui::Button::Yes);
        EXPECT_TRUE(t.close());
        EXPECT_FALSE(t.isVisible());
        EXPECT_EQ(ler(QStringLiteral("SELECT DESCRICAO FROM %1 WHERE EMPRESA = :E AND CADASTRO = '07'").arg(tabela),
                      {{"E", EmpresaAtual}}),
                  "GUARDADA");
    }
}

// ---- Text codes with a long description (CENQ, fiscal benefits) -----------------------

TEST_P(CadastrosFiscais, LongDescriptionScreens)
{
    struct Caso {
        const char* tabela;
        std::function<TfrmCadastroFiscal*()> criar;
        std::function<ui::DataMemo*(TfrmCadastroFiscal&)> memo;
        const char* codigo;
        const char* nomeDescricao;
    };
    const Caso casos[] = {
        {"CENQ", [] { return new Tfrmcad_cenq; },
         [](TfrmCadastroFiscal& t) { return static_cast<Tfrmcad_cenq&>(t).medescricao; }, "ZX1",
         "Descrição do Cadastro do Enquadramento do IPI"},
        {"BENEFICIO_FISCAL", [] { return new Tfrmcad_beneficio_fiscal; },
         [](TfrmCadastroFiscal& t) { return static_cast<Tfrmcad_beneficio_fiscal&>(t).medescricao; }, "SC830001",
         "Descrição do Benefício Fiscal"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tabela);
        const QString contar = QStringLiteral("SELECT COUNT(*) FROM %1").arg(c.tabela);
        executar(QStringLiteral("DELETE FROM %1 WHERE CADASTRO = :C").arg(c.tabela), {{"C", c.codigo}});
        const QString antes = ler(contar);
        ScriptedDialogs d;
        std::unique_ptr<TfrmCadastroFiscal> t(c.criar());
        t->show();
        ui::DataMemo* memo = c.memo(*t);

        // A description without a code stores nothing.
        memo->setPlainText(QStringLiteral("sem código"));
        d.answerOk();
        t->gravar();
        EXPECT_EQ(ler(contar), antes);

        // A new code, left and passed through again untouched: the code is
        // dropped, the description typed first stays.
        digitarCodigo(*t, c.codigo);
        EXPECT_EQ(t->ModoCadastro, 2);
        EXPECT_EQ(t->query1->state(), db::DatasetState::Insert);
        t->entrouCodigo();
        t->saiuCodigo();
        EXPECT_EQ(t->ModoCadastro, 1);
        EXPECT_EQ(t->edtCadastro->text(), "");
        EXPECT_EQ(t->query1->field("DESCRICAO").asString().toUpper(), QStringLiteral("SEM CÓDIGO"));

        memo->setPlainText(QString());
        digitarCodigo(*t, QString::fromUtf8(c.codigo).toLower());
        d.answerOk();
        t->gravar();
        EXPECT_EQ(d.lastText(), QString::fromUtf8(c.nomeDescricao) + faltando);

        // Stored upper case, accents kept; new rows active.
        const QString longa = QStringLiteral("isenção ") + QString(400, QLatin1Char('x'));
        memo->setPlainText(longa);
        t->gravar();
        const QString linha = QStringLiteral("SELECT %2 FROM %1 WHERE CADASTRO = :C").arg(c.tabela);
        EXPECT_EQ(ler(linha.arg("DESCRICAO"), {{"C", c.codigo}}), longa.toUpper());
        EXPECT_EQ(ler(linha.arg("INATIVO"), {{"C", c.codigo}}), "1");
        if (QString::fromUtf8(c.tabela) == "CENQ")
            EXPECT_EQ(ler(linha.arg("GRUPO_CST"), {{"C", c.codigo}}), "OUTROS");
        // The history keeps the code even when the description is too long for it.
        const QString historico = ultimoHistorico();
        EXPECT_TRUE(historico.startsWith("Inclusão|ISENÇÃO XXX")) << historico.toStdString();
        EXPECT_TRUE(historico.endsWith(QStringLiteral(" ( %1 )").arg(c.codigo))) << historico.toStdString();

        // The transaction goes on after the retaining commit: load, change, save.
        digitarCodigo(*t, c.codigo);
        EXPECT_EQ(t->ModoCadastro, 0);
        t->cbinativo->click();
        t->gravar();
        EXPECT_EQ(ler(linha.arg("INATIVO"), {{"C", c.codigo}}), "2");

        d.answer(ui::Button::Yes);
        digitarCodigo(*t, c.codigo);
        t->excluir();
        EXPECT_EQ(ler(linha.arg("CADASTRO"), {{"C", c.codigo}}), "<nenhum>");
    }
}

TEST_P(CadastrosFiscais, ReservedBenefitCannotBeMadeInactive)
{
    executar("UPDATE OR INSERT INTO BENEFICIO_FISCAL (CADASTRO, DESCRICAO, INATIVO) VALUES ('99.999.99', 'RESERVADO', "
             "'1') MATCHING (CADASTRO)");
    executar("UPDATE OR INSERT INTO BENEFICIO_FISCAL (CADASTRO, DESCRICAO, INATIVO) VALUES ('SC000001', 'OUTRO', "
             "'1') MATCHING (CADASTRO)");
    ScriptedDialogs d;
    Tfrmcad_beneficio_fiscal t;
    t.show();
    digitarCodigo(t, "99.999.99");
    EXPECT_FALSE(t.cbinativo->isEnabled());
    digitarCodigo(t, "SC000001");
    EXPECT_TRUE(t.cbinativo->isEnabled());
    t.edtCadastro->setText("99.999.99");
    t.procurar();
    EXPECT_FALSE(t.cbinativo->isEnabled());
    t.limpar();
    EXPECT_TRUE(t.cbinativo->isEnabled());
}

// ---- Code 0 --------------------------------------------------------------------------

TEST_P(CadastrosFiscais, CodeZeroRoundTrips)
{
    struct Caso {
        const char* tabela;
        bool porEmpresa;
        std::function<TfrmCadastroFiscal*()> criar;
        const char* exigencia; // the description's name when missing
        bool vazioEZero = false; // an emptied code field reads as code 0
    };
    const Caso casos[] = {
        {"ORIGEM_MERCADORIA", false, [] { return new Tfrmcad_origem_mercadoria; },
         "Descrição da Origem da Mercadoria"},
        {"SITUACAO_DOCUMENTO_FISCAL", false, [] { return new Tfrmcad_situacao_documento_fiscal; },
         "Descrição da Situação do Documento"},
        {"INDICADOR_TIPO_PAGAMENTO", false, [] { return new Tfrmcad_indicador_tipo_pagamento; },
         "Descrição do Indicador do Tipo de Pagamento", true},
        {"REGIME_TRIBUTARIO", false, [] { return new Tfrmcad_regime_tributario; },
         "Descrição do Regime Tributário"},
        {"OBSERVACAO_LANCAMENTO_FISCAL", true, [] { return new Tfrmcad_observacao_lancamento_fiscal; },
         "Descrição da Observação do Lançamento Fiscal"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tabela);
        const QString tabela = QString::fromUtf8(c.tabela);
        if (c.tabela == QStringLiteral("INDICADOR_TIPO_PAGAMENTO"))
            executar("DELETE FROM INDICADOR_FORMA_PAGAMENTO");
        if (!c.porEmpresa)
            executar(QStringLiteral("DELETE FROM %1").arg(tabela));
        const QString condicao = c.porEmpresa ? QStringLiteral(" AND EMPRESA = :E") : QString();
        const QString descricao =
            QStringLiteral("SELECT DESCRICAO FROM %1 WHERE CADASTRO = :C%2").arg(tabela, condicao);
        QVariantMap zero{{"C", 0}};
        if (c.porEmpresa)
            zero.insert("E", EmpresaAtual);
        ScriptedDialogs d;
        std::unique_ptr<TfrmCadastroFiscal> t(c.criar());
        t->show();
        EXPECT_EQ(t->edtCadastro->text(), "1");
        auto preencher = [&](const QString& texto) {
            if (t->edtdescricao)
                digitar(t->edtdescricao, texto);
            else
                static_cast<Tfrmcad_observacao_lancamento_fiscal&>(*t).medescricao->setPlainText(texto);
        };

        digitarCodigo(*t, "");
        if (c.vazioEZero) {
            // The emptied code is code 0, stored like any other.
            EXPECT_EQ(t->edtCadastro->text(), "0");
            d.answerOk();
            t->gravar();
            EXPECT_EQ(d.lastText(), QString::fromUtf8(c.exigencia) + faltando);
            preencher("zero");
            t->gravar();
        } else {
            // An emptied code is no code: nothing is stored under 0 unless typed.
            EXPECT_EQ(t->edtCadastro->text(), "");
            preencher("vazio");
            d.answerOk();
            t->gravar();
            EXPECT_EQ(d.lastText(), "Cadastro" + faltando);
            EXPECT_EQ(ler(descricao, zero), "<nenhum>");

            // The description typed before the code stays with it.
            digitarCodigo(*t, "0");
            EXPECT_EQ(t->ModoCadastro, 2);
            EXPECT_EQ(t->query1->field("DESCRICAO").asString(), "VAZIO");
            preencher("");
            d.answerOk();
            t->gravar();
            EXPECT_EQ(d.lastText(), QString::fromUtf8(c.exigencia) + faltando);
            preencher("zero");
            t->gravar();
        }
        EXPECT_EQ(ler(descricao, zero), "ZERO");
        EXPECT_TRUE(ultimoHistorico().endsWith("( 0 )")) << ultimoHistorico().toStdString();
        EXPECT_EQ(t->edtCadastro->text(), "1");

        // Reached by stepping back, and loaded again by typing it.
        t->anterior();
        EXPECT_EQ(t->edtCadastro->text(), "0");
        EXPECT_EQ(t->query1->field("DESCRICAO").asString(), "ZERO");
        t->limpar();
        digitarCodigo(*t, "0");
        EXPECT_EQ(t->ModoCadastro, 0);
        EXPECT_EQ(t->query1->state(), db::DatasetState::Edit);
    }
}

TEST_P(CadastrosFiscais, PaymentTypeZeroChosenInTheLookupAndNamedByAForm)
{
    executar("DELETE FROM INDICADOR_FORMA_PAGAMENTO");
    executar("DELETE FROM INDICADOR_TIPO_PAGAMENTO");
    executar("UPDATE OR INSERT INTO INDICADOR_TIPO_PAGAMENTO (CADASTRO, DESCRICAO, INATIVO) VALUES (0, 'A VISTA', '1')");
    executar("UPDATE OR INSERT INTO INDICADOR_TIPO_PAGAMENTO (CADASTRO, DESCRICAO, INATIVO) VALUES (1, 'A PRAZO', '1')");
    ScriptedDialogs d;
    {
        Tfrmcad_indicador_tipo_pagamento t;
        t.show();
        naConsulta([](TfrmConsultaBase& c) {
            for (int i = 0; i < c.janela().rowCount(); ++i)
                if (c.janela().codigo(i) == 0)
                    c.janela().setCurrentRow(i);
            c.escolher();
        });
        t.pesquisar();
        EXPECT_EQ(t.edtCadastro->text(), "0");
        EXPECT_EQ(t.edtdescricao->text(), "A VISTA");
        EXPECT_EQ(t.ModoCadastro, 0);
    }
    Tfrmcad_indicador_forma_pagamento t;
    t.show();
    digitarCodigo(t, "0");
    digitar(t.edtdescricao, "dinheiro");
    d.answerOk();
    t.gravar();
    EXPECT_EQ(d.lastText(), "Indicador do Tipo de Pagamento do SPED FISCAL" + faltando);
    EXPECT_EQ(ler("SELECT COUNT(*) FROM INDICADOR_FORMA_PAGAMENTO"), "0");
    digitar(t.edtindicador_tipo_pagamento->codeEdit(), "0");
    t.gravar();
    EXPECT_EQ(ler("SELECT DESCRICAO || '|' || INDICADOR_TIPO_PAGAMENTO FROM INDICADOR_FORMA_PAGAMENTO WHERE "
                  "CADASTRO = 0"),
              "DINHEIRO|0");
    digitarCodigo(t, "0");
    EXPECT_EQ(t.edtindicador_tipo_pagamento->descriptionText(), "A VISTA");
}

// ---- Fiscal document models ------------------------------------------------------------

TEST_P(CadastrosFiscais, ModelCodesInTextOrder)
{
    executar("DELETE FROM MODELO_DOCUMENTO_FISCAL");
    executar("UPDATE OR INSERT INTO MODELO_DOCUMENTO_FISCAL (CADASTRO, DESCRICAO, INATIVO) VALUES ('04', 'QUATRO', '1')");
    executar("UPDATE OR INSERT INTO MODELO_DOCUMENTO_FISCAL (CADASTRO, DESCRICAO, INATIVO) VALUES ('55', 'NFE', '1')");
    ScriptedDialogs d;
    Tfrmcad_modelo_documento_fiscal t;
    t.show();
    EXPECT_EQ(t.edtCadastro->maxLength(), 2);
    EXPECT_EQ(rotuloDoCampo(t, t.edtdescricao->parentWidget()), "Descrição do Modelo do Documento Fiscal");
    d.answerOk();
    t.gravar();
    EXPECT_EQ(d.lastText(), "Cadastro do Modelo do Documento" + faltando);
    digitarCodigo(t, "1b");
    d.answerOk();
    t.gravar();
    EXPECT_EQ(d.lastText(), "Descrição do Modelo do Documento" + faltando);
    digitar(t.edtdescricao, "nota fiscal avulsa");
    t.gravar();
    EXPECT_EQ(ler("SELECT DESCRICAO || '|' || INATIVO FROM MODELO_DOCUMENTO_FISCAL WHERE CADASTRO = '1B'"),
              "NOTA FISCAL AVULSA|1");

    t.edtCadastro->setText("04");
    t.proximo();
    EXPECT_EQ(t.edtCadastro->text(), "1B");
    EXPECT_EQ(t.edtdescricao->text(), "NOTA FISCAL AVULSA");
    t.proximo();
    EXPECT_EQ(t.edtCadastro->text(), "55");
    t.anterior();
    t.anterior();
    EXPECT_EQ(t.edtCadastro->text(), "04");
    t.edtCadastro->setText("50");
    t.procurar();
    EXPECT_EQ(t.edtCadastro->text(), "1B");

    // A lookup answer longer than the code is ignored.
    responderConsulta("Tfrmcons_modelo_documento_fiscal", "551");
    t.limpar();
    t.pesquisar();
    EXPECT_EQ(t.query1->state(), db::DatasetState::Insert);
    EXPECT_EQ(t.edtCadastro->text(), "");
}

// ---- Legal texts -------------------------------------------------------------------------

TEST_P(CadastrosFiscais, LegalTextDefaultsUpperCaseAndEnterInTheText)
{
    ScriptedDialogs d;
    Tfrmcad_legislacao t;
    t.show();
    t.activateWindow();
    EXPECT_EQ(t.edtCadastro->text(), "1");
    EXPECT_EQ(t.cbtipo_lancamento->currentText(), "Compra");
    digitar(t.edtdescricao, "icms diferido");
    d.answerOk();
    t.gravar();
    EXPECT_EQ(d.lastText(), "Detalhamento da Legislação" + faltando);

    t.meobservacao->setFocus();
    teclar(t.meobservacao, QStringLiteral("art. 1º, ç"));
    EXPECT_EQ(t.meobservacao->toPlainText(), "ART. 1º, Ç");
    // Enter moves on instead of breaking the line.
    QTest::keyClick(t.meobservacao, Qt::Key_Return);
    EXPECT_EQ(t.meobservacao->toPlainText(), "ART. 1º, Ç");
    EXPECT_EQ(t.focusWidget(), t.cbinativo);
    t.gravar();
    EXPECT_EQ(ler("SELECT DESCRICAO || '|' || OBSERVACAO || '|' || TIPO_LANCAMENTO || '|' || INATIVO FROM "
                  "LEGISLACAO WHERE EMPRESA = :E AND CADASTRO = 1",
                  {{"E", EmpresaAtual}}),
              "ICMS DIFERIDO|ART. 1º, Ç|Compra|1");
}

KELMARIS_ON_BOTH_ENGINES(CadastrosFiscais);
