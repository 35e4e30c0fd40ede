// The taxes of an invoice item at save, as a table of worked cases: each case
// changes a plain SP sale of 1000 at 18 % and checks the columns it moves.
#include "invoice/impostos_nota.h"
#include "invoice/itens_nota.h"
#include "tests/support/modulo_teste.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace impostos_nota;

namespace {

// One column of the item and what it must hold after the calculation. The type held by the
// QVariant picks the comparison: a text literal such as "020" is compared as text, so its leading
// zero counts, while an int or a double is compared as a number.
struct Esperado {
    const char* coluna;
    QVariant valor;
};

// A case lists only the columns it is about; others may change unnoticed. The name becomes part of
// the googletest name, so it must be unique and use only ASCII letters, digits and underscores.
struct CasoImpostoNota {
    const char* nome;
    std::function<void(Dados&, QVariantMap&)> preparar;
    std::vector<Esperado> esperado;
};

// The common starting point, in which ICMS is the one tax switched on. IPI, substitution and
// PIS/COFINS need their own flags, which the cases or the helpers below set.
Dados dadosVendaInterna()
{
    Dados d;
    d.empresa.estado = "SP";
    // The customer's state is held both in the header and in the customer's data. A case that
    // moves the sale to another state changes the two together.
    d.cabecalho.estadoCliente = "SP";
    d.cabecalho.anoOperacao = 2024;
    d.natureza.t.icms.cadastro = "5102";
    d.natureza.t.icms.incideIcms = true;
    d.natureza.t.tributo = "000";
    d.produto.t.tributo = "000";
    d.produto.descricao = "PRODUTO";
    d.cliente.estado = "SP";
    d.cliente.tipoSubstituicaoTributaria = "Normal";
    // Besides being the state's own rate, this is the divisor that turns an average-burden
    // substitution value back into a base; see StCargaMedia and the case after it, where it is 0.
    d.estado.icmsOrigemEstado = 18;
    // The destination's rate for DIFAL. It comes out as ALIQUOTA_ICMS_DESTINO and divides the
    // reduced DIFAL base.
    d.estadoDifal.icmsOrigemEstadoConsFinal = 18;
    return d;
}

QVariantMap itemDeMil()
{
    return {{"QUANTIDADE", 1}, {"VALOR", 1000}, {"TOTAL", 1000}, {"ALIQUOTA_ICMS", 18}};
}

// An interstate sale SP → BA of a CST 20 item to a final consumer with
// insurance and discount shares and a reduced DIFAL rate.
void vendaInterestadualConsumidor(Dados& d, QVariantMap& i, const char* tipoIe, int ano)
{
    d.cabecalho.estadoCliente = "BA";
    d.cliente.estado = "BA";
    d.cabecalho.consumidorFinal = true;
    d.cabecalho.tipoIe = QString::fromUtf8(tipoIe);
    d.cabecalho.anoOperacao = ano;
    d.natureza.t.icms.geraPartilhaIcms = true;
    d.produto.t.tributo = "020";
    // This reduction belongs to the 18 % rate typed on the item. It still cuts the base from 1030
    // to 927 although the rate charged ends up at 7 %.
    d.produto.t.reducaoAliquota18 = 10;
    // With a reduced rate the DIFAL base shrinks in the proportion 12/18, so 1030 becomes 686.67
    // while the destination rate stays at 18.
    d.produto.aliquotaReduzidaDifal = 12;
    d.estadoDifal.aliquotaFcp = 2;
    i["VALOR_SEGURO_RATEADO"] = 50;
    i["VALOR_DESCONTO_RATEADO"] = 20;
}

// Sets the goods' own rate to 12 % and the substitution rate to 18 % with a margin of 40 %.
// Unchanged, that gives a base of 1000 × 1.40 = 1400 and a tax of 252 − 120 = 132, the figures the
// substitution cases vary.
void comSubstituicao(Dados& d, QVariantMap& i)
{
    d.natureza.t.icms.incideSubstituicaoTributaria = true;
    i["ALIQUOTA_ICMS"] = 12;
    i["PERCENTUAL_ICMS_SUBSTITUICAO"] = 18;
    i["MVA_SUBSTITUICAO_TRIBUTARIA"] = 40;
}

// The rates have no effect without the two incidence flags. Together they make 9.25 %, which is
// where the 92.50 of the Suframa case comes from.
void comPisCofins(Dados& d, QVariantMap&)
{
    d.incidePis = d.incideCofins = true;
    d.empresa.aliquotaPis = 1.65;
    d.empresa.aliquotaCofins = 7.6;
}

// The national and the import rate are alternatives chosen by the goods' origin; the state rate
// applies beside either. The unused second parameter lets the function serve directly as a case's
// preparation.
void comCargaTributaria(Dados& d, QVariantMap&)
{
    d.classificacao.aliquotaImpostoNacional = 13.45;
    d.classificacao.aliquotaImpostoImportacao = 20.1;
    d.classificacao.aliquotaImpostoEstadual = 18;
}

// The table is a local static, built on the first call, so it is ready whenever the suite's
// instantiation asks for it, and the returned reference stays valid until the program ends.
const std::vector<CasoImpostoNota>& casosImpostoNota()
{
    static const std::vector<CasoImpostoNota> casos{
        // ---- ICMS, deferral, reliefs ----
        {"InternaDezoitoPorCento", [](Dados&, QVariantMap&) {},
         {{"BASE_ICMS", 1000}, {"VALOR_ICMS", 180}, {"ALIQUOTA_INTERESTADUAL", 0}, {"BASE_ICMS_DESTINO", 1000},
          {"VALOR_ICMS_INTER_ORIGEM", 0}, {"VALOR_ICMS_INTER_DESTINO", 0}, {"TRIBUTO", "000"}}},
        {"DiferimentoDeUmTerco",
         [](Dados& d, QVariantMap&) {
             // 33.33 % of 180 is 59.994, rounded to 59.99. The tax due is the remainder, 180 −
             // 59.99 = 120.01, so the two parts add up to the full tax again.
             d.natureza.diferimento = true;
             d.natureza.percentualDiferimento = 33.33;
         },
         {{"PERCENTUAL_DIFERIMENTO", 33.33}, {"VALOR_ICMS_DIFERIMENTO", 59.99}, {"VALOR_ICMS", 120.01}}},
        {"ReducaoDaAliquota18",
         [](Dados& d, QVariantMap&) {
             // The reduction is a percentage taken off the base: 100 of the 1000 goes, and 18 % of
             // the remaining 900 is 162.
             d.produto.t.tributo = "020";
             d.produto.t.reducaoAliquota18 = 10;
         },
         {{"TRIBUTO", "020"}, {"PERCENTUAL_REDUCAO_ICMS", 10}, {"BASE_CALCULO_REDUCAO_ICMS", 100},
          {"BASE_ICMS", 900}, {"VALOR_ICMS", 162}}},
        {"SemReducaoEm17e5",
         [](Dados& d, QVariantMap& i) {
             d.produto.t.tributo = "020";
             d.produto.t.reducaoAliquota18 = 10;
             // The product's reduction is tied to the 18 % rate. At 17.5 % it does not apply, and
             // without a reduction the situation falls back from 020 to 000, with the tax on the
             // whole 1000.
             i["ALIQUOTA_ICMS"] = 17.5;
         },
         {{"TRIBUTO", "000"}, {"PERCENTUAL_REDUCAO_ICMS", 0}, {"BASE_ICMS", 1000}, {"VALOR_ICMS", 175}}},
        {"Cst40ComMotivo",
         [](Dados& d, QVariantMap&) {
             d.produto.t.tributo = "040";
             d.produto.motivoDesoneracaoIcms = "7";
             // An exempt item has no base from which to read the tax given up, so the relief is
             // worked out with the full rate: 18 % of 1000 = 180.
             d.aliquotaCheia = 18;
         },
         {{"BASE_ICMS", 0}, {"VALOR_ICMS", 0}, {"VALOR_DESONERACAO", 180}, {"MOTIVO_DESONERACAO", "7"}}},
        {"Cst40SemMotivoNaoDeclaraDesoneracao",
         [](Dados& d, QVariantMap&) {
             // The same exemption without a reason code: the relief is not declared at all, even
             // though the full rate would allow it to be worked out.
             d.produto.t.tributo = "040";
             d.aliquotaCheia = 18;
         },
         {{"BASE_ICMS", 0}, {"VALOR_DESONERACAO", 0}, {"MOTIVO_DESONERACAO", ""}}},
        {"Cst70MantemIcmsProprio",
         [](Dados& d, QVariantMap& i) {
             d.produto.t.tributo = "070";
             // A substitution reduction is what goes with situation 070, and the product's own 10
             // % reduction then applies to the base. The relief is the difference the reduction
             // makes: 180 in full less the 162 charged leaves 18.
             i["PERCENTUAL_REDUCAO_SUBSTITUICAO"] = 30;
             d.produto.t.reducaoAliquota18 = 10;
             d.produto.motivoDesoneracaoIcms = "9";
             d.aliquotaCheia = 18;
         },
         {{"TRIBUTO", "070"}, {"BASE_ICMS", 900}, {"VALOR_ICMS", 162}, {"VALOR_DESONERACAO", 18}}},
        {"SuframaIcms",
         [](Dados& d, QVariantMap&) {
             // The ICMS of 18 % on 1000 turns into a discount of 180, the nature's Suframa
             // situation replaces the product's, and base and tax go to zero. The amount is not
             // declared as relief as well.
             d.natureza.t.incideIcmsSuframa = d.natureza.t.descontoIcmsSuframa = true;
             d.natureza.t.tributoSuframa = "040";
             d.cliente.motivoDesoneracaoIcms = "7";
         },
         {{"DESCONTO_ICMS", 180}, {"DESCONTO_ICMS_TOTAL", 180}, {"TRIBUTO", "040"}, {"BASE_ICMS", 0},
          {"VALOR_ICMS", 0}, {"VALOR_DESONERACAO", 0}}},
        {"ImpostoManualRecalculaSoOValor",
         [](Dados& d, QVariantMap& i) {
             // With manual taxes the typed base is kept instead of being reset to the total, but
             // the value is still derived from it: 18 % of 500 = 90.
             d.natureza.utilizaImpostoManual = true;
             i["BASE_ICMS"] = 500;
         },
         {{"BASE_ICMS", 500}, {"VALOR_ICMS", 90}}},
        // ---- Simples Nacional credit ----
        {"CreditoSimplesNoEstado",
         [](Dados& d, QVariantMap&) {
             // A seller under Simples passes on a credit at its own rate, 2.5 % of 1000 = 25, and
             // the ordinary ICMS base, rate and value are all cleared.
             d.empresa.simplesNacional = true;
             d.natureza.t.creditoDebitoIcms = true;
             d.cliente.enquadramentoTributario = "Lucro Presumido";
             d.empresa.aliquotaIcmsSimplesNacional = 2.5;
         },
         {{"ALIQUOTA_DEBITO_ICMS", 2.5}, {"BASE_DEBITO_ICMS", 1000}, {"VALOR_DEBITO_ICMS", 25}, {"BASE_ICMS", 0},
          {"VALOR_ICMS", 0}, {"ALIQUOTA_ICMS", 0}}},
        {"CreditoSimplesSoForaDoEstado",
         [](Dados& d, QVariantMap&) {
             d.empresa.simplesNacional = true;
             d.natureza.t.creditoDebitoIcms = true;
             d.cliente.enquadramentoTributario = "Lucro Presumido";
             // Only the rate for sales outside the state is filled in, and this sale stays inside
             // SP. No credit results, yet the ordinary ICMS is still dropped.
             d.empresa.aliquotaIcmsSimplesForaEst = 3;
         },
         {{"ALIQUOTA_DEBITO_ICMS", 0}, {"VALOR_DEBITO_ICMS", 0}, {"VALOR_ICMS", 0}}},
        {"CreditoSimplesNaoParaLucroReal",
         [](Dados& d, QVariantMap&) {
             d.empresa.simplesNacional = true;
             d.natureza.t.creditoDebitoIcms = true;
             // With a customer that is itself under Simples Nacional no credit is passed on, and
             // the ordinary ICMS of 180 stays.
             d.cliente.enquadramentoTributario = "Simples Nacional";
             d.empresa.aliquotaIcmsSimplesNacional = 2.5;
         },
         {{"VALOR_DEBITO_ICMS", 0}, {"VALOR_ICMS", 180}}},
        // ---- IPI ----
        {"IpiComImpostoImportacaoERateios",
         [](Dados& d, QVariantMap& i) {
             d.natureza.t.incideIpi = true;
             d.produto.t.ipi = 10;
             d.produto.t.tributoIpi = "50";
             // The import duty enters both bases. IPI: 1000 + 100 duty + 20 insurance − 10
             // discount = 1110. The freight stays out of it because freteNoTotal is not set, but
             // it does join the ICMS base, giving 1140 and a tax of 205.20.
             i["VALOR_IMPOSTO_IMPORTACAO"] = 100;
             i["VALOR_SEGURO_RATEADO"] = 20;
             i["VALOR_DESCONTO_RATEADO"] = 10;
             i["VALOR_FRETE_RATEADO"] = 30;
             // The IPI's insurance by weight: a quarter of the header's.
             d.pesoBrutoItem = 10;
             d.ipiPorPeso = {{40, 80, 0, 120}, 10};
         },
         {{"ALIQUOTA_IPI", 10}, {"BASE_IPI", 1110}, {"VALOR_IPI", 111}, {"BASE_ICMS", 1140}, {"VALOR_ICMS", 205.2}}},
        {"IpiComFreteSomado",
         [](Dados& d, QVariantMap& i) {
             d.natureza.t.incideIpi = true;
             // This flag is what lets freight into the IPI base. The share comes from the weights,
             // not from the item's apportioned freight, which is not set here: 120 × 10 / 40 = 30,
             // so the base is 1030.
             d.empresa.freteNoTotal = true;
             d.produto.t.ipi = 10;
             d.produto.t.tributoIpi = "50";
             d.pesoBrutoItem = 10;
             d.ipiPorPeso = {{40, 0, 0, 120}, 10};
         },
         {{"BASE_IPI", 1030}, {"VALOR_IPI", 103}}},
        {"IpiSituacaoNaoTributada",
         [](Dados& d, QVariantMap&) {
             d.natureza.t.incideIpi = true;
             d.produto.t.ipi = 10;
             // The situation decides before the rate does: under 53 neither base nor value is
             // filled in, although the product has a rate of 10 %.
             d.produto.t.tributoIpi = "53";
         },
         {{"BASE_IPI", 0}, {"VALOR_IPI", 0}}},
        {"SuframaIpi",
         [](Dados& d, QVariantMap&) {
             // As with ICMS, the tax becomes a discount, 10 % of 1000 = 100. Here the rate is
             // cleared as well, and the nature's 55 replaces the product's 50.
             d.natureza.t.incideIpi = d.natureza.t.incideIpiSuframa = d.natureza.t.descontoIpiSuframa = true;
             d.natureza.t.tributoIpiSuframa = "55";
             d.produto.t.ipi = 10;
             d.produto.t.tributoIpi = "50";
             d.cliente.motivoDesoneracaoIcms = "7";
         },
         {{"DESCONTO_IPI", 100}, {"DESCONTO_IPI_TOTAL", 100}, {"VALOR_IPI", 0}, {"ALIQUOTA_IPI", 0},
          {"TRIBUTO_IPI", "55"}}},
        // ---- Interstate sale to a final consumer, DIFAL and FCP ----
        {"DifalComSeguroEDesconto",
         [](Dados& d, QVariantMap& i) { vendaInterestadualConsumidor(d, i, "NÃO CONTRIBUINTE", 2019); },
         // ICMS base 1030 − 10 % = 927 at 7 % = 64.89; DIFAL base 12 × 1030 / 18.
         {{"BASE_ICMS", 927}, {"ALIQUOTA_INTERESTADUAL", 7}, {"ALIQUOTA_ICMS", 7}, {"VALOR_ICMS", 64.89},
          {"ALIQUOTA_ICMS_DESTINO", 18}, {"PERCENTUAL_PARTILHA", 100}, {"BASE_ICMS_DESTINO", 686.67},
          {"ALIQUOTA_FCP_DESTINO", 2}, {"VALOR_FCP_DESTINO", 13.73}, {"VALOR_ICMS_INTER_DESTINO", 58.71},
          {"VALOR_ICMS_INTER_ORIGEM", 0}}},
        {"DifalPartilha2017",
         [](Dados& d, QVariantMap& i) { vendaInterestadualConsumidor(d, i, "NÃO CONTRIBUINTE", 2017); },
         {{"PERCENTUAL_PARTILHA", 60}, {"VALOR_ICMS_INTER_DESTINO", 35.23}, {"VALOR_ICMS_INTER_ORIGEM", 23.48}}},
        {"ContribuinteNaoPartilha",
         [](Dados& d, QVariantMap& i) { vendaInterestadualConsumidor(d, i, "CONTRIBUINTE", 2019); },
         {{"ALIQUOTA_INTERESTADUAL", 7}, {"PERCENTUAL_PARTILHA", 0}, {"ALIQUOTA_FCP_DESTINO", 0},
          {"VALOR_FCP_DESTINO", 0}, {"VALOR_ICMS_INTER_ORIGEM", 0}, {"VALOR_ICMS_INTER_DESTINO", 0}}},
        {"DevolucaoMantemAliquotaDigitada",
         [](Dados& d, QVariantMap& i) {
             vendaInterestadualConsumidor(d, i, "NÃO CONTRIBUINTE", 2019);
             // On a return the interstate rate of 7 is still reported, but the typed 18 % is the
             // one charged: 927 × 18 % = 166.86.
             d.cabecalho.finalidade = QString::fromUtf8("Devolução");
         },
         {{"ALIQUOTA_INTERESTADUAL", 7}, {"ALIQUOTA_ICMS", 18}, {"VALOR_ICMS", 166.86}}},
        {"ImportadoParaOutroEstado",
         [](Dados& d, QVariantMap&) {
             d.cabecalho.estadoCliente = "MG";
             d.cliente.estado = "MG";
             d.produto.t.tributo = "100";
             // The imported-goods rate replaces the 18 % on the item, giving 40. TRIBUTO keeps the
             // product's origin digit 1 although the state's row says 000.
             d.estado.aliqIcmsInterProdImportado = 4;
             d.estado.cstIcmsInterProdImportado = "000";
         },
         {{"TRIBUTO", "100"}, {"ALIQUOTA_ICMS", 4}, {"VALOR_ICMS", 40}}},
        // The save keeps the situation the product's choice gave: the goods'
        // origin under a nature's own situation, and the imported-goods rate
        // for origins 1, 2, 3 and 8 sold to another state of the country.
        {"ImportadoSobNaturezaComSituacaoPropria",
         [](Dados& d, QVariantMap&) {
             d.cabecalho.estadoCliente = d.cliente.estado = "MG";
             // Neither the nature's 010 nor the state's 000 removes the origin digit 1, and the 4
             // % rate is still reached.
             d.natureza.t.tributo = "010";
             d.produto.t.tributo = "100";
             d.estado.aliqIcmsInterProdImportado = 4;
             d.estado.cstIcmsInterProdImportado = "000";
         },
         {{"TRIBUTO", "100"}, {"ALIQUOTA_ICMS", 4}, {"VALOR_ICMS", 40}}},
        {"Origem8ComConteudoImportado",
         [](Dados& d, QVariantMap&) {
             d.cabecalho.estadoCliente = d.cliente.estado = "MG";
             d.produto.t.tributo = "800";
             d.estado.aliqIcmsInterProdImportado = 4;
             d.estado.cstIcmsInterProdImportado = "000";
         },
         {{"TRIBUTO", "800"}, {"ALIQUOTA_ICMS", 4}, {"VALOR_ICMS", 40}}},
        {"Origem6ForaDaAliquotaDeImportados",
         [](Dados& d, QVariantMap&) {
             d.cabecalho.estadoCliente = d.cliente.estado = "MG";
             d.produto.t.tributo = "600";
             d.estado.aliqIcmsInterProdImportado = 4;
             // Origin 6 does not take the imported-goods rate, so the item stays at 18 %. The
             // state's row says 090, so using that row would show in TRIBUTO as well as in the
             // rate.
             d.estado.cstIcmsInterProdImportado = "090";
         },
         {{"TRIBUTO", "600"}, {"ALIQUOTA_ICMS", 18}, {"VALOR_ICMS", 180}}},
        {"ExportacaoDeImportadoSemAliquotaDeImportados",
         [](Dados& d, QVariantMap&) {
             // EX stands for a customer abroad. That is not another state of the country, so
             // origin 1 keeps the 18 % here.
             d.cabecalho.estadoCliente = d.cliente.estado = "EX";
             d.produto.t.tributo = "100";
             d.estado.aliqIcmsInterProdImportado = 4;
             d.estado.cstIcmsInterProdImportado = "090";
         },
         {{"TRIBUTO", "100"}, {"ALIQUOTA_ICMS", 18}}},
        // 10/70 follow the ST reduction, not the product's base reduction.
        {"Cst10ComReducaoDaSubstituicao",
         [](Dados& d, QVariantMap& i) {
             d.produto.t.tributo = "010";
             // The substitution reduction turns 010 into 070, but the goods' own ICMS base stays
             // whole at 1000.
             i["PERCENTUAL_REDUCAO_SUBSTITUICAO"] = 50;
         },
         {{"TRIBUTO", "070"}, {"BASE_ICMS", 1000}, {"VALOR_ICMS", 180}}},
        {"Cst10ComReducaoSoDoProduto",
         [](Dados& d, QVariantMap&) {
             d.produto.t.tributo = "010";
             // A product reduction alone neither changes 010 to 070 nor lowers the base, even at
             // the 18 % rate it belongs to.
             d.produto.t.reducaoAliquota18 = 10;
         },
         {{"TRIBUTO", "010"}, {"BASE_ICMS", 1000}, {"VALOR_ICMS", 180}}},
        // ---- Tax substitution ----
        {"StPorMva", comSubstituicao,
         {{"VALOR_ICMS", 120}, {"BASE_SUBSTITUICAO_TRIBUTARIA", 1400}, {"VALOR_SUBSTITUICAO_TRIBUTARIA", 132}}},
        {"StMvaReduzida",
         [](Dados& d, QVariantMap& i) {
             comSubstituicao(d, i);
             // The reduction cuts the margin, not the finished base: 40 % becomes 20 %, so the
             // base is 1200 and the tax 216 − 120 = 96.
             i["PERCENTUAL_REDUCAO_SUBSTITUICAO"] = 50;
         },
         {{"BASE_SUBSTITUICAO_TRIBUTARIA", 1200}, {"VALOR_SUBSTITUICAO_TRIBUTARIA", 96}}},
        {"StCargaMedia",
         [](Dados& d, QVariantMap& i) {
             comSubstituicao(d, i);
             // An average burden replaces the margin calculation. The tax is 5 % of 1000 = 50, and
             // the base is worked backwards from it and the own ICMS at the state's rate: (50 +
             // 120) / 0.18 = 944.44.
             i["PERCENT_CARGA_TRIB_MEDIA_ST"] = 5;
         },
         {{"VALOR_SUBSTITUICAO_TRIBUTARIA", 50}, {"BASE_SUBSTITUICAO_TRIBUTARIA", 944.44}}},
        {"StCargaMediaSemAliquotaDoEstado",
         [](Dados& d, QVariantMap& i) {
             comSubstituicao(d, i);
             i["PERCENT_CARGA_TRIB_MEDIA_ST"] = 5;
             // Without a state rate there is nothing to divide by, so base and tax are both 0
             // instead of the tax standing without a base.
             d.estado.icmsOrigemEstado = 0;
         },
         {{"VALOR_SUBSTITUICAO_TRIBUTARIA", 0}, {"BASE_SUBSTITUICAO_TRIBUTARIA", 0}}},
        {"StRegimeEspecialSoObservacao",
         [](Dados& d, QVariantMap& i) {
             comSubstituicao(d, i);
             // The calculation is the usual one, 1400 and 132, but for this kind of customer the
             // result goes to the observation columns and the charged columns stay at 0.
             d.cliente.tipoSubstituicaoTributaria = "Regime Especial";
         },
         {{"BASE_SUBSTITUICAO_OBSERVACAO", 1400}, {"VALOR_SUBSTITUICAO_OBSERVACAO", 132},
          {"BASE_SUBSTITUICAO_TRIBUTARIA", 0}, {"VALOR_SUBSTITUICAO_TRIBUTARIA", 0}}},
        {"StSemBaseIcmsIncluiMercadoria",
         [](Dados& d, QVariantMap& i) {
             comSubstituicao(d, i);
             // A zero own rate leaves no ICMS base to start from, so the goods' value is used
             // instead. With no own tax to deduct, the full 18 % of 1400 = 252 is due.
             i["ALIQUOTA_ICMS"] = 0;
         },
         {{"BASE_SUBSTITUICAO_TRIBUTARIA", 1400}, {"VALOR_SUBSTITUICAO_TRIBUTARIA", 252}}},
        {"StRegimeEspecialSemBaseIncluiMercadoria",
         [](Dados& d, QVariantMap& i) {
             comSubstituicao(d, i);
             d.cliente.tipoSubstituicaoTributaria = "Regime Especial";
             // The same fallback to the goods' value has to work when the result goes to the
             // observation columns.
             i["ALIQUOTA_ICMS"] = 0;
         },
         {{"BASE_SUBSTITUICAO_OBSERVACAO", 1400}, {"VALOR_SUBSTITUICAO_OBSERVACAO", 252}}},
        {"StNegativaFicaZero",
         [](Dados& d, QVariantMap& i) {
             comSubstituicao(d, i);
             i["MVA_SUBSTITUICAO_TRIBUTARIA"] = 0;
             // 10 % of 1000 less the own 120 would be −20. The tax stops at 0 while the base of
             // 1000 is still reported.
             i["PERCENTUAL_ICMS_SUBSTITUICAO"] = 10;
         },
         {{"BASE_SUBSTITUICAO_TRIBUTARIA", 1000}, {"VALOR_SUBSTITUICAO_TRIBUTARIA", 0}}},
        {"DifaStSemNaturezaDePartilha",
         [](Dados& d, QVariantMap& i) {
             comSubstituicao(d, i);
             // This difference ignores the margin: 18 % less 12 % on the plain 1000 gives 60. It
             // is charged even to a Regime Especial customer and does not need the nature's
             // sharing flag.
             d.natureza.t.calculaDifaSt = true;
             d.cabecalho.consumidorFinal = true;
             d.cabecalho.estadoCliente = "MG";
             d.cliente.estado = "MG";
             d.cliente.tipoSubstituicaoTributaria = "Regime Especial";
         },
         {{"BASE_SUBSTITUICAO_TRIBUTARIA", 1000}, {"VALOR_SUBSTITUICAO_TRIBUTARIA", 60}}},
        {"DifaStDentroDoEstadoNada",
         [](Dados& d, QVariantMap& i) {
             comSubstituicao(d, i);
             // The flag and the final consumer are the same as above, but the customer stays in
             // SP. The result is 0, not the usual 132 either.
             d.natureza.t.calculaDifaSt = true;
             d.cabecalho.consumidorFinal = true;
         },
         {{"VALOR_SUBSTITUICAO_TRIBUTARIA", 0}}},
        // ---- PIS/COFINS ----
        {"PisCofinsSemIcms",
         [](Dados& d, QVariantMap& i) {
             comPisCofins(d, i);
             // The ICMS of 180 leaves the base, so 820 × 1.65 % = 13.53 and 820 × 7.6 % = 62.32.
             // ICMS must therefore be worked out before these two taxes.
             d.natureza.descontaIcmsDoPisCofins = true;
         },
         {{"BASE_PIS", 820}, {"ALIQUOTA_PIS", 1.65}, {"VALOR_PIS", 13.53}, {"BASE_COFINS", 820},
          {"VALOR_COFINS", 62.32}}},
        {"PisCofinsSemIpi",
         [](Dados& d, QVariantMap& i) {
             comPisCofins(d, i);
             d.natureza.t.incideIpi = true;
             d.produto.t.ipi = 10;
             d.produto.t.tributoIpi = "50";
             // The IPI of 100 is taken off in the same way and must be known first: 1000 − 100 =
             // 900 for both taxes.
             d.natureza.descontaIpiDoPisCofins = true;
         },
         {{"VALOR_IPI", 100}, {"BASE_PIS", 900}, {"VALOR_PIS", 14.85}, {"BASE_COFINS", 900}, {"VALOR_COFINS", 68.4}}},
        {"PisCofinsAgricola",
         [](Dados& d, QVariantMap& i) {
             comPisCofins(d, i);
             d.cabecalho.consumoFinsAgricola = true;
             d.classificacao.reducaoBasePisCofins = 30;
             // For farm use the classification's rates replace the company's 1.65 and 7.6: 700 ×
             // 0.5 % = 3.50 and 700 × 2.3 % = 16.10.
             d.classificacao.aliquotaDiferenciadaPis = 0.5;
             d.classificacao.aliquotaDiferenciadaCofins = 2.3;
         },
         // A reduction of 30 % takes 300.00 off the 1,000.00.
         {{"BASE_PIS", 700}, {"VALOR_PIS", 3.5}, {"BASE_COFINS", 700}, {"VALOR_COFINS", 16.1}}},
        {"PisCofinsAgricolaReducaoDeSessentaPorCento",
         [](Dados& d, QVariantMap& i) {
             comPisCofins(d, i);
             d.cabecalho.consumoFinsAgricola = true;
             // The percentage is the part removed, so 60 leaves 400, not 600.
             d.classificacao.reducaoBasePisCofins = 60;
             d.classificacao.aliquotaDiferenciadaPis = 1.65;
             d.classificacao.aliquotaDiferenciadaCofins = 7.6;
         },
         {{"BASE_PIS", 400}, {"VALOR_PIS", 6.6}, {"BASE_COFINS", 400}, {"VALOR_COFINS", 30.4}}},
        {"PisCofinsAgricolaReducaoInteira",
         [](Dados& d, QVariantMap& i) {
             comPisCofins(d, i);
             d.cabecalho.consumoFinsAgricola = true;
             // The upper end of the range: a reduction of 100 % leaves a base of 0 for both taxes.
             d.classificacao.reducaoBasePisCofins = 100;
             d.classificacao.aliquotaDiferenciadaPis = 1.65;
         },
         {{"BASE_PIS", 0}, {"VALOR_PIS", 0}, {"BASE_COFINS", 0}}},
        {"PisCofinsSuframa",
         [](Dados& d, QVariantMap& i) {
             comPisCofins(d, i);
             // Both taxes merge into one discount, 1000 × (1.65 % + 7.6 %) = 92.50, and their own
             // columns go to zero.
             d.natureza.t.incidePisCofinsSuframa = d.natureza.t.descontoPisCofinsSuframa = true;
         },
         {{"DESCONTO_PIS_COFINS", 92.5}, {"DESCONTO_PIS_COFINS_TOTAL", 92.5}, {"VALOR_PIS", 0},
          {"VALOR_COFINS", 0}, {"BASE_PIS", 0}}},
        {"PisSituacaoDaNaturezaSobreA01",
         [](Dados& d, QVariantMap&) {
             d.produto.t.tributoPis = "01";
             // The nature's situation takes precedence over the product's, so the 01 gives way to
             // 07.
             d.natureza.t.tributoPis = "07";
             d.natureza.t.tributoCofins = "06";
         },
         {{"TRIBUTO_PIS", "07"}, {"TRIBUTO_COFINS", "06"}, {"VALOR_PIS", 0}}},
        // ---- Tax burden ----
        {"CargaTributariaNacional", comCargaTributaria,
         {{"ALIQUOTA_IMPOSTO_NACIONAL", 13.45}, {"ALIQUOTA_IMPOSTO_IMPORTACAO", 0}, {"VALOR_IMPOSTO_NACIONAL", 134.5},
          {"VALOR_IMPOSTO_ESTADUAL", 180}}},
        {"CargaTributariaImportadoForaDeImportacao",
         [](Dados& d, QVariantMap& i) {
             comCargaTributaria(d, i);
             // Origin 8 selects the import rate although the invoice is an ordinary sale. The 20.1
             // % of 1000 = 201 still goes to VALOR_IMPOSTO_NACIONAL, which holds the amount for
             // either rate.
             d.produto.t.tributo = "800";
         },
         {{"ALIQUOTA_IMPOSTO_NACIONAL", 0}, {"ALIQUOTA_IMPOSTO_IMPORTACAO", 20.1}, {"VALOR_IMPOSTO_NACIONAL", 201}}},
    };
    return casos;
}

class ImpostosItemNota : public ::testing::TestWithParam<CasoImpostoNota> {};

// Each case gets a fresh sale and item, so no change carries over to the next. The preparation
// must run before the calculation, which overwrites the item in place.
TEST_P(ImpostosItemNota, Caso)
{
    Dados d = dadosVendaInterna();
    QVariantMap item = itemDeMil();
    GetParam().preparar(d, item);
    CalcularImpostosItemNota(item, d);
    for (const Esperado& e : GetParam().esperado) {
        // An absent column gives an invalid QVariant, which reads as 0, so an expected 0 holds
        // whether the calculation writes a zero or leaves the column out.
        const QVariant v = item.value(QLatin1String(e.coluna));
        // The tolerance of 1e-9 covers only floating-point noise. An amount not rounded to cents,
        // such as 59.994 for 59.99, fails.
        if (e.valor.typeId() == QMetaType::QString)
            EXPECT_EQ(v.toString(), e.valor.toString()) << e.coluna;
        else
            EXPECT_NEAR(v.toDouble(), e.valor.toDouble(), 1e-9) << e.coluna;
    }
}

// The case's name replaces the default index, so a single case can be run with a filter such as
// Casos/ImpostosItemNota.Caso/StPorMva.
INSTANTIATE_TEST_SUITE_P(Casos, ImpostosItemNota, ::testing::ValuesIn(casosImpostoNota()),
                         [](const ::testing::TestParamInfo<CasoImpostoNota>& i) { return std::string(i.param.nome); });

// The access key carries the year in its third and fourth digits, here 17, and that wins over the
// year passed in; a blank key falls back to the latter. The year matters because it sets the DIFAL
// share: 60 % in 2017 and 100 % in 2019.
TEST(ImpostosItemNotaAno, ChaveReferenciadaDecideOAno)
{
    EXPECT_EQ(AnoOperacaoNota("35170812345678000199550010000001231000001234", 2024), 2017);
    EXPECT_EQ(AnoOperacaoNota("   ", 2024), 2024);
}

TEST(ImpostosItemNotaComplementar, MantemImpostosDigitados)
{
    Dados d = dadosVendaInterna();
    QVariantMap item = itemDeMil();
    comSubstituicao(d, item);
    d.cabecalho.finalidade = "Complementar";
    // On a complementary invoice the typed bases survive, though the total is 1000 and the
    // substitution data would otherwise give 1400. Only the ICMS value is derived again from its
    // base.
    item["BASE_ICMS"] = 300;
    item["BASE_SUBSTITUICAO_TRIBUTARIA"] = 77;
    item["PERCENTUAL_ICMS_SUBSTITUICAO"] = 18;
    CalcularImpostosItemNota(item, d);
    EXPECT_EQ(item.value("BASE_ICMS").toDouble(), 300);
    EXPECT_EQ(item.value("VALOR_ICMS").toDouble(), 36); // 300 at the typed 12 %
    EXPECT_EQ(item.value("BASE_SUBSTITUICAO_TRIBUTARIA").toDouble(), 77);
}

// The save reads the rows and stores the taxes; the header totals follow.
class ImpostosItemNotaGravado : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        const QVariantMap e{{"E", EmpresaAtual}};
        executar("INSERT INTO PARSIS (EMPRESA, ESTADO, ALIQUOTA_PIS, ALIQUOTA_COFINS) VALUES (:E, 'SP', 1.65, 7.6)", e);
        // The row may already exist for SP, so it is updated or inserted; a plain INSERT could
        // then fail on a duplicate key.
        executar("UPDATE OR INSERT INTO ALIQUOTA_ESTADO (EMPRESA, ESTADO, ICMS_ORIGEM_ESTADO, ICMS_ORIGEM_ESTADO_CONS_FINAL) "
                 "VALUES (:E, 'SP', 18, 18)", e);
        // The situation's own row decides whether the tax is due. With INCIDE at '2', code 01
        // brings PIS and COFINS into the calculation.
        executar("INSERT INTO TRIBUTO_PIS (EMPRESA, CADASTRO, INCIDE) VALUES (:E, '01', '2')", e);
        executar("INSERT INTO TRIBUTO_COFINS (EMPRESA, CADASTRO, INCIDE) VALUES (:E, '01', '2')", e);
        // Deferral and the removal of ICMS from PIS/COFINS are both on, so the saved figures also
        // show the order in which the two are applied.
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, INCIDE_ICMS, TRIBUTO, "
                 "DESCONTA_ICMS_DO_PIS_COFINS, DIFERIMENTO, PERCENTUAL_DIFERIMENTO, TRIBUTO_PIS, TRIBUTO_COFINS) "
                 "VALUES (:E, '5102', 'VENDA', '2', '000', '2', '2', 33.33, '01', '01')", e);
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ESTADO, INATIVO) VALUES (:E, 1, 'CLIENTE', 'SP', '1')",
                 e);
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, TIPO_PRODUTO, INATIVO, "
                 "TRIBUTO, TRIBUTO_PIS, TRIBUTO_COFINS) VALUES (:E, 10, 'PRODUTO', 'REF', '2', '1', '000', '01', '01')",
                 e);
        // The header repeats the customer's state and starts with totals at 0, so what it holds
        // later comes from the item save.
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, CLIENTE, ESTADO_CLIENTE, NATUREZA_OPERACAO, "
                 "FINALIDADE_EMISSAO_NFE, NOTA_ENTRADA, EMISSAO, TOTAL, TOTAL_PRODUTO) "
                 "VALUES (:E, 1, 1, 'Pendente', 1, 'SP', '5102', 'Normal', '1', CURRENT_DATE, 0, 0)",
                 e);
    }
};

