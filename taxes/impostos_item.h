#pragma once
// Taxes of a document item: the tax situation, the ICMS rate and base,
// ICMS tax substitution (ST) or the interstate difference for final
// consumers (DIFAL, carried in the ST fields), IPI and the SUFRAMA reliefs.
// Pure functions over small records read by the caller; each works on the
// item as the screen's routine of the same name works on the current row.
#include "taxes/icms.h"

#include <QString>

#include <optional>

// An item's amounts and the taxes the order rules compute on them; the
// document items (order, quote, garment order) carry them.
struct ItemTributo {
    QString descricaoProduto, naturezaOperacao;
    QString tributo;    // origin digit + two-digit ICMS situation
    QString tributoIpi; // shown only, from the product
    double total = 0, pesoBruto = 0;
    double valorFreteRateado = 0, valorSeguroRateado = 0, valorDespesaRateado = 0;
    double valorDescontoRateado = 0; // its share of the header discount (RatearValorCabecalho)
    double aliquotaIcms = 0;
    double baseIcms = 0, valorIcms = 0, descontoIcms = 0, descontoIcmsTotal = 0;
    double baseCalculoReducaoIcms = 0; // what the rate's reduction took off the base (not stored)
    double descontoPisCofins = 0, descontoPisCofinsTotal = 0, descontoIpi = 0, descontoIpiTotal = 0;
    double baseIpi = 0, valorIpi = 0;
    double percentualIcmsSubstituicao = 0, mvaSubstituicaoTributaria = 0, percentualReducaoSubstituicao = 0;
    double percentCargaTribMediaSt = 0;
    double baseSubstituicaoTributaria = 0, valorSubstituicaoTributaria = 0;
    double baseSubstituicaoObservacao = 0, valorSubstituicaoObservacao = 0;
};

// PRODUTO columns the tax rules read.
struct ProdutoTributoItem {
    QString tributo, classificacaoFiscal, tributoIpi, tributoPis, tributoCofins;
    bool importadoSemSimilarNacional = false;
    QString usaAliquotaDiferenciada;
    int tipoTratamentoEspecifico = 0;
    double reducaoAliquota04 = 0, reducaoAliquota07 = 0, reducaoAliquota12 = 0, reducaoAliquota17 = 0,
           reducaoAliquota18 = 0, reducaoAliquota19 = 0;
    double ipi = 0;
    double aliquotaIpiClassificacao = 0; // CLASSIFICACAO_FISCAL.ALIQUOTA_IPI
};

namespace db {
class RecordSet;
}
// The tax columns of a PRODUTO row (SELECT P.*, with the classification's
// IPI rate as C_ALIQUOTA_IPI).
ProdutoTributoItem ProdutoTributoDaLinha(const db::RecordSet& linha);

// NATUREZA_OPERACAO columns the tax rules read ("2" = yes).
struct NaturezaTributoItem {
    icms::Natureza icms; // code and the interstate-rate flags
    bool incideIpi = false, creditoDebitoIcms = false, calculaDifaSt = false, notaFiscalExportacao = false;
    QString tributo, tributoConsumidor, tributoPis, tributoCofins, geraComissao;
    bool incideIcmsSuframa = false, descontoIcmsSuframa = false;
    bool incidePisCofinsSuframa = false, descontoPisCofinsSuframa = false;
    bool incideIpiSuframa = false, descontoIpiSuframa = false;
    QString tributoSuframa, tributoIpiSuframa;
    int legislacao = 0;
};

// CLIENTE columns the tax rules read.
struct ClienteTributoItem {
    QString estado;
    QString tipoSubstituicaoTributaria; // "Normal", "Regime Especial", "Nenhuma" or empty
    QString enquadramentoTributario;
    QString motivoDesoneracaoIcms;      // empty: no SUFRAMA relief
};

// The customer's ALIQUOTA_ESTADO row.
struct EstadoTributoItem {
    double icmsOrigemEstado = 0, icmsDestinoEstado = 0;
    double aliqIcmsInterProdImportado = 0;
    QString cstIcmsInterProdImportado;
};

// The IMPOSTOS_CLASSIFICACAO_FISCAL row of the product's NCM in the
// customer's state.
struct NcmTributoItem {
    double mva = 0, icmsSt = 0, percentualCargaTribMedia = 0;
};

// PARSIS columns the tax rules read.
struct EmpresaTributoItem {
    QString estado;
    bool simplesNacional = false;
    double reducaoSubstituicaoSimples = 0, aliquotaPis = 0, aliquotaCofins = 0;
};

