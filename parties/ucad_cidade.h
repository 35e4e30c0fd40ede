#pragma once
// Cities, shared by all companies, by their seven-digit IBGE code, with the
// state, the state's IBGE code (from the state table, set when the state box
// is left) and the country. Brazilian cities need a state.
#include "frames/cadastro_base.h"

class Tfrmcad_cidade : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmcad_cidade(QWidget* parent = nullptr);

    ui::DataComboBox* cbestado = nullptr;
    ui::DataCodeEdit* edtpais = nullptr;
    ui::DataLineEdit* edtcodigo_estado_ibge = nullptr;

    // Leaving the state box: the IBGE code of the state chosen.
    void cbestadoExit();

protected:
    bool verificarCampos() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};
