#pragma once
// Received cheques through their life: the one writer of their states, the
// entry with its postings, deposits of four kinds, release, return with the
// titles reopened, and the cash withdrawal of cheques.
//
// Every operation runs in the caller's transaction (read committed, no
// wait), locks what it changes first, changes states by a guarded update
// whose row count is checked, posts with LancarContaCorrente on the same
// transaction and commits nothing: the caller commits once, and writes its
// history row afterwards. A refusal is ErroMovimentoConta; nothing of the
// operation is kept.
#include "treasury/estorno_pagamento_pagar.h"
#include "treasury/movimentos_conta.h"
#include "services/retencao_cheque.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <vector>

namespace db {
class Query;
class Transaction;
}

// ---- States ----
inline const QString ChequePendente = QStringLiteral("Pendente");
inline const QString ChequeDeposito = QStringLiteral("Depósito");
inline const QString ChequeBaixado = QStringLiteral("Baixado");
inline const QString ChequeRepassado = QStringLiteral("Repassado");
inline const QString ChequeDevolvido = QStringLiteral("Devolvido");
inline const QString ChequeTransferido = QStringLiteral("Transferido");

struct TransicaoChequeRecebido {
    QString de;
    QString para;
    QStringList colunas; // the columns the transition may set besides STATUS
};
// Every change of state the system makes.
const std::vector<TransicaoChequeRecebido>& TransicoesChequeRecebido();
bool TransicaoPermitida(const QString& de, const QString& para);

// Refuses (ErroMovimentoConta, naming the cheque and the document) a cheque
// of the company another pending document holds (services/retencao_cheque.h).
// The caller holds the cheque's row lock.
void RecusarChequeRetido(db::Transaction& tr, int cheque, const RetencaoCheque& exceto = {});
// Deletes the cheques `condicao` names (a condition of the program on
// CHEQUE_RECEBIDO CH, its parameters bound by `vincular`): each is locked
// first, and none goes while a pending document holds one of them (the
// refusal names it). Answers how many were deleted.
int ExcluirChequesRecebidosOnde(db::Transaction& tr, const QString& condicao,
                                const std::function<void(db::Query&)>& vincular);

// The one writer of cheque states: moves cheque `numero` of the current
// company from `de` to `para`, setting `colunas` (a null value empties the
// column). Refused when the transition is not in the table or names a
// column it may not set; when the cheque is no longer in `de` the refusal
// names it and the state it is in. A cheque leaving "Pendente" is locked and
// refused while a pending document other than `portador` holds it.
void MudarStatusChequeRecebido(db::Transaction& tr, int numero, const QString& de, const QString& para,
                               const QVariantMap& colunas = {}, const RetencaoCheque& portador = {});

// "O Cheque <banco> <nome> Agência ... Nº Cheque <n> se encontra <status>" (no ending).
QString DescricaoSituacaoCheque(db::Transaction& tr, int numero);

// ---- The cheque ----
struct ChequeRecebido {
    int numero = 0;
    int banco = 0;
    QString agencia;
    QString numeroConta;
    int numeroCheque = 0;
    QDate emissao;
    QDate vencimento;
    double valor = 0;
    int cliente = 0;
    QString titular;
    QString observacao;
    QString status;
    double total = 0;
    int contaCorrente = 0;
    QDate dataBaixa;
    int fornecedor = 0;
    QString destinatario;
    QDate dataDevolucao;
    QString motivoDevolucao;
    int instrucaoCobranca = 0;
    double valorTroco = 0;
    double valorAdiantamento = 0;
    QString documento;
    int number = 0;
    QString titulosReabertos;
    // Where the excess of what it paid went: the change's account or the
    // customer advance; paying a supplier, the change, its account or the
    // supplier advance (0: not recorded, or none).
    int contaTroco = 0;
    int adiantamentoExcedente = 0;
    double valorTrocoRepasse = 0;
    int contaTrocoRepasse = 0;
    int adiantamentoRepasse = 0;
    // read, not stored
    QString nomeBanco;
    QString nomeCliente;
};
std::optional<ChequeRecebido> LerChequeRecebido(db::Transaction& tr, int numero);
// The cheque row locked until the caller's transaction ends; none when it does not exist.
std::optional<ChequeRecebido> TravarChequeRecebido(db::Transaction& tr, int numero);
// The company's cheque with this bank, branch, account and cheque number (an
// empty bank or number counts as 0); 0 when none.
int ProcurarFolhaCheque(db::Transaction& tr, int banco, const QString& agencia, const QString& numeroConta,
                        int numeroCheque);
