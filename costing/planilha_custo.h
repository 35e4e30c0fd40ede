#pragma once
// The product cost sheets and the bulk cost updates on the database: what
// the builds read of the products, storing, versioning and deleting a sheet,
// the comparison with today's costs, and the saves of the bulk updates.
#include "costing/calculo_custos.h"

#include <QDate>
#include <QHash>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <vector>

namespace db {
class Transaction;
}

// The company's highest PLANILHA_CUSTO_PRODUTO.NUMERO + 1.
int ProximoNumeroPlanilha(db::Transaction& tr, int empresa);

// Closed prices of the customer cost sheet, one per seller regime.
struct PrecosPlanilhaCliente {
    double simplesNacional = 0;
    double lucroReal = 0;
};

struct PrecosEmpresasGravados {
    double precoAtual = 0;      // the price written for the current company (0: none)
    QList<int> empresas;        // the companies whose price was written
    QStringList ignoradas;      // the companies left alone, each with its reason
};
// Writes PRODUTO.PRECO_VENDA of the product, rounded to two decimals, in
// every company: the Simples Nacional price where PARSIS.REGIME_TRIBUTARIO
// is 1, the Lucro Real price where it is another regime. Only where the code
// names the same item (descricao, as the sheet loaded it) and the user may
// open the sheet in that company; a price not above 0 writes nothing. In the
// caller's transaction, not committed: the caller stores the sheet in the
// same one, so a price that cannot be written keeps the sheet unstored too.
// aposEmpresa runs after each company's write (tests make it fail).
PrecosEmpresasGravados GravarPrecoVendaEmpresas(db::Transaction& tr, int produto, const QString& descricao,
                                                const PrecosPlanilhaCliente& precos, int empresaAtual,
                                                const std::function<void(int empresa)>& aposEmpresa = {});

// ---- What a build reads ----

// The compositions, sub-assemblies and services of the company's products
// with the materials they name, read by a fixed number of statements
// whatever the number of products (produto > 0: that product alone).
class ComposicoesEmpresa {
public:
    ComposicoesEmpresa(db::Transaction& tr, int empresa, int produto = 0);
    custos::DadosProduto dados(int produto) const;
    // Products with a composition or a sub-assembly.
    QList<int> produtosComComposicao() const;

private:
    QHash<int, std::vector<custos::ItemComposicao>> composicao_;
    QHash<int, std::vector<custos::ItemSubconjunto>> subconjuntos_;
    QHash<int, std::vector<custos::ItemServico>> servicos_;
    QHash<int, custos::MaterialCusto> materiais_;
};

// The fixed-cost register, by description (the sheet's copy).
std::vector<custos::CustoFixoRegistro> LerCustosFixosPlanilha(db::Transaction& tr, int empresa);
// The variable costs a new sheet starts with (UTILIZA_PLANILHA_CUSTO_PRODUTO "2"), by code.
std::vector<custos::LinhaVariavel> LerCustosVariaveisPadrao(db::Transaction& tr, int empresa);
// A variable cost of the register (nothing when not registered).
std::optional<custos::LinhaVariavel> LerCustoVariavel(db::Transaction& tr, int empresa, int codigo);

// ---- The sheet ----

struct PlanilhaCustoProduto {
    int numero = 0;
    QDate emissao;
    int produto = 0;
    QString descricaoProduto;
    QString referencia;
    QString inativo = QStringLiteral("1");
    // Every header column a save writes, as stored when the sheet was read,
    // whatever the screen shows since (empty: not read).
    QVariantMap cabecalhoLido;
    // Every line column a save writes, as stored when the sheet was read
    // (material, variable and fixed lines, each table by SEQ).
    QVariantList linhasLidas;
    custos::ValoresPlanilha valores;
    double totalIpi = 0;
    // The labour, fixed-cost, consumption, depreciation and occasional-cost
    // columns: loaded and written back unchanged.
    QVariantMap colunasMantidas;
    std::vector<custos::LinhaMaterial> materiais;
    std::vector<custos::LinhaVariavel> variaveis;
    std::vector<custos::LinhaFixa> fixos;
};

// The columns kept unchanged by the sheet.
const QStringList& ColunasMantidasPlanilha();

std::optional<PlanilhaCustoProduto> CarregarPlanilhaCusto(db::Transaction& tr, int empresa, int numero);
// Active (INATIVO "1") or not, the nearest stored number in that direction.
enum class PassoPlanilha { Anterior, Proximo, AteONumero };
int PassoNumeroPlanilha(db::Transaction& tr, int empresa, int numero, PassoPlanilha passo);

// A sheet another station deleted is not written again.
inline const QString MensagemPlanilhaExcluida =
    QStringLiteral("A Planilha de Custo Nº %1 foi excluída por outro usuário. Verifique...");

