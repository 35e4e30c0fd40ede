#pragma once
// "Consulta das Cores do Produto...": the colours registered for one product
// of the current company; the chosen colour's code and description are
// handed back (code 0 when none was chosen).
#include "platform/ui/screen.h"

#include <QPushButton>
#include <QTableWidget>

class Tfrmcons_produto_cores : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmcons_produto_cores(int produto, QWidget* parent = nullptr);

    QTableWidget* DBGrid1 = nullptr;
    QPushButton* btnVoltar = nullptr;
    QPushButton* btnSair = nullptr;

    int codigo = 0;
    QString descricao;

    void voltar();
};