int ProximoNumeroChequeRecebido(db::Transaction& tr);

// The entry's checks, in the screen's order; `clienteCarregado` is the
// customer the stored cheque had (0 for a new one).
void ConferirChequeRecebido(const ChequeRecebido& cheque, int clienteCarregado, bool exigeInstrucao);
// Stores the entry: a new cheque (numero 0: the next free number; a typed
// number taken meanwhile gives way to the next free one) or a change of a
// "Pendente" one, with the postings its stored row calls for. A date
// entered makes it "Baixado", or "Repassado" with a supplier. Answers what
// was stored.
// `lido`: the cheque as the screen loaded it; a stored cheque whose columns
// the save writes another station changed since is refused, not written over.
ChequeRecebido GravarChequeRecebido(db::Transaction& tr, const ChequeRecebido& cheque, bool novo,
                                    const std::optional<ChequeRecebido>& lido = std::nullopt);
// Deletes a "Pendente" cheque, undoing the receivable payments it made, the
// excess they left (the change posted, the customer advance made of it) and
// its arrival on its account. A cheque of an earlier version that does not
// say where its excess went is refused (ErroEstornoIndeterminado) unless
// `estorno` is SemEstorno, which leaves that excess as it is.
ChequeRecebido ExcluirChequeRecebido(db::Transaction& tr, int numero,
                                     EstornoExclusao estorno = EstornoExclusao::Lancamentos);

// The advance a cheque's excess made, deleted with its postings reversed
// (refused when the settlements used it): the receivables and the payables,
// which own the customer and the supplier advances, set these at start-up.
inline std::function<void(db::Transaction&, int numero)> ExcluirAdiantamentoClienteExcedente;
inline std::function<void(db::Transaction&, int numero)> ExcluirAdiantamentoFornecedorExcedente;
QString ReferenciaLogChequeRecebido(const ChequeRecebido& c);

// A document may be deleted only while all its cheques are "Pendente".
void VerificarChequesExclusaoDocumento(db::Transaction& tr, const QString& documento, int cliente, int numero,
                                       int serie);

// ---- Deposits ----
inline const QString DepositoComum = QStringLiteral("Depósito");
inline const QString DepositoCustodia = QStringLiteral("Custódia");
inline const QString DepositoAntecipacao = QStringLiteral("Antecipação");
inline const QString DepositoTrocaCaixa = QStringLiteral("Troca Direta Caixa");
inline const QStringList TiposDepositoCheque = {DepositoComum, DepositoAntecipacao, DepositoCustodia,
                                                DepositoTrocaCaixa};
inline const QString DepositoChequePendente = QStringLiteral("Pendente");
inline const QString DepositoChequeConfirmado = QStringLiteral("Confirmado");

