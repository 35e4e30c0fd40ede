#pragma once
// Label models of the company: the layout name, the columns, the port the
// labels go to, and whether the model is still in use; and their lookup.
#include "frames/cadastro_base.h"
#include "frames/utela_cons_base.h"

class Tfrmcad_modelo_etiqueta : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmcad_modelo_etiqueta(QWidget* parent = nullptr);

    ui::DataLineEdit* edtcoluna = nullptr;
    ui::DataLineEdit* edtporta_comunicacao = nullptr;
    ui::DataCheckBox* cbinativo = nullptr;
};

class Tfrmcons_modelo_etiqueta : public TfrmTela_Cons_Nome {
    Q_OBJECT
public:
    explicit Tfrmcons_modelo_etiqueta(QWidget* parent = nullptr);
};

// The chooser's lookup (ConsultarModeloEtiqueta): every model of the
// company, inactive ones included; the chosen code, 0 when none.
int ConsultarModeloEtiquetaTela();
