#pragma once
// The stored side of the internal control document: an item's save and
// deletion (each one transaction: the item, its production lot and the
// header sums, summed again from the stored items), the due dates made from
// the due days, and the deletion of a whole document.
#include "internal_control/regras_controle_interno.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

struct ItemControleInterno {
    int empresa = 0, numero = 0;
    int seq = 0; // 0: a new item, numbered when stored
    int produto = 0;
    QString descricao, unidade, referencia;
    int lote = 0;
    double quantidade = 0, valor = 0, valorFrete = 0, percentualComissao = 0;
    double total = 0;           // typed when the company lets totals be typed (totalDigitado)
    bool totalDigitado = false;
    QString bonificado = QStringLiteral("Não"), embalado;
    int pedidoNumero = 0, pedidoSeq = 0;
    // Filled by the save from the product.
    double totalUnitario = 0, pesoBruto = 0, pesoLiquido = 0, volume = 0, cubagem = 0;
    double ultimoCusto = 0, margemContribuicao = 0, valorDescontoRateado = 0;
    // Whether the stored item's save counted it in its production lot; empty
    // for an item stored before that was recorded.
    QString loteLancado;
};

// PARSIS switches of the item save.
struct ParametrosItemControleInterno {
    bool loteProducao = false;        // TIPO_LOTE "Lote Producao"
    ParametrosTotalControleInterno total;
};
ParametrosItemControleInterno ParametrosItemControleInternoAtual();

inline const QString MensagemQuantidadeItemCI = QStringLiteral("Quantidade do Produto não informado. Verifique...");

struct ResultadoItemControleInterno {
    bool gravado = false;   // stored or deleted
    bool removido = false;  // a stored item set to quantity 0 was taken out
    bool descartado = false; // no registered product: nothing stored, no message
    QString mensagem;        // refusal or the quantity message
};

// The item's post: checked, computed from its product, stored (a new one as
// the highest SEQ + 1), its lot moved and the header's sums and total made
// again from the stored items, all or nothing. On success `item` holds what
// was stored. conferirLida runs for a stored item in the transaction that
// writes it, after the header is locked: it throws when the stored item is
// no longer the one the caller read.
ResultadoItemControleInterno GravarItemControleInterno(const db::Database& banco, ItemControleInterno& item,
                                                       const ParametrosItemControleInterno& p,
                                                       const std::function<void(db::Transaction&)>& conferirLida = {});
// The same inside the caller's transaction (an import): the refusal, empty
// when stored. The caller rolls back on a refusal.
QString GravarItemCINaTransacao(db::Transaction& tr, ItemControleInterno& item,
                                const ParametrosItemControleInterno& p);
// The item's deletion: its lot released and the header sums made again.
// conferirLida as for GravarItemControleInterno.
ResultadoItemControleInterno ExcluirItemControleInterno(const db::Database& banco, int empresa, int numero, int seq,
                                                        const ParametrosItemControleInterno& p,
                                                        const std::function<void(db::Transaction&)>& conferirLida = {});
// The same inside the caller's transaction; the header sums are left to the
// caller when somar is false (a whole document going).
void ExcluirItemCINaTransacao(db::Transaction& tr, int empresa, int numero, int seq,
                              const ParametrosItemControleInterno& p, bool somar = true);
// What the stored items add to the freight (quantity × unit freight).
double FreteItensControleInterno(db::Transaction& tr, int empresa, int numero);
// The header's sums (products, weights, volume, cubage, quantity) read again
// from the stored items, the freight moved by what the items' unit freight
// changed since freteItensAntes, and TOTAL.
void SomarItensControleInterno(db::Transaction& tr, int empresa, int numero, const ParametrosTotalControleInterno& p,
                               double freteItensAntes);
// TOTAL again from the header's stored amounts.
void TotalizarControleInterno(db::Transaction& tr, int empresa, int numero, const ParametrosTotalControleInterno& p);

// Reads a stored item.
std::optional<ItemControleInterno> LerItemControleInterno(db::Transaction& tr, int empresa, int numero, int seq);

// ProximoNumeroControleInterno: the company's highest number + 1.
int ProximoNumeroControleInterno(db::Transaction& tr, int empresa);

// The discount spread over the stored items (VALOR_DESCONTO_RATEADO).
void RatearDescontoItensCI(db::Transaction& tr, int empresa, int numero);

// The due days and TOTAL of a stored header (nothing when it is not stored),
// read before the header is written again.
struct BaseVencimentosCI {
    std::array<int, 16> dias{};
    double total = 0;
};
std::optional<BaseVencimentosCI> LerBaseVencimentosCI(db::Transaction& tr, int empresa, int numero);
// GerarVencimentos: the document's due dates made from its due days and
// TOTAL as now stored. Rows that still are what `anterior`'s days make of
// their own sum are made again (from the day the first was made), whatever
// moved the total meanwhile; rows the user changed are kept,
// and the answer is then the warning when they no longer add up to the
// total (empty otherwise).
inline const QString AvisoVencimentosDiferentes = QStringLiteral(
    "Os Vencimentos do Controle Interno não conferem com o Total do Controle Interno. Verifique...");
QString GerarVencimentosControleInterno(db::Transaction& tr, int empresa, int numero,
                                        const std::optional<BaseVencimentosCI>& anterior, ModoParcelas modo,
                                        const QDate& hoje);

// The deletion of a document: refused while "CI" titles of it exist or an
// invoice bills it; else items (lots released), due dates and header in one
// transaction. The refusal, empty when deleted.
inline const QString MensagemTitulosControleInterno =
    QStringLiteral("O Controle Interno possui Títulos no Contas a Receber. Verifique...");
inline const QString MensagemControleInternoFaturado =
    QStringLiteral("O Controle Interno já foi Faturado na Nota Fiscal. Verifique...");
QString RecusaExclusaoControleInterno(db::Transaction& tr, int empresa, int numero);
QString ExcluirControleInterno(const db::Database& banco, int empresa, int numero,
                               const ParametrosItemControleInterno& p);
