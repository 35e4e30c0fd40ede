#pragma once
// Purchase requests: numbering, the typing rules of an item's columns, the
// checks a stored item passes, the last purchases of a material, the
// shortages of a production order imported as items, and the carry-over of
// every pending item into a new request. Each operation that writes is one
// transaction: it lands whole or not at all.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

#include <optional>

namespace db {
class Database;
class Transaction;
} // namespace db

namespace solicitacao {

inline const QString Pendente = QStringLiteral("Pendente");
inline const QString Autorizado = QStringLiteral("Autorizado");
inline const QString Entregue = QStringLiteral("Entregue");
inline const QString Cancelado = QStringLiteral("Cancelado");

// The material code that stands for a material not registered.
inline constexpr int MaterialAvulso = 1;

int ProximoNumeroSolicitacao(db::Transaction& tr, int empresa);

// ---- Typing rules of the item grid ----
// "a"/"autorizado" -> "Autorizado", "c" -> "Cancelado", "e" -> "Entregue";
// anything else "Pendente".
QString StatusDigitado(const QString& texto);
// A quantity typed, kept above 0 (three decimals); none: refused.
std::optional<double> QuantidadeDigitada(double digitada);
// A purchase-order number: an empty text gives a null value; none: refused.
std::optional<QVariant> PedidoCompraDigitado(const QString& texto);

struct AceiteMaterial {
    bool aceito = false;
    QString mensagem; // refusal told (empty: the code is not on file)
    QString descricao, unidade;
};
// An active material that may be used as a raw material.
AceiteMaterial AceitarMaterial(db::Transaction& tr, int empresa, int codigo);

// Characters of an item's remark as typed (its column holds the carry-over's
// note after it too).
inline constexpr int TamanhoObservacaoItem = 100;

struct Item {
    int empresa = 0, numero = 0, seq = 0; // seq 0: a new item, numbered when stored
    int materiaPrima = 0;
    QString descricao, unidade;
    double quantidade = 0;
    QString status = Pendente;
    int pedidoCompra = 0; // 0: none
    QString observacao;
    // A stored item's status and order as the screen read them: written only
    // when the user changed them, and only over what was read (none: written
    // as given).
    struct SituacaoLida {
        QString status;
        int pedidoCompra = 0;
    };
    std::optional<SituacaoLida> lida;
};

// The checks of a stored item, in order: quantity, the material already on
// the request, the purchase order holding the material, the material
// pending on another request.
bool MaterialExiste(db::Transaction& tr, int empresa, int material);
// Locks the material's row in `tr` before the checks that look for it on the
// requests: two stations storing one material meet there, and the later one
// finds the earlier's line. The loose material is not locked (it may repeat).
void TravarMaterialSolicitacao(db::Transaction& tr, int empresa, int material);
bool MaterialJaLancado(db::Transaction& tr, int empresa, int numero, int material, int seqProprio);
std::optional<QString> ValidarPedidoCompraItem(db::Transaction& tr, int empresa, int pedido, int material);
struct PendenteOutra {
    int numero = 0;
    QString descricao;
};
// The lowest other request holding the material as "Pendente".
std::optional<PendenteOutra> MaterialPendenteOutraSolicitacao(db::Transaction& tr, int empresa, int numero,
                                                              int material);
QString MensagemJaLancado(const QString& descricao);
QString MensagemPendenteOutra(const PendenteOutra& p);

struct ResultadoItem {
    bool gravado = false;
    QString mensagem;      // the refusal (empty: a material not on file, dropped silently)
    bool descartar = false; // the row's edit is dropped (a duplicate material)
};
// conferirLida runs for a stored item in the transaction that writes it,
// before the write: it throws when the stored item is no longer the one read.
ResultadoItem GravarItem(const db::Database& banco, Item& item,
                         const std::function<void(db::Transaction&)>& conferirLida = {});
void ExcluirItem(const db::Database& banco, int empresa, int numero, int seq, const std::function<void(db::Transaction&)>& conferirLida = {});
// The request's items, in the caller's transaction (deleted with the header).
void ExcluirItensSolicitacao(db::Transaction& tr, int empresa, int numero);
// The request and its items, together.
void ExcluirSolicitacao(const db::Database& banco, int empresa, int numero);

struct Compra {
    QString fornecedor;
    double valor = 0;
};
// The newest three purchase-invoice items of the material, newest first.
QList<Compra> UltimasCompras(db::Transaction& tr, int empresa, int material);

// ---- Shortages of a production order ----
struct LinhaExplosao {
    int produto = 0;
    int materiaPrima = 0;
    QString descricaoMaterial, unidade;
    double saldo = 0;
    double quantidade = 0;   // material per unit of the order item
    double quantidadeOp = 0; // units ordered
};
// Direct materials of each order item, and the materials of its
// sub-assemblies (one level) with the sub-assembly's quantity per product.
QList<LinhaExplosao> ExplosaoOrdemProducao(db::Transaction& tr, int empresa, int ordem);

struct Falta {
    int materiaPrima = 0;
    QString descricao, unidade;
    double saldo = 0, necessidade = 0;
    double quantidade = 0; // what is missing, two decimals
};
// The needs summed per material (in the order materials first appear),
// each compared once with the material's balance.
QList<Falta> FaltasDaOrdem(const QList<LinhaExplosao>& linhas);

struct ResultadoImportacao {
    QList<Falta> importadas;
    QStringList recusadas; // one message per material left out
};
// Appends the order's shortages to the stored request numero.
ResultadoImportacao ImportarFaltas(const db::Database& banco, int empresa, int numero, int ordem);
inline QString ObservacaoImportacao(int ordem)
{
    return QStringLiteral("Ref. Ordem Producao n° %1").arg(ordem);
}

// ---- Carry-over ----
// The remark of a carried-over item: the item's remark with the note after it.
QString ObservacaoCancelada(const QString& observacao, int novoNumero);
struct ResultadoNovaSolicitacao {
    int numero = 0; // 0: no pending item, nothing written
    int itens = 0;
};
ResultadoNovaSolicitacao GerarNovaSolicitacao(const db::Database& banco, int empresa, int usuario, const QDate& hoje);

} // namespace solicitacao
