#pragma once
// What the registration screens of a person (employees, job applicants)
// share: the CPF field's checks, the city and state shown beside the postal
// code, and the question before a screen with unsaved typing closes.
#include "frames/cadastro_base.h"
#include "parties/campos_parte.h"

#include <optional>

class QLineEdit;
class Tfrmimprimir_dos;

// Leaving the CPF field: eleven digits are put in the CPF punctuation; a
// wrong count or wrong check digits are told with mensagemInvalida (the
// cursor back in the field), except while the user leaves towards "&Sair" or
// "&Limpar". Answers the CPF, formatted, when it is valid and the screen's
// own look-ups should follow; nothing otherwise.
std::optional<QString> ConferirCpfAoSair(TfrmCadastroBase& tela, ui::DataLineEdit* campo,
                                         const QString& mensagemInvalida);
// The save's check of the CPF on the row: a refused one is told and stops
// the save; a valid one is stored formatted, an empty one as NULL.
bool ConferirCpfAoGravar(TfrmCadastroBase& tela, ui::DataLineEdit* campo, const QString& mensagemInvalida);

// Shows the city and state of the row's postal code. One typed into
// `campoCep` that is not on file (whole or not) is refused where it was
// typed (MensagemCepRecusado), the typing kept, with no city and state.
void MostrarCidadeDoCep(TfrmCadastroBase& tela, QLineEdit* cidade, QLineEdit* estado, const QString& cep,
                        bool digitado, ui::DataCodeEdit* campoCep = nullptr);

// The question before closing over unsaved typing: for a new row with a
// name (novo: a new row the screen numbers itself), "registro não foi
// salvo"; for any other row changed since it was loaded, "campos foram
// alterados". False when the user keeps the screen.
bool ConfirmarFechamentoCadastro(TfrmCadastroBase& tela, const ValoresCarregados& carregados, bool novo,
                                 const QString& colunaNome = QStringLiteral("NOME"));

// The print offer after a save of the user's own or "&Imprimir": the code in
// NumeroDocumento, the question, then the hub's button for the document.
void OferecerImpressaoCadastro(TfrmCadastroBase& tela, int codigo, const QString& pergunta,
                               bool (Tfrmimprimir_dos::*botao)());
