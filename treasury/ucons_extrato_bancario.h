#pragma once
// The statement of an account: its lines newest first and the figures that
// will still move its balance. Opened from the menu on account 1, or by the
// receivable and payable screens on a party's advance account (ContaAtual).
#include "treasury/extrato_conta.h"

class Tfrmcons_extrato_bancario : public TfrmExtratoContaBase {
    Q_OBJECT
public:
    explicit Tfrmcons_extrato_bancario(QWidget* parent = nullptr);
};
