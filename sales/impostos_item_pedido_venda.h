#pragma once
// Taxes of a sales order item: the tax situation, the ICMS rate and base,
// ICMS tax substitution (ST) or the interstate difference for final
// consumers (DIFAL, carried in the ST fields), IPI and the SUFRAMA reliefs.
// Pure functions over small records read by the caller; each works on the
// item as the screen's routine of the same name works on the current row.
#include "sales/item_pedido_venda.h"
#include "services/icms.h"

#include <optional>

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

// The tax situation of the nature (the final-consumer one for a sale to a
// final consumer), the product's when that is blank or "000".
QString DefinirTributoItem(const NaturezaTributoItem& natureza, const ProdutoTributoItem& produto,
                           bool consumidorFinal);

// The product's ICMS base reduction for a rate: 4, 7, 12, 17, 18 and 19 have
// one (compared after rounding); any other rate has none (0).
double ReducaoAliquotaProduto(const ProdutoTributoItem& produto, double aliquota);

// Situation 00/20 and 10/70 switched by whether a reduction applies: the
// product's for the rate (00, 20) or the ST reduction (10, 70).
QString AjustarTributoReducao(const ProdutoTributoItem& produto, const QString& tributo, double aliquota,
                              double reducaoSubstituicao);

// Imported goods sold to another state (not to a final consumer, not
// imported without a national similar): the interstate rate for imported
// goods and its situation.
void AplicarAliquotaImportado(ItemPedidoVenda& item, const EmpresaTributoItem& empresa,
                              const ClienteTributoItem& cliente, const EstadoTributoItem& estado,
                              const ProdutoTributoItem& produto, bool consumidorFinal);

// The item's four ST percentages and its ICMS rate from the NCM table.
void BuscarPercentuaisSubstituicao(ItemPedidoVenda& item, const NaturezaTributoItem& natureza,
                                   const ProdutoTributoItem& produto, const EmpresaTributoItem& empresa,
                                   const ClienteTributoItem& cliente, const std::optional<EstadoTributoItem>& estado,
                                   const std::optional<NcmTributoItem>& ncm, bool consumidorFinal);

// The warning when the NCM has ST percentages for the customer's state but
// the nature computes no ST; empty otherwise.
QString AvisarSubstituicaoNcm(const ItemPedidoVenda& item, const QString& classificacaoFiscal,
                              bool naturezaIncideSt, bool ncmTemLinha);

// IPI base and value: the item total plus its share of the order's
// insurance, expenses and, with freteNoTotal, freight by its gross-weight
// share; the item total alone when the order weighs nothing.
struct CabecalhoTributoItem {
    double pesoBruto = 0, valorSeguro = 0, valorDespesa = 0, valorFrete = 0;
};
void CalcularIpiItem(ItemPedidoVenda& item, const ProdutoTributoItem& produto, const CabecalhoTributoItem& pedido,
                     bool freteNoTotal);
void CalcularDesoneracaoIpi(ItemPedidoVenda& item, const NaturezaTributoItem& natureza,
                            const ClienteTributoItem& cliente);

// The ICMS base: the total less the product's reduction for the rate, plus
// the IPI for a final consumer.
void CalcularBaseIcmsItem(ItemPedidoVenda& item, const ProdutoTributoItem& produto, bool consumidorFinal);
// ICMS value (the item's freight share included) and the ICMS SUFRAMA relief.
void CalcularIcmsItem(ItemPedidoVenda& item, const NaturezaTributoItem& natureza, const ClienteTributoItem& cliente);

// ST base and value, the DIFAL, or the remark values of "Regime Especial".
// A formula that needs the state's own rate when the state has none refuses
// the item: the message is returned (empty when computed).
QString CalcularSubstituicaoItem(ItemPedidoVenda& item, const NaturezaTributoItem& natureza,
                                 const ProdutoTributoItem& produto, const EmpresaTributoItem& empresa,
                                 const ClienteTributoItem& cliente, const std::optional<EstadoTributoItem>& estado,
                                 bool consumidorFinal);

void CalcularDesoneracaoPisCofins(ItemPedidoVenda& item, const NaturezaTributoItem& natureza,
                                  const ProdutoTributoItem& produto, const EmpresaTributoItem& empresa,
                                  const ClienteTributoItem& cliente);
