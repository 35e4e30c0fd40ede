#pragma once
// The items of a purchase entry and what each store or delete posts: the
// stock of its product (by difference against what the stored row posted),
// the product's last-purchase and cost data (custo_compra_entrada.h) and the
// header's running totals. One store or delete is one step of the caller's
// transaction under a savepoint: it commits nothing, and a failure anywhere
// leaves nothing of itself behind. The reversal reads what was stored, never
// today's settings, so a store followed by its delete gives every balance
// back.
#include "purchase_invoice/custo_compra_entrada.h"

#include <QString>
#include <QVariantMap>

#include <optional>
#include <stdexcept>
#include <vector>

namespace db {
class Query;
class Transaction;
}

namespace itens_entrada {

inline const QString HistoricoEstoque = QStringLiteral("Lançamento da Nota Fiscal de Entrada");

// A store refused before anything was written (the message for the user).
class ErroItemEntrada : public std::runtime_error {
public:
    explicit ErroItemEntrada(const QString& mensagem);
    QString mensagem() const { return QString::fromUtf8(what()); }
};

// The company switches the postings follow.
struct ParametrosItemEntrada {
    bool faturamentoOperacionalNota = true; // FATURAMENTO_OPERACIONAL_ENTRADA = "Nota Fiscal"
    bool alteraPrecoCusto = false;          // ALTERA_PRECO_CUSTO_NOTA_COMPRA
    bool atualizaPrecoVenda = false;        // ATUALIZA_PRECO_NOTA_COMPRA
    bool simplesNacional = false;
    static ParametrosItemEntrada daEmpresaAtual();
};

// The one conversion factor of an item: the product's purchase-unit row for
// the supplier when the unit is not the stock unit, else the unit's factor
// when above 0, else 1.
double FatorConversaoItem(db::Transaction& tr, int empresa, int produto, int fornecedor, const QString& unidade);

// Stores an item: `item` holds the IT_ENTRADA columns the editor sets (SEQ 0
// or absent for a new item). QUANTIDADE, VALOR, DESCONTO_TOTAL,
// VALOR_APROV_CREDITO_ICMS, ESTOQUE_LANCADO (whether stock was posted),
// MOVIMENTA_ESTOQUE (the nature's flag) and
// the PRO_ snapshot are derived here. Returns the stored SEQ. Refusals:
// ErroItemEntrada; a product held by another station past the deadline:
// ErroRegistroEmUso or the silent abort of the stock posting. `lido`: a
// stored item as the editor loaded it; refused once a column `item` writes is
// stored otherwise (another station changed it since).
int GravarItemEntrada(db::Transaction& tr, int empresa, int numero, const QVariantMap& item,
                      const ParametrosItemEntrada& par, const QVariantMap* lido = nullptr);

// Deletes a stored item with the reversal of everything it posted.
void ExcluirItemEntrada(db::Transaction& tr, int empresa, int numero, int seq, const ParametrosItemEntrada& par);

// The reversal alone (stock and product purchase data of the stored row,
// nothing deleted): what the entry's deletion runs before removing each item.
void EstornarItemEntrada(db::Transaction& tr, int empresa, int numero, int seq, const ParametrosItemEntrada& par);

// The stored row of an item (every column), empty when there is none.
QVariantMap LerItemEntrada(db::Transaction& tr, int empresa, int numero, int seq);

// Header totals that differ from the sums of the stored items ("COLUMN:
// header x items" each); empty when they agree.
QStringList ConferirTotaisEntrada(db::Transaction& tr, int empresa, int numero);

// A product's purchase columns and balance read with the row locked
// (nothing when it does not exist), and written back; shared with the other
// documents that keep a product's last purchase.
std::optional<custo_entrada::ProdutoCompra> TravarProdutoCompra(db::Transaction& tr, int empresa, int produto);
void GravarProdutoCompra(db::Transaction& tr, int empresa, const custo_entrada::ProdutoCompra& p);
// A stored item row (every column, NULL as an invalid value) as the
// purchase-data rules read it; columns a document does not have read 0.
custo_entrada::ItemEntrada ItemDaLinha(const QVariantMap& linha, double fator);
// The current row of a query as a map (NULL as an invalid value).
QVariantMap LinhaComoMapa(db::Query& q);
// A document's header row (NOTA, SERIE, FORNECEDOR, RECEBIMENTO and the
// totals the cost rules share out) as those rules read it.
custo_entrada::CabecalhoEntrada CabecalhoDaLinha(const QVariantMap& linha, int numero);
// The nature's switches the postings follow ("2" yes).
struct NaturezaEntrada {
    bool existe = false, incideIcms = false, controlaEstoque = false, geraFaturamento = false;
    QString movimentaEstoque; // the fiscal flag an item line stores as its own
};
NaturezaEntrada LerNaturezaEntrada(db::Transaction& tr, int empresa, const QString& codigo);

} // namespace itens_entrada