TEST_P(ImpostosItemNotaGravado, ItemSavedWithItsTaxesAndTheHeaderAgrees)
{
    // No TOTAL is given: the save has to work out 4 × 250 = 1000 before the taxes can be
    // calculated.
    QVariantMap item{{"PRODUTO", 10}, {"DESCRICAO", "PRODUTO"}, {"QUANTIDADE", 4}, {"VALOR", 250},
                     {"ALIQUOTA_ICMS", 18}, {"LOTE", QString()}};
    itens_nota::ParametrosItemNota p;
    {
        // The block ends the transaction before the columns are read back. A refused save leaves
        // the test at the ASSERT, ahead of the commit.
        db::Transaction tr(banco, db::readCommittedNoWait());
        ASSERT_TRUE(itens_nota::GravarItemNota(tr, EmpresaAtual, 1, 1, item, p, [](const QString&) { return true; })
                        .gravado);
        tr.commit();
    }
    const auto coluna = [&](const char* tabela, const char* c) {
        return ler(QStringLiteral("SELECT %1 FROM %2 WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = 1")
                       .arg(QLatin1String(c), QLatin1String(tabela)),
                   {{"E", EmpresaAtual}})
            .toDouble();
    };
    // 1000 at 18 % = 180, a third deferred; PIS/COFINS on 1000 − 120.01.
    EXPECT_EQ(coluna("IT_NOTA", "BASE_ICMS"), 1000);
    EXPECT_EQ(coluna("IT_NOTA", "VALOR_ICMS_DIFERIMENTO"), 59.99);
    EXPECT_EQ(coluna("IT_NOTA", "VALOR_ICMS"), 120.01);
    // The ICMS removed is the 120.01 left after deferral, not the full 180, so the deferral must
    // come first. Then 879.99 × 1.65 % rounds to 14.52 and × 7.6 % to 66.88.
    EXPECT_EQ(coluna("IT_NOTA", "BASE_PIS"), 879.99);
    EXPECT_EQ(coluna("IT_NOTA", "VALOR_PIS"), 14.52);
    EXPECT_EQ(coluna("IT_NOTA", "VALOR_COFINS"), 66.88);
    // With a single item, the header's totals must equal that item's amounts.
    EXPECT_EQ(coluna("NOTA", "VALOR_ICMS"), 120.01);
    EXPECT_EQ(coluna("NOTA", "VALOR_PIS"), 14.52);
    db::Transaction tr(banco);
    EXPECT_TRUE(itens_nota::ConferirTotaisNota(tr, EmpresaAtual, 1, 1).isEmpty());
}

