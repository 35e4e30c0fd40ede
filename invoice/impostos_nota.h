#pragma once
// Taxes of a sales invoice item at save: IPI, ICMS by situation with base
// reductions, the Simples Nacional credit, the interstate rates, deferral and
// reliefs, the DIFAL and its sharing, tax substitution, PIS/COFINS with the
// SUFRAMA relief and the approximate tax burden.
//
// Pure functions over the item row (IT_NOTA columns by name) and small
// records of the rows the rules read; LerDadosImpostosNota fills the records
// from the database. Every amount is rounded to two decimals, halves away
// from zero, when it is computed.
#include "platform/db/transaction.h"
#include "sales/impostos_item_pedido_venda.h"
#include "services/icms.h"

#include <QString>
#include <QVariantMap>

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
};

// The year whose DIFAL sharing applies: the referenced access key's (digits
// 3 and 4) when there is one, else the emission's.
int AnoOperacaoNota(const QString& chaveReferenciada, int anoEmissao);

// The import duty at save on an import invoice: its base follows the item's
// total unless it was typed; a base equal to the total as last stored
// (LAST_TOTAL, 0 for a new item) still follows it. The duty is the base at
// the item's rate, three decimals.
void AcompanharImpostoImportacaoNota(QVariantMap& item, double totalAnterior, bool notaImportacao);

// The blocks of the save, in their order; each reads and writes the item.
void CalcularIpiNota(QVariantMap& item, const Dados& d);
void DefinirSimplesNacionalNota(QVariantMap& item, const Dados& d);
void CalcularBaseIcmsNota(QVariantMap& item, const Dados& d);
void CalcularCreditoSimplesNota(QVariantMap& item, const Dados& d);
void CalcularIcmsInterestadualNota(QVariantMap& item, const Dados& d);
void CalcularSubstituicaoNota(QVariantMap& item, const Dados& d);
// The PIS (or COFINS) situation: the nature's over the product's "01" or
// an empty one, else the product's.
QString SituacaoPisCofinsNota(const QString& doProduto, const QString& daNatureza);
void CalcularPisCofinsNota(QVariantMap& item, const Dados& d);
void CalcularDesoneracaoPisCofinsNota(QVariantMap& item, const Dados& d);
void CalcularCargaTributariaNota(QVariantMap& item, const Dados& d);

// All of them as the save runs them: IPI and ICMS only for automatic taxes
// outside complementary invoices, ST outside complementary invoices.
void CalcularImpostosItemNota(QVariantMap& item, const Dados& d);

// Reads the rows of the item's invoice, nature, product, customer and
// classification for the company; false when the product or the nature
// is missing (the item is then left to the save's own checks).
bool LerDadosImpostosNota(db::Transaction& tr, int empresa, int serie, int numero, const QVariantMap& item,
                          Dados& d);

// The item's taxes at save, from the stored rows: read, then computed. An
// item whose product or nature is missing is left as it is.
void CalcularImpostosItemNota(db::Transaction& tr, int empresa, int serie, int numero, QVariantMap& item);

} // namespace impostos_nota
