#pragma once
// CEST codes (shared by all companies); the NCM codes each applies to come
// only from the installation scripts.
#include "fiscal_tables/cadastros_fiscais.h"

class Tfrmcad_cest : public TfrmCadastroFiscal {
    Q_OBJECT
public:
    explicit Tfrmcad_cest(QWidget* parent = nullptr);

    ui::DataMemo* mmdescricao = nullptr;
    ui::DataCheckBox* ckinativo = nullptr;

protected:
    void registroCarregado() override;
};
