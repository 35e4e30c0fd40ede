#pragma once
// The registration screens of the classification tables, each run from its
// member on a real database: labels and required fields, defaults, numbering
// (within the parent where there is one), stepping, text keys and the
// history rows. A test executable includes this suite once and defines
// MembrosEmTeste() with its folder's members.
#include "frames/consulta_base.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uconsulta.h"
#include "frames/uselecao_cadastro_novo.h"
#include "platform/db/query.h"
#include "products/classificacao.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

const std::vector<MembroClassificacao>& MembrosEmTeste();

namespace classificacaoteste {

using testsupport::ScriptedDialogs;
using telasteste::digitar;

inline const QString faltando = QStringLiteral(" não informado. Preencha o campo para poder salvar o registro...");

inline QString utf(const char* texto)
{
    return QString::fromUtf8(texto);
}

// Enter, type, leave: the code field as the user works it.
inline void digitarCodigo(TfrmCadastroBase& t, const QString& codigo)
{
    t.entrouCodigo();
    digitar(t.edtCadastro, codigo);
    t.saiuCodigo();
}

// The parent field typed and left.
inline void digitarPai(TfrmCadastroBase& t, int pai)
{
    digitar(t.edtpai->codeEdit(), pai > 0 ? QString::number(pai) : QString());
    t.saiuPai();
}

// What every save of the member needs besides the code and the parent.
inline void preencher(TfrmCadastroClassificacao& t, const QString& texto)
{
    if (auto* linha = qobject_cast<ui::DataLineEdit*>(t.campoDescricao()))
        digitar(linha, texto);
    else if (auto* memo = qobject_cast<ui::DataMemo*>(t.campoDescricao()))
        memo->setPlainText(texto);
    if (auto* formula = t.findChild<ui::DataLineEdit*>(QStringLiteral("edtformula")))
        digitar(formula, QStringLiteral("(<ALTURA>+1)"));
}

// A code of the member as typed and as stored.
struct CodigoTeste {
    QString digitado, armazenado;
};
inline CodigoTeste codigoTeste(const MembroClassificacao& m, int n)
{
    const QString dois = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    if (m.tipo == TipoCodigoCadastro::Inteiro)
        return {QString::number(n), QString::number(n)};
    if (QByteArray(m.mascara).startsWith("##.##.##"))
        return {dois, dois + QStringLiteral(".  .  .   ")};
    if (QByteArray(m.mascara).startsWith("##.##"))
        return {dois + QStringLiteral("01"), dois + QStringLiteral(".01")};
    return {QStringLiteral("u") + QString::number(n), QStringLiteral("U") + QString::number(n)};
}

// Acts on the real lookup once it shows modally; the action must close it.
inline void naConsulta(std::function<void(TfrmConsultaBase&)> acao)
{
    QTimer::singleShot(0, [acao] {
        auto* c = qobject_cast<TfrmConsultaBase*>(QApplication::activeModalWidget());
        if (!c) {
            ADD_FAILURE() << "no lookup shown";
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
            return;
        }
        acao(*c);
    });
}

// The value prompt takes `texto` (after what the key typed put in it) and
// is confirmed, when the next typed search opens it.
inline void responderPrompt(ScriptedDialogs& d, const QString& texto, bool limpar = true)
{
    d.onDialog([texto, limpar](QDialog& dlg) {
        auto& p = dynamic_cast<TfrmConsulta&>(dlg);
        p.show();
        if (limpar)
            p.edtprocura->clear();
        QTest::keyClicks(p.edtprocura, texto);
        QTest::keyClick(p.edtprocura, Qt::Key_Return);
        return p.result();
    });
}

class Classificacao : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        RegistrarFormulario(QStringLiteral("Tfrmselecao_cadastro_novo"), [] { return new Tfrmselecao_cadastro_novo; });
        QStringList telas;
        for (const MembroClassificacao& m : MembrosEmTeste())
            telas << NomeFormulario(utf(m.classe));
        concederAcesso(telas);
    }
    void TearDown() override
    {
        ReiniciarProtocoloPesquisa();
        TesteComModulo::TearDown();
    }

    QString ultimoHistorico()
    {
        return ler("SELECT STATUS || '|' || REFERENCIA || '|' || COALESCE(OBSERVACAO, '') FROM LOG_SISTEMA "
                   "WHERE EMPRESA = :E ORDER BY NUMERO DESC",
                   {{"E", EmpresaAtual}});
    }

    // The member's table emptied where other tests could have left rows
    // (tables of every company), so numbering starts again at 1.
    void esvaziar(const MembroClassificacao& m)
    {
        if (m.porEmpresa)
            return;
        executar(QStringLiteral("DELETE FROM %1").arg(utf(m.tabela)));
    }
    // Registers a parent row for the member's children; its code.
    int criarPai(const MembroClassificacao& m, int codigo, const QString& descricao)
    {
        executar(QStringLiteral("INSERT INTO %1 (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, :C, :D)")
                     .arg(m.pai->cadastro().tabela),
                 {{"E", EmpresaAtual}, {"C", codigo}, {"D", descricao}});
        return codigo;
    }
    // The member's rows of the company (and parent), and one column of one of them.
    QString contar(const MembroClassificacao& m, int pai = 0)
    {
        return lerDoMembro(m, QStringLiteral("COUNT(*)"), {}, pai);
    }
    QString lerColuna(const MembroClassificacao& m, const QString& coluna, const QString& codigo, int pai = 0)
    {
        return lerDoMembro(m, coluna, codigo, pai);
    }
    QString lerDoMembro(const MembroClassificacao& m, const QString& expressao, const QString& codigo, int pai)
    {
        QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 1").arg(expressao, utf(m.tabela));
        QVariantMap p;
        if (!codigo.isNull()) {
            sql += QStringLiteral(" AND %1 = :C").arg(utf(m.chave));
            p.insert("C", codigo);
        }
        if (m.porEmpresa) {
            sql += QStringLiteral(" AND EMPRESA = :E");
            p.insert("E", EmpresaAtual);
        }
        if (m.pai) {
            sql += QStringLiteral(" AND %1 = :P").arg(utf(m.pai->coluna));
            p.insert("P", pai);
        }
        return ler(sql, p);
    }
    std::unique_ptr<TfrmCadastroClassificacao> abrir(const MembroClassificacao& m)
    {
        std::unique_ptr<TfrmCadastroClassificacao> t(m.criar());
        t->show();
        return t;
    }
};