struct DepositoCheques {
    int numero = 0;
    QDate emissao;
    int conta = 0;
    QString tipo = DepositoComum;
    double totalCheques = 0;
    double valorDesconto = 0;
    double total = 0;
    QString status = DepositoChequePendente;
    QString descricaoConta; // read, not stored
    QStringList avisos;     // cheques a reversal left as they were, not stored
};
struct ItemDepositoCheques {
    int seq = 0;
    int cheque = 0;
    int banco = 0;
    QString nomeBanco;
    QString agencia;
    QString numeroConta;
    int numeroCheque = 0;
    double valor = 0;
    QString titular;
    QString status;
};
std::optional<DepositoCheques> LerDepositoCheques(db::Transaction& tr, int numero);
QList<ItemDepositoCheques> ItensDepositoCheques(db::Transaction& tr, int numero);
// The cheque lines of a document whose lines table (a program constant)
// holds SEQ, CHEQUE_RECEBIDO and the leaf, with each cheque's value,
// holder and status.
QList<ItemDepositoCheques> LinhasChequesDocumento(db::Transaction& tr, const QString& tabelaItens, int numero);
// Stores the header of a pending deposit: a new one under its typed number,
// or the next free one when none was typed or it was taken meanwhile; its
// totals are summed again from its lines. Answers what was stored. A stored
// one is refused when its header is no longer `lido`, the one the screen loaded.
DepositoCheques GravarDepositoCheques(db::Transaction& tr, const DepositoCheques& deposito, bool novo,
                                      const std::optional<DepositoCheques>& lido = std::nullopt);
// Whether the stored deposit's header still holds what a screen loaded, in
// the columns its save writes (the totals follow the lines).
bool CabecalhoDepositoComoLido(const DepositoCheques& gravado, const DepositoCheques& lido);
// Adds cheque `cheque` to a pending deposit, checked first; answers the line.
ItemDepositoCheques IncluirChequeDeposito(db::Transaction& tr, int deposito, int cheque);
void ExcluirItemDepositoCheques(db::Transaction& tr, int deposito, int seq);
void ExcluirDepositoCheques(db::Transaction& tr, int numero);
// Confirms a pending deposit: every cheque must still be "Pendente".
DepositoCheques ConfirmarDepositoCheques(db::Transaction& tr, int numero);
// Reverses a confirmed deposit while every cheque is as the confirmation left it.
DepositoCheques EstornarDepositoCheques(db::Transaction& tr, int numero);
QString ReferenciaLogDepositoCheques(int numero);

// ---- Release and return of deposited cheques ----
enum class FiltroChequesDepositados { Pendentes, Baixados, TodosLiberacao, EmDeposito, Devolvidos, TodosDevolucao,
                                      BaixadosAntecipacao };
struct ChequeDepositado {
    int deposito = 0;
    QString tipoDeposito;
    int conta = 0;
    QString descricaoConta;
    int numero = 0;
    int banco = 0;
    QString nomeBanco;
    QString agencia;
    QString numeroConta;
    int numeroCheque = 0;
    QDate emissao;
    QDate vencimento;
    double valor = 0;
    int cliente = 0;
    QString titular;
    QString status;
    QDate dataBaixa;
    QDate dataDevolucao;
};
// The list columns, by title, and the order each click gives.
struct OrdemColunaDepositados {
    QString titulo;
    QString ordem; // after "ORDER BY D.EMPRESA, "; empty: keep the current order
};
const QList<OrdemColunaDepositados>& OrdensLiberacao();
const QList<OrdemColunaDepositados>& OrdensDevolucao();
inline const QString OrdemInicialDepositados =
    QStringLiteral("CH.VENCIMENTO, I.BANCO, I.AGENCIA, I.NUMERO_CONTA, I.NUMERO_CHEQUE");
// `ordem` must be one of the orders above; `numeroCheque` > 0 keeps only that cheque number.
QList<ChequeDepositado> ListarChequesDepositados(db::Transaction& tr, int conta, FiltroChequesDepositados filtro,
                                                 const QString& ordem, int numeroCheque = 0);

void LiberarChequeDepositado(db::Transaction& tr, int numero, const QDate& data);
void AlterarDataLiberacao(db::Transaction& tr, int numero, const QDate& data);
void DesfazerLiberacao(db::Transaction& tr, int numero);

