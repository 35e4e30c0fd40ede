#pragma once
// Steps the numbered document screens of the receivables (revenues,
// renegotiations), of the payables (expenses) and of the postage sent
// share on their registration frame.
#include "platform/ui/trigger.h"

#include <QString>
#include <QVariant>

class TfrmCadastroBase;
struct CampoReferencia;
namespace ui {
class DataCodeEdit;
class DataLineEdit;
}

// The account must be of the type that takes postings; otherwise the
// refusal naming its code, description and type is shown (false).
bool PlanoContasAnaliticoReceber(const QString& planoContas);

// The start of a deletion: pending edits cancelled; a row never saved gives
// a fresh row and the "not defined" message (false).
bool IniciarExclusaoDocumentoReceber(TfrmCadastroBase& tela, bool armazenado);

// A numeric column of the screen's row (NULL as 0), and whether the row
// shown is a stored one.
int InteiroCampoTela(const TfrmCadastroBase& tela, const QString& coluna);
double ValorCampoTela(const TfrmCadastroBase& tela, const QString& coluna);
bool RegistroArmazenadoTela(const TfrmCadastroBase& tela);

// The issue date left: with VALIDA_EMISSAO_DESPESA_RECEITA, a date outside
// the current month is kept only when the user says so; otherwise emptied
// and focused again.
void ConferirEmissaoNoPeriodo(TfrmCadastroBase& tela, ui::DataLineEdit* campo);

// The standard description chosen: its text (at most `tamanho` characters)
// in DESCRICAO; an unknown code empties both.
void AplicarDescricaoPadrao(TfrmCadastroBase& tela, const QVariant& codigo, int tamanho);

// The chart-of-accounts branch of the cost centre in CENTRO_CUSTO, from its
// account in `colunaConta` (CODIGO_PLANO_CONTA_RECEITA or _DESPESA), into
// PlanoContasSelecionado, PlanoContasInicial and PlanoContasFinal.
void PrepararRamoCentroCusto(TfrmCadastroBase& tela, const QString& colunaConta);

// The cost centre field: leaving it, or choosing in its lookup, prepares
// the account branch from its account in `colunaConta`.
CampoReferencia ReferenciaCentroCustoRamo(TfrmCadastroBase& tela, const QString& colunaConta);

// The account field of a revenue or an expense: its lookup shows accounts of
// `tipo` ("Receita", "Despesa") inside the cost centre's branch.
CampoReferencia ReferenciaPlanoContasRamo(TfrmCadastroBase& tela, const QString& tipo, const QString& colunaConta);

// A code typed in PLANO_CONTAS inside the cost centre's branch continues its
// digits.
void CodigoPlanoContasNoRamoAoDigitar(TfrmCadastroBase& tela);

// "Código Descr.": the standard description, copied into DESCRICAO (at most
// `tamanho` characters) when left or chosen.
ui::DataCodeEdit* AdicionarDescricaoPadrao(TfrmCadastroBase& tela, int tamanho);

// The start of a save: nothing without a row; from the keyboard the focus
// goes to "&Gravar" first; the fields' text is stored in the row.
bool IniciarGravacaoTela(TfrmCadastroBase& tela, ui::Trigger origem);

// A new row: the branch forgotten and today as the posting date.
void PrepararLancamentoNovo(TfrmCadastroBase& tela);

// Pending edits dropped without the screen reacting to the change.
void CancelarEdicaoTela(TfrmCadastroBase& tela);

// A code column that must hold a register (above zero): otherwise the
// required-field message for `rotulo` (true, like CampoTextoObrigatorio).
bool CodigoObrigatorioTela(const TfrmCadastroBase& tela, const QString& coluna, const QString& rotulo);

// The account typed, required under `rotulo` and analytic (false: refused,
// the message shown).
bool PlanoContasLancavel(const QString& planoContas, const QString& rotulo);

// The document to print must be stored: otherwise a fresh row and the
// "not defined" message (false).
bool DocumentoAImprimirDefinido(TfrmCadastroBase& tela, bool existe);

// The deletion asked for: the plain question, or `perguntaPagos` when the
// titles have payments.
bool ConfirmarExclusaoDocumento(bool comPagamentos, const QString& perguntaPagos);

// The system log of a save: "<registro>", inclusion or change, and
// "<nome> ( <codigo> )".
void GravarLogLancamento(const QString& registro, bool novo, const QString& nome, int codigo);
