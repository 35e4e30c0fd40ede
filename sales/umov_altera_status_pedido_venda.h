#pragma once
// The small dialog of the manual status change: one of the five statuses an
// order may be given by hand.
#include "frames/dialogos.h"

class QButtonGroup;
class QGroupBox;
class QPushButton;

class Tfrmmov_altera_status_pedido_venda : public DialogoCompartilhado {
public:
    explicit Tfrmmov_altera_status_pedido_venda(QWidget* pai = nullptr);

    QGroupBox* rgstatus;
    QButtonGroup* opcoes;
    QPushButton* btnok;

    // The status chosen with OK; empty when the dialog was left otherwise.
    QString statusEscolhido() const { return escolhido_; }
    void btnokClick();

    // Shows the dialog modally; the status chosen, or empty.
    static QString Escolher(QWidget* pai = nullptr);

protected:
    // Enter anywhere is OK.
    bool teclaDoDialogo(QKeyEvent* tecla) override;

private:
    QString escolhido_;
};
