#pragma once
// Helpers of the screen tests: SQL on a test database, a company number of
// the test's own, typing into fields, and acting on the modal window a call is
// about to show.
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "tests/support/modelo_banco.h"
#include "tests/support/test_database.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace telasteste {

using testsupport::novaEmpresa;

// Types as a user does, one key at a time; letters outside ASCII, which the
// test key table does not know, arrive as typed text.
inline void teclar(QWidget* campo, const QString& texto)
{
    for (const QChar c : texto) {
        if (c.unicode() < 128)
            QTest::keyClick(campo, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, campo, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Replaces what the field holds by the typed text; an empty text deletes it.
inline void digitar(QLineEdit* campo, const QString& texto)
{
    campo->selectAll();
    if (texto.isEmpty())
        QTest::keyClick(campo, Qt::Key_Delete);
    else
        teclar(campo, texto);
}

inline void executar(const db::Database& banco, const QString& sql)
{
    testsupport::runSql(banco, sql);
}

// Runs acao on the modal window as soon as the event loop of the next modal
// call shows it (as a user would act on it). The window must answer acao by
// closing, or the test hangs; a window that never appears fails the test.
inline void aoAbrirModal(std::function<void(QWidget*)> acao, int tentativas = 200)
{
    QTimer::singleShot(tentativas == 200 ? 0 : 5, [acao, tentativas] {
        QWidget* janela = QApplication::activeModalWidget();
        if (janela && janela->isVisible()) {
            acao(janela);
            return;
        }
        if (tentativas > 0)
            aoAbrirModal(acao, tentativas - 1);
        else
            ADD_FAILURE() << "no modal window appeared";
    });
}

// A screen shown at the size of the users' screens and made the active
// window, as the keys of a test reach it.
inline void mostrar(QWidget& tela)
{
    tela.resize(1366, 768);
    tela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tela));
    QApplication::setActiveWindow(&tela);
}

// A key pressed where the focus of w's window is (w itself when the focus
// lies in no widget of that window).
inline void tecla(QWidget* w, Qt::Key k)
{
    QWidget* janela = w->window();
    QApplication::setActiveWindow(janela);
    QWidget* foco = janela->focusWidget();
    QTest::keyClick(foco && foco->window() == janela ? foco : w, k);
}

// A key pressed in campo as a user does: the window active, the focus put in
// campo first, the key sent where the focus then is, so the window's keys see
// it before any filter of the field's.
inline void teclaNoCampo(QWidget* campo, Qt::Key k, Qt::KeyboardModifiers modificadores = Qt::NoModifier)
{
    QWidget* janela = campo->window();
    QApplication::setActiveWindow(janela);
    campo->setFocus(Qt::OtherFocusReason);
    QWidget* foco = janela->focusWidget();
    QTest::keyClick(foco ? foco : campo, k, modificadores);
}

// A click on a check box or radio button where its user clicks: on its
// indicator, which a box stretched across a row has at its left end.
inline void clicarCaixa(QAbstractButton* caixa)
{
    QTest::mouseClick(caixa, Qt::LeftButton, Qt::NoModifier, QPoint(6, caixa->height() / 2));
}

// The ways a user presses a button of a screen: a click, its mnemonic (Alt
// and the letter after "&" in its caption), or the function key of its
// action. A table of these drives one case per way.
enum class Acionamento { Clique, Mnemonico, Tecla };

inline const char* nomeAcionamento(Acionamento como)
{
    switch (como) {
    case Acionamento::Clique: return "click";
    case Acionamento::Mnemonico: return "mnemonic";
    case Acionamento::Tecla: return "function key";
    }
    return "?";
}

// The letter after the "&" of the caption; Qt::Key_unknown when none.
inline Qt::Key teclaMnemonica(const QAbstractButton* botao)
{
    const QString texto = botao->text();
    for (qsizetype i = 0; i + 1 < texto.size(); ++i) {
        if (texto[i] != QLatin1Char('&'))
            continue;
        if (texto[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        const QChar letra = texto[i + 1].toUpper();
        if (letra >= QLatin1Char('A') && letra <= QLatin1Char('Z'))
            return Qt::Key(Qt::Key_A + (letra.unicode() - 'A'));
        if (letra.isDigit())
            return Qt::Key(Qt::Key_0 + letra.digitValue());
    }
    return Qt::Key_unknown;
}

// A click with the mouse on the button, its window active.
inline void clicar(QAbstractButton* botao)
{
    QApplication::setActiveWindow(botao->window());
    QTest::mouseClick(botao, Qt::LeftButton);
}

// Alt and the button's letter, typed where the focus of its window is. The
// button shows itself pressed and clicks a moment later: this waits for it.
inline void mnemonico(QAbstractButton* botao)
{
    const Qt::Key letra = teclaMnemonica(botao);
    ASSERT_NE(letra, Qt::Key_unknown) << botao->text().toStdString() << " has no mnemonic";
    QWidget* janela = botao->window();
    QApplication::setActiveWindow(janela);
    QWidget* foco = janela->focusWidget();
    QTest::keyClick(foco ? foco : janela, letra, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([botao] { return !botao->isDown(); }, 2000)) << "the click never came";
    QCoreApplication::processEvents();
}

// A function key pressed and released where the focus of w's window is.
inline void teclaDeFuncao(QWidget* w, Qt::Key tecla)
{
    QWidget* janela = w->window();
    QApplication::setActiveWindow(janela);
    QWidget* foco = janela->focusWidget();
    QTest::keyClick(foco && foco->window() == janela ? foco : janela, tecla);
    QCoreApplication::processEvents();
}

// The button pressed the way given; `tecla` is its action's function key.
inline void acionar(QAbstractButton* botao, Acionamento como, Qt::Key tecla = Qt::Key_unknown)
{
    switch (como) {
    case Acionamento::Clique:
        clicar(botao);
        break;
    case Acionamento::Mnemonico:
        mnemonico(botao);
        break;
    case Acionamento::Tecla:
        ASSERT_NE(tecla, Qt::Key_unknown) << "no function key given for " << botao->text().toStdString();
        teclaDeFuncao(botao, tecla);
        break;
    }
}

// The ways a user leaves a screen: its "Sair" clicked or by its mnemonic, Esc
// where the focus is, the window's close box. A table of these drives one
// case per way.
enum class SaidaTela { Clique, Mnemonico, Esc, CaixaFechar };
inline constexpr SaidaTela SaidasTela[] = {SaidaTela::Clique, SaidaTela::Mnemonico, SaidaTela::Esc,
                                           SaidaTela::CaixaFechar};

inline const char* nomeSaida(SaidaTela como)
{
    switch (como) {
    case SaidaTela::Clique: return "Sair clicked";
    case SaidaTela::Mnemonico: return "Sair by its mnemonic";
    case SaidaTela::Esc: return "Esc";
    case SaidaTela::CaixaFechar: return "close box";
    }
    return "?";
}

inline void sairDaTela(QWidget& tela, QAbstractButton* sair, SaidaTela como)
{
    switch (como) {
    case SaidaTela::Clique:
        clicar(sair);
        break;
    case SaidaTela::Mnemonico:
        mnemonico(sair);
        break;
    case SaidaTela::Esc: {
        QApplication::setActiveWindow(&tela);
        QWidget* foco = tela.focusWidget();
        QTest::keyClick(foco ? foco : &tela, Qt::Key_Escape);
        break;
    }
    case SaidaTela::CaixaFechar:
        tela.close();
        break;
    }
    QCoreApplication::processEvents();
}

// What every way out of a screen, or off its record, asks while something
// typed is not stored.
inline QString perguntaSairComAlteracoes(const char* deOnde)
{
    return QStringLiteral("O sistema detectou que campos foram alterados.\n\n"
                          "Deseja gravar as alterações antes de sair %1?")
        .arg(QLatin1String(deOnde));
}
inline QString perguntaSairDaTela() { return perguntaSairComAlteracoes("da tela"); }
inline QString perguntaSairDoRegistro() { return perguntaSairComAlteracoes("do registro"); }

// A double click on a grid's cell, as a user opens its editor: the editor
// that took the focus, or null.
inline QLineEdit* abrirCelula(QAbstractItemView* grade, const QModelIndex& celula)
{
    const QRect r = grade->visualRect(celula);
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, r.center());
    // The double click's last release, which the test's mouse leaves pending
    // (a screen that tells a click by the buttons held would see one still).
    if (QApplication::mouseButtons() != Qt::NoButton)
        QTest::mouseRelease(grade->viewport(), Qt::LeftButton, {}, r.center());
    QApplication::processEvents();
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return editor && grade->isAncestorOf(editor) ? editor : nullptr;
}

// Types into a grid's cell as a user does: a double click on the cell opens
// its editor (or, where a double click does something else, the first key
// typed on the cell), the text is typed over what it shows, then the key that
// leaves it (Enter, or Tab where Enter on that row takes nothing).
inline void digitarNaCelula(QAbstractItemView* grade, const QModelIndex& celula, const QString& texto,
                            Qt::Key saida = Qt::Key_Return)
{
    QApplication::setActiveWindow(grade->window());
    if (!QTest::qWaitForWindowActive(grade->window())) {
        ADD_FAILURE() << "the window is not active";
        return;
    }
    // An editor still open on the cell (a text refused) is typed over as it is.
    auto* editor = qobject_cast<QLineEdit*>(grade->indexWidget(celula));
    QString resto = texto;
    if (!editor) {
        grade->setFocus();
        grade->setCurrentIndex(celula);
        if (grade->editTriggers() & QAbstractItemView::DoubleClicked) {
            editor = abrirCelula(grade, celula);
        } else {
            teclar(grade, resto.left(1));
            resto.remove(0, 1);
            QApplication::processEvents();
            editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        }
    } else {
        editor->selectAll();
    }
    if (!editor || !grade->isAncestorOf(editor)) {
        ADD_FAILURE() << "the cell opened no editor";
        return;
    }
    if (resto.size() == texto.size())
        editor->selectAll();
    teclar(editor, resto);
    QTest::keyClick(editor, saida);
    QApplication::processEvents();
}

// How a field is left as a user leaves it: Tab, Enter, or a click on a
// button (the screen's save).
enum class Saida { Tab, Enter, Clique };

// The field entered, the text typed in place of what it held, and left the
// way given (`botao` for a click).
inline void digitarESair(QLineEdit* campo, const QString& texto, Saida saida, QAbstractButton* botao = nullptr)
{
    QApplication::setActiveWindow(campo->window());
    campo->setFocus(Qt::OtherFocusReason);
    digitar(campo, texto);
    switch (saida) {
    case Saida::Tab: tecla(campo, Qt::Key_Tab); break;
    case Saida::Enter: tecla(campo, Qt::Key_Return); break;
    case Saida::Clique: clicar(botao); break;
    }
    QApplication::processEvents();
}

// The field entered, the text typed in place of what it held, and Enter.
inline void entrar(QLineEdit* campo, const QString& texto)
{
    campo->setFocus();
    digitar(campo, texto);
    tecla(campo, Qt::Key_Return);
}

// The right button on a grid's current cell, and a click on the item of the
// menu that shows there whose caption is `item`.
inline void escolherNoMenuDaGrade(QAbstractItemView* grade, const QString& item)
{
    QApplication::setActiveWindow(grade->window());
    const QPoint ponto = grade->visualRect(grade->currentIndex()).center();
    QContextMenuEvent evento(QContextMenuEvent::Mouse, ponto, grade->viewport()->mapToGlobal(ponto));
    QApplication::sendEvent(grade->viewport(), &evento);
    QMenu* menu = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&menu] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu != nullptr;
    }, 2000)) << "no menu opened on the grid";
    if (!menu)
        return;
    for (QAction* acao : menu->actions())
        if (acao->text() == item) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(acao).center());
            return;
        }
    ADD_FAILURE() << "the grid menu has no " << item.toStdString();
    menu->close();
}

} // namespace telasteste
