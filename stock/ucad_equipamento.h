#pragma once
// The equipment of the customers, to which requisition items are charged.
#include "frames/cadastro_base.h"

class Tfrmcad_equipamento : public TfrmCadastroSimples {
    Q_OBJECT
public:
    explicit Tfrmcad_equipamento(QWidget* parent = nullptr);

    ui::DataCodeEdit* edtcliente = nullptr;
};
