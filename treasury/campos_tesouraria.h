#pragma once
// Fields the treasury's registration screens share.
#include "frames/cadastro_base.h"

// A number field shown ",0.00" and typed with casasEdicao decimals.
ui::DataLineEdit* AdicionarValor(TfrmCadastroBase& tela, const QString& rotulo, const QString& coluna,
                                 int casasEdicao = 2);
// The "Inativo" box; a new row is active (declare "INATIVO" = "1" among the defaults).
ui::DataCheckBox* AdicionarInativo(TfrmCadastroBase& tela);
