#pragma once
// Purchase return requests: the next number, an item's figures through the
// one tax engine, the header's totals summed from the stored items and
// charges, and each item stored or removed with the header in one
// transaction. The supplier's state, rates and nature rule are the purchase
// order's.
#include "purchasing/regras_pedido_compra.h"

#include <QString>

#include <functional>
#include <optional>

namespace db {
class Database;
class Transaction;
} // namespace db

namespace devolucao {

int ProximoNumeroDevolucao(db::Transaction& tr, int empresa);

struct NaturezaDevolucao {
    bool existe = false, incideIcms = false, incideIpi = false;
};
NaturezaDevolucao LerNatureza(db::Transaction& tr, int empresa, const QString& codigo);

struct ItemDevolucao {
    int empresa = 0, numero = 0, seq = 0; // seq 0: a new item
    int materiaPrima = 0;
    QString natureza;
    double quantidade = 0, valor = 0, aliquotaIcms = 0, aliquotaIpi = 0;
    // Computed.
    double total = 0, baseIcms = 0, valorIcms = 0, baseIpi = 0, valorIpi = 0, pesoBruto = 0, pesoLiquido = 0;
};
// The total (two decimals), the ICMS and IPI bases and values the nature
// lets apply, and the weights (five decimals) of the material's unit weights.
void CalcularItem(ItemDevolucao& item, const NaturezaDevolucao& natureza, double pesoBruto, double pesoLiquido);
// Quantity, value and total must each be above 0, in that order.
std::optional<QString> RecusaItem(const ItemDevolucao& item);

// The material a line accepts: an active raw material; otherwise the
// refusal message (empty when it does not exist).
struct AceiteMaterial {
    bool aceito = false;
    QString mensagem;
    QString descricao, unidade;
    double ipi = 0, compraPreco = 0;
};
AceiteMaterial AceitarMaterial(db::Transaction& tr, int empresa, int codigo);

// The ICMS rate of a new item: the supplier's state against the company's.
double AliquotaIcmsFornecedor(db::Transaction& tr, int empresa, int fornecedor, const QString& natureza,
                              const QString& estadoEmpresa);
// The state rule for the header's supplier: the refusal, or none.
std::optional<QString> RecusaNatureza(db::Transaction& tr, int empresa, int fornecedor, const QString& natureza,
                                      const QString& estadoEmpresa);

struct ResultadoItem {
    bool gravado = false;
    QString mensagem; // the refusal (empty: a material not registered, dropped silently)
};
// conferirLida runs for a stored item in the transaction that writes it,
// before the write: it throws when the stored item is no longer the one read.
ResultadoItem GravarItem(const db::Database& banco, ItemDevolucao& item,
                         const std::function<void(db::Transaction&)>& conferirLida = {});
void ExcluirItem(const db::Database& banco, int empresa, int numero, int seq, const std::function<void(db::Transaction&)>& conferirLida = {});

// The header's figures from its stored items and charges, in the caller's
// transaction (the header locked first).
void Recalcular(db::Transaction& tr, int empresa, int numero);

} // namespace devolucao
