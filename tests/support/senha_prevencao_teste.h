#pragma once
// Answers the administrator's password a protected action asks (the
// prevention prompt) as the user does: the password typed and "&Ok", or the
// prompt closed with Esc. Whatever other window opens instead fails the test
// and is closed, so a path that skips the prompt shows as a failure.
#include "frames/usenha.h"
#include "platform/ui/activation.h"
#include "tests/support/telas_teste.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace telasteste {

// `pediu` turns true when the prompt came; an empty `senha` gives it up.
// `depois` runs once the password is typed, before the action goes on (to
// answer the window the action opens next).
inline void responderSenhaPrevencao(bool* pediu, const QString& senha = QString(),
                                    std::function<void()> depois = {})
{
    aoAbrirModal([pediu, senha, depois](QWidget* janela) {
        auto* prompt = qobject_cast<Tfrmsenha*>(janela);
        if (!prompt || ModoAbertura != ModoPrevencao) {
            ADD_FAILURE() << "the administrator's password was not asked; opened instead: "
                          << janela->objectName().toStdString();
            janela->close();
            return;
        }
        *pediu = true;
        // Closed, it hands the keyboard back to the window that opened it, as
        // the desktop does.
        ui::returnActivationOnHide(prompt);
        QApplication::setActiveWindow(prompt);
        prompt->edtsenha->setFocus();
        if (senha.isEmpty()) {
            QTest::keyClick(prompt->edtsenha, Qt::Key_Escape);
            return;
        }
        QTest::keyClicks(prompt->edtsenha, senha);
        if (depois)
            depois();
        QTest::mouseClick(prompt->btnOk, Qt::LeftButton);
    });
}

} // namespace telasteste
