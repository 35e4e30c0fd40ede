#pragma once
// Steps the numbered document screens of the receivables (revenues,
// renegotiations) share on their registration frame.
#include <QString>

class TfrmCadastroBase;

// The account must be of the type that takes postings; otherwise the
// refusal naming its code, description and type is shown (false).
bool PlanoContasAnaliticoReceber(const QString& planoContas);

// The start of a deletion: pending edits cancelled; a row never saved gives
// a fresh row and the "not defined" message (false).
bool IniciarExclusaoDocumentoReceber(TfrmCadastroBase& tela, bool armazenado);
