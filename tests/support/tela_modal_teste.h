#pragma once
// Opens a screen through the form opener, modal as the program does, and acts
// on it once it shows, as the user would (the active window, so that focus
// moves run the fields' leave rules).
#include "frames/formularios.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QTest>
#include <functional>

namespace telasteste {

template <class Tela>
void abrirModal(const QString& classe, const std::function<void(Tela&)>& acao)
{
    aoAbrirModal([acao](QWidget* janela) {
        auto* tela = qobject_cast<Tela*>(janela);
        if (!tela) {
            ADD_FAILURE() << "another window: " << janela->objectName().toStdString();
            janela->close();
            return;
        }
        QApplication::setActiveWindow(tela);
        EXPECT_TRUE(QTest::qWaitForWindowActive(tela));
        acao(*tela);
    });
    AbrirFormulario(classe, nullptr, true);
}

} // namespace telasteste
