#pragma once
// Taxes of an invoice item at save: IPI, ICMS by situation with base
// reductions, the Simples Nacional credit, the interstate rates, deferral and
// reliefs, the DIFAL and its sharing, tax substitution, PIS/COFINS with the
// SUFRAMA relief and the approximate tax burden.
//
// Pure functions over the typed item (ItemNotaTributo, one member per IT_NOTA
// column the rules read or write) and small records of the rows the rules
// read. Every amount is rounded to two decimals, halves away from zero, when
// it is computed.
#include "taxes/icms.h"
#include "taxes/impostos_item.h"

#include <QString>

namespace impostos_nota {

// NOTA columns the rules read.
struct Cabecalho {
    QString estadoCliente;             // ESTADO_CLIENTE
    bool consumidorFinal = false;      // VENDA_A_CONSUMIDOR_FINAL = "2"
    QString tipoIe;                    // TIPO_IE
    QString finalidade;                // FINALIDADE_EMISSAO_NFE
    bool notaImportacao = false;       // NOTA_FISCAL_IMPORTACAO = "2"
    bool notaEntrada = false;          // NOTA_ENTRADA = "2"
    bool consumoFinsAgricola = false;  // CONSUMO_FINS_AGRICOLA = "2"
    int anoOperacao = 0;               // AnoOperacaoNota
};

// NATUREZA_OPERACAO: the flags the order items share, and the invoice's own.
struct Natureza {
    NaturezaTributoItem t;
    bool utilizaImpostoManual = false;
    QString tributoIpi, cenq;
    QString tributoSimplesNacional, tributoSimplesConsumidor;
    bool consumoAtivoImobilizado = false;
    bool diferimento = false;
    double percentualDiferimento = 0;
    bool descontaIcmsDoPisCofins = false, descontaIpiDoPisCofins = false;
};

// PRODUTO.
struct Produto {
    ProdutoTributoItem t;
    QString descricao, cenq, motivoDesoneracaoIcms;
    double aliquotaReduzidaDifal = 0;
};

// CLIENTE of the header.
struct Cliente {
    QString estado, tipoIe, enquadramentoTributario, tipoSubstituicaoTributaria;
    QString motivoDesoneracaoIcms; // empty: no SUFRAMA relief
};

// CLASSIFICACAO_FISCAL of the item.
struct Classificacao {
    bool convenio5291 = false;
    double reducaoBasePisCofins = 0, aliquotaDiferenciadaPis = 0, aliquotaDiferenciadaCofins = 0;
    double aliquotaImpostoNacional = 0, aliquotaImpostoImportacao = 0, aliquotaImpostoEstadual = 0,
           aliquotaImpostoMunicipal = 0;
};

// PARSIS.
struct Empresa {
    QString estado;
    bool simplesNacional = false;
    QString indicadorPeriodoApuracaoIpi;
    bool freteNoTotal = false; // CALCULO_FRETE_VENDA sums the freight to the products
    double aliquotaIcmsSimplesNacional = 0, aliquotaIcmsSimplesForaEst = 0;
    double aliquotaPis = 0, aliquotaCofins = 0, aliquotaPisImportacao = 0, aliquotaCofinsImportacao = 0;
    double aliquotaReduzidaDifal = 0;
};

struct Dados {
    Cabecalho cabecalho;
    Natureza natureza;
    Produto produto;
    Cliente cliente;
    EstadoTributoItem estado;            // ALIQUOTA_ESTADO of the customer's state
    icms::AliquotaEstado estadoDifal;    // the same row as the DIFAL rules read it
    Classificacao classificacao;
    Empresa empresa;
    bool incidePis = false, incideCofins = false; // TRIBUTO_PIS / TRIBUTO_COFINS rows' INCIDE
    // The full ICMS rate of the customer (no forced 12 %, no differentiated
    // rate): what a relieved item would have paid.
    double aliquotaCheia = 0;
    // The header's gross weight, freight, insurance and expenses the IPI base
    // shares by weight (ValoresIpiPorPeso), and the item's gross weight.
    RateioPesoIpi ipiPorPeso;
    double pesoBrutoItem = 0;
};

// The invoice item as the rules see it: its amounts (read) and its taxes
// (read and written). Columns in the comments.
struct ItemNotaTributo {
    // Amounts.
    double total = 0;                      // TOTAL
    double valorFreteRateado = 0;          // VALOR_FRETE_RATEADO
    double valorSeguroRateado = 0;         // VALOR_SEGURO_RATEADO
    double valorDespesaRateado = 0;        // VALOR_DESPESA_RATEADO
    double valorDescontoRateado = 0;       // VALOR_DESCONTO_RATEADO
    // Import duty.
    double aliquotaImportacao = 0;         // ALIQUOTA_IMPORTACAO
    double baseCalculoImportacao = 0;      // BASE_CALCULO_IMPORTACAO
    double valorImpostoImportacao = 0;     // VALOR_IMPOSTO_IMPORTACAO
    // IPI.
    QString tributoIpi, cenq, indicadorPeriodoApuracaoIpi;
    double aliquotaIpi = 0, baseIpi = 0, valorIpi = 0, descontoIpi = 0, descontoIpiTotal = 0;
    // ICMS.
    QString tributo, tributoSimplesNacional, motivoDesoneracao;
    double aliquotaIcms = 0, baseIcms = 0, valorIcms = 0;
    double percentualReducaoIcms = 0, baseCalculoReducaoIcms = 0;
    double aliquotaDebitoIcms = 0, baseDebitoIcms = 0, valorDebitoIcms = 0;
    double percentualDiferimento = 0, valorIcmsDiferimento = 0;
    double descontoIcms = 0, descontoIcmsTotal = 0, valorDesoneracao = 0;
    // Interstate, DIFAL and FCP.
    double aliquotaIcmsDestino = 0, aliquotaInterestadual = 0, percentualPartilha = 0, aliquotaFcpDestino = 0;
    double baseIcmsDestino = 0, valorFcpDestino = 0, valorIcmsInterOrigem = 0, valorIcmsInterDestino = 0;
    // Tax substitution.
    double percentualIcmsSubstituicao = 0, mvaSubstituicaoTributaria = 0, percentualReducaoSubstituicao = 0;
    double percentCargaTribMediaSt = 0;
    double baseSubstituicaoTributaria = 0, valorSubstituicaoTributaria = 0;
    double baseSubstituicaoObservacao = 0, valorSubstituicaoObservacao = 0;
    // PIS and COFINS.
    QString tributoPis, tributoCofins;
    double aliquotaPis = 0, basePis = 0, valorPis = 0, aliquotaCofins = 0, baseCofins = 0, valorCofins = 0;
    double descontoPisCofins = 0, descontoPisCofinsTotal = 0;
    // Approximate burden.
    double aliquotaImpostoNacional = 0, aliquotaImpostoImportacao = 0, aliquotaImpostoEstadual = 0,
           aliquotaImpostoMunicipal = 0;
    double valorImpostoNacional = 0, valorImpostoEstadual = 0, valorImpostoMunicipal = 0;
};

// One IT_NOTA column and its member; the invoice reads and writes its item
// rows through this table only.
struct ColunaItemNota {
    const char* coluna;
    double ItemNotaTributo::*numero = nullptr;
    QString ItemNotaTributo::*texto = nullptr;
};
const std::vector<ColunaItemNota>& ColunasItemNota();

// The year whose DIFAL sharing applies: the referenced access key's (digits
// 3 and 4) when there is one, else the emission's.
int AnoOperacaoNota(const QString& chaveReferenciada, int anoEmissao);

// The import duty at save on an import invoice: its base follows the item's
// total unless it was typed; a base equal to the total as last stored
// (LAST_TOTAL, 0 for a new item) still follows it. The duty is the base at
// the item's rate, three decimals.
void AcompanharImpostoImportacaoNota(ItemNotaTributo& item, double totalAnterior, bool notaImportacao);

// The blocks of the save, in their order; each reads and writes the item.
void CalcularIpiNota(ItemNotaTributo& item, const Dados& d);
void DefinirSimplesNacionalNota(ItemNotaTributo& item, const Dados& d);
void CalcularBaseIcmsNota(ItemNotaTributo& item, const Dados& d);
void CalcularCreditoSimplesNota(ItemNotaTributo& item, const Dados& d);
void CalcularIcmsInterestadualNota(ItemNotaTributo& item, const Dados& d);
void CalcularSubstituicaoNota(ItemNotaTributo& item, const Dados& d);
// The PIS (or COFINS) situation: the nature's over the product's "01" or
// an empty one, else the product's.
QString SituacaoPisCofinsNota(const QString& doProduto, const QString& daNatureza);
void CalcularPisCofinsNota(ItemNotaTributo& item, const Dados& d);
void CalcularDesoneracaoPisCofinsNota(ItemNotaTributo& item, const Dados& d);
void CalcularCargaTributariaNota(ItemNotaTributo& item, const Dados& d);

// All of them as the save runs them: IPI and ICMS only for automatic taxes
// outside complementary invoices, ST outside complementary invoices.
void CalcularImpostosItemNota(ItemNotaTributo& item, const Dados& d);

} // namespace impostos_nota
