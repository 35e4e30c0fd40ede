/*
 * Drives the search prompt, the new-record question and the lookup protocol without a user. The
 * typing tests send characters to AplicarTeclaPesquisa or to a real prompt; the dialog tests queue
 * a handler in ScriptedDialogs before making the call that opens the dialog. Input and answer
 * travel through globals such as ModoPesquisa, TextoPesquisa and CodigoSelecionado, so tests that
 * depend on them start with ReiniciarProtocoloPesquisa. The last two tests cover how a request
 * reaches those globals and how its filter becomes SQL.
 */
#include "frames/protocolo_pesquisa.h"
#include "frames/uconsulta.h"
#include "frames/uselecao_cadastro_novo.h"
#include "platform/db/query.h"
#include "tests/support/scripted_dialogs.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::ScriptedDialogs;

// Feeds one character at a time, because a separator is added when the key after a full group
// arrives. In mode "d", "31" stays bare until the next key: "1" gives "31/1", while a typed "/"
// gives "31//".
TEST(ValorPesquisa, KeysAndSeparatorsByMode)
{
    struct Caso {
        const char* modo;
        const char* digitado;
        const char* resultado;
    };
    const Caso casos[] = {
        {"d", "31122024", "31/12/2024"},
        {"d", "31/1", "31//1"}, // a slash typed by hand after two digits doubles it
        {"p", "89012345", "89.012-345"},
        {"s", "12a3", "123"},
        {"ncm", "84713012", "8471.30.12"},
        {"plano_contas", "1010100001", "10.10.10.00.01"},
        {"estrutura", "123456", "12.34.56"},
        {"cnpj", "12.345/x#", "12.345/X"},
        {"n", "josé 12", "JOSÉ 12"},
        {"c", "ab-1", "AB-1"},
    };
    for (const Caso& c : casos) {
        QString texto;
        // Decoding as UTF-8 makes "é" a single QChar; walking the raw bytes would send two keys
        // for it.
        for (QChar ch : QString::fromUtf8(c.digitado))
            AplicarTeclaPesquisa(texto, ch, c.modo);
        EXPECT_EQ(texto, QString::fromUtf8(c.resultado)) << c.modo << " " << c.digitado;
    }
}

// Sends the keys through the real line edit, so the caret and the selection count as well as the
// text.
TEST(ValorPesquisa, KeysGoInAtTheCaretOverTheSelection)
{
    struct Caso {
        const char* modo;
        const char* texto;
        int inicio, tamanho; // the caret (tamanho 0) or the selection
        char tecla;
        const char* resultado;
        int cursor;
    };
    const Caso casos[] = {
        {"n", "ABCD", 1, 0, 'x', "AXBCD", 2},
        {"n", "ABCD", 1, 2, 'z', "AZD", 2},
        {"s", "123", 0, 3, '9', "9", 1},
        {"s", "123", 0, 3, 'a', "123", 3}, // refused: nothing changes
        {"ncm", "8471", 0, 0, '3', "8471.3", 6}, // the separator still goes at the end, the key after it
        {"d", "31", 0, 2, '1', "31/1", 4},
    };
    ReiniciarProtocoloPesquisa();
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.modo) + " " + c.texto);
        // Mode and text are set before the prompt is built, since it opens with them.
        ModoPesquisa = QString::fromLatin1(c.modo);
        TextoPesquisa = QString::fromLatin1(c.texto);
        TfrmConsulta prompt;
        prompt.show();
        if (c.tamanho > 0)
            prompt.edtprocura->setSelection(c.inicio, c.tamanho);
        else
            prompt.edtprocura->setCursorPosition(c.inicio);
        QTest::keyClick(prompt.edtprocura, c.tecla);
        EXPECT_EQ(prompt.edtprocura->text(), QString::fromLatin1(c.resultado));
        // A refused key leaves the caret where setSelection put it, at the end of the selection (0
        // + 3 = 3). In the "31" case the separator comes first, so the selected text is kept and
        // the key lands after "31/", with the caret at 4.
        EXPECT_EQ(prompt.edtprocura->cursorPosition(), c.cursor);
    }
}

