#pragma once
// The account of every record of the company that names it, rewritten in one pass; the old account
// may be made inactive.
#include "treasury/acerto_codigos.h"

class Tfrmmov_acerto_plano_contas_contas_centro_custo : public TfrmAcertoCodigos {
    Q_OBJECT
public:
    explicit Tfrmmov_acerto_plano_contas_contas_centro_custo(QWidget* parent = nullptr);
};
