#pragma once
// The customer lookup by name or trade name, inactive customers hidden until
// asked for; the chosen customer comes back in CodigoSelecionado.
#include "frames/utela_cons_base.h"

class Tfrmcons_cliente : public Tfrmtela_cons_nome_fantasia {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();

    explicit Tfrmcons_cliente(QWidget* parent = nullptr);
    explicit Tfrmcons_cliente(const db::Database& banco, QWidget* parent = nullptr);
};