namespace {
// Shows the prompt as a lookup would and types into it.
int digitarNoPrompt(QDialog& d, const QString& teclas, bool confirmar)
{
    // Casting to a reference throws std::bad_cast if some other dialog was opened.
    auto& prompt = dynamic_cast<TfrmConsulta&>(d);
    prompt.show();
    QTest::keyClicks(prompt.edtprocura, teclas);
    if (confirmar)
        QTest::keyClick(prompt.edtprocura, Qt::Key_Return);
    else
        prompt.reject();
    // A prompt that refused Return and one that was rejected both give 0 here, so callers that
    // need to tell them apart check isVisible().
    return prompt.result();
}
} // namespace

TEST(ValorPesquisa, PromptKeepsTheOpeningCharacterAndConfirms)
{
    ScriptedDialogs d;
    ReiniciarProtocoloPesquisa();
    ModoPesquisa = "d";
    TextoPesquisa = "3";
    RotuloPesquisa = "Emissão";
    // The opening "3" is already in the field, so only the remaining seven digits are typed.
    d.onDialog([](QDialog& dlg) { return digitarNoPrompt(dlg, "1122024", true); });
    EXPECT_TRUE(MostrarConsulta());
    EXPECT_EQ(TextoPesquisa, QString("31/12/2024"));

    // Esc keeps the character that opened the prompt.
    TextoPesquisa = "7";
    d.onDialog([](QDialog& dlg) { return digitarNoPrompt(dlg, "99", false); });
    EXPECT_FALSE(MostrarConsulta());
    EXPECT_EQ(TextoPesquisa, QString("7"));
}

TEST(ValorPesquisa, TaxNumberMode)
{
    ScriptedDialogs d;
    ReiniciarProtocoloPesquisa();
    ModoPesquisa = "cnpj";

    // Empty: stays open without a message.
    TextoPesquisa.clear();
    // Return leaves the prompt open, so the handler has to reject it itself for MostrarConsulta to
    // come back.
    d.onDialog([](QDialog& dlg) {
        digitarNoPrompt(dlg, "", true);
        EXPECT_TRUE(dlg.isVisible());
        dlg.reject();
        return dlg.result();
    });
    EXPECT_FALSE(MostrarConsulta());

    // Twelve digits: the message, and it stays open.
    d.answerOk();
    // Twelve digits fit neither a CPF (11) nor a CNPJ (14). The message appears during the Return
    // key, while this handler is still running, so its answer is queued beforehand.
    d.onDialog([](QDialog& dlg) {
        digitarNoPrompt(dlg, "123456789012", true);
        EXPECT_TRUE(dlg.isVisible());
        dlg.reject();
        return dlg.result();
    });
    EXPECT_FALSE(MostrarConsulta());
    EXPECT_EQ(d.lastText(), QString("C.N.P.J.  ou  C.P.F.  inválido.  Verifique..."));

    // A valid CPF comes back masked.
    d.onDialog([](QDialog& dlg) { return digitarNoPrompt(dlg, "52998224725", true); });
    // No clearing was needed first: the rejected prompts above left TextoPesquisa empty.
    EXPECT_TRUE(MostrarConsulta());
    EXPECT_EQ(TextoPesquisa, QString("529.982.247-25"));

    // An alphanumeric CNPJ is typed and found like any other.
    TextoPesquisa.clear();
    d.onDialog([](QDialog& dlg) { return digitarNoPrompt(dlg, "12abc34501de35", true); });
    EXPECT_TRUE(MostrarConsulta());
    EXPECT_EQ(TextoPesquisa, QString("12.ABC.345/01DE-35"));

    // An invalid CNPJ: its message, the field shows it masked.
    TextoPesquisa.clear();
    d.answerOk();
    d.onDialog([](QDialog& dlg) {
        // The check digits for 112223330001 are 81, so 82 has the right length and fails only on
        // the last digit.
        digitarNoPrompt(dlg, "11222333000182", true);
        EXPECT_EQ(dynamic_cast<TfrmConsulta&>(dlg).edtprocura->text(), QString("11.222.333/0001-82"));
        dlg.reject();
        return dlg.result();
    });
    EXPECT_FALSE(MostrarConsulta());
    EXPECT_EQ(d.lastText(), QString("C.N.P.J.  inválido.  Verifique..."));
}

