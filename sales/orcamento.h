#pragma once
// Sales quotes without a screen: the item total and taxes, the header totals
// moved by each item, the header post rule and save checks, standard-product
// pricing, and the stored operations (save, item save and deletion, quote
// deletion, duplication), each one transaction.
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "taxes/impostos_item.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <functional>
#include <optional>

inline const QString StatusOrcamentoAprovado = QStringLiteral("Aprovado");
inline const QString StatusOrcamentoPendente = QStringLiteral("Pendente");
// The statuses the user may choose; "Vendido" and "Faturado" come from orders.
QStringList StatusOrcamentoEscolhiveis();

// What an item adds to its quote's totals (its LAST_ values once stored).
struct ContribuicaoItemOrcamento {
    double total = 0;
    double baseIcms = 0, valorIcms = 0, descontoIcms = 0, baseIpi = 0, valorIpi = 0;
    double baseSubstituicaoTributaria = 0, valorSubstituicaoTributaria = 0;
    double baseSubstituicaoObservacao = 0, valorSubstituicaoObservacao = 0;
    double pesoBruto = 0, pesoLiquido = 0, volume = 0, cubagem = 0;
};

struct LinhaBaseComposicaoOrcamento;

// The amounts and taxes (nature, tax situation, total, rates, bases and
// values, gross weight) are the item's ItemTributo.
struct ItemOrcamento : ItemTributo {
    int empresa = 0, numero = 0, seq = 0;
    bool novo = true;
    int produto = 0;
    QString referencia, descricao, unidade, medida, classificacaoFiscal, detalhamento;
    double quantidade = 0, valor = 0, percentualDesconto01 = 0, percentualDesconto02 = 0;
    double pesoLiquido = 0, volume = 0, cubagem = 0;
    double ultimoCusto = 0, margemContribuicao = 0;
    QDate previsaoEntrega;
    double altura = 0, largura = 0, comprimento = 0, lucro = 0;
    int produtoMontagem = 0;
    double totalCorte = 0, totalPecas = 0, totalServico = 0, totalDescontoMontagem = 0, totalAcrescimoMontagem = 0,
           markupMontagem = 0;
    ContribuicaoItemOrcamento last;
    // The base composition picked for the item and not stored yet: the item's
    // save writes it in its own transaction, so neither stays without the other.
    std::shared_ptr<const QList<LinhaBaseComposicaoOrcamento>> baseComposicao;
};
ContribuicaoItemOrcamento ContribuicaoItemOrcamentoAtual(const ItemOrcamento& item);

// VALOR × QUANTIDADE less the two cascading discounts, two decimals each step.
void CalcularTotalItemOrcamento(ItemOrcamento& item);

// What the item tax computation reads.
struct ProdutoImpostoOrcamento {
    QString tributo;
    double ipi = 0;
    double reducaoAliquota04 = 0, reducaoAliquota07 = 0, reducaoAliquota12 = 0, reducaoAliquota17 = 0,
           reducaoAliquota18 = 0, reducaoAliquota19 = 0;
    bool importadoSemSimilarNacional = false;
    double pesoBruto = 0, pesoLiquido = 0, volume = 0, cubagem = 0, precoCusto = 0;
};
// NaturezaImpostoOrcamento and CompradorImpostoOrcamento: taxes/impostos_item.h.
inline const QString MensagemTipoSubstituicaoOrcamento =
    QStringLiteral("Para Calcular a Substituição Tributária é Necessário Informar o Tipo da Substituição "
                   "Tributária\r\"Normal\" ou \"Regime Especial\" no Cadastro do Cliente. Verifique...");
// The item save's tax steps: the total, then tax situation, IPI, ICMS, the
// two substitution kinds (the engine's order steps), weights and cost. The
// ST-kind refusal comes back as the message (the item is then unchanged).
QString CalcularImpostosItemOrcamento(ItemOrcamento& item, const std::optional<NaturezaImpostoOrcamento>& natureza,
                                      const ProdutoImpostoOrcamento& produto, const CompradorImpostoOrcamento& comprador);