// ---- Amounts computed alike for an order item and an invoice item ----
// One function per quantity, so an order's taxes equal those of the invoice
// that bills it. Every amount is rounded to two decimals, halves away from
// zero, when it is computed.

// What the item carries into its taxes: its total, its import duty and its
// own shares of the header's freight, insurance, expenses and discount.
struct ValoresTributoItem {
    double total = 0, impostoImportacao = 0;
    double frete = 0, seguro = 0, despesa = 0, desconto = 0;
    double acessorios() const { return frete + seguro + despesa - desconto; }
};

// IPI: the total, the import duty and the shares of insurance and expenses
// less the discount; freight only when the company sums it to the products.
struct IpiTributoItem {
    double base = 0, valor = 0;
};
IpiTributoItem CalcularIpiTributo(const ValoresTributoItem& v, double aliquota, bool freteNoTotal);

// ICMS base: the total, the import duty and the shares (the IPI too for a
// final consumer), less the reduction percentage of it.
struct BaseIcmsTributoItem {
    double base = 0, reduzido = 0; // reduzido: BASE_CALCULO_REDUCAO_ICMS
};
BaseIcmsTributoItem CalcularBaseIcmsTributo(const ValoresTributoItem& v, double valorIpi, bool consumidorFinal,
                                            double percentualReducao, bool ipiAposReducao = false);

// Tax substitution: the customer's kind ("Normal", "Regime Especial"), or
// the DIFAL of a final consumer (difaSt) at the state's rate less the
// operation's interstate one. Without an ICMS base the goods value still
// enters the base; an ST value never goes below 0.
struct EntradaSubstituicaoTributo {
    ValoresTributoItem v;
    double valorIpi = 0, baseIcms = 0, valorIcms = 0, aliquotaIcms = 0, baseReduzidaIcms = 0;
    double aliquotaSt = 0, mva = 0, reducaoSt = 0, cargaMedia = 0;
    double aliquotaEstado = 0;      // the state's own rate
    QString tipo;
    bool difaSt = false;
    double aliquotaInterestadual = 0; // the operation's, for the DIFAL
    bool ipiNaBaseIcms = false;       // a final consumer's ICMS base holds the IPI
    bool regimeEspecialSobreBaseIcms = false; // OpcoesTributoDocumento
};
struct SubstituicaoTributoItem {
    double base = 0, valor = 0;                 // ST
    double baseObservacao = 0, valorObservacao = 0; // "Regime Especial"
};
SubstituicaoTributoItem CalcularSubstituicaoTributo(const EntradaSubstituicaoTributo& e);
// The interstate rate a DIFAL of tax substitution subtracts: the operation's
// (4, 7 or 12), whatever the nature says of sharing; 0 inside the state.
double AliquotaInterestadualDifaSt(const QString& tributo, const QString& estadoEmpresa, const QString& estadoCliente,
                                   const icms::Natureza& natureza, bool importadoSemSimilarNacional);

// The tax situation of the nature (the final-consumer one for a sale to a
// final consumer), the product's when that is blank or "000". The origin digit
// is always the product's: the nature states the situation, not where the
// goods come from.
QString DefinirTributoItem(const NaturezaTributoItem& natureza, const ProdutoTributoItem& produto,
                           bool consumidorFinal);

// Whether an item's goods take the interstate rate for imported goods
// (Res. SF 13/2012): origins 1, 2, 3 and 8 (origins 6 and 7 are left out by
// the resolution) sold to another state of the country, not to a final
// consumer, and not imported without a national similar.
bool ImportadoEmVendaInterestadual(const QString& tributo, const QString& estadoCliente,
                                   const QString& estadoEmpresa, bool consumidorFinal, bool importadoSemSimilar);

// The product's ICMS base reduction for a rate: 4, 7, 12, 17, 18 and 19 have
// one (compared after rounding); any other rate has none (0).
double ReducaoAliquotaProduto(const ProdutoTributoItem& produto, double aliquota);

// Situation 00/20 switched by whether the product has a base reduction for
// the rate, 10/70 by whether the item's ST has a reduction (AjustaCstReducao,
// without its warning).
QString AjustarTributoReducao(const ProdutoTributoItem& produto, const QString& tributo, double aliquota,
                              double reducaoSubstituicao);

// Imported goods sold to another state (ImportadoEmVendaInterestadual): the
// interstate rate for imported goods and its situation.
void AplicarAliquotaImportado(ItemTributo& item, const EmpresaTributoItem& empresa,
                              const ClienteTributoItem& cliente, const EstadoTributoItem& estado,
                              const ProdutoTributoItem& produto, bool consumidorFinal);

