#pragma once
// The issued cheques of the account not yet cleared; overdue ones in red.
#include "treasury/visoes_extrato.h"

class Tfrmcons_extrato_bancario_cheque_nao_compensado : public TfrmVisaoExtratoBase {
    Q_OBJECT
public:
    explicit Tfrmcons_extrato_bancario_cheque_nao_compensado(QWidget* parent = nullptr);

protected:
    QString sql() const override;
    QColor corLinha(int linha) const override;
    void imprimir() override;
};