// The quote header's item totals (ORCAMENTO columns).
struct TotaisOrcamento {
    double baseIcms = 0, valorIcms = 0, descontoIcms = 0, baseIpi = 0, valorIpi = 0;
    double baseSubstituicaoTributaria = 0, valorSubstituicaoTributaria = 0;
    double baseSubstituicaoObservacao = 0, valorSubstituicaoObservacao = 0;
    double totalProduto = 0, total = 0;
    double pesoBruto = 0, pesoLiquido = 0, volume = 0, cubagem = 0;
};
// Moves the totals from what the item added (`antes`) to what it adds now;
// deleting is moving to an empty contribution. "Regime Especial" values are
// totalled but never enter TOTAL.
void MoverTotaisOrcamento(TotaisOrcamento& t, const ContribuicaoItemOrcamento& agora,
                          const ContribuicaoItemOrcamento& antes);

// The header post rule: TOTAL follows the change of the discount, and an
// approved quote is dated. Returns the refusal (empty: the post goes on).
struct PostCabecalhoOrcamento {
    double total = 0, valorDesconto = 0, lastValorDesconto = 0;
    QString status, statusGuardado;
    QDate dataAprovacao;
};
inline const QString MensagemDataAprovacaoOrcamento = QStringLiteral("Informe a data de aprovação do orçamento");
QString AplicarPostCabecalhoOrcamento(PostCabecalhoOrcamento& c, const QDate& hoje);

// The quote header as the save checks and stores it: column -> value.
struct CabecalhoOrcamento {
    QVariantMap valores;
    QString lastNaturezaOperacao; // as loaded (empty for a new quote)
    double lastValorDesconto = 0;
    QString statusGuardado;
    QVariant valor(const QString& coluna) const { return valores.value(coluna); }
    QString texto(const QString& coluna) const { return valores.value(coluna).toString(); }
};
// Columns of ORCAMENTO the save writes (all but the key).
const QStringList& ColunasOrcamento();
// The values of a new quote: issued today, "Pendente", "05 Dias", not to a final consumer.
CabecalhoOrcamento NovoCabecalhoOrcamento(int empresa, const QDate& hoje);

// Refusal of a save check: the message and the column whose field takes the focus.
struct RecusaOrcamento {
    QString mensagem;
    QString campo;
};
// Save steps 1-6 and 8 over the values (the state's ALIQUOTA_ESTADO row known).
// The refusal of a buyer's state without its ICMS rate row: names the state and where to register it.
QString MensagemEstadoOrcamento(const QString& estado);
std::optional<RecusaOrcamento> VerificarCabecalhoOrcamento(const CabecalhoOrcamento& c, bool estadoExiste);

// The CNPJ/CPF typed on leaving its field: the text it takes, the message and
// whether the exit is refused.
struct RegraCnpjCpfOrcamento {
    QString texto;
    QString mensagem;
    bool recusado = false;
};
RegraCnpjCpfOrcamento LerCnpjCpfOrcamento(const QString& texto);

// The nature left in the header must suit where the buyer is: "1"/"5" in the
// company's state, "3"/"7" abroad ("EX"), "2"/"6" elsewhere. Empty when it
// does; else the message, after which the nature is emptied.
QString MensagemNaturezaOrcamento(const QString& natureza, const QString& nomeCliente, const QString& estadoCliente,
                                  const QString& estadoEmpresa);

int ProximoNumeroOrcamento(db::Transaction& tr, int empresa);
// A product chosen for an item: description, unit, reference, NCM, the
// quote's nature and rate when the item has none, the tax situation
// (DefinirTributoItem), the imported-goods rate and the substitution rates
// of the NCM table for the buyer's state (BuscarAliquotasSubstituicao).
// False when the product does not exist (the item is left as it was).
bool AplicarProdutoItemOrcamento(db::Transaction& tr, const CabecalhoOrcamento& c, ItemOrcamento& item);
// An item taken to the header's buyer and nature again (the customer or the
// nature changed on the quote): its ICMS rate as a product chosen now takes
// it, then its situation, imported-goods and substitution rates; what was
// typed for it (description, unit, price) stays. False when its product is gone.
bool RecalcularIcmsItemOrcamento(db::Transaction& tr, const CabecalhoOrcamento& c, ItemOrcamento& item);

