#pragma once
// Production drawings of the company: a text code, the revision in force, the
// sector and the product reference they belong to. A drawing saved naming a
// lot gives that lot's drawing list its new revision.
#include "frames/cadastro_base.h"

class Tfrmcad_desenho_producao : public TfrmCadastroSimples {
    Q_OBJECT
public:
    explicit Tfrmcad_desenho_producao(QWidget* parent = nullptr);

    ui::DataLineEdit* edtnumero_revisao = nullptr;
    ui::DataLineEdit* edtdata_revisao = nullptr;
    ui::DataCodeEdit* edtsetor = nullptr;
    ui::DataCodeEdit* edtreferencia = nullptr;
    ui::DataLineEdit* edtlote_producao = nullptr;

protected:
    bool verificarCampos() override;
};
