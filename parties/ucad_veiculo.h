#pragma once
// The company's own vehicles: description, plate, years, colour, fuel,
// odometer and the inactive flag.
#include "fiscal_tables/cadastros_fiscais.h"

class Tfrmcad_veiculo : public TfrmCadastroFiscal {
    Q_OBJECT
public:
    explicit Tfrmcad_veiculo(QWidget* parent = nullptr);

    ui::DataLineEdit* edtplaca = nullptr;
    ui::DataLineEdit* edtano_fabricacao = nullptr;
    ui::DataLineEdit* edtano_modelo = nullptr;
    ui::DataLineEdit* edtcor = nullptr;
    ui::DataLineEdit* edtcombustivel = nullptr;
    ui::DataLineEdit* edtkilometragem = nullptr;

protected:
    bool verificarCampos() override;
};
