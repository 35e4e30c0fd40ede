#pragma once
// Rules of the sales order record that need no screen: numbering, the
// delete with its guards, the due dates typed per instalment, and the copy of
// an order (duplication and the mirror in company 2).
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "services/numeracao.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>


// Why an order of this status cannot be deleted (empty: it can).
QString MotivoNaoExcluirPedido(const QString& status, bool permiteAlterarFaturado);
// Why an order of this status, its header or its items, cannot be changed
// (empty: it can), by the company's switches for billed and scheduled orders.
QString MotivoNaoAlterarPedido(const QString& status, bool permiteAlterarFaturado, bool permiteAlterarProgramado);

struct ExclusaoPedido {
    bool excluido = false;
    QString mensagem;     // why not, when not
    int cliente = 0;
    QString nomeCliente;
};
// Locks the order's header row in tr; false when there is none.
bool TravarPedidoVenda(db::Transaction& tr, int empresa, int numero, QString* status = nullptr, int* cliente = nullptr);
// Deletes the order's due dates and items (each item through aoExcluirItem
// first) inside the caller's transaction; the header is the caller's.
void ExcluirDetalhesPedidoVenda(db::Transaction& tr, int empresa, int numero,
                                const std::function<void(db::Transaction&, int seq)>& aoExcluirItem = {});
// Deletes the order's due dates, items and header in one transaction, the
// header locked first and its status checked on the locked row. Each item
// passes through aoExcluirItem (the item rules: lot reservation) before it
// goes; a failing step undoes the whole delete.
ExclusaoPedido ExcluirPedidoVenda(const db::Database& banco, int empresa, int numero, bool permiteAlterarFaturado,
                                  const std::function<void(db::Transaction&, int seq)>& aoExcluirItem = {});

// What a typed instalment field gives the row.
struct RegraVencimento {
    bool altera = false;  // false: the row keeps what it had
    QVariant dias;        // null: emptied
    QVariant vencimento;  // QDate; null: emptied
    QString mensagem;     // shown before the change (empty: none)
};
// DIAS typed: whole days from the issue date.
RegraVencimento RegraDiasVencimento(const QDate& emissao, const QString& texto);
// VENCIMENTO typed (the date read; none when nothing was typed): never
// before the issue date.
RegraVencimento RegraDataVencimento(const QDate& emissao, const QDate& data);
// What a due or issue date typed that is no date is refused with (the text
// typed follows it).
inline const QString MensagemDataVencimentoInvalida = QStringLiteral("Data não informada ou inválida. Verifique...%1");
// SEQ of a new instalment: the order's highest stored plus one.
int ProximaSeqVencimento(db::Transaction& tr, int empresa, int numero);

// Copies a stored order (header and items, no due dates) to another number
// or company, inside the caller's transaction, reserving the copied items'
// lots in the target company (ErroLoteSemSaldo when a lot has no room). duplicaEmpresas: the company
// switch that keeps the copy's dates, status, production order and
// quantities as the source had them.
void DuplicarPedidoVenda(db::Transaction& tr, int empresaOrigem, int numeroOrigem, int empresaDestino,
                         int numeroDestino, bool duplicaEmpresas, const QDate& hoje);
// The copy under the next free number, committed; a number another station
// took meanwhile is drawn again once. Returns the new number.
int DuplicarPedidoNovoNumero(const db::Database& banco, int empresa, int numero, bool sequencialUnico,
                             bool duplicaEmpresas, const QDate& hoje);
// The mirror of an order in company 2 under the same number, replacing the
// order company 2 has there, in one transaction with that row locked.
// Nothing is done when the order is company 2's own.
void DuplicarPedidoEmpresas(const db::Database& banco, int empresa, int numero, bool duplicaEmpresas,
                            const QDate& hoje);

// Production sectors of a product: 1 for every product unless sectors come
// from the product's composition (USA_SETOR_COMPOSICAO_PRODUTO), else the
// count of its PRODUTO_TEMPO_SETOR rows.
int ContarSetoresProduto(db::Transaction& tr, int empresa, int produto, bool usaSetorComposicao);

// A quote an order may name: one of the company's, of the order's customer
// when the order has one.
bool OrcamentoValidoPedido(db::Transaction& tr, int empresa, int orcamento, int cliente);
inline const QString MensagemOrcamentoInvalidoPedido = QStringLiteral("Número do Orçamento Inválido. Verifique...");
// The status of the quote an order names ("Vendido" on its save, "Pendente"
// when it is cancelled); a quote of another customer is left alone.
void AtualizarOrcamentoPedido(db::Transaction& tr, int empresa, int numero, const QString& status);

// The order's ICMS rate as the nature typed on an item sets it.
void GravarAliquotaCabecalhoPedido(db::Transaction& tr, int empresa, int numero, double aliquota);
