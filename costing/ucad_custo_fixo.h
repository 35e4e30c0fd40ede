#pragma once
// The fixed-cost pools of the company: monthly value, forecast of units
// sold per month and the resulting cost per unit; and their lookup.
#include "frames/cadastro_base.h"
#include "frames/utela_cons_base.h"

class Tfrmcad_custo_fixo : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmcad_custo_fixo(QWidget* parent = nullptr);

    ui::DataLineEdit* edtvalor = nullptr;
    ui::DataLineEdit* edtprevisao_venda_unitaria = nullptr;
    ui::DataLineEdit* edtcusto_unitario_produto = nullptr;

    // "Custo Unitário" again from "Custo Mensal" and "Previsão Venda".
    void CalcularCustoUnitario();

protected:
    void antesGravar() override;
};

class Tfrmcons_custo_fixo : public TfrmTela_Cons_Nome {
    Q_OBJECT
public:
    explicit Tfrmcons_custo_fixo(QWidget* parent = nullptr);
};