// How the item's product was chosen: the lookup, its typed code, or its
// typed reference (a reference that no sellable product has is tried as a code).
enum class EscolhaProdutoOrcamento { Consulta, Codigo, Referencia };
struct ResultadoEscolhaProdutoOrcamento {
    bool aceito = false;
    QString mensagem; // the refusal of an existing product; empty otherwise
    bool padrao = false; // a standard (made-to-measure) product: dimensions, profit and price set
};
// Reads the product into the item: an accepted one copies its data and sale
// price, a standard one its first packaging's measures, its profit and the
// price computed over the item's base composition; then the tax situation and
// rates. A refused or missing product empties the item's product data.
ResultadoEscolhaProdutoOrcamento EscolherProdutoItemOrcamento(db::Transaction& tr, const CabecalhoOrcamento& c,
                                                              ItemOrcamento& item, const QString& texto,
                                                              EscolhaProdutoOrcamento modo);

// The delivery forecast typed in the grid: the date it takes (null: emptied)
// and the message shown (empty when none).
struct RegraPrevisaoEntregaOrcamento {
    QDate data;
    QString mensagem;
};
RegraPrevisaoEntregaOrcamento LerPrevisaoEntregaOrcamento(const QString& texto);

// The quote's ICMS rate: 0 under a nature without ICMS or credit, or under
// Simples Nacional; a prospect's from the rate rules fed with its state and
// regime; a customer's from BuscarAliquotaIcms.
double AliquotaIcmsOrcamento(db::Transaction& tr, const CabecalhoOrcamento& c);
// The same for a product with a different rate or a specific tax treatment.
double AliquotaIcmsOrcamento(db::Transaction& tr, const CabecalhoOrcamento& c, const QString& usaAliquotaDiferenciada,
                             int tipoTratamentoEspecifico);

// Save: checks, the ICMS rate, the header stored (a new one under the next
// number, or the typed number with numeroDigitado) with one retry under a
// fresh number, then every item recomputed. On success `c` holds what was
// stored and its NUMERO.
struct ResultadoOrcamento {
    bool gravado = false;
    std::optional<RecusaOrcamento> recusa;
    int numero = 0;
};
ResultadoOrcamento GravarOrcamento(const db::Database& banco, CabecalhoOrcamento& c, bool novo, bool numeroDigitado,
                                   const QDate& hoje);
// Tests: the header save has read the items it saves again.
inline std::function<void()> AposLerItensGravacaoOrcamento;
// Reads a stored quote header.
std::optional<CabecalhoOrcamento> LerOrcamento(db::Transaction& tr, int empresa, int numero);
QList<ItemOrcamento> LerItensOrcamento(db::Transaction& tr, int empresa, int numero);

// An item saved: computed against the stored header, stored (a new one under
// the next SEQ), the header totals moved by its difference; an item without
// product, quantity, value or total is removed (with the message, none for a
// missing product). One transaction.
struct ResultadoItemOrcamento {
    bool gravado = false;
    bool removido = false;
    QString mensagem;
    QStringList avisos;
};
// `lido`: a stored item as the screen loaded it; the save is refused (the
// message names the item) once the stored item differs or is gone.
ResultadoItemOrcamento GravarItemOrcamento(const db::Database& banco, ItemOrcamento& item, const QDate& hoje,
                                           const ItemOrcamento* lido = nullptr);
// The same inside the caller's transaction, which commits it (or undoes a refusal).
ResultadoItemOrcamento GravarItemOrcamento(db::Transaction& tr, ItemOrcamento& item, const QDate& hoje,
                                           const ItemOrcamento* lido = nullptr);
