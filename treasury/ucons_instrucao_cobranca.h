#pragma once
// The collection-instruction lookup of the company, by description or by
// code; the chosen code comes back in CodigoSelecionado.
#include "frames/utela_cons_base.h"

class Tfrmcons_instrucao_cobranca : public TfrmTela_Cons_Nome {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();

    explicit Tfrmcons_instrucao_cobranca(QWidget* parent = nullptr);
    explicit Tfrmcons_instrucao_cobranca(const db::Database& banco, QWidget* parent = nullptr);
};
