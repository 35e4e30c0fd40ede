#pragma once
// Recomputes every employee's hour cost, copies it into the cost centres'
// employee lines and each centre's average labour cost, in one step.
#include "platform/ui/screen.h"

class QPushButton;

class Tfrmmov_atualizar_custo_hora_mensal_funcionario : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_atualizar_custo_hora_mensal_funcionario(QWidget* parent = nullptr);

    QPushButton* btngerar = nullptr;
    QPushButton* btnsair = nullptr;

    void btngerarClick();

protected:
    void screenShown() override;
};
