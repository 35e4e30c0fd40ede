#pragma once
// Product subgroups, numbered within their group, with the daily production.
#include "products/classificacao.h"

class Tfrmcad_subgrupo_produto : public TfrmCadastroClassificacao {
    Q_OBJECT
public:
    explicit Tfrmcad_subgrupo_produto(QWidget* parent = nullptr);

    ui::DataLineEdit* edtproducao_diaria = nullptr;
    ui::DataComboBox* cbtipo_producao_diaria = nullptr;
    ui::DataCheckBox* cbcompensado = nullptr;

protected:
    void prepararTela() override;
};