TEST(CadastroNovo, AnswerInQuantidadeCopias)
{
    ScriptedDialogs d;
    d.onDialog([](QDialog& dlg) {
        dynamic_cast<Tfrmselecao_cadastro_novo&>(dlg).btnSim->click();
        return dlg.result();
    });
    EXPECT_TRUE(PerguntarCadastroNovo());
    EXPECT_EQ(QuantidadeCopias, 1);
    // "No" comes second, so the 0 below shows that the earlier 1 was overwritten.
    d.onDialog([](QDialog& dlg) {
        dynamic_cast<Tfrmselecao_cadastro_novo&>(dlg).btnNao->click();
        return dlg.result();
    });
    EXPECT_FALSE(PerguntarCadastroNovo());
    EXPECT_EQ(QuantidadeCopias, 0);
}

TEST(ProtocoloPesquisa, InputsSetAndFilterEmptiedAfterwards)
{
    ReiniciarProtocoloPesquisa();
    CodigoSelecionado = 99; // left by an earlier lookup
    PedidoPesquisa p;
    p.texto = "A";
    p.modo = "n";
    p.indiceNome = "IDXDESCRICAO_DEPARTAMENTO";
    p.permiteNovo = true;
    p.filtro.condicoes.append({"ESTADO", "=", "SC"});
    // The callback stands in for the lookup screen: it sees the request in the globals, with the
    // stale 99 already cleared, and answers by setting CodigoSelecionado, which Pesquisar returns
    // as r.codigo.
    const RespostaPesquisa r = Pesquisar(p, [] {
        EXPECT_EQ(CodigoSelecionado, 0);
        EXPECT_TRUE(PermiteNovoCadastro);
        EXPECT_EQ(FiltroPesquisa.condicoes.size(), 1);
        CodigoSelecionado = 12;
    });
    EXPECT_EQ(r.codigo, 12);
    EXPECT_TRUE(FiltroPesquisa.vazio());
    EXPECT_FALSE(PermiteNovoCadastro);

    // Closed with "Sair": nothing chosen.
    EXPECT_FALSE(Pesquisar(p, [] {}).escolheu());
}

TEST(ProtocoloPesquisa, FilterConditionsAreBoundNeverSpliced)
{
    FiltroPesquisaEstruturado f;
    f.condicoes.append({"ESTADO", "=", "SC' OR '1'='1"});
    f.condicoes.append({"C.INATIVO", "<>", "2"});
    // Values become parameters numbered from 1, so the quotes in the first one never reach the SQL
    // text. The leading AND lets the result follow an existing condition.
    EXPECT_EQ(CondicoesSqlFiltro(f), QString(" AND ESTADO = :FILTRO_1 AND C.INATIVO <> :FILTRO_2"));
    FiltroPesquisaEstruturado ruim;
    ruim.condicoes.append({"ESTADO = 'SC' OR 1=1 --", "=", 1});
    // Column names and operators cannot be bound as parameters, so unacceptable ones throw instead
    // of entering the SQL.
    EXPECT_THROW(CondicoesSqlFiltro(ruim), std::invalid_argument);
    FiltroPesquisaEstruturado operador;
    operador.condicoes.append({"ESTADO", "= 1 OR", 1});
    EXPECT_THROW(CondicoesSqlFiltro(operador), std::invalid_argument);
}
