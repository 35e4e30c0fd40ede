#pragma once
// The cost computations of costing, free of screens and of the database:
// building a product cost sheet's material lines, recalculating it into a
// sales price, spreading the fixed-cost pools over the sheet by reference,
// the customer sheet's prices per seller regime, and the bulk cost updates.
// Every function answers its result with the problems found on the way, so
// that nothing is left out in silence. Each stored value is rounded once,
// through os::roundHalfAway, and later steps read the rounded value.
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace custos {

// The message of a price whose divisor reached 100 %.
QString MensagemPercentuais100();

// ---- Product cost sheet: material lines ----

struct MaterialCusto {
    QString descricao;
    QString unidade;
    std::optional<double> precoCusto;  // PRECO_CUSTO, the standard cost
    std::optional<double> compraPreco; // COMPRA_PRECO, the last purchase price
    std::optional<double> custoMedio;  // COMPRA_CUSTO_MEDIO
    double icms = 0;
    double ipi = 0;
};

struct ItemComposicao {
    int materiaPrima = 0;
    QString descricao; // the composition's own description, for a material no longer on file
    double quantidade = 0;
};

struct ItemSubconjunto {
    int subconjunto = 0;
    double quantidade = 1;
};

struct ItemServico {
    int materiaPrima = 0;
    QString descricao;
    double quantidade = 0;
    double precoCusto = 0;
};

// What a build reads of one product.
struct DadosProduto {
    std::vector<ItemComposicao> composicao;
    std::vector<ItemSubconjunto> subconjuntos;
    QHash<int, std::vector<ItemComposicao>> composicaoSubconjunto; // by sub-assembly code
    std::vector<ItemServico> servicos;                             // in SEQ order
    QHash<int, MaterialCusto> materiais;                           // materials, sub-assemblies and services
};

enum class BaseCusto { CustoPadrao, UltimaCompra };

struct LinhaMaterial {
    int materiaPrima = 0; // 0: the blank line of a product without composition
    QString descricao;
    QString unidade;
    double quantidade = 0;
    double valor = 0;
    double total = 0;
    double percentualCusto = 0;
    double aliquotaIcms = 0;
    double valorIcms = 0;
    double aliquotaIpi = 0;
    double valorIpi = 0;
    bool servico = false;
};

struct ResultadoMateriais {
    std::vector<LinhaMaterial> linhas; // by description
    double totalMateriaPrima = 0;
    double totalCreditoIcms = 0;
    double totalIpi = 0;
    QStringList problemas;
};

// The material and service lines of a product: its composition and the
// compositions of its sub-assemblies (each times the sub-assembly's quantity,
// one level) merged by material, then every outsourced service as a line of
// its own. "Última Compra" takes COMPRA_PRECO when above 0, else the standard
// cost. Under Simples Nacional the sheet takes no ICMS credit.
ResultadoMateriais ConstruirLinhasMateriais(const DadosProduto& dados, BaseCusto base, bool simplesNacional);

// ---- Product cost sheet: recalculation ----

struct LinhaVariavel {
    int custoVariavel = 0;
    QString descricao;
    double percentual = 0; // above 0: a share of the sales price
    double valor = 0;      // otherwise an amount per unit
};

struct CustoFixoRegistro {
    int cadastro = 0;
    QString descricao;
    double valor = 0;
    double custoUnitario = 0;
};

struct LinhaFixa {
    int custoFixo = 0;
    QString descricao;
    double valorMensal = 0;
    double percentual = 0;
    double valorUnitario = 0;
};

struct ValoresPlanilha {
    double totalMateriaPrima = 0;
    double totalCreditoIcms = 0;
    double percentualFrete = 0;
    double percentualLucro = 0;
    // Computed.
    double totalFrete = 0;
    double percentualCreditoIcms = 0;
    double totalComposicao = 0;
    double totalDespesaFixa = 0;
    double percentualDespesaFixa = 0;
    double totalComposicaoDespesaFixa = 0;
    double percentualDespesaVariavel = 0;
    double totalDespesaVariavel = 0;
    double valorLucro = 0;
    std::optional<double> precoVenda; // empty when the percentages reach 100 %
    double markup = 0;
};

struct ResultadoPlanilha {
    ValoresPlanilha valores;
    std::vector<LinhaVariavel> variaveis;
    std::vector<LinhaFixa> fixos;
    QStringList problemas;
};

// The fixed-cost lines are taken again from the register (in the order
// given), the percentage lines' values follow the new price; lines with
// PERCENTUAL 0 keep their typed amount.
ResultadoPlanilha CalcularPlanilha(const ValoresPlanilha& entrada, const std::vector<LinhaVariavel>& variaveis,
                                   const std::vector<CustoFixoRegistro>& registro);

// ---- Fixed-cost sheet by reference ----

inline constexpr int PapeisRateio = 6;
// The caption of each pool's role, by position in CADASTRO order.
const std::array<QString, PapeisRateio>& PapeisCustoFixo();

struct LinhaRateio {
    QString chave; // the reference or the product code, for the messages
    double quantidadeVendaMensal = 0;
    double totalVendaMensal = 0;
    double horasMaoObraDireta = 0;
    double valorMaoObraDireta = 0;
    // Computed.
    double valorVendaMensal = 0;
    double percentualVendaMensal = 0;
    double totalMaoObraDireta = 0;
    double percentualMaoObraDireta = 0;
    std::array<double, 5> percentualPool{}; // indirect labour, fixed costs, consumption, depreciation, eventual
    std::array<double, 5> valorPool{};
    double percentualTotal = 0;
    double total = 0;
    bool valida = true;
};

struct ResultadoRateio {
    std::vector<LinhaRateio> linhas;
    std::array<double, PapeisRateio> pools{}; // the value each role counted (0: no row)
    QStringList problemas;
};

// The average price of a line: total / quantity, 0 when the quantity is 0.
double ValorVendaMensal(double total, double quantidade);
// The reason a line cannot be spread (empty: none).
QString ProblemaLinhaRateio(const LinhaRateio& linha);
// Spreads the pools (VALOR in CADASTRO order; the sixth is a percentage on
// the direct labour) over the valid lines by their share of the sales value.
// Invalid lines are listed and kept unchanged.
ResultadoRateio RatearCustosFixos(const std::vector<LinhaRateio>& linhas, const std::vector<double>& pools);
// The unit cost of a pool: value / forecast, 0 when the forecast is not above 0.
double CustoUnitarioProduto(double valor, double previsaoVenda);

// ---- Customer cost sheet, per seller regime ----

inline constexpr int PrazosPlanilha = 8; // 7, 14, ... 56 days
struct TaxasRegime {
    double custo = 0;
    double imposto = 0;
    double pis = 0;     // Lucro Real only
    double cofins = 0;  // Lucro Real only
    double comissaoInterna = 0;
    double comissaoRepres = 0;
    double freteVenda = 0;
    double devedores = 0;
    double publicidade = 0;
    double custoFixo = 0;
    double margemLucro = 0;
    double precoFechado = 0;
    double prazo = 0;
};

struct PrecosRegime {
    double totalCdvAliquota = 0;
    std::optional<double> precoSemMargem;
    std::optional<double> precoComMargem;
    std::optional<double> precoEquilibrado;
    // Amounts of imposto, pis, cofins, comissaoInterna, comissaoRepres,
    // freteVenda, devedores, publicidade (on the price without margin).
    std::array<double, 8> valores{};
    double totalCdvValor = 0;
    double custoFixoValor = 0;
    std::optional<double> comMargemAVista;
    std::array<std::optional<double>, PrazosPlanilha> comMargemPrazo;
    std::optional<double> semMargemAVista;
    std::array<std::optional<double>, PrazosPlanilha> semMargemPrazo;
    std::optional<double> lucroPrecoFechado;   // SEM_MARGEM_PRECO_FECHADO
    std::optional<double> percentualPrecoFechado; // SEM_MARGEM_PRAZO
    QStringList problemas;
};

// juros: TAXA_JUROS_MENSAL; margem: PERCENTUAL_MARGEM_NEGOCIACAO. Every figure
// (here and in the customer credits) is kept at four decimals, an exact half
// going to the even neighbour, as the customer sheet stores them.
PrecosRegime CalcularPrecosRegime(const TaxasRegime& taxas, double juros, double margem);

struct CreditoCliente {
    double icms = 0, pis = 0, cofins = 0, precoLiquido = 0;
};
// The customer's credits on a closed price and what is left for the customer.
CreditoCliente CalcularCreditoCliente(double precoFechado, double icms, double pis, double cofins);

// ---- Bulk updates ----

// Standard cost of a material: a percentage gives the new cost, a new cost
// gives the percentage (0 when the previous cost is 0).
double NovoCustoPorPercentual(double anterior, double percentual);
double PercentualPorNovoCusto(double anterior, double novo);

struct CustoComposicao {
    double custo = 0;      // three decimals
    bool incompleto = false;
    QStringList problemas;
};
// A finished product's cost from its composition (at the average purchase
// cost when usaCustoMedio, falling back to the standard cost when the average
// is not above 0) and its sub-assemblies (always at standard cost, times the
// sub-assembly row's quantity).
CustoComposicao CalcularCustoComposicao(const DadosProduto& dados, bool usaCustoMedio);

struct PrecosProduto {
    double precoVenda = 0;
    std::optional<double> precoMinimo; // empty: the stored ones stay
    std::optional<double> precoMaximo;
};
PrecosProduto NovoPrecoVenda(double preco, double intervalo);
// Price over cost, three decimals; 0 when the cost is 0.
double LucroProduto(double precoVenda, double precoCusto);
// (novo - atual) / atual * 100, three decimals; 0 when the current is 0.
double PercentualVariacao(double atual, double novo);

} // namespace custos