// The header's insurance and expenses enter an item's IPI base by the
// weight the save stores, against the header weighed with it.
TEST_P(ImpostosItemNotaGravado, IpiSharesTheHeadersAmountsByTheWeightTheItemNowHas)
{
    const QVariantMap e{{"E", EmpresaAtual}};
    executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, INCIDE_IPI, TRIBUTO, TRIBUTO_IPI) "
             "VALUES (:E, '5101', 'VENDA', '2', '000', '50')", e);
    // The fixture's product has no IPI rate, and without one the shared amounts would produce a
    // base but no tax.
    executar("UPDATE PRODUTO SET IPI = 10 WHERE EMPRESA = :E AND CADASTRO = 10", e);
    // A second invoice, so the fixture's stays out of the sums. Its gross weight starts at 0 and
    // grows with the items saved; 100 of insurance and 60 of expenses make the 160 to be shared.
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, CLIENTE, ESTADO_CLIENTE, NATUREZA_OPERACAO, "
             "FINALIDADE_EMISSAO_NFE, NOTA_ENTRADA, EMISSAO, TOTAL, TOTAL_PRODUTO, PESO_BRUTO, VALOR_SEGURO, "
             "VALOR_DESPESA) VALUES (:E, 1, 2, 'Pendente', 1, 'SP', '5101', 'Normal', '1', CURRENT_DATE, 0, 0, 0, "
             "100, 60)", e);
    itens_nota::ParametrosItemNota p;
    // Without a sequence number a new item is saved; with one, the stored item is read and saved
    // again. The calls build on each other through the header's weight, so their order matters.
    const auto gravar = [&](std::optional<int> seq, double quantidade) {
        db::Transaction tr(banco, db::readCommittedNoWait());
        QVariantMap item{{"PRODUTO", 10}, {"DESCRICAO", "PRODUTO"}, {"NATUREZA_OPERACAO", "5101"}, {"VALOR", 20},
                         {"LOTE", QString()}};
        if (seq)
            item = *itens_nota::LerItemNota(tr, EmpresaAtual, 1, 2, *seq);
        // Quantity and weight are set after the stored item is read, or the old values would
        // replace them. Each unit weighs 2 kg.
        item.insert("QUANTIDADE", quantidade);
        item.insert("PESO_BRUTO", quantidade * 2);
        const auto r = itens_nota::GravarItemNota(tr, EmpresaAtual, 1, 2, item, p, [](const QString&) { return true; });
        // EXPECT is used because a fatal assertion cannot stand in a function that returns a
        // value.
        EXPECT_TRUE(r.gravado);
        // Each save is committed so that the next one shares by the header weight this one left.
        tr.commit();
        return std::pair{item.value("BASE_IPI").toDouble(), item.value("VALOR_IPI").toDouble()};
    };
    using Ipi = std::pair<double, double>;
    EXPECT_EQ(gravar(std::nullopt, 15), (Ipi{460, 46}));   // 300.00 alone: the whole 160.00
    EXPECT_EQ(gravar(std::nullopt, 5), (Ipi{140, 14}));    // 10 of 40 kg
    // The item's earlier 30 kg must be replaced, not added: 300 + 160 × 30 / 40 = 420, whereas
    // counting them twice would divide by 70.
    EXPECT_EQ(gravar(1, 15), (Ipi{420, 42}));              // saved again: 30 of 40 kg
    // 500 + 160 × 50 / 60 = 633.33. The header's weight goes from 40 to 60 as this item's 30 kg
    // become 50, and the share already uses the new weight on both sides.
    EXPECT_EQ(gravar(1, 25), (Ipi{633.33, 63.33}));        // 50 of the 60 kg the header now weighs
}

// TEST_P bodies run only once their suite is instantiated, so a new database fixture needs its own
// line like this.
KELMARIS_ON_BOTH_ENGINES(ImpostosItemNotaGravado);

} // namespace
