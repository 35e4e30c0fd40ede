#pragma once
// Fields every party's registration screen shares: the masks of postal codes
// and phones, the postal-code field with its lookup and registration, and the
// registration date that takes today when entered empty.
#include "frames/cadastro_base.h"

#include <functional>

inline const QString MascaraCep = QStringLiteral("##.###-###;1;_");
inline const QString MascaraFone = QStringLiteral("(###)#####-####;1;_");

// The postal-code field bound to coluna: the mask with its punctuation
// stored; the button and F4 open the postal-code lookup (by city) and hand
// escolhido the postal code chosen (nothing when none was); F3 opens the
// postal-code registration. Added to the screen's form.
ui::DataCodeEdit* AdicionarCampoCep(TfrmCadastroBase& tela, const QString& rotulo, const QString& coluna,
                                    std::function<void(const QString& cep)> escolhido);

// Entering the field while its text is no date puts today's date into the
// column (the row is put in edit state first).
void DataDeHojeAoEntrar(TfrmCadastroBase& tela, ui::DataLineEdit* campo, const QString& coluna);
