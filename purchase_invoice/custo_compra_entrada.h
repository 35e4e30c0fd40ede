#pragma once
// A product's last-purchase data kept in step with the items of a purchase
// entry. Pure rules over the product's purchase columns, the item and the
// entry's header: the snapshot an item keeps of the product before the entry
// touched it (its PRO_ columns), the three ways of updating after a store
// (A: this entry already is the product's last purchase, B: an item just
// given this product, C: the first item of this entry with it), the release
// of a product an item no longer carries, the reversal of a deleted item and
// the ICMS credit reduction. A division that cannot be made leaves the column
// as it was or takes the fallback the rule gives; nothing here fails.
#include <QDate>
#include <QString>
#include <QVariantMap>

#include <utility>
#include <vector>

namespace custo_entrada {

// The product's purchase column of each PRO_ column of the item.
const std::vector<std::pair<QString, QString>>& ColunasRetrato();
// Every PRODUTO column these rules read or write (PRO_ pairs first).
const QStringList& ColunasProduto();

// A PRODUTO row's purchase columns, NULL kept as an invalid value.
struct ProdutoCompra {
    int cadastro = 0;
    double saldo = 0;  // SALDO (already with this item's stock)
    QVariantMap c;     // column -> value
    QStringList divisoesFalhas; // columns whose division could not be made, in order
    double num(const QString& coluna) const { return c.value(coluna).toDouble(); }
    void set(const QString& coluna, double valor, int casas);
    void setTexto(const QString& coluna, const QVariant& valor) { c.insert(coluna, valor); }
};

// The IT_ENTRADA values the rules read.
struct ItemEntrada {
    int seq = 0;
    int produto = 0;
    double quantidade = 0;      // Q, in the stock unit
    double valor = 0;           // V, per purchase unit
    double total = 0;           // T
    double descontoTotal = 0;   // DT
    double descontoRateado = 0; // DR
    double icms = 0;            // rate
    double valorIcms = 0, valorIpi = 0, valorSubstituicao = 0, valorPis = 0, valorCofins = 0;
    double fator = 1;           // the item's one conversion factor (purchase unit -> stock unit)
    double percentualLucro = 0, precoVenda = 0;
    double baseStRetidoXml = 0, aliqStRetidoXml = 0, valorStRetidoXml = 0, valorSubstitutoXml = 0;
    QString tributoIpi;
    QVariantMap pro;            // PRO_ columns and PRO_SALDO
    double pisCofins() const { return valorPis + valorCofins; }
};

// The ENTRADA values the rules read.
struct CabecalhoEntrada {
    int numero = 0;
    int nota = 0;
    QString serie;
    int fornecedor = 0;
    QDate recebimento;
    double totalProduto = 0;           // TP
    double valorDesconto = 0;          // VD
    double valorDescontoProduto = 0;   // VDP
    double valorFrete = 0;             // VF
    double valorConhecFrete = 0;       // VCF
    double valorDespesa = 0;           // VDE
    double percAprovCreditoIcms = 0;
};

struct ParametrosCusto {
    bool simplesNacional = false;    // the company's tax regime
    bool alteraPrecoCusto = false;   // ALTERA_PRECO_CUSTO_NOTA_COMPRA
    bool atualizaPrecoVenda = false; // ATUALIZA_PRECO_NOTA_COMPRA
    QDate hoje;
    // ICMS credit (percent) taken off the last cost each way computes, before
    // the average takes it (the stock bought before keeps its cost); 0: none.
    double creditoIcms = 0;
    // The cost price follows the last cost on the first purchase too.
    bool precoCustoNaPrimeira = false;
};

// What the item had last posted (its stored row).
struct ValoresAnteriores {
    double quantidade = 0, total = 0, descontoTotal = 0, icms = 0, ipi = 0, st = 0, pisCofins = 0;
};

// The sums of some items of one product, and the last of them by SEQ.
struct SomaItens {
    int itens = 0;
    double total = 0, icms = 0, ipi = 0, st = 0, pisCofins = 0;
    double ultimoValor = 0;
    int ultimoSeq = 0;
    void somar(const ItemEntrada& i);
};

double DescontarCreditoIcms(double percentual, double valor);

// Whether the product's last purchase is this document: its number, and the
// document's number, series and supplier too, since documents of other
// kinds (own entry invoices, internal controls) share the numbers.
bool CompraDestaEntrada(const ProdutoCompra& p, const CabecalhoEntrada& cab);

// The snapshot: from the item of this entry that holds it (the product's
// COMPRA_SEQ), or from the product itself. `quantidadeLancada` is the stock
// the item has just posted (0 when none), taken out of the balance kept.
// Returns CompraForaNota.
bool TirarRetrato(const ProdutoCompra& p, const CabecalhoEntrada& cab, const std::vector<ItemEntrada>& itensEntrada,
                  double quantidadeLancada, ItemEntrada& item);

// The three ways after a store (each followed by the common steps).
void AtualizarIncremental(ProdutoCompra& p, const ItemEntrada& item, const ValoresAnteriores& ant,
                          const CabecalhoEntrada& cab, const ParametrosCusto& par);
void AtualizarReagrupado(ProdutoCompra& p, const ItemEntrada& item, const SomaItens& doProduto,
                         const CabecalhoEntrada& cab, const ParametrosCusto& par);
void AtualizarPrimeiraEntrada(ProdutoCompra& p, const ItemEntrada& item, const CabecalhoEntrada& cab,
                              const ParametrosCusto& par);

// A product an item no longer carries: regrouped over the entry's other items
// of it (true), or given back the item's snapshot (false, nothing else to do).
bool LiberarProdutoSubstituido(ProdutoCompra& p, const ItemEntrada& anterior, const SomaItens& outros,
                               const CabecalhoEntrada& cab, const ParametrosCusto& par);

// A deleted item (its stored row): its share taken out while another item of
// the entry has the product (true), else the snapshot given back (false).
// Only while the product's last purchase is this entry; otherwise nothing.
bool EstornarCustoItem(ProdutoCompra& p, const ItemEntrada& gravado, const SomaItens& outros,
                       const CabecalhoEntrada& cab, const ParametrosCusto& par);

// The product's columns given back from the item's snapshot.
void RestaurarRetrato(ProdutoCompra& p, const ItemEntrada& item);


} // namespace custo_entrada
