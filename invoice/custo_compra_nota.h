#pragma once
// The company's own entry invoices of imported goods act as purchases: each
// item saved becomes its product's last purchase (quantity, unit price,
// per-unit taxes, shares of the header's freight, discount and expenses, last
// and average cost, optionally cost and sale price), and the item keeps the
// product's purchase data as it stood before this invoice, so that a change
// or a delete can give them back. Everything runs in the item's own step of
// the invoice's transaction.
#include "platform/db/transaction.h"

#include <QString>
#include <QVariantMap>

namespace itens_nota {

// What the company decides about these updates (PARSIS).
struct ParametrosCustoCompra {
    bool faturamentoOperacionalNota = true; // FATURAMENTO_OPERACIONAL_ENTRADA = "Nota Fiscal"
    bool alteraPrecoCusto = false;          // ALTERA_PRECO_CUSTO_NOTA_COMPRA
    bool atualizaPrecoVenda = false;        // ATUALIZA_PRECO_NOTA_COMPRA
    bool simplesNacional = false;           // the company's tax regime
    static ParametrosCustoCompra daEmpresaAtual();
};

// Before the item is written: the item's snapshot of its product's purchase
// data (PRO_* columns), from the product or from the item of this invoice
// that holds it. Reads only.
void PreparaCustoCompraProduto(db::Transaction& tr, int empresa, int serie, int numero, QVariantMap& item);

// With the item's write, after the header totals: a product the item left is
// pointed at this invoice's other items of it (or given back its snapshot),
// and the item's product takes this purchase. `anterior` is the stored row
// (empty for a new item).
void AtualizaCustoCompraProduto(db::Transaction& tr, int empresa, int serie, int numero, const QVariantMap& item,
                                const QVariantMap& anterior, const ParametrosCustoCompra& p);

// Before a stored item is deleted, after the header totals: the product
// loses this item's share of the purchase, or gets its snapshot back when no
// other item of the invoice has it. When the whole invoice goes
// (notaInteira), every product gets its snapshot back.
void EstornaCustoCompraProduto(db::Transaction& tr, int empresa, int serie, int numero, const QVariantMap& gravado,
                               const ParametrosCustoCompra& p, bool notaInteira = false);

} // namespace itens_nota
