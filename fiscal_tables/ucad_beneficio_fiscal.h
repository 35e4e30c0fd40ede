#pragma once
// Fiscal benefit codes, shared by all companies.
#include "fiscal_tables/cadastros_fiscais.h"

class Tfrmcad_beneficio_fiscal : public TfrmCadastroFiscal {
    Q_OBJECT
public:
    explicit Tfrmcad_beneficio_fiscal(QWidget* parent = nullptr);

    ui::DataMemo* medescricao = nullptr;

protected:
    void registroCarregado() override;
};
