#pragma once
// Steps the numbered document screens of the receivables (revenues,
// renegotiations) share on their registration frame.
#include <QString>
#include <QVariant>

class TfrmCadastroBase;
namespace ui {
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
