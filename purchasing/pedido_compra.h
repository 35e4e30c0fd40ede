#pragma once
// Purchase orders in the database: the next number, the readers of the rows
// the rules need, and each operation on a stored order as one transaction of
// its own (a line stored with the header's totals and state, "Faturar",
// release and its reversal, cancellation, duplication, an attached file).
#include "purchasing/regras_pedido_compra.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace db {
class Database;
class Transaction;
} // namespace db

namespace pedidocompra {

// The company's switches the orders read.
struct Parametros {
    QString estadoEmpresa;
    bool usaUnidadeConsumo = false;   // USA_UNIDADE_CONSUMO_PED_COMPRA
    bool usaReferencia = false;       // UTILIZA_REFERENCIA_MATERIAL
    QString tipoPreco;                // TIPO_PRECO_PEDIDO_COMPRA
    bool usaLiberacao = false;        // USA_LIBERACAO_PEDIDO_COMPRA
    bool obrigaTransportadora = false; // OBRIGA_TRANSPORTADORA_PC
};
// The current company's (PARSIS of EmpresaAtual).
Parametros ParametrosAtuais();

int ProximoNumeroPedidoCompra(db::Transaction& tr, int empresa);

std::optional<Material> LerMaterial(db::Transaction& tr, int empresa, int codigo);
// The code of the company's product with that reference (upper-cased), else
// the text read as a code.
int MaterialPorReferencia(db::Transaction& tr, int empresa, const QString& referencia);
std::optional<Fornecedor> LerFornecedor(db::Transaction& tr, int empresa, int codigo);
std::optional<AliquotaEstado> LerAliquotaEstado(db::Transaction& tr, int empresa, const QString& estado);
NaturezaLinha LerNatureza(db::Transaction& tr, int empresa, const QString& natureza);
// The supplier of a stored order (none when the order or its supplier is missing).
std::optional<Fornecedor> FornecedorDoPedido(db::Transaction& tr, int empresa, int numero);

// The readers of the line rates: the order's supplier, the line's nature,
// the material's classification.
double AliquotaIcmsItemPedido(db::Transaction& tr, int empresa, const std::optional<Fornecedor>& fornecedor,
                              const QString& natureza, const QString& estadoEmpresa);
double AliquotaStItemPedido(db::Transaction& tr, int empresa, const std::optional<Fornecedor>& fornecedor,
                            const QString& natureza, const QString& classificacaoFiscal);

// A line as the grid holds it.
struct Item {
    int empresa = 0, numero = 0, seq = 0;
    int materiaPrima = 0;
    QString referencia, descricao, unidadeCompra, unidadeConsumo, natureza, tipoBaixa, observacao;
    LinhaPedido linha;
};
// The line's columns by name, both ways (the grid's row, the statements).
void LerColunasItem(Item& item, const std::function<QVariant(const QString&)>& valor);
void EscreverColunasItem(const Item& item, const std::function<void(const QString&, const QVariant&)>& definir);

// Fills the line from an accepted material by how it was reached (the
// refused material clears it). The refusal message, empty when accepted or
// when the material does not exist.
struct MaterialAplicado {
    bool aceito = false;
    QString mensagem;
    QDate ultimaCompra;
};
MaterialAplicado AplicarMaterial(db::Transaction& tr, Item& item, const QString& digitado, EntradaMaterial entrada,
                                 const Parametros& p);
// The nature typed in a line: cleared when unknown or refused for the
// supplier's state (the message); the ICMS rate follows.
std::optional<QString> AplicarNaturezaItem(db::Transaction& tr, Item& item, const QString& digitado,
                                           const Parametros& p);

// What storing a line did.
struct ResultadoItem {
    bool gravado = false;
    QString mensagem;       // the refusal
    QString statusPedido;   // the order's state afterwards
};
// Stores a line in one transaction: a new line takes the next SEQ; the
// line's figures, the header's totals and state are written together. A
// refused line is not stored (a stored line keeps its values). conferirLida
// runs for a stored line in the transaction that writes it, after the header
// is locked and before the write: it throws when the stored line is no
// longer the one the caller read.
ResultadoItem GravarItemPedidoCompra(const db::Database& banco, Item& item, const Parametros& p,
                                     const std::function<void(db::Transaction&)>& conferirLida = {});
// The line's columns other writers keep: never written from a line as read.
const QStringList& ColunasItemMantidasPorOutros();
// Removes a line and takes it off the header, in one transaction.
// conferirLida as for GravarItemPedidoCompra, before the delete.
ResultadoItem ExcluirItemPedidoCompra(const db::Database& banco, int empresa, int numero, int seq,
                                      const std::function<void(db::Transaction&)>& conferirLida = {});

// The header's totals from its stored lines and charges (the state, when
// given, too). Runs in the caller's transaction, the header locked first.
void RecalcularPedidoCompra(db::Transaction& tr, int empresa, int numero,
                            const std::optional<QString>& status = std::nullopt);
// The header figures recomputed from what is stored (for checks).
TotaisPedido TotaisArmazenados(db::Transaction& tr, int empresa, int numero);

// Every line billed at its consumption quantity; false when the order is not
// "Pendente" or "Liberado" (another station changed it).
bool FaturarPedidoCompra(const db::Database& banco, int empresa, int numero);
// Guarded state changes: false when the order was not in the expected state.
bool LiberarPedidoCompra(const db::Database& banco, int empresa, int numero, int usuario, const QDateTime& quando);
bool EstornarPedidoCompra(const db::Database& banco, int empresa, int numero);
// Cancels the order and its lines, keeping what was billed; the reason is
// at most 100 characters.
bool CancelarPedidoCompra(const db::Database& banco, int empresa, int numero, const QString& motivo);
// Copies the order under the next number (drawn again once when another
// station took it); the new number.
int DuplicarPedidoCompra(const db::Database& banco, int empresa, int numero, const QDate& hoje, int usuario);

// Copies the file into the order's folder under a free name (a temporary
// name first, then renamed; mode 0644) and records it. The stored name.
// Throws std::runtime_error with the reason when the copy fails (no row).
QString AnexarArquivoPedidoCompra(const db::Database& banco, const QString& pastaServidor, int empresa, int numero,
                                  const QString& origem, const QDateTime& quando);

} // namespace pedidocompra
