#pragma once
// The composition totals of a product: what its sub-assemblies, labour and
// materials cost, and how far that lies from its own cost price. An
// on-screen comparison only: nothing here writes the product's prices.
#include <QList>
#include <QString>

#include <optional>

namespace db {
class Transaction;
}

// Which of the composition's columns the material grid shows as "Valor" and "Total".
enum class ColunasValorComposicao {
    ValorMaterial,  // VALOR_MATERIAL / TOTAL_MATERIAL (stored at entry and refreshed at load)
    CustoPadrao,    // CUSTO_PADRAO / TOTAL (copies of the stored value)
    PrecoCusto,     // the material's current PRECO_CUSTO / TOTAL_PRECO_CUSTO
    CustoMedio,     // the material's COMPRA_CUSTO_MEDIO / TOTAL_CUSTO_MEDIO
};
QString CampoValorColuna(ColunasValorComposicao c);
QString CampoTotalColuna(ColunasValorComposicao c);

struct ChavesTotaisComposicao {
    bool baseTecnica = false;               // TIPO_BASE_COMPOSICAO_PRODUTO = "Base da Composição Técnica"
    bool calculaPcSubconjunto = false;      // CALCULA_PC_PRODUTO_SUBCONJUNTO
    bool utilizaPcProdutoSubconjunto = false;
    bool usaCustoMaterialMaoDeObra = false;
    bool usaCustoMedio = false;             // USA_CUSTO_MEDIO_COMP_PRODUTO
    bool usaPrecoCustoMatBase = false;      // USA_PRECO_CUSTO_MAT_BASE_COMP
};

struct MaterialTotais {
    double quantidade = 0;
    double totalMaterial = 0;   // stored TOTAL_MATERIAL
    double precoCusto = 0;      // the material's current cost price
    double custoMedio = 0;      // the material's average purchase cost
};

struct SubconjuntoTotais {
    int seq = 0;
    double quantidade = 0;           // the row's QUANTIDADE
    double somaValorMaterial = 0;    // SUM(PC.QUANTIDADE * PC.VALOR_MATERIAL) of the component
    double somaPrecoCusto = 0;       // SUM(PC.QUANTIDADE * M.PRECO_CUSTO) of the component
    double precoCustoProduto = 0;    // the component's own PRECO_CUSTO
    std::optional<double> precoCalculado; // by formulas; empty when not costed
};

struct ServicoTotais {
    double quantidade = 0;
    double precoCusto = 0;      // the row's cost
    double precoCustoItem = 0;  // the service item's current cost
};

struct EntradaTotaisComposicao {
    ChavesTotaisComposicao chaves;
    double precoCustoProduto = 0;
    bool produtoPadrao = false;
    QList<MaterialTotais> materiais;
    QList<SubconjuntoTotais> subconjuntos;
    QList<ServicoTotais> servicos;
};

struct TotaisComposicao {
    // Empty while a sub-assembly priced by formulas could not be costed.
    std::optional<double> subconjuntos;
    double maoDeObra = 0;
    double materiais = 0;
    std::optional<double> total;
    // Empty when the product has no cost price.
    std::optional<double> variacao;
    ColunasValorComposicao colunas = ColunasValorComposicao::ValorMaterial;
};

// The material grid's columns for the product and the switches; chosen
// before the materials are summed, so a product shown is always summed by
// the columns it shows.
ColunasValorComposicao ColunasComposicaoProduto(const ChavesTotaisComposicao& chaves, bool produtoPadrao);

TotaisComposicao CalcularTotaisComposicao(const EntradaTotaisComposicao& entrada);

// The switches of the current company.
ChavesTotaisComposicao ChavesTotaisComposicaoEmpresa();
// The stored rows of the product (current company); the formula prices are
// the caller's to fill.
EntradaTotaisComposicao LerEntradaTotaisComposicao(db::Transaction& tr, int empresa, int produto);

// Entering `componente` as a sub-assembly of `produto` would make the product
// part of itself (directly or through the components' own sub-assemblies).
bool SubconjuntoFormaCiclo(db::Transaction& tr, int empresa, int produto, int componente);

// The value a material enters the composition with: its last purchase cost
// when above 0, else its cost price.
double ValorEntradaMaterial(double compraUltimoCusto, double precoCusto);

// Refreshes the stored values of the product's composition from its
// materials (the entry rule), totals at two decimals; only rows that change
// are written. False when another station holds those rows (nothing written).
bool AtualizarValoresComposicao(db::Transaction& tr, int empresa, int produto);
