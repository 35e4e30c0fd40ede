#pragma once
// IPI legal framework codes (CENQ), shared by all companies.
#include "fiscal_tables/cadastros_fiscais.h"

class Tfrmcad_cenq : public TfrmCadastroFiscal {
    Q_OBJECT
public:
    explicit Tfrmcad_cenq(QWidget* parent = nullptr);

    ui::DataComboBox* cbgrupo_cst = nullptr;
    ui::DataMemo* medescricao = nullptr;
};
