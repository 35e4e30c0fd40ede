#pragma once
// ICMS rates and settings of the current company per state.
#include "frames/cadastro_base.h"

class Tfrmcad_aliquota_estado : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmcad_aliquota_estado(QWidget* parent = nullptr);

    ui::DataLineEdit* edtinscricao_estadual_st = nullptr;
    ui::DataLineEdit* edticms_origem_estado = nullptr;
    ui::DataLineEdit* edticms_destino_estado = nullptr;
    ui::DataCodeEdit* edtlegislacao = nullptr;
    ui::DataMemo* mmobservacao = nullptr;

protected:
    bool verificarCampos() override;
};
