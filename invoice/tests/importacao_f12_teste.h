#pragma once
// "Importar Produtos (F12)" on the invoice screen as its user goes through
// it: the option dialog, where `escolher` picks a choice and presses
// "Selecionar", then the picker it opens, where `noPicker` acts and closes it.
#include "invoice_flow/umov_nota_fiscal_venda_opcao_importacao.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QStringList>
#include <QTest>

#include <functional>

namespace importacaof12teste {

// Presses F12 where the focus is; the class names of the windows opened,
// in order. A window other than the ones expected is closed at once.
template <class Picker>
QStringList importarPorF12(const std::function<void(Tfrmmov_nota_fiscal_venda_opcao_impressao&)>& escolher,
                           const std::function<void(Picker&)>& noPicker)
{
    QStringList abertas;
    telasteste::aoAbrirModal([&](QWidget* janela) {
        abertas << QString::fromLatin1(janela->metaObject()->className());
        auto* opcao = qobject_cast<Tfrmmov_nota_fiscal_venda_opcao_impressao*>(janela);
        if (!opcao) {
            janela->close();
            return;
        }
        telasteste::aoAbrirModal([&](QWidget* tela) {
            abertas << QString::fromLatin1(tela->metaObject()->className());
            auto* picker = qobject_cast<Picker*>(tela);
            if (!picker) {
                tela->close();
                return;
            }
            noPicker(*picker);
        });
        escolher(*opcao);
    });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    QApplication::processEvents();
    return abertas;
}

} // namespace importacaof12teste
