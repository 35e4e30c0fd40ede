#pragma once
// The cheques deposited in the account and not yet released, with their
// deposits; overdue ones in red.
#include "treasury/visoes_extrato.h"

class Tfrmcons_extrato_bancario_deposito_vinculado : public TfrmVisaoExtratoBase {
    Q_OBJECT
public:
    explicit Tfrmcons_extrato_bancario_deposito_vinculado(QWidget* parent = nullptr);

protected:
    QString sql() const override;
    QColor corLinha(int linha) const override;
    void imprimir() override;
};
