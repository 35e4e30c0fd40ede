#pragma once
// Standard texts of the revenue and expense entries, shared by all
// companies. The entries keep their own copy of the text; a code they still
// hold is not deleted.
#include "frames/cadastro_base.h"

class Tfrmcad_descricao_receita_despesa : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmcad_descricao_receita_despesa(QWidget* parent = nullptr);
};
