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
#include <QApplication>
#include <QLineEdit>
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

// The field entered, the text typed in place of what it held, and Enter.
inline void entrar(QLineEdit* campo, const QString& texto)
{
    campo->setFocus();
    digitar(campo, texto);
    tecla(campo, Qt::Key_Return);
}

} // namespace telasteste
