#pragma once
// Closes one month of a stored budget: every plan above what was spent is
// lowered to it, the plan it had kept beside it; with the revenue budget the
// month's forecast likewise.
#include "platform/ui/screen.h"

class QComboBox;
class QPushButton;

class Tfrmmov_orcamento_gasto_fixo_mensal_acerto_saldos : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_orcamento_gasto_fixo_mensal_acerto_saldos(QWidget* parent = nullptr);

    QComboBox* cbano = nullptr;
    QComboBox* cbmes = nullptr;
    QPushButton* btngravar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnsair = nullptr;

    void btnlimparClick();
    void btngravarClick();

protected:
    void screenShown() override;
};