// The item's four ST percentages and its ICMS rate from the NCM table.
void BuscarPercentuaisSubstituicao(ItemTributo& item, const NaturezaTributoItem& natureza,
                                   const ProdutoTributoItem& produto, const EmpresaTributoItem& empresa,
                                   const ClienteTributoItem& cliente, const std::optional<EstadoTributoItem>& estado,
                                   const std::optional<NcmTributoItem>& ncm, bool consumidorFinal);

// The taxes a document item takes from its buyer and its nature, when its
// product is chosen and again when the buyer or the nature changes: the
// nature's situation (DefinirTributoItem), the ICMS rate given (nothing: the
// item keeps its own), the interstate rate of imported goods where the
// buyer's state has its row, the 00/20 and 10/70 switch where the document
// makes it (ajustarReducao), then the ST percentages of the NCM table.
// Without a nature (nullptr) the situation and the ST percentages stay.
void TributarItem(ItemTributo& item, const NaturezaTributoItem* natureza, const ProdutoTributoItem& produto,
                  const EmpresaTributoItem& empresa, const ClienteTributoItem& cliente,
                  const std::optional<EstadoTributoItem>& estado, const std::optional<NcmTributoItem>& ncm,
                  bool consumidorFinal, std::optional<double> aliquota, bool ajustarReducao);

// The warning when the NCM has ST percentages for the customer's state but
// the nature computes no ST; empty otherwise.
QString AvisarSubstituicaoNcm(const ItemTributo& item, const QString& classificacaoFiscal,
                              bool naturezaIncideSt, bool ncmTemLinha);

// What a document's own rules change in the shared steps.
struct OpcoesTributoDocumento {
    // "Regime Especial": the margin over the ICMS base, the IPI added once;
    // freight, insurance and expenses play no part.
    bool regimeEspecialSobreBaseIcms = false;
    // A final consumer's IPI joins the ICMS base after the reduction.
    bool ipiAposReducao = false;
    // The SUFRAMA relief takes the ICMS value: it is stated as the relief only.
    bool suframaSemValorIcms = false;
};
inline constexpr OpcoesTributoDocumento TributoPedido{true, true, false};
inline constexpr OpcoesTributoDocumento TributoOrcamento{true, true, true};
inline constexpr OpcoesTributoDocumento TributoFaccao{false, true, true};

// A document header's gross weight and the amounts it shares by weight.
struct CabecalhoTributoItem {
    double pesoBruto = 0, valorSeguro = 0, valorDespesa = 0, valorFrete = 0;
};

// The header's freight, insurance and expenses in an item's IPI base (sales
// order and invoice): the item's gross-weight share of them, the header
// weighed with the item's new weight in place of what it weighed at its last
// save. The weight the save stores, never the one it replaces: a new item
// then shares as it will be billed, and the order and its invoice agree.
// No share when the item or the header weighs nothing.
struct RateioPesoIpi {
    CabecalhoTributoItem cabecalho; // as stored
    double pesoItemAnterior = 0;    // 0 for a new item
};
ValoresTributoItem ValoresIpiPorPeso(ValoresTributoItem v, double pesoItem, const RateioPesoIpi& rateio);

// IPI base and value of the item (CalcularIpiTributo over its own shares, or
// over its weight share of the header's amounts when given).
void CalcularIpiItem(ItemTributo& item, const ProdutoTributoItem& produto, bool freteNoTotal,
                     const RateioPesoIpi* porPeso = nullptr);
void CalcularDesoneracaoIpi(ItemTributo& item, const NaturezaTributoItem& natureza,
                            const ClienteTributoItem& cliente);

// The item's own ICMS base by its situation, as the electronic invoice
// states it: none when the nature has no ICMS, the situation is 40, 41 or 60
// or the rate is not above 0; situations other than 00, 10, 20, 51, 70 and
// 90 take no base and no rate (semAliquota); only 20, 51 and 70 take the
// product's reduction for the rate (four decimals).
struct BaseIcmsSituacaoItem {
    double base = 0, reduzido = 0, percentualReducao = 0;
    bool semAliquota = false;
};
BaseIcmsSituacaoItem CalcularBaseIcmsSituacao(const ValoresTributoItem& v, double valorIpi, bool consumidorFinal,
                                              const QString& tributo, double aliquota, bool incideIcms,
                                              const ProdutoTributoItem& produto, bool ipiAposReducao = false);

