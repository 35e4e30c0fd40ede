#pragma once
// What the write-off screens of production orders share: the list of rows,
// the three filters (F7 pending, F8 written off, F9 all; choosing one
// rebuilds the list) and the "&Baixar", "&Estornar" and "&Sair" buttons.
#include "production/producao_madereira.h"

#include <QStringList>

#include <functional>
#include <vector>

class QPushButton;
class QRadioButton;
class QTableWidget;

namespace ui {
class Screen;
}

struct PartesBaixaOrdens {
    QTableWidget* grade = nullptr;
    QRadioButton* pendente = nullptr;
    QRadioButton* baixado = nullptr;
    QRadioButton* todos = nullptr;
    QPushButton* baixar = nullptr;
    QPushButton* estornar = nullptr;
    QPushButton* sair = nullptr;
};

// Lays the parts out on the screen; filtrar runs when a filter is chosen,
// mostrar on F11 (the screen's start again).
PartesBaixaOrdens MontarTelaBaixaOrdens(ui::Screen& tela, const QStringList& titulos, const std::vector<int>& larguras,
                                        const std::function<void()>& filtrar, const std::function<void()>& mostrar);
FiltroBaixa FiltroEscolhido(const PartesBaixaOrdens& p);
