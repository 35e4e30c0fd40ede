#pragma once
// Production sectors of the company, keyed by a two-character code; the
// order places the sectors in the product's sector times.
#include "frames/cadastro_base.h"

class Tfrmcad_setor_producao : public TfrmCadastroSimples {
    Q_OBJECT
public:
    explicit Tfrmcad_setor_producao(QWidget* parent = nullptr);

    ui::DataLineEdit* edtordem = nullptr;

protected:
    void valoresPadrao(db::RecordSet& registro) override;
};