// The ICMS SUFRAMA relief, when the nature grants it and the customer has a
// relief reason: the relief is the ICMS value (deducted from the total when
// the nature says so), the situation becomes the nature's SUFRAMA one, and an
// exempt situation (30, 40, 41, 50, 51) keeps no base or value. False (and
// nothing changed) otherwise.
struct IcmsSuframaItem {
    QString tributo;
    double baseIcms = 0, valorIcms = 0, descontoIcms = 0, descontoIcmsTotal = 0;
};
bool AplicarDesoneracaoIcmsSuframa(IcmsSuframaItem& icms, const NaturezaTributoItem& natureza,
                                   const QString& motivoDesoneracaoCliente);

// The item's ICMS base by its situation (CalcularBaseIcmsSituacao); the rate
// is dropped where the situation takes none.
void CalcularBaseIcmsItem(ItemTributo& item, const ProdutoTributoItem& produto, bool consumidorFinal,
                          const OpcoesTributoDocumento& opcoes = {});
// ICMS value on the base and the ICMS SUFRAMA relief.
void CalcularIcmsItem(ItemTributo& item, const NaturezaTributoItem& natureza, const ClienteTributoItem& cliente,
                      const OpcoesTributoDocumento& opcoes = {});

// ST base and value, the DIFAL, or the remark values of "Regime Especial".
// A formula that needs the state's own rate when the state has none refuses
// the item: the message is returned (empty when computed).
QString CalcularSubstituicaoItem(ItemTributo& item, const NaturezaTributoItem& natureza,
                                 const ProdutoTributoItem& produto, const EmpresaTributoItem& empresa,
                                 const ClienteTributoItem& cliente, const std::optional<EstadoTributoItem>& estado,
                                 bool consumidorFinal, const OpcoesTributoDocumento& opcoes = {});

void CalcularDesoneracaoPisCofins(ItemTributo& item, const NaturezaTributoItem& natureza,
                                  const ProdutoTributoItem& produto, const EmpresaTributoItem& empresa,
                                  const ClienteTributoItem& cliente);

// The order item's taxes at save, the steps above in their order: the bases
// and values cleared, IPI and its SUFRAMA relief (when the nature has IPI),
// the situation switched by the reduction (AjustarTributoReducao), the ICMS
// base by the item's rate (not under Simples Nacional), the
// operation's interstate rate, the ICMS value and its SUFRAMA relief, ST or
// the DIFAL, the PIS/COFINS relief. The ST
// step's refusal is returned (empty when computed).
QString CalcularImpostosPedidoItem(ItemTributo& item, const NaturezaTributoItem& natureza,
                                   const ProdutoTributoItem& produto, const EmpresaTributoItem& empresa,
                                   const ClienteTributoItem& cliente, const std::optional<EstadoTributoItem>& estado,
                                   bool consumidorFinal, bool freteNoTotal,
                                   const OpcoesTributoDocumento& opcoes = TributoPedido,
                                   const RateioPesoIpi* ipiPorPeso = nullptr);

// The ICMS situation on product choice and again at the invoice's save
// (DefinirTributoItem, then the imported-goods rate of
// ImportadoEmVendaInterestadual).
struct EscolhaCst {
    QString tributoNatureza;         // TRIBUTO, or TRIBUTO_CONSUMIDOR of a final-consumer sale
    QString tributoProduto;
    QString estadoCliente, estadoEmpresa;
    bool consumidorFinal = false;
    bool importadoSemSimilar = false;
    double aliquotaImportado = 0;    // the state's ALIQ_ICMS_INTER_PROD_IMPORTADO
    QString cstImportado;            // the state's CST_ICMS_INTER_PROD_IMPORTADO
};
struct CstItem {
    QString tributo;
    std::optional<double> aliquotaIcms; // set when the imported-goods rate applies
};
CstItem CstEscolhaProduto(const EscolhaCst& e);

// 00/20 switched by the product's own base reduction for the rate, 10/70 by
// the item's ST reduction. A 20 whose rate has no reduction column falls back
// to 00 with the warning (empty otherwise).
struct AjusteCst {
    QString tributo;
    QString aviso;
};
AjusteCst AjustaCstReducao(const ProdutoTributoItem& produto, const QString& descricaoProduto, const QString& tributo,
                           double aliquota, double reducaoSubstituicao);

// The IPI rate of the item: the classification's, else the product's, else 0;
// unchanged when the nature has no IPI.
double AliquotaIpiItem(bool naturezaIncideIpi, double aliquotaClassificacao, double ipiProduto, double atual);

// ---- The quote item's taxes ----
// The quote runs the order's steps above (CalcularImpostosPedidoItem) with its
// own options (TributoOrcamento). Its record keeps no freight, insurance or
// expenses: its items carry no shares of them.

