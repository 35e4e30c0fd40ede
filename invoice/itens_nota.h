#pragma once
// The product items of a sales invoice without widgets: the item record, the
// checks that refuse an item, its defaults, its stock and lot postings and
// the header totals it moves, as one step of the invoice's transaction.
#include "invoice/custo_compra_nota.h"
#include "platform/db/transaction.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <array>
#include <functional>
#include <optional>
#include <stdexcept>

namespace itens_nota {

// Every stored column of IT_NOTA, in the table's order.
const QStringList& colunas();

// The header totals the items feed, in a fixed order (NOTA columns).
enum TotalNota {
    T_BASE_ICMS, T_VALOR_ICMS, T_VALOR_ICMS_DIFERIMENTO, T_DESCONTO_ICMS,
    T_BASE_IPI, T_VALOR_IPI, T_VALOR_IPI_DEVOLUCAO, T_DESCONTO_IPI,
    T_BASE_SUBSTITUICAO_TRIBUTARIA, T_VALOR_SUBSTITUICAO_TRIBUTARIA,
    T_BASE_SUBSTITUICAO_OBSERVACAO, T_VALOR_SUBSTITUICAO_OBSERVACAO,
    T_BASE_PIS, T_VALOR_PIS, T_BASE_COFINS, T_VALOR_COFINS, T_DESCONTO_PIS_COFINS,
    T_BASE_DEBITO_ICMS, T_VALOR_DEBITO_ICMS, T_BASE_CALCULO_IMPORTACAO,
    T_VALOR_IMPOSTO_NACIONAL, T_VALOR_IMPOSTO_IMPORTACAO, T_VALOR_IMPOSTO_ESTADUAL, T_VALOR_IMPOSTO_MUNICIPAL,
    T_TOTAL_PRODUTO, T_TOTAL, T_PESO_BRUTO, T_PESO_LIQUIDO, T_VOLUME, T_CUBAGEM, T_QUANTIDADE,
    QuantidadeTotais
};
// The NOTA column of each total.
const std::array<const char*, QuantidadeTotais>& colunasTotais();
using TotaisNota = std::array<double, QuantidadeTotais>;

// The nature's switches that add taxes to the invoice's total.
struct AcrescimoNatureza {
    bool somaIcms = false, somaPisCofins = false;
};

// What one item adds to the header totals, from its column values (stored
// or current). `t` is added (sinal 1) or taken away (sinal -1).
void SomarItem(TotaisNota& t, const QVariantMap& item, int sinal);
// TotaisNotaPendentes: the header's totals moved from what the item added
// when stored (`anterior`, empty for a new item) to what it adds now.
TotaisNota TotaisPendentes(const TotaisNota& cabecalho, const QVariantMap& atual, const QVariantMap& anterior);

// ---- Checks ----
// How a refusal leaves the item (the letters the rules use): C and K drop the
// typed values, A and E keep the item in edit.
enum class Efeito { Cancela, CancelaSemControles, Aborta, AbortaComControles };
struct Recusa {
    QString mensagem;
    Efeito efeito = Efeito::Cancela;
    bool focarQuantidade = false; // negative stock: the cursor goes to the quantity
};

// What the checks read besides the item.
struct DadosVerificacao {
    bool naturezaExiste = false;
    bool naturezaIncideSt = false;        // INCIDE_SUBSTITUICAO_TRIBUTARIA = "2"
    bool naturezaControlaEstoque = false; // CONTROLA_ESTOQUE = "2"
    bool naturezaRemessaExportacao = false;
    QString tipoSubstituicaoCliente;
    QString finalidade;                   // FINALIDADE_EMISSAO_NFE
    bool notaImportacao = false, notaExportacao = false, notaEntrada = false;
    QString naturezaCabecalho;
    bool emImportacao = false;
    bool verificaEstoque = false;         // PARSIS.VERIFICA_ESTOQUE_PRODUTO_VENDA
    bool produtoControlaEstoque = false;
    double saldoProduto = 0;
    double quantidadeAnterior = 0;        // what the stored item already took
    bool tributoIpiExiste = false;        // the item's TRIBUTO_IPI is registered
};
// Steps 4, 5 and 7 to 10 and 16, in their order; nothing when accepted.
// `confirmar` answers the questions of complementary items.
std::optional<Recusa> VerificarItem(const QVariantMap& item, const DadosVerificacao& d,
                                    const std::function<bool(const QString&)>& confirmar);
// The lot message of a quantity beyond what the lot has left.
QString MensagemLoteFaturado(int lote, int quantidadeLote, int faturado, int unidades);

// A refusal of the item save (what the user is told, and how the item is left).
class ErroRecusaItem : public std::runtime_error {
public:
    explicit ErroRecusaItem(Recusa r) : std::runtime_error(r.mensagem.toStdString()), recusa(std::move(r)) {}
    Recusa recusa;
};

// ---- Save and delete on the database ----
struct ParametrosItemNota {
    QString tipoLote;              // TIPO_LOTE ("Lote Producao" switches lots on)
    bool verificaEstoque = false;  // VERIFICA_ESTOQUE_PRODUTO_VENDA
    bool estoqueNaAutorizacao = false; // MOVIMENTAR_EST_AUTORIZA_NOTA: no stock while items are entered
    bool chapasPallets = false;    // UTILIZA_CHAPAS_PALLETS_OP
    bool cubagemPelaQuantidade = false; // USA_CUBAGEM_ITEM_PV_TOTAL
    int casasCubagem = 5;
    bool emImportacao = false;
    ParametrosCustoCompra custo;   // own entry invoices of imported goods
    QString cnpjEmpresa;           // PARSIS CNPJ: which referenced documents the company issued
    static ParametrosItemNota daEmpresaAtual();
};

struct ResultadoItemNota {
    bool gravado = false;
    std::optional<Recusa> recusa;
    QStringList avisos;  // shown; the save went on
    TotaisNota totais{}; // the header totals after the save or delete
};

// The item save (the screen's before-post and after-post): checks, lot and
// stock postings, defaults, the row, the header totals and the legislation
// limit, under one savepoint of `trnota`, then committed retaining. A refusal
// or a failure leaves stock, lots, item and header as they were. The values
// the item added until now are read from its stored row. On success `item`
// holds what was stored (SEQ of a new item included).
ResultadoItemNota GravarItemNota(db::Transaction& trnota, int empresa, int serie, int numero, QVariantMap& item,
                                 const ParametrosItemNota& p,
                                 const std::function<bool(const QString&)>& confirmar = {});

// Several stored items saved again as one: a refusal of any of them (its
// index in `recusado`) leaves every one as it was; committed once, with what
// `junto` writes after them (the header value that made them change).
ResultadoItemNota GravarItensNota(db::Transaction& trnota, int empresa, int serie, int numero,
                                  QList<QVariantMap>& itens, const ParametrosItemNota& p,
                                  const std::function<bool(const QString&)>& confirmar = {}, int* recusado = nullptr,
                                  const std::function<void()>& junto = {});

// The item delete: its stock and lot postings reversed, its stored values
// taken out of the header totals, the row deleted; committed retaining.
ResultadoItemNota ExcluirItemNota(db::Transaction& trnota, int empresa, int serie, int numero, int seq,
                                  const ParametrosItemNota& p);

// The stock and lot reversal of every item of an invoice being deleted,
// inside the caller's transaction (nothing committed).
void EstornarItensNota(db::Transaction& tr, int empresa, int serie, int numero, const ParametrosItemNota& p);

// The save in its two steps, for a grid that stores the row itself:
// PrepararItemNota checks the item and fills its defaults (nothing written;
// the invoice's lock let go before a question and once it is done);
// LancarItemNota, with the row's number known, posts lots and stock by the
// difference from `anterior` (the stored row, empty for a new item), checks
// the legislation limit and writes the header totals. Refusals throw
// ErroRecusaItem. EstornarItemNota takes a stored row's effects back.
void PrepararItemNota(db::Transaction& tr, int empresa, int serie, int numero, QVariantMap& item,
                      const QVariantMap& anterior, const ParametrosItemNota& p,
                      const std::function<bool(const QString&)>& confirmar, QStringList& avisos);
TotaisNota LancarItemNota(db::Transaction& tr, int empresa, int serie, int numero, const QVariantMap& item,
                          const QVariantMap& anterior, const ParametrosItemNota& p);
void EstornarItemNota(db::Transaction& tr, int empresa, int serie, int numero, const QVariantMap& gravado,
                      const ParametrosItemNota& p);

// Reads a stored item: every column, nothing when there is none.
std::optional<QVariantMap> LerItemNota(db::Transaction& tr, int empresa, int serie, int numero, int seq);

// The header totals recomputed from the stored items and those stored in the
// header; the names of the columns that differ (by more than half a cent).
QStringList ConferirTotaisNota(db::Transaction& tr, int empresa, int serie, int numero);

} // namespace itens_nota
