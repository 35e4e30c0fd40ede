#pragma once
// Quotations: the next number, an item's figures and the header totals that
// follow it (stored with the item in one transaction), the suppliers asked,
// and the suppliers' prices with the comparison that picks the lowest net
// price of each material, beside the company's last purchase of it.
#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace db {
class Database;
class Transaction;
} // namespace db

namespace cotacao {

int ProximoNumeroCotacao(db::Transaction& tr, int empresa);

// ---- Items -----------------------------------------------------------------------

// An item's figures: the consumption quantity (three decimals, the purchase
// quantity times the conversion factor when it has one), the total (two
// decimals), the IPI base and value (two decimals, 0 without a rate).
struct FigurasItem {
    double quantidadeCompra = 0, quantidadeConsumo = 0, valor = 0, ipi = 0;
    double total = 0, baseIpi = 0, valorIpi = 0;
};
void CalcularItem(FigurasItem& item, double unidadeConversao);

// The four header totals.
struct Totais {
    double baseIpi = 0, valorIpi = 0, totalMateriaPrima = 0, total = 0;
};
// The totals moved by an item that went from `antes` to `depois` (the
// difference only; each total rounded to two decimals). An item removed is
// `depois` all zero; an item added is `antes` all zero.
Totais AplicarDiferenca(const Totais& cabecalho, const FigurasItem& antes, const FigurasItem& depois);
// The totals summed over the stored items (for checks).
Totais TotaisArmazenados(db::Transaction& tr, int empresa, int numero);

struct Item {
    int empresa = 0, numero = 0, seq = 0; // seq 0: a new item
    int materiaPrima = 0;
    QString descricao, referencia, unidadeCompra, unidadeConsumo;
    FigurasItem figuras;
};

struct ResultadoItem {
    bool gravado = false;
    // The item was refused: its message (empty: removed without one, its
    // material not registered).
    QString mensagem;
};
// Stores an item with the header's totals moved by its difference, in one
// transaction (the header locked first). An item whose material is not
// registered, or without a consumption quantity, is not stored (a stored
// one keeps its values). conferirLida runs for a stored item in the
// transaction that writes it, before the write: it throws when the stored
// item is no longer the one read.
ResultadoItem GravarItem(const db::Database& banco, Item& item,
                         const std::function<void(db::Transaction&)>& conferirLida = {});
// Removes an item, taking its stored figures off the header (its prices go
// with the last item of its material).
void ExcluirItem(const db::Database& banco, int empresa, int numero, int seq, const std::function<void(db::Transaction&)>& conferirLida = {});

// ---- Suppliers -------------------------------------------------------------------

// The supplier's register copied into a quotation row.
struct FornecedorCotacao {
    int fornecedor = 0;
    QString nome, fone, endereco, bairro, cep, cidade, estado, cnpjCpf, ieRg, contato;
};
std::optional<FornecedorCotacao> LerFornecedor(db::Transaction& tr, int empresa, int codigo);
// The refusal of a supplier row before it is stored (empty: stored).
std::optional<QString> RecusaFornecedor(db::Transaction& tr, int empresa, int fornecedor, const QString& nome);

// ---- Prices and the comparison ---------------------------------------------------

// The company's last purchase of a material: the invoice line of the
// latest receipt, ties by the highest invoice number.
struct UltimaCompra {
    double valor = 0;
    QDate data;
    double frete = 0; // the line's share of the invoice freight
    double icms = 0;
    QString tipoFrete = QStringLiteral("CIF");
};
// The freight share of a line: the invoice freight over its product total
// times the line's total; 0 when the product total is not above 0.
double FreteUltimaCompra(double valorFrete, double totalProduto, double totalItem);
// The last purchase of every material of the quotation, in one query.
QMap<int, UltimaCompra> UltimasCompras(db::Transaction& tr, int empresa, int numeroCotacao);

struct PrecoFornecedor {
    int seq = 0;        // the supplier's SEQ in the quotation
    int fornecedor = 0; // its code
    double preco = 0, icms = 0;
};
// The price less its ICMS credit, at full precision.
double PrecoLiquido(double preco, double icms);

struct LinhaPrecos {
    int materiaPrima = 0;
    QString descricao;
    double quantidade = 0;
    std::optional<UltimaCompra> ultimaCompra;
    std::vector<PrecoFornecedor> precos; // one per coded supplier, in SEQ order
};

struct FornecedorColuna {
    int seq = 0, fornecedor = 0;
    QString nome;
};

struct PrecosCotacao {
    bool existe = false;
    QDate emissao;
    QDateTime data; // of a stored price row (invalid: no price yet)
    std::vector<FornecedorColuna> fornecedores; // coded suppliers, in SEQ order
    QStringList semCodigo;                      // suppliers without a code: left out
    std::vector<LinhaPrecos> linhas;            // one per item, in SEQ order
};
// The quotation's items against its coded suppliers, with the stored prices
// (0 where none) and each material's last purchase.
PrecosCotacao CarregarPrecos(db::Transaction& tr, int empresa, int numero);

// The lowest net price of each material: the supplier code that wins (the
// first in column order on a tie); a material no supplier priced above 0
// has none.
QMap<int, int> MenorPrecoPorMaterial(const std::vector<LinhaPrecos>& linhas);

// The refusal of the prices before they are stored (a negative price).
std::optional<QString> RecusaPrecos(const std::vector<LinhaPrecos>& linhas);
// Stores every cell (an empty price as 0) with the date, in one transaction.
// True when the quotation already had prices (the history row's "Alteração").
// `lidas`: the prices as the screen loaded them; when the stored ones, read
// under the quotation's lock, differ, nothing is stored and
// db::Error::recordChanged() is thrown.
bool GravarPrecos(const db::Database& banco, int empresa, int numero, const QDateTime& data,
                  const std::vector<LinhaPrecos>& linhas, const std::vector<LinhaPrecos>* lidas = nullptr);
// Whether two readings of a quotation's prices hold the same cells.
bool MesmosPrecos(const std::vector<LinhaPrecos>& a, const std::vector<LinhaPrecos>& b);

// The supplier's name as the price column's title: its first character as
// stored and the next fifteen in lower case.
QString TituloFornecedor(const QString& nome);

} // namespace cotacao
