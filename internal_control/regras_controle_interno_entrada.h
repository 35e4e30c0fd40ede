#pragma once
// Rules of the entry internal control document that need no screen: the
// operation nature an entry may use, the material an item may carry, the
// item's amounts and its PIS/COFINS by the nature's flags, the checks of the
// close with their tolerance, the apportionment of the header's freight,
// expenses and discount over the items, the instalments against the
// purchase order's due days and the payable titles the close writes.
#include <QDate>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace regras_entrada_ci {

// ---- operation nature -------------------------------------------------------

struct AceiteNatureza {
    bool aceita = true;
    QString mensagem; // empty when accepted
};
// An empty nature passes; exit natures never do; with the supplier's state
// known, a supplier inside the company's state takes natures starting with
// "1", one outside with "2" or "3".
AceiteNatureza ValidarNaturezaEntrada(const QString& natureza, const QString& nomeFornecedor,
                                      const QString& estadoFornecedor, const QString& estadoEmpresa);

// ---- the material of an item ------------------------------------------------

struct MaterialEntrada {
    bool existe = false;
    int cadastro = 0;
    QString descricao;
    QString inativo;            // "1" active, "2" inactive
    QString tipoMateriaPrima;   // "2" material, "1" product only
    QString tipoItemProduto;    // SPED item type
    QString classificacaoFiscal;
};
struct AceiteMaterialEntrada {
    bool aceito = false;
    QString mensagem; // the warning of a refusal; empty when none is shown
};
// The acceptance rule of a material typed or chosen for an item.
AceiteMaterialEntrada AceitarMaterialEntrada(const MaterialEntrada& m, bool geraSpedFiscal);

// ---- amounts ------------------------------------------------------------------

// VALOR × QUANTIDADE_COMPRA − DESCONTO, two decimals.
double TotalItemEntrada(double quantidadeCompra, double valor, double desconto);

// The nature's PIS/COFINS switches ("2" yes).
struct FlagsPisCofins {
    bool creditoPis = false, creditoCofins = false, incidePisCofins = false;
    bool pisEditavel() const { return creditoPis || incidePisCofins; }
    bool cofinsEditavel() const { return creditoCofins || incidePisCofins; }
};
struct PisCofinsItem {
    double pis = 0, cofins = 0;
};
// On choosing a nature: each tax at the company's rate over the total when
// the nature credits it, else 0.
PisCofinsItem PisCofinsDaNatureza(double total, const FlagsPisCofins& n, double aliquotaPis, double aliquotaCofins);
// On changing the amounts: each tax at the company's rate over the total
// (the nature's flags are not looked at).
PisCofinsItem PisCofinsDoTotal(double total, double aliquotaPis, double aliquotaCofins);

// VALOR_APROV_CREDITO_ICMS of a line: its total's credited share when the
// nature has ICMS and the header a percentage; nothing otherwise (the column
// keeps its value).
std::optional<double> CreditoIcmsItem(double total, bool naturezaIncideIcms, double percentual);

// ---- the close ------------------------------------------------------------------

// The rounded difference lies within 0.10 either way.
bool DentroTolerancia(double cabecalho, double itens);

enum class CampoFechamento { BaseIcms, ValorIcms, ValorIpi, TotalProduto, Total, Frete, Vencimentos, Itens, Nota };

struct CabecalhoFechamento {
    double baseIcms = 0, valorIcms = 0, valorIpi = 0, valorSubstituicao = 0;
    double totalProduto = 0, total = 0, valorFrete = 0, valorDespesa = 0, valorDesconto = 0;
};
struct ItensFechamento {
    double icms = 0, ipi = 0, total = 0;
};
struct RecusaFechamento {
    QString mensagem;
    CampoFechamento campo;
    bool pergunta = false; // "Sim" stops (to check the values), "Não" goes on
    bool operator==(const RecusaFechamento&) const = default;
};
// The totals of the close in their order; the close stops at the first that
// is not a question, or at a question answered "Sim".
std::vector<RecusaFechamento> ConferirTotaisFechamento(const CabecalhoFechamento& c, const ItensFechamento& i);

// The instalments' sum against the document total (S and T rounded to two
// decimals); nothing when they agree.
std::optional<RecusaFechamento> ConferirVencimentosFechamento(double somaParcelas, double total, bool geraDuplicata);

// The instalments (in their order) against the order's due days DIAS_01 to
// DIAS_10, by position: the first position that differs (1-based), none when
// all agree. An instalment beyond the tenth has no day to agree with.
std::optional<int> DivergenciaDiasPedido(const std::vector<int>& diasParcelas,
                                         const std::array<std::optional<int>, 10>& diasPedido);
// The order's due-day columns, in position order.
const std::array<const char*, 10>& ColunasDiasPedido();

// The number typed again at the close ("0" put in front, empty reads 0)
// against the header's NOTA.
bool NumeroRedigitadoConfere(const QString& digitado, int nota);

struct RateioItem {
    double frete = 0, despesa = 0, desconto = 0;
};
// Each amount over the items by their share of the products total, three
// decimals, the last item taking what the rounding left so that the shares
// sum to the header's amount; all 0 when the products total is 0.
std::vector<RateioItem> RatearFechamento(double frete, double despesa, double desconto, double totalProduto,
                                         const std::vector<double>& totaisItens);

// ---- titles ---------------------------------------------------------------------

struct ParcelaEntrada {
    int seq = 0;
    QDate emissao, vencimento;
    double valor = 0;
    QString documento;
};
struct TituloEntrada {
    int seq = 0;
    QDate emissao, vencimento;
    int dias = 0;
    double valor = 0;
    QString referencia;
};
// "CE 123", or the instalment's document kind in upper case when the company
// types it ("dp" -> "DP 123").
QString ReferenciaTituloEntrada(bool informaDocumento, const QString& documento, int nota);
// One title per instalment in their order, SEQ 1, 2, 3 ... without gaps.
std::vector<TituloEntrada> TitulosFechamento(const std::vector<ParcelaEntrada>& parcelas, int nota,
                                             bool informaDocumento);

} // namespace regras_entrada_ci