// NATUREZA_OPERACAO flags the quote reads.
struct NaturezaImpostoOrcamento {
    bool incideIpi = false, incideIcms = false, incideSubstituicao = false, incideIcmsSuframa = false;
    QString tributo;
    bool geraPartilhaIcms = false, devolucao = false; // for the operation's interstate rate
    QString tributoSuframa;
};
struct CompradorImpostoOrcamento {
    QString tipoSubstituicaoTributaria; // the registered customer's; empty for a prospect
    QString suframa;                    // the registered customer's; empty for a prospect
    bool consumidorFinal = false;
    QString estado, estadoEmpresa;      // the quote's ESTADO_CLIENTE and the company's state
};
// Tax situation, IPI, ICMS and the two substitution kinds over the item's
// total and typed rates. Without a nature only the taxes are cleared.
void CalcularImpostosOrcamentoItem(ItemTributo& item, const std::optional<NaturezaImpostoOrcamento>& natureza,
                                   const ProdutoTributoItem& produto, const CompradorImpostoOrcamento& comprador);

// ---- The garment order's taxes ----
// The garment item runs the order's steps above over its gross-weight share
// of the order's amounts (ValoresIpiPorPeso), at the order's one rate and with its own options
// (TributoFaccao): the order's ICMS is that rate over the order's base. It
// keeps no ST, so a 10 or 70 stays as the nature or the product gives it.

// The header ICMS rate for the customer chosen (and again at the save):
// 0 for a nature without ICMS or under Simples Nacional; the destination
// rate for a "Jurídica" with IE in another state, else the origin rate; the
// final-consumer rates for a final-consumer sale. Nothing when the company has
// no rate row for the customer's state (the rate stays).
struct EstadoAliquotaFaccao {
    double origem = 0, destino = 0, origemConsumidorFinal = 0, destinoConsumidorFinal = 0;
};
struct ClienteAliquotaFaccao {
    QString estado, tipoPessoa, ieRg;
};
std::optional<double> AliquotaIcmsClienteFaccao(const ClienteAliquotaFaccao& cliente,
                                                const std::optional<EstadoAliquotaFaccao>& estado,
                                                const QString& estadoEmpresa, bool naturezaComIcms,
                                                bool simplesNacional, bool consumidorFinal);

// What the garment item's taxes read.
struct EntradaImpostoFaccao {
    double total = 0;
    double aliquotaIcms = 0;        // the order's
    bool consumidorFinal = false;   // the order's VENDA_A_CONSUMIDOR_FINAL "2"
    bool incideIcms = false, incideIpi = false, incideIcmsSuframa = false; // the nature's
    bool clienteSuframa = false;    // the customer has a SUFRAMA registration
    QString tributo;                // the item's situation from the nature or the product
    double ipiProduto = 0;
    double reducao04 = 0, reducao07 = 0, reducao12 = 0, reducao17 = 0, reducao18 = 0, reducao19 = 0;
    double pesoBrutoItem = 0;       // the item's, as this save stores it
    double pesoBrutoAnterior = 0;   // the item's before this save (0 when new)
    double pesoBrutoPedido = 0, valorFrete = 0, valorSeguro = 0, valorDespesa = 0; // the order's, as stored
};
struct ImpostoItemFaccao {
    double baseIcms = 0, valorIcms = 0, descontoIcms = 0, baseIpi = 0, valorIpi = 0;
    QString tributo; // switched by the reduction or the SUFRAMA relief
};
ImpostoItemFaccao CalcularImpostoItemFaccao(const EntradaImpostoFaccao& e);

// ICMS value of a base at a rate, or under SUFRAMA the same amount as the
// relief and no value (the garment order's header).
void IcmsSuframaFaccao(double base, double aliquota, bool suframa, double& valorIcms, double& descontoIcms);

// ---- The purchase order item's taxes ----
// A purchase order states the taxes the supplier's invoice will carry on the
// line's total: ICMS and ST at the line's rates when the nature has them,
// IPI at the line's rate whatever the nature says. No reductions, shares or
// margins: the order keeps none.
struct EntradaImpostoPedidoCompra {
    double total = 0;
    double aliquotaIcms = 0, aliquotaIpi = 0, aliquotaSt = 0;
    bool naturezaConhecida = false;      // the line's nature exists
    bool incideIcms = false, incideSt = false; // its INCIDE_ICMS / INCIDE_SUBSTITUICAO_TRIBUTARIA "2"
};
struct ImpostoPedidoCompra {
    double baseIcms = 0, valorIcms = 0, baseIpi = 0, valorIpi = 0, baseSt = 0, valorSt = 0;
};
ImpostoPedidoCompra CalcularImpostosPedidoCompraItem(const EntradaImpostoPedidoCompra& e);
