#pragma once
// Steps the numbered document screens of the receivables (revenues,
// renegotiations), of the payables (expenses) and of the postage sent
// share on their registration frame.
#include "frames/usenha.h"
#include "platform/ui/trigger.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <optional>

class QWidget;
class TfrmCadastroBase;
struct CadastroCodigo;
struct CampoReferencia;
struct DeclaracaoCadastro;
struct DocumentoTitulos;
namespace db {
class Query;
class Transaction;
}
namespace ui {
class DataCodeEdit;
class DataLineEdit;
}

// A numbered document of the company's: the table keyed by NUMERO, `descricao`
// its optional description column, no lookup on opening, and the row's
// transaction kept open after each commit.
DeclaracaoCadastro DeclaracaoDocumentoNumerado(const QString& tabela, const QString& descricao);

// The head of a numbered document's screen: the company's parameters opened,
// the code field captioned "Número" (handed back in `numero`), the lookup
// buttons of the code hidden when `semConsulta`, and the stepping buttons' hints.
void PrepararNumeroDocumentoTela(TfrmCadastroBase& tela, ui::DataLineEdit*& numero, bool semConsulta);

// A code field of another register under `rotulo`.
CampoReferencia ReferenciaCodigoTela(const CadastroCodigo& cadastro, const QString& coluna, const QString& rotulo);

// The customer field of a document: leaving it, or choosing the customer in
// its lookup from another field, reads the customer with its defaults.
CampoReferencia ReferenciaClienteDocumento(const std::function<void(const QVariant& codigo)>& saiu);

// The customer row `q` read for code `codigo` (NOME and INATIVO among its
// columns): whether it exists and whether it is inactive, the latter told.
struct ClienteLidoTela {
    bool existe = false;
    bool inativo = false;
};
ClienteLidoTela ConferirClienteLido(const db::Query& q, int codigo);

// The stored row of document `numero` read by `sql` (parameters :EMPRESA,
// the current company, and :NUMERO) and handed to `lido` inside the same
// transaction; none stored: the "not defined" message, the focus on
// `campoNumero` and false.
bool LerDocumentoAExcluir(const QString& sql, int numero, QWidget* campoNumero,
                          const std::function<void(db::Transaction& tr, const db::Query& q)>& lido);

// The account must be of the type that takes postings; otherwise the
// refusal naming its code, description and type is shown (false).
bool PlanoContasAnaliticoReceber(const QString& planoContas);

// The start of a deletion: pending edits cancelled; a row never saved gives
// a fresh row and the "not defined" message (false).
bool IniciarExclusaoDocumentoReceber(TfrmCadastroBase& tela, bool armazenado);
// The same from a numbered document's screen: nothing without a row; the
// number typed, none when the deletion stops there.
std::optional<int> NumeroDocumentoAExcluir(TfrmCadastroBase& tela);

// The titles of numbered document `numero` (series 1) of `tipo` for the
// payment condition: its customer, value (rounded) and issue date; the
// caller adds the rest.
DocumentoTitulos DocumentoTitulosNumerado(const QString& tipo, int cliente, int numero, double valor,
                                          const QDate& emissao);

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
// The same from the record as it was read, without taking the fields' typing
// first: the branch of each record shown; forgotten when the screen goes.
void RamoCentroCustoDoRegistro(TfrmCadastroBase& tela, const QString& colunaConta);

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

// The start of a save: nothing without a row; the fields' text is stored in
// the row (the field being typed in was left by the save's action).
bool IniciarGravacaoTela(TfrmCadastroBase& tela);

// A new row: the branch forgotten and today as the posting date.
void PrepararLancamentoNovo(TfrmCadastroBase& tela);

// Pending edits dropped without the screen reacting to the change.
void CancelarEdicaoTela(TfrmCadastroBase& tela);

// A code column that must hold a register (above zero): otherwise the
// required-field message for `rotulo` (true, like CampoTextoObrigatorio).
bool CodigoObrigatorioTela(const TfrmCadastroBase& tela, const QString& coluna, const QString& rotulo);
// Each code column in turn through CodigoObrigatorioTela (an entry without a
// field is not required); the first missing one is told, its field focused,
// and false answered.
struct CodigoExigidoTela {
    const char* coluna;
    const char* rotulo;
    QWidget* campo;
};
bool CodigosExigidosTela(const TfrmCadastroBase& tela, std::initializer_list<CodigoExigidoTela> exigidos);

// The account typed, required under `rotulo` and analytic (false: refused,
// the message shown).
bool PlanoContasLancavel(const QString& planoContas, const QString& rotulo);

// The document to print must be stored: otherwise a fresh row and the
// "not defined" message (false).
bool DocumentoAImprimirDefinido(TfrmCadastroBase& tela, bool existe);


// The system log of a save: "<registro>", inclusion or change, and
// "<nome> ( <codigo> )".
void GravarLogLancamento(const QString& registro, bool novo, const QString& nome, int codigo);