// Captions, required fields in their order, new-row values and the history
// rows of an insert, a change and a delete.
TEST_P(Classificacao, LabelsRequiredFieldsDefaultsAndHistory)
{
    for (const MembroClassificacao& m : MembrosEmTeste()) {
        SCOPED_TRACE(m.classe);
        esvaziar(m);
        ScriptedDialogs d;
        auto t = abrir(m);
        EXPECT_EQ(t->windowTitle(), utf(m.titulo));
        EXPECT_EQ(t->objectName(), NomeFormulario(utf(m.classe)));
        EXPECT_EQ(t->lbCadastro->text(), utf(m.rotuloCodigo));
        if (*m.rotuloDescricao) {
            auto* rotulo = qobject_cast<QLabel*>(t->formulario()->labelForField(t->edtdescricao->parentWidget()));
            ASSERT_NE(rotulo, nullptr);
            EXPECT_EQ(rotulo->text(), utf(m.rotuloDescricao));
        }

        int pai = 0;
        if (m.pai) {
            pai = criarPai(m, 7, QStringLiteral("PAI SETE"));
            d.answerOk();
            t->gravar();
            EXPECT_EQ(d.lastText(), utf(m.pai->exigencia) + faltando);
            digitarPai(*t, pai);
            EXPECT_EQ(t->edtpai->descriptionText(), "PAI SETE");
        }
        const CodigoTeste codigo = codigoTeste(m, 1);
        if (m.tipo == TipoCodigoCadastro::Texto) {
            d.answerOk();
            t->gravar();
            EXPECT_EQ(d.lastText(), utf(m.exigenciaCodigo) + faltando);
            digitarCodigo(*t, codigo.digitado);
        }
        EXPECT_EQ(t->edtCadastro->editMask().isEmpty() ? t->edtCadastro->text() : t->edtCadastro->valueText(),
                  codigo.armazenado);
        const QString exigida = *m.exigenciaDescricao ? utf(m.exigenciaDescricao) : QStringLiteral("Fórmula");
        d.answerOk();
        t->gravar();
        EXPECT_EQ(d.lastText(), exigida + faltando);
        EXPECT_EQ(contar(m, pai), "0");

        preencher(*t, QStringLiteral("primeira"));
        t->gravar();
        EXPECT_EQ(contar(m, pai), "1");
        for (const auto& [coluna, valor] : m.padroes)
            EXPECT_EQ(lerColuna(m, utf(coluna), codigo.armazenado, pai), utf(valor)) << coluna;
        if (t->cbinativo)
            EXPECT_EQ(lerColuna(m, QStringLiteral("INATIVO"), codigo.armazenado, pai), "1");
        const bool descricaoNaReferencia = m.historico == ReferenciaHistorico::DescricaoCodigo;
        const bool maiusculas = utf(m.tabela).startsWith(QLatin1String("ESTRUTURA")) == false;
        const QString descricao = maiusculas ? QStringLiteral("PRIMEIRA") : QStringLiteral("primeira");
        const QString referencia =
            (descricaoNaReferencia ? descricao : QString()) + QStringLiteral(" ( ") + codigo.armazenado.trimmed() + " )";
        const QString observacao = m.pai ? utf(m.pai->observacao) + QStringLiteral("PAI SETE ( 7 )") : QString();
        EXPECT_EQ(ultimoHistorico(), "Inclusão|" + referencia + "|" + observacao);

        // Loaded again by its code, changed, and deleted.
        if (m.pai)
            digitarPai(*t, pai);
        digitarCodigo(*t, codigo.digitado);
        EXPECT_EQ(t->ModoCadastro, 0);
        preencher(*t, QStringLiteral("primeira"));
        t->gravar();
        EXPECT_EQ(ultimoHistorico(), "Alteração|" + referencia + "|" + observacao);
        if (m.pai)
            digitarPai(*t, pai);
        digitarCodigo(*t, codigo.digitado);
        d.answer(ui::Button::Yes);
        t->excluir();
        EXPECT_EQ(d.lastText(), "Confirma a exclusão permanente do registro?");
        EXPECT_EQ(contar(m, pai), "0");
        EXPECT_EQ(ultimoHistorico(), "Exclusão|" + referencia + "|" + observacao);
    }
}

