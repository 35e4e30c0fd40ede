#pragma once
// What the document screens of a working series share (the CT-e, the cargo
// manifest): the series field before the number, a series typed, and the
// series and number a caller hands over.
#include "frames/cadastro_base.h"

#include <functional>

class QLineEdit;

// The series field ("Série", eight characters) put before the number.
QLineEdit* MontarCampoSerie(TfrmCadastroBase& tela, int serie);
// A series typed: the number shown is read in it (a new document when none).
void TrocarSerieDocumento(TfrmCadastroBase& tela, int& serie, const QString& texto);
// The series and number a caller handed over (SerieDocumento,
// NumeroDocumento): that document opened, the number field focused; false
// when no number was handed.
bool AbrirDocumentoEntregue(TfrmCadastroBase& tela, const std::function<void(int)>& definirSerie);
// A text column of the row shown (empty while none is shown).
QString TextoDoRegistro(const TfrmCadastroBase& tela, const QString& coluna);
// A column of the row shown set by the screen's own rules (the row put in edit state).
void DefinirNoRegistro(TfrmCadastroBase& tela, const QString& coluna, const QVariant& valor);
