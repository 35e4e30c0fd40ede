#pragma once
// The account of the company's payables and expenses of an old obligation group, rewritten in one
// pass (a support tool).
#include "treasury/acerto_codigos.h"

class Tfrmmov_acerto_plano_contas_contas_pagar : public TfrmAcertoCodigos {
    Q_OBJECT
public:
    explicit Tfrmmov_acerto_plano_contas_contas_pagar(QWidget* parent = nullptr);
};
