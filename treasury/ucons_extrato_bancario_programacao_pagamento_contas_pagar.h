#pragma once
// The pending payment schedules of the account, each with the open
// balance of its titles.
#include "treasury/visoes_extrato.h"

class Tfrmcons_extrato_bancario_programacao_pagamento_contas_pagar : public TfrmVisaoExtratoBase {
    Q_OBJECT
public:
    explicit Tfrmcons_extrato_bancario_programacao_pagamento_contas_pagar(QWidget* parent = nullptr);

protected:
    QString sql() const override;
};