// Whether two readings of a stored item hold the same columns.
bool ItemOrcamentoComoLido(const ItemOrcamento& gravado, const ItemOrcamento& lido);
// The product's assembly models that are not inactive.
int ContarModelosMontagemAtivos(db::Transaction& tr, int empresa, int produto);
// The item, its base composition and assembly rows deleted, its values taken out of the header.
ResultadoItemOrcamento ExcluirItemOrcamento(const db::Database& banco, int empresa, int numero, int seq,
                                            const QDate& hoje);

// The quote with every item, base composition and assembly row, one
// transaction; refused while an order names it.
struct ExclusaoOrcamento {
    bool excluido = false;
    QString mensagem;
    QString nomeCliente;
    int cliente = 0;
};
ExclusaoOrcamento ExcluirOrcamento(const db::Database& banco, int empresa, int numero);

// A copy of the quote under the next number, with the source's issue date, "Pendente",
// without approval date; items keep SEQ; base compositions and assembly rows
// are copied without moving material costs. One transaction; the new number.
int DuplicarOrcamento(const db::Database& banco, int empresa, int numero);

// ---- Standard-product pricing ----

// One composition row of a standard product.
struct LinhaComposicaoPadrao {
    double quantidade = 0;
    QString formula;
    double pesoBruto = 0, pesoLiquido = 0, custoMedio = 0, precoCusto = 0, comprimento = 0;
};
// The unit value: each row's cost (quantity × cost, or its formula with the
// item's measures) summed, then priced by the item's `LUCRO`: the profit
// percentage when the company prices by it (USA_PERCENTUAL_LUCRO_PRODUTO),
// else the markup factor, as the product register prices; none above 0 leaves
// the cost. A formula the reader refuses throws ErroExpressao.
double PrecoProdutoPadrao(const QList<LinhaComposicaoPadrao>& linhas, double altura, double largura,
                          double comprimento, double lucro, bool lucroPercentual, bool usaCustoMedio = false);
// CalcularPrecoProdutoPadrao: the rows from the item's base composition
// (USA_PRODUTO_PADRAO_ORCAMENTO "2") or the product's composition.
double CalcularPrecoProdutoPadrao(db::Transaction& tr, int empresa, int numero, int seq, int produto,
                                  double altura, double largura, double comprimento, double lucro);

// ---- Base composition of a standard-product item ----

// One composition row of the product as the picker lists it; "2" in
// materialPadrao marks the rows that make up the item.
struct LinhaBaseComposicaoOrcamento {
    int materiaPrima = 0;
    QString descricao, unidade;
    double quantidade = 0;
    int formulaConsumo = 0;
    QString calculoFormulaConsumo;
    double pesoBruto = 0, pesoLiquido = 0, precoCusto = 0, custoMedio = 0, comprimento = 0;
    QString estrutura, descricaoEstrutura;
    QString materialPadrao;
};
// "A / B / C / D": the descriptions of the material structure's levels, each
// structure row once; a level not registered adds nothing.
QString CaminhoEstruturaOrcamento(db::Transaction& tr, int empresa, const QString& estrutura);
// The product's composition in structure order, its default materials marked.
QList<LinhaBaseComposicaoOrcamento> LerComposicaoProdutoPadrao(db::Transaction& tr, int empresa, int produto);
// The marked rows become the item's base composition (the old rows go). One transaction.
void GravarBaseComposicaoOrcamento(const db::Database& banco, int empresa, int numero, int seq,
                                   const QList<LinhaBaseComposicaoOrcamento>& linhas);
// The same inside the caller's transaction.
void GravarBaseComposicaoOrcamento(db::Transaction& tr, int empresa, int numero, int seq,
                                   const QList<LinhaBaseComposicaoOrcamento>& linhas);
// The unit value of a standard product from the marked rows of a base
// composition not stored yet (as CalcularPrecoProdutoPadrao from the stored one).
double PrecoBaseComposicaoOrcamento(const QList<LinhaBaseComposicaoOrcamento>& linhas, double altura, double largura,
                                    double comprimento, double lucro);
// SEQ of a new item: the highest stored one + 1.
int ProximoSeqItemOrcamento(db::Transaction& tr, int empresa, int numero);
