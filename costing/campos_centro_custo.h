#pragma once
// The fields the cost-centre screens share: the year and month of the entry
// and the cost centre with its description.
#include "frames/cadastro_base.h"

#include <functional>

// The screen shows a stored row, also while it is being edited.
bool LinhaGuardada(const TfrmCadastroBase& tela);

// "Ano" (up to 8 digits) and, on its row, "Mês" storing 1 to 12 in MES.
ui::DataLineEdit* AdicionarAnoCentroCusto(TfrmCadastroBase& tela);
ui::DataComboBox* AdicionarMesCentroCusto(TfrmCadastroBase& tela, QWidget* aoLadoDe);
// "Centro Custo" with its lookup (F4), register (F3) and description;
// aoSair runs when the user left it or chose a centre in the lookup.
ui::DataCodeEdit* AdicionarCentroCusto(TfrmCadastroBase& tela, std::function<void()> aoSair = {});
