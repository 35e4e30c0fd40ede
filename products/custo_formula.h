#pragma once
// Costing by consumption formulas, without a screen: a formula's placeholders
// ("<ALTURA>", "<MPRECO_CUSTO>", ...) are filled with numbers written for the
// expression reader (point, no grouping), and the text is read by it.
//
// A formula that still lacks a value, or that the reader refuses, is not
// costed: its result is empty and the failure says which row, slot, formula
// and values are missing. Nothing is ever partly costed.
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace db {
class Transaction;
}

// One placeholder and the number that replaces it.
struct ValorMarcador {
    QString nome;          // "<ALTURA>"
    double valor = 0;
    int decimais = 3;      // how the number is written into the text
    bool exigido = true;   // a 0 counts as missing (then `mensagem` is told)
    QString mensagem;
};

struct FormulaPreenchida {
    QString texto;
    // The messages of the placeholders found with a 0 value (left in the text).
    QStringList faltantes;
};

// Every occurrence of each placeholder, case ignored, in the order given. A
// placeholder the formula does not hold is never looked at.
FormulaPreenchida SubstituirMarcadores(const QString& formula, const QList<ValorMarcador>& valores);

// What keeps one formula from being costed.
struct FalhaFormula {
    QString parte;        // "Chapa", "Tinta", "Outros" or the composition row's material
    QString formula;      // the formula as stored
    QStringList faltantes;
    QString erro;         // the reader's refusal, when the values were all there
};

// ---- Sub-assembly price --------------------------------------------------------------------

// The product whose sub-assemblies are priced: its sheet and plate sizes and
// the measures of its first packaging (none: all 0).
struct ProdutoFormula {
    double tamanhoChapa = 0;
    double tamanhoPlaca = 0;
    double altura = 0;
    double largura = 0;
    double comprimento = 0;
    double soleira = 0;
    // How the six measures enter a composition formula: whole millimetres,
    // or this many decimals.
    bool milimetros = false;
    int casasCubagem = 0;
};

// One material slot of a sub-assembly row (sheet, paint, third material).
struct SlotSubconjunto {
    QString nome;               // "Chapa", "Tinta", "Outros"
    int material = 0;
    QString descricao;
    QString formula;            // empty: the slot costs 0
    double precoCusto = 0;
    double custoMedio = 0;
    double pesoBruto = 0;
    double pesoLiquido = 0;
    double tamanhoChapa = 0;
    bool usaTamanhoChapa = true; // false for the paint slot: "<MTAMANHO_CHAPA>" stays
    double variacaoPlanilha = 0;
    double aliquotaIcmsPlanilha = 0;
};

struct SubconjuntoFormula {
    int seq = 0;
    int subconjunto = 0;
    QString descricao;          // the component's, for the messages
    double quantidade = 0;      // as shown on the screen
    double altura = 0;          // the row's own measures
    double largura = 0;
    double comprimento = 0;
    QList<SlotSubconjunto> partes;
};

struct PrecoFormula {
    std::optional<double> preco;   // rounded to three decimals; empty when not costed
    QList<FalhaFormula> falhas;
    QStringList avisos;            // told, the costing goes on (ICMS rate of the net variant)
};

// The row's price: the sum of its material slots' formulas (0 when its quantity is 0
// or below; no formula read then).
PrecoFormula PrecoSubconjuntoPorFormulas(const ProdutoFormula& produto, const SubconjuntoFormula& linha);
// The same with the slot materials' costs net of their cost-sheet variation,
// ICMS and the non-cumulative PIS and COFINS.
PrecoFormula PrecoSubconjuntoLiquidoPorFormulas(const ProdutoFormula& produto, const SubconjuntoFormula& linha);
// The net cost: base = custo / (1 + variacao/100); base - (icms/100 + 0.076 + 0.0165) * base.
double CustoLiquidoPlanilha(double custo, double variacaoPercentual, double aliquotaIcms);

// Reads of the current rows (company given).
ProdutoFormula LerProdutoFormula(db::Transaction& tr, int empresa, int produto);
// The stored row with its material slots; quantidade is the stored one (the screen
// replaces it by what it shows). Empty when the row is not stored.
std::optional<SubconjuntoFormula> LerSubconjuntoFormula(db::Transaction& tr, int empresa, int produto, int seq);

// The row's price as the screen computes it (quantidade: the one shown).
PrecoFormula CalcularPrecoSubconjunto(db::Transaction& tr, int empresa, int produto, int seq, double quantidade);
PrecoFormula CalcularPrecoSubconjuntoLucroReal(db::Transaction& tr, int empresa, int produto, int seq,
                                               double quantidade);

// ---- Composition quantity --------------------------------------------------------------------

struct QuantidadeFormula {
    std::optional<double> quantidade;  // empty when not computed
    std::optional<FalhaFormula> falha;
};

struct LinhaComposicaoFormula {
    int seq = 0;
    QString formula;
    double quantidadeInformada = 0;   // "<QUANTIDADE>": what the user typed
    int material = 0;
    QString descricaoMaterial;
    double materialAltura = 0;        // the material's first packaging
    double materialLargura = 0;
    double materialComprimento = 0;
    double materialPesoBruto = 0;
    double materialPesoLiquido = 0;
};

QuantidadeFormula QuantidadePorFormula(const ProdutoFormula& produto, const LinhaComposicaoFormula& linha);

// Every composition row of the product with a formula is recomputed and its
// quantity and total stored (in tr, not committed); a row that cannot be
// computed keeps what it has. Returns the failures.
QList<FalhaFormula> CalcularQuantidadeFormulaComposicao(db::Transaction& tr, int empresa, int produto);

// One message for failures: each row, slot, formula and missing value.
QString MensagemFalhasFormula(const QList<QPair<QString, FalhaFormula>>& falhas);