// Integer codes: the next code, the out-of-sequence question, gaps, codes
// that are no codes, and stepping across the ends and the gaps.
TEST_P(Classificacao, IntegerCodesNumberAndStep)
{
    for (const MembroClassificacao& m : MembrosEmTeste()) {
        if (m.tipo != TipoCodigoCadastro::Inteiro)
            continue;
        SCOPED_TRACE(m.classe);
        esvaziar(m);
        ScriptedDialogs d;
        auto t = abrir(m);
        int pai = 0;
        if (m.pai) {
            pai = criarPai(m, 93, QStringLiteral("PAI NOVENTA E TRES"));
            // No code until a parent is typed; the parent's rows start at 1.
            EXPECT_EQ(t->edtCadastro->text(), "");
            EXPECT_EQ(t->ProximoCodigoCadastro(), 0);
            digitarPai(*t, pai);
        }
        EXPECT_EQ(t->edtCadastro->text(), "1");
        auto gravarCodigo = [&](const QString& texto) {
            digitarCodigo(*t, texto);
            preencher(*t, QStringLiteral("código ") + texto);
            t->gravar();
            if (m.pai)
                digitarPai(*t, pai);
        };
        // An emptied field stores nothing, nor does 0 where it is no code;
        // a sign cannot be typed.
        QStringList nenhum{QString()};
        if (!m.codigoZero)
            nenhum << QStringLiteral("0");
        for (const QString& texto : nenhum) {
            digitarCodigo(*t, texto);
            preencher(*t, QStringLiteral("nenhum"));
            d.answerOk();
            t->gravar();
            EXPECT_EQ(d.lastText(), utf(m.rotuloCodigo) + faltando);
        }
        EXPECT_EQ(contar(m, pai), "0");
        digitar(t->edtCadastro, QStringLiteral("-5"));
        EXPECT_EQ(t->edtCadastro->text(), "5");
        t->limpar();
        if (m.pai)
            digitarPai(*t, pai);
        if (m.codigoZero) {
            // 0 is a code: stored when typed, and the next code is still 1.
            gravarCodigo(QStringLiteral("0"));
            EXPECT_EQ(lerColuna(m, utf(m.chave), QStringLiteral("0"), pai), "0");
            EXPECT_EQ(t->edtCadastro->text(), "1");
        }
        // The next code itself, then 3 beyond the sequence: "Não" gives the next code.
        gravarCodigo(QStringLiteral("1"));
        d.onDialog([](QDialog& dlg) {
            static_cast<Tfrmselecao_cadastro_novo&>(dlg).btnNao->click();
            return dlg.result();
        });
        digitarCodigo(*t, QStringLiteral("3"));
        EXPECT_EQ(t->edtCadastro->text(), "2");
        EXPECT_EQ(t->ModoCadastro, 1);
        // "Sim" keeps 5; later codes continue after it.
        d.onDialog([](QDialog& dlg) {
            static_cast<Tfrmselecao_cadastro_novo&>(dlg).btnSim->click();
            return dlg.result();
        });
        gravarCodigo(QStringLiteral("5"));
        EXPECT_EQ(lerColuna(m, utf(m.chave), QStringLiteral("5"), pai), "5");
        EXPECT_EQ(t->edtCadastro->text(), "6");
        // A gap below the next code is taken without a question.
        gravarCodigo(QStringLiteral("3"));
        EXPECT_EQ(lerColuna(m, utf(m.chave), QStringLiteral("3"), pai), "3");

        // Stepping: 1, 3, 5 stored (and 0 where it is a code).
        const QString menor = m.codigoZero ? QStringLiteral("0") : QStringLiteral("1");
        t->edtCadastro->setText(QStringLiteral("4"));
        t->anterior();
        EXPECT_EQ(t->edtCadastro->text(), "3");
        t->proximo();
        EXPECT_EQ(t->edtCadastro->text(), "5");
        t->proximo();
        EXPECT_EQ(t->edtCadastro->text(), "5");
        t->edtCadastro->setText(QStringLiteral("2"));
        t->procurar();
        EXPECT_EQ(t->edtCadastro->text(), "1");
        t->edtCadastro->setText(menor);
        t->procurar();
        EXPECT_EQ(t->edtCadastro->text(), menor);
        t->anterior();
        EXPECT_EQ(t->edtCadastro->text(), menor);
        EXPECT_EQ(t->ModoCadastro, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, Classificacao,
                         ::testing::Values(::testsupport::Engine::Embedded, ::testsupport::Engine::Server),
                         ::testsupport::engineName);

} // namespace classificacaoteste