// Another station changed or replaced the stored sheet since it was read.
inline const QString MensagemPlanilhaAlterada =
    QStringLiteral("A Planilha de Custo Nº %1 foi alterada por outro usuário. Verifique...");

struct ResultadoGravacaoPlanilha {
    int numero = 0;   // the number stored (0: nothing stored)
    QString recusa;   // why nothing was stored
};
// Stores the sheet in the caller's transaction (not committed): a new sheet
// (nova) under the company's highest number + 1 taken now, a stored one
// under its number (refused, as a new version is, when another station
// changed or replaced it meanwhile), every line again with fresh SEQ values. A variable-cost
// line whose code is not registered refuses the whole save. atualizarPrecoCusto
// writes PRODUTO.PRECO_CUSTO = TOTAL_MATERIA_PRIMA (three decimals).
ResultadoGravacaoPlanilha GravarPlanilhaCusto(db::Transaction& tr, int empresa, const PlanilhaCustoProduto& planilha,
                                              bool nova, bool atualizarPrecoCusto);
// A new version: the stored sheet set inactive, a copy stored active under a
// new number issued hoje. Not committed. Refused when the stored sheet (read
// locked) is no longer as it was read: another station changed it or made
// its new version meanwhile.
ResultadoGravacaoPlanilha GerarNovaVersaoPlanilha(db::Transaction& tr, int empresa,
                                                  const PlanilhaCustoProduto& planilha, const QDate& hoje,
                                                  bool atualizarPrecoCusto);
// Deletes the sheet and its lines; false when it is not stored. Not committed.
bool ExcluirPlanilhaCusto(db::Transaction& tr, int empresa, int numero);

// ---- Comparison of the active sheets with today's standard costs ----

struct LinhaComparativo {
    int numero = 0;
    QDate emissao;
    int produto = 0;
    QString descricao;
    QString referencia;
    double precoCustoPlanilha = 0;
    double precoCustoMateriais = 0;
    double percentualVariacao = 0;
    QStringList problemas; // materials that could not be valued
};
// The company's active sheets, by reference and description. The materials
// are valued as a build at standard cost values them today.
std::vector<LinhaComparativo> ListarComparativoPlanilhas(db::Transaction& tr, int empresa);

// ---- Bulk standard-cost update of materials ----

struct LinhaCustoMaterial {
    int materiaPrima = 0;
    QString descricao;
    QString unidade;
    double custoAnterior = 0;
    double percentual = 0;
    double custoAtual = 0;
    QDate data; // the last change (invalid: none)
};
// Active materials of a structure (estrutura, with its mask characters) or of
// the supplier of the last purchase (fornecedor > 0), by description.
std::vector<LinhaCustoMaterial> ListarMateriaisCustoPadrao(db::Transaction& tr, int empresa, const QString& estrutura,
                                                           int fornecedor, double percentual);

struct AlteracaoGravada {
    int codigo = 0;
    QString referenciaLog;
    QString observacaoLog;
};
struct ResultadoAtualizacao {
    std::vector<AlteracaoGravada> gravadas;
    QStringList ignorados; // changed by another station since listed, or no longer on file
    QStringList incompletos; // left as they were: their new cost left out what could not be valued
    QString recusa;        // nothing stored, and why
};
// Writes every changed line in one transaction (committed here; rolled back
// on any failure): each material re-read with a lock; a cost changed since
// the listing is skipped and named; a negative cost refuses the save.
ResultadoAtualizacao GravarCustoPadraoMateriais(db::Transaction& tr, int empresa,
                                                const std::vector<LinhaCustoMaterial>& linhas, const QDate& hoje);

// ---- Bulk cost and price update of finished products ----

struct LinhaCustoProduto {
    int produto = 0;
    QString referencia;
    QString descricao;
    double precoCustoAtual = 0;
    double novoPrecoCusto = 0;
    double percentualVariacao = 0;
    double precoVendaAtual = 0;
    double novoPrecoVenda = 0; // 0: the price stays
    bool incompleto = false;
    QStringList problemas;
};
struct FiltroCustoProduto {
    int grupo = 0;
    int subgrupo = 0;
    QString referencia;
};
// Products with a composition or sub-assemblies, by reference and description.
std::vector<LinhaCustoProduto> ListarCustosProdutos(db::Transaction& tr, int empresa, const FiltroCustoProduto& filtro,
                                                    bool usaCustoMedio);
// Writes cost, price band and LUCRO in one transaction (committed here):
// each product re-read with a lock; a cost or price changed since the
// listing, or whose new cost is incomplete, is skipped and named.
ResultadoAtualizacao GravarCustosProdutos(db::Transaction& tr, int empresa, const std::vector<LinhaCustoProduto>& linhas,
                                          const QDate& hoje);