// Titles the cheque paid, to ask whether they are reopened.
int PagamentosComCheque(db::Transaction& tr, int numero);
// Reopening the titles also deletes the customer advance the cheque's excess
// made (the change the customer took stays: that money left).
void DevolverChequeDepositado(db::Transaction& tr, int numero, const QDate& data, bool reabrirTitulos,
                              EstornoExclusao estorno = EstornoExclusao::Lancamentos);
void AlterarDataDevolucao(db::Transaction& tr, int numero, const QDate& data);
void DesfazerDevolucao(db::Transaction& tr, int numero);
QString ReferenciaLogChequeDepositado(const ChequeDepositado& c);

// ---- Passed-on cheques taken back or returned by the supplier ----
// The supplier advance that used the cheque (0 when none).
int AdiantamentoFornecedorCheque(db::Transaction& tr, int numero);
// A payment made to a supplier with the cheque, as its link row has it.
struct PagamentoChequeRepassado {
    ChaveTituloPagar titulo;
    int item = 0;
    double valor = 0;  // the part of the cheque used
    double juros = 0;
    double desconto = 0;
    // the title, when it still exists
    QDate emissao;
    QDate vencimento;
    double valorTitulo = 0;
    double saldo = 0;
    QString nomeFornecedor;
};
QList<PagamentoChequeRepassado> PagamentosChequeRepassado(db::Transaction& tr, int numero);
// "O Cheque do Cliente <titular> encontra-se com o Status ..." for a cheque
// that is not "Repassado".
QString MensagemChequeNaoRepassado(const ChequeRecebido& c);
// Takes a passed-on cheque back into the company's hands: every supplier
// payment made with it is undone (links and lines removed, titles given
// back), the pass-on's expense reversed once on the account it was posted
// on, at the cheque's face value, the change or supplier advance its excess
// made undone, and the cheque "Pendente" again with the reason. An excess of
// an earlier version whose destination was not recorded refuses it
// (ErroEstornoIndeterminado) unless `estorno` is SemEstorno.
void EstornarChequeRepassado(db::Transaction& tr, int numero, const QString& motivo,
                             EstornoExclusao estorno = EstornoExclusao::Lancamentos);
// A passed-on cheque that bounced and came back through the supplier: every
// payment made with it, of customers and of suppliers, is undone with the
// advances their excess made (the change the customer took stays: that
// money left), its arrival and its pass-on reversed on their accounts today,
// and the cheque "Devolvido" with the reason. Answers what the cheque was.
ChequeRecebido DevolverChequeRepassado(db::Transaction& tr, int numero, const QString& motivo,
                                       EstornoExclusao estorno = EstornoExclusao::Lancamentos);

// ---- Cash withdrawal ----
enum class TipoRetirada { Dinheiro = 0, ChequeParcial = 1, ChequeIntegral = 2 };
void RetirarDinheiroCaixa(db::Transaction& tr, int conta, double valor);
// The cheque must still be "Pendente" in that account.
void RetirarChequeCaixa(db::Transaction& tr, int conta, int cheque);
// Every "Pendente" cheque of the account; refused when they no longer add
// up to the total the user confirmed.
int RetirarTodosChequesCaixa(db::Transaction& tr, int conta, double totalConfirmado);

// ---- Histories ----
// The company's cheque values by status, whatever a list shows.
struct TotaisChequesRecebidos {
    double pendentes = 0;
    double emDeposito = 0;
    double baixados = 0;
    double devolvidos = 0;
    double geral = 0; // every cheque of the company, any status
};
TotaisChequesRecebidos SomarChequesRecebidos(db::Transaction& tr);
// The cheque with the account of the deposit that holds it (0 and empty when none).
struct FichaChequeRecebido {
    ChequeRecebido cheque;
    int contaDeposito = 0;
    QString descricaoContaDeposito;
};
std::optional<FichaChequeRecebido> LerFichaChequeRecebido(db::Transaction& tr, int numero);
// The customer's cheque next to `numero` (below it when anterior); 0 when none.
int PassoChequeCliente(db::Transaction& tr, int cliente, int numero, bool anterior);
