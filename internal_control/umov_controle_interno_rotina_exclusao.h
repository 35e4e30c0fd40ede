#pragma once
// "Rotina da Exclusão dos Controles Internos": deletes a period's internal
// control documents with their items, due dates and "CI" titles.
#include "platform/ui/screen.h"

#include <functional>

class QLineEdit;
class QPushButton;

class Tfrmmov_controle_interno_rotina_exclusao : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_controle_interno_rotina_exclusao(QWidget* parent = nullptr);

    QLineEdit* edtdata_inicial = nullptr;
    QLineEdit* edtdata_final = nullptr;
    QPushButton* btnexcluir = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnsair = nullptr;

    void btnexcluirClick();
    void btnlimparClick();

    // The supervisor password asked when settled titles would go (tests replace it).
    std::function<bool()> senhaPrevencao;

protected:
    void screenShown() override;
};
