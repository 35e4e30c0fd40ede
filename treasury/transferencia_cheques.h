#pragma once
// Received cheques moved to another company of the installation: a numbered
// transfer of the company with its list of cheques, saved "Pendente" and then
// finalized: each pending cheque becomes "Transferido" here, leaves this
// company's account and arrives, as a new pending cheque of its customer,
// on an account of the other company. Removing a cheque from a finalized
// transfer, or deleting the transfer, undoes this for each cheque.
//
// Every operation runs in the caller's transaction and commits nothing; a
// refusal is ErroMovimentoConta and leaves nothing of the operation behind.
#include "treasury/cheques_recebidos.h"
#include "treasury/movimentos_conta.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace db {
class Transaction;
}

inline const QString TransferenciaChequesPendente = QStringLiteral("Pendente");
inline const QString TransferenciaChequesFinalizada = QStringLiteral("Finalizado");
// The screen whose privilege the user needs in the receiving company too.
inline const QString FormularioTransferenciaCheques = QStringLiteral("frmmov_cheque_recebido_transferencia");

struct TransferenciaCheques {
    int numero = 0;
    QDate emissao;
    int empresaDestino = 0;
    int contaDestino = 0;
    QString status = TransferenciaChequesPendente;
    // read, not stored
    QString nomeEmpresaDestino;
    QString descricaoContaDestino;
};

// A line of a transfer: the cheque with its leaf, value, holder and status.
using ItemTransferenciaCheques = ItemDepositoCheques;

std::optional<TransferenciaCheques> LerTransferenciaCheques(db::Transaction& tr, int numero);
QList<ItemTransferenciaCheques> ItensTransferenciaCheques(db::Transaction& tr, int numero);
// The name of a company of the installation and the description of an
// account of it; empty when there is none.
QString NomeEmpresaInstalacao(db::Transaction& tr, int empresa);
QString DescricaoContaEmpresa(db::Transaction& tr, int empresa, int conta);

// Stores the header: a new transfer (numero 0 or taken: the next free one)
// or a change of a pending one. The receiving company must be another
// company where the user may open this screen, with the account given.
// A change is written only while the stored header, locked, is still `lido`
// (the one the screen loaded), when given.
TransferenciaCheques GravarTransferenciaCheques(db::Transaction& tr, const TransferenciaCheques& t, bool novo,
                                                const TransferenciaCheques* lido = nullptr);
// Whether the stored header is the one a screen loaded (the names read beside it aside).
bool TransferenciaComoLida(const TransferenciaCheques& gravada, const TransferenciaCheques& lida);
// Adds a pending cheque of the company to a pending transfer.
ItemTransferenciaCheques IncluirChequeTransferencia(db::Transaction& tr, int numero, int cheque);
// Keeps a leaf no cheque of the company matches as a line without a cheque
// (finalizing passes it by); nothing when the bank is not registered.
ItemTransferenciaCheques IncluirFolhaTransferencia(db::Transaction& tr, int numero, int banco, const QString& agencia,
                                                   const QString& numeroConta, int numeroCheque);
// Moves every pending cheque of the transfer and finalizes it; a cheque
// already held by the receiving company refuses the whole finalizing.
void FinalizarTransferenciaCheques(db::Transaction& tr, int numero);
// Removes a line; a moved cheque comes back while its copy is still pending
// in the receiving company (refused otherwise).
void ExcluirItemTransferenciaCheques(db::Transaction& tr, int numero, int seq);
// Deletes the transfer, every line removed as above.
void ExcluirTransferenciaCheques(db::Transaction& tr, int numero);
QString ReferenciaLogTransferenciaCheques(const TransferenciaCheques& t);
