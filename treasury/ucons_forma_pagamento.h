#pragma once
// The payment-form lookup of the company, by description. It honours the
// caller's FiltroPesquisa (the accounting payment forms only, for example);
// the chosen code comes back in CodigoSelecionado.
#include "frames/utela_cons_base.h"

class Tfrmcons_forma_pagamento : public TfrmTela_Cons_Nome {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();

    explicit Tfrmcons_forma_pagamento(QWidget* parent = nullptr);
    explicit Tfrmcons_forma_pagamento(const db::Database& banco, QWidget* parent = nullptr);
};
