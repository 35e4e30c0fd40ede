#pragma once
// The variable costs of the company (sales expenses charged on the sales
// price) and their lookup by code or description.
#include "frames/cadastro_base.h"
#include "frames/utela_cons_base.h"

class Tfrmcad_custo_variavel : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmcad_custo_variavel(QWidget* parent = nullptr);

    ui::DataLineEdit* edtpercentual = nullptr;
    ui::DataCheckBox* cbutiliza_ponto_equilibrio = nullptr;
    ui::DataCheckBox* cbutiliza_planilha_custo_produto = nullptr;
};

class Tfrmcons_custo_variavel : public TfrmTela_Cons_Nome {
    Q_OBJECT
public:
    explicit Tfrmcons_custo_variavel(QWidget* parent = nullptr);
};
