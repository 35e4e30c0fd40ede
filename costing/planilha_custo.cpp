/*
 * Keeps product cost sheets and the cost and sale prices of products in the database, and leaves
 * the arithmetic to the custos functions. ComposicoesEmpresa reads the compositions into memory
 * once, and its dados() hands one product's share to those functions for the comparison and the
 * product cost list. A sheet is loaded together with a snapshot of its stored header and lines; a
 * later save or new version locks the header and refuses when the snapshot no longer matches. The
 * sheet functions leave the commit to their caller, while the two bulk updates commit or roll back
 * by themselves through numaTransacao and skip rows that changed since they were listed.
 */
#include "costing/planilha_custo.h"

#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "frames/formularios.h"
#include "platform/os/numbers.h"
#include "services/repeticao.h"
#include "treasury/cheques_comum.h"
#include "services/sistema.h"

#include <QDateTime>
#include <algorithm>

// A new sheet and a new version both take their number here, after their refusal checks, so a
// refused save asks for no number.
int ProximoNumeroPlanilha(db::Transaction& tr, int empresa)
{
    return ProximoNumeroDaEmpresa(tr, QStringLiteral("PLANILHA_CUSTO_PRODUTO"), empresa);
}

// Offers the sheet's closed price to each company in PARSIS under the same product code, and
// writes it where regime, item and permission allow. Companies passed over for a reason the user
// can act on go to ignoradas with that reason; a company without the product, or a price of zero,
// is passed over silently. The updates stay in the caller's transaction, which has to commit them.
PrecosEmpresasGravados GravarPrecoVendaEmpresas(db::Transaction& tr, int produto, const QString& descricao,
                                                const PrecosPlanilhaCliente& precos, int empresaAtual,
                                                const std::function<void(int empresa)>& aposEmpresa)
{
    PrecosEmpresasGravados r;
    tr.ensureActive();
    // The left join keeps a company that lacks the product, with a null description, so the loop
    // can still report a missing tax regime for it before it looks at the item.
    db::Query empresas(tr, QStringLiteral("SELECT P.EMPRESA, P.REGIME_TRIBUTARIO, PR.DESCRICAO FROM PARSIS P "
                                           "LEFT JOIN PRODUTO PR ON PR.EMPRESA = P.EMPRESA AND PR.CADASTRO = :CADASTRO "
                                           "ORDER BY P.EMPRESA"));
    empresas.setInt(QStringLiteral("CADASTRO"), produto);
    empresas.open();
    db::Query atualiza(tr, QStringLiteral("UPDATE PRODUTO SET PRECO_VENDA = :PRECO_VENDA "
                                          "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    for (; !empresas.eof(); empresas.next()) {
        const int empresa = empresas.field(0).asInt();
        const QString nome = QStringLiteral("Empresa %1: ").arg(empresa);
        if (empresas.field(1).isNull()) {
            r.ignoradas << nome + QStringLiteral("sem regime tributário");
            continue;
        }
        if (empresas.field(2).isNull())
            continue; // the product is not sold there
        // The same code can stand for another item in another company, so the stored description
        // must equal the sheet's before its price is replaced.
        if (empresas.field(2).asString() != descricao) {
            r.ignoradas << nome + QStringLiteral("o código %1 é outro item (%2)").arg(produto).arg(empresas.field(2).asString());
            continue;
        }
        if (!PrivilegioTelaEmpresa(tr, empresa, QStringLiteral("frmmov_planilha_custo_produto_gasmour"),
                                   UsoEmpresa::Gravacao)) {
            r.ignoradas << nome + QStringLiteral("sem permissão de acesso à planilha");
            continue;
        }
        // Regime 1 takes the simplesNacional price and any other value the lucroReal one. Rounding
        // comes before the test for zero, so a price of 0.004 becomes 0.00 and is skipped instead
        // of being written as a free product.
        const double preco =
            os::roundHalfAway(empresas.field(1).asInt() == 1 ? precos.simplesNacional : precos.lucroReal, 2);
        // A sheet without a closed price for the regime has no price to give.
        if (preco <= 0)
            continue;
        atualiza.setDouble(QStringLiteral("PRECO_VENDA"), preco);
        atualiza.setInt(QStringLiteral("EMPRESA"), empresa);
        atualiza.setInt(QStringLiteral("CADASTRO"), produto);
        atualiza.execute();
        // The optional callback runs right after this company's update and before the next company
        // is handled, so it works inside the same transaction and an exception from it stops the
        // loop.
        if (aposEmpresa)
            aposEmpresa(empresa);
        r.empresas << empresa;
        // Set when the company the user works in was itself updated; otherwise precoAtual keeps
        // its initial value.
        if (empresa == empresaAtual)
            r.precoAtual = preco;
    }
    return r;
}

// ---- What a build reads ----

namespace {

// Keeps a null column apart from a stored zero, which a plain asDouble() would not let the caller
// tell.
std::optional<double> opcional(const db::Query& q, const char* campo)
{
    if (q.field(QString::fromLatin1(campo)).isNull())
        return std::nullopt;
    return q.field(QString::fromLatin1(campo)).asDouble();
}

// Expects the M_ aliases that ColunasMaterial selects. The three cost sources stay optional so
// that the calculation can see which of them is missing, while the tax rates are read as plain
// numbers.
custos::MaterialCusto materialDaLinha(const db::Query& q)
{
    custos::MaterialCusto m;
    m.descricao = q.field(QStringLiteral("M_DESCRICAO")).asString();
    m.unidade = q.field(QStringLiteral("M_UNIDADE")).asString();
    m.precoCusto = opcional(q, "M_PRECO_CUSTO");
    m.compraPreco = opcional(q, "M_COMPRA_PRECO");
    m.custoMedio = opcional(q, "M_CUSTO_MEDIO");
    m.icms = q.field("M_ICMS").asDouble();
    m.ipi = q.field("M_IPI").asDouble();
    return m;
}

const QString ColunasMaterial = QStringLiteral(
    "M.CADASTRO M_CADASTRO, M.DESCRICAO M_DESCRICAO, M.UNIDADE M_UNIDADE, M.PRECO_CUSTO M_PRECO_CUSTO, "
    "M.COMPRA_PRECO M_COMPRA_PRECO, M.COMPRA_CUSTO_MEDIO M_CUSTO_MEDIO, M.ICMS M_ICMS, M.IPI M_IPI ");

} // namespace

// Loads compositions, sub-assemblies and outsourced services with three queries, so that dados()
// needs no further database access. A produto of 0 or less loads the whole company; a positive one
// narrows the queries to that product, and the composition query also takes in the parts of its
// direct sub-assemblies.
ComposicoesEmpresa::ComposicoesEmpresa(db::Transaction& tr, int empresa, int produto)
{
    // One product: its own rows and those of its sub-assemblies.
    const QString deProduto =
        produto > 0 ? QStringLiteral(" AND (X.PRODUTO = :PRODUTO OR X.PRODUTO IN (SELECT S.SUBCONJUNTO FROM "
                                     "PRODUTO_SUBCONJUNTO_COMPOSICAO S WHERE S.EMPRESA = :EMPRESA AND S.PRODUTO = :PRODUTO))")
                    : QString();
    // PRODUTO is bound under the same test that puts the parameter into the SQL; the two tests
    // must stay alike, or a parameter is set that the statement lacks, or the reverse.
    const auto ligar = [&](db::Query& q) {
        q.setInt(QStringLiteral("EMPRESA"), empresa);
        if (produto > 0)
            q.setInt(QStringLiteral("PRODUTO"), produto);
    };
    // A code without a product record gives a null M_CADASTRO from the left join and is not added,
    // so dados() later leaves it out of the materials. A material used by many rows is simply
    // stored again under its own code.
    const auto lerMaterial = [&](const db::Query& q) {
        if (!q.field(QStringLiteral("M_CADASTRO")).isNull())
            materiais_.insert(q.field(QStringLiteral("M_CADASTRO")).asInt(), materialDaLinha(q));
    };
    // Rows are grouped by the product that owns them, in SEQ order. A sub-assembly's parts land in
    // the same map under the sub-assembly's own code, which is where dados() looks for them.
    db::Query c(tr, QStringLiteral("SELECT X.PRODUTO, X.MATERIA_PRIMA, X.DESCRICAO_MATERIAL, X.QUANTIDADE, ") +
                        ColunasMaterial +
                        QStringLiteral("FROM PRODUTO_COMPOSICAO X LEFT JOIN PRODUTO M ON M.EMPRESA = X.EMPRESA "
                                       "AND M.CADASTRO = X.MATERIA_PRIMA WHERE X.EMPRESA = :EMPRESA") +
                        deProduto + QStringLiteral(" ORDER BY X.PRODUTO, X.SEQ"));
    ligar(c);
    for (c.open(); !c.eof(); c.next()) {
        if (c.field(QStringLiteral("MATERIA_PRIMA")).isNull())
            continue;
        composicao_[c.field(QStringLiteral("PRODUTO")).asInt()].push_back(
            {c.field(QStringLiteral("MATERIA_PRIMA")).asInt(), c.field(QStringLiteral("DESCRICAO_MATERIAL")).asString(),
             c.field("QUANTIDADE").asDouble()});
        lerMaterial(c);
    }
    // Here the filter stops at the product's own rows, so the sub-assemblies of a sub-assembly are
    // not loaded for a single product.
    db::Query s(tr, QStringLiteral("SELECT X.PRODUTO, X.SUBCONJUNTO, X.QUANTIDADE, ") + ColunasMaterial +
                        QStringLiteral("FROM PRODUTO_SUBCONJUNTO_COMPOSICAO X LEFT JOIN PRODUTO M ON "
                                       "M.EMPRESA = X.EMPRESA AND M.CADASTRO = X.SUBCONJUNTO WHERE X.EMPRESA = :EMPRESA") +
                        (produto > 0 ? QStringLiteral(" AND X.PRODUTO = :PRODUTO") : QString()) +
                        QStringLiteral(" ORDER BY X.PRODUTO, X.SEQ"));
    ligar(s);
    for (s.open(); !s.eof(); s.next()) {
        if (s.field(QStringLiteral("SUBCONJUNTO")).isNull())
            continue;
        // A row without quantity counts once.
        const double quantidade = s.field(QStringLiteral("QUANTIDADE")).isNull() ? 1 : s.field("QUANTIDADE").asDouble();
        subconjuntos_[s.field(QStringLiteral("PRODUTO")).asInt()].push_back(
            {s.field(QStringLiteral("SUBCONJUNTO")).asInt(), quantidade});
        lerMaterial(s);
    }
    db::Query v(tr, QStringLiteral("SELECT X.PRODUTO, X.MATERIA_PRIMA, X.DESCRICAO_MATERIAL, X.QUANTIDADE, "
                                   "X.PRECO_CUSTO, ") +
                        ColunasMaterial +
                        QStringLiteral("FROM PRODUTO_SERVICO_TERCERIALIZADO X LEFT JOIN PRODUTO M ON "
                                       "M.EMPRESA = X.EMPRESA AND M.CADASTRO = X.MATERIA_PRIMA WHERE X.EMPRESA = :EMPRESA") +
                        (produto > 0 ? QStringLiteral(" AND X.PRODUTO = :PRODUTO") : QString()) +
                        QStringLiteral(" ORDER BY X.PRODUTO, X.SEQ"));
    ligar(v);
    for (v.open(); !v.eof(); v.next()) {
        // A row without a raw material code is kept here, unlike in the two loops above, since a
        // service carries its own description and price.
        servicos_[v.field(QStringLiteral("PRODUTO")).asInt()].push_back(
            {v.field(QStringLiteral("MATERIA_PRIMA")).asInt(), v.field(QStringLiteral("DESCRICAO_MATERIAL")).asString(),
             v.field("QUANTIDADE").asDouble(), v.field("PRECO_CUSTO").asDouble()});
        lerMaterial(v);
    }
}

// Puts together everything the calculation needs for one product from the maps filled by the
// constructor. An unknown product yields empty lists rather than an error. With an object loaded
// for a single product, other codes give incomplete data.
custos::DadosProduto ComposicoesEmpresa::dados(int produto) const
{
    custos::DadosProduto d;
    d.composicao = composicao_.value(produto);
    d.subconjuntos = subconjuntos_.value(produto);
    // Sub-assemblies are opened one level deep: their direct parts are added, but not any
    // sub-assemblies they have themselves. One without parts gets an empty list.
    for (const custos::ItemSubconjunto& s : d.subconjuntos)
        d.composicaoSubconjunto.insert(s.subconjunto, composicao_.value(s.subconjunto));
    d.servicos = servicos_.value(produto);
    // A code that is not in materiais_ is left out without a message, so whoever receives the data
    // has to treat a missing entry as a material that is not registered.
    const auto copiar = [&](int codigo) {
        const auto it = materiais_.constFind(codigo);
        if (it != materiais_.constEnd())
            d.materiais.insert(codigo, *it);
    };
    for (const auto& c : d.composicao)
        copiar(c.materiaPrima);
    // The sub-assembly is copied as a material in its own right as well as its parts, so its own
    // registered prices are at hand too.
    for (const auto& s : d.subconjuntos) {
        copiar(s.subconjunto);
        for (const auto& c : d.composicaoSubconjunto.value(s.subconjunto))
            copiar(c.materiaPrima);
    }
    for (const auto& s : d.servicos)
        copiar(s.materiaPrima);
    return d;
}

// Joins the products that have parts with those that have only sub-assemblies, without repeating a
// code: parts for 3 and 7 and sub-assemblies for 3 and 5 give 3, 5, 7. Products with nothing but
// outsourced services are not included. On an object loaded for one product, its sub-assemblies
// that have parts are listed as well.
QList<int> ComposicoesEmpresa::produtosComComposicao() const
{
    QList<int> lista = composicao_.keys();
    for (int p : subconjuntos_.keys())
        if (!composicao_.contains(p))
            lista << p;
    std::sort(lista.begin(), lista.end());
    return lista;
}

std::vector<custos::CustoFixoRegistro> LerCustosFixosPlanilha(db::Transaction& tr, int empresa)
{
    std::vector<custos::CustoFixoRegistro> lista;
    // The code settles the order between costs that share a description, so the list comes out the
    // same each time.
    db::Query q(tr, QStringLiteral("SELECT CADASTRO, DESCRICAO, VALOR, CUSTO_UNITARIO_PRODUTO FROM CUSTO_FIXO "
                                   "WHERE EMPRESA = :EMPRESA ORDER BY DESCRICAO, CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    for (q.open(); !q.eof(); q.next())
        lista.push_back({q.field(0).asInt(), q.field(1).asString(), q.field("VALOR").asDouble(), q.field("CUSTO_UNITARIO_PRODUTO").asDouble()});
    return lista;
}

// Gives the lines a new sheet can start from: the variable costs flagged '2' for use in cost
// sheets, each with its registered percentage at two decimals. The value starts at 0, since it
// depends on a price not known here.
std::vector<custos::LinhaVariavel> LerCustosVariaveisPadrao(db::Transaction& tr, int empresa)
{
    std::vector<custos::LinhaVariavel> lista;
    db::Query q(tr, QStringLiteral("SELECT CADASTRO, DESCRICAO, PERCENTUAL FROM CUSTO_VARIAVEL WHERE EMPRESA = :EMPRESA "
                                   "AND UTILIZA_PLANILHA_CUSTO_PRODUTO = '2' ORDER BY CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    for (q.open(); !q.eof(); q.next())
        lista.push_back({q.field(0).asInt(), q.field(1).asString(), os::roundHalfAway(q.field("PERCENTUAL").asDouble(), 2), 0});
    return lista;
}

// Also serves recusaVariaveis as the test that a code exists. It does not look at the flag that
// LerCustosVariaveisPadrao filters by, so a cost outside the default list can still be added to a
// sheet.
std::optional<custos::LinhaVariavel> LerCustoVariavel(db::Transaction& tr, int empresa, int codigo)
{
    db::Query q(tr, QStringLiteral("SELECT CADASTRO, DESCRICAO, PERCENTUAL FROM CUSTO_VARIAVEL WHERE EMPRESA = :EMPRESA "
                                   "AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("CADASTRO"), codigo);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return custos::LinhaVariavel{q.field(0).asInt(), q.field(1).asString(),
                                 os::roundHalfAway(q.field("PERCENTUAL").asDouble(), 2), 0};
}

// ---- The sheet ----

const QStringList& ColunasMantidasPlanilha()
{
    // These header columns have no member in ValoresPlanilha: a sheet carries them in
    // colunasMantidas and writes them back as they were loaded, nulls included. The names go
    // straight into the SELECT, INSERT and UPDATE text and into the change check, so each one must
    // be a real column of PLANILHA_CUSTO_PRODUTO.
    static const QStringList colunas{
        QStringLiteral("PERCENTUAL_MAO_OBRA_DIRETA"),  QStringLiteral("TOTAL_MAO_OBRA_DIRETA"),
        QStringLiteral("VALOR_MAO_OBRA_INDIRETA"),     QStringLiteral("PERCENTUAL_MAO_OBRA_INDIRETA"),
        QStringLiteral("TOTAL_MAO_OBRA_INDIRETA"),     QStringLiteral("VALOR_CUSTO_FIXO"),
        QStringLiteral("PERCENTUAL_CUSTO_FIXO"),       QStringLiteral("TOTAL_CUSTO_FIXO"),
        QStringLiteral("VALOR_MATERIAL_CONSUMO"),      QStringLiteral("PERCENTUAL_MATERIAL_CONSUMO"),
        QStringLiteral("TOTAL_MATERIAL_CONSUMO"),      QStringLiteral("VALOR_DEPRECIACAO"),
        QStringLiteral("PERCENTUAL_DEPRECIACAO"),      QStringLiteral("TOTAL_DEPRECIACAO"),
        QStringLiteral("VALOR_CUSTO_EVENTUAL"),        QStringLiteral("PERCENTUAL_CUSTO_EVENTUAL"),
        QStringLiteral("TOTAL_CUSTO_EVENTUAL")};
    return colunas;
}

namespace {

// Header columns of the sheet and how they map onto the working copy.
struct ColunaValor {
    const char* coluna;
    // A pointer to member lets one loop read or write the field through p.valores.*c.membro, so
    // loading and saving cannot pair a column with different fields.
    double custos::ValoresPlanilha::*membro;
};
// A row added here is loaded, saved and compared without further code. PRECO_VENDA is handled on
// its own because it may be null, and TOTAL_IPI because it belongs to the sheet itself and not to
// ValoresPlanilha.
const ColunaValor ColunasValores[] = {
    {"TOTAL_MATERIA_PRIMA", &custos::ValoresPlanilha::totalMateriaPrima},
    {"PERCENTUAL_FRETE", &custos::ValoresPlanilha::percentualFrete},
    {"TOTAL_FRETE", &custos::ValoresPlanilha::totalFrete},
    {"PERCENTUAL_CREDITO_ICMS", &custos::ValoresPlanilha::percentualCreditoIcms},
    {"TOTAL_CREDITO_ICMS", &custos::ValoresPlanilha::totalCreditoIcms},
    {"TOTAL_COMPOSICAO", &custos::ValoresPlanilha::totalComposicao},
    {"TOTAL_DESPESA_FIXA", &custos::ValoresPlanilha::totalDespesaFixa},
    {"PERCENTUAL_DESPESA_FIXA", &custos::ValoresPlanilha::percentualDespesaFixa},
    {"TOTAL_COMPOSICAO_DESPESA_FIXA", &custos::ValoresPlanilha::totalComposicaoDespesaFixa},
    {"PERCENTUAL_DESPESA_VARIAVEL", &custos::ValoresPlanilha::percentualDespesaVariavel},
    {"TOTAL_DESPESA_VARIAVEL", &custos::ValoresPlanilha::totalDespesaVariavel},
    {"PERCENTUAL_LUCRO", &custos::ValoresPlanilha::percentualLucro},
    {"VALOR_LUCRO", &custos::ValoresPlanilha::valorLucro},
    {"MARKUP", &custos::ValoresPlanilha::markup},
};

int maiorMaisUm(db::Transaction& tr, const QString& sql, int empresa, int numero = 0)
{
    db::Query q(tr, sql);
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    if (numero)
        q.setInt(QStringLiteral("NUMERO"), numero);
    q.open();
    return q.field(0).asInt() + 1;
}

// Replaces the lines of all three tables: the stored ones are deleted and the sheet's are inserted
// again, so removed, moved and edited lines need no separate handling. For a new number the
// deletes find nothing. When updating, the header must already be locked and checked, since lines
// saved by another station would be lost here.
void gravarLinhas(db::Transaction& tr, int empresa, int numero, const PlanilhaCustoProduto& p)
{
    for (const char* tabela : {"IT_PLANILHA_CUSTO_PRODUTO", "IT_PLANILHA_CUSTO_VARIAVEL", "IT_PLANILHA_CUSTO_FIXO"}) {
        db::Query d(tr, QStringLiteral("DELETE FROM %1 WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO")
                            .arg(QString::fromLatin1(tabela)));
        d.setInt(QStringLiteral("EMPRESA"), empresa);
        d.setInt(QStringLiteral("NUMERO"), numero);
        d.execute();
    }
    // SEQ is renumbered from 1 in the order of the vector, whatever numbers the lines had before:
    // after the second of three lines is removed, the remaining two become 1 and 2.
    int seq = 0;
    db::Query m(tr, QStringLiteral(
                        "INSERT INTO IT_PLANILHA_CUSTO_PRODUTO (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, DESCRICAO_MATERIAL, "
                        "QUANTIDADE, VALOR, TOTAL, PERCENTUAL_CUSTO, ALIQUOTA_ICMS, VALOR_ICMS, ALIQUOTA_IPI, VALOR_IPI) "
                        "VALUES (:EMPRESA, :NUMERO, :SEQ, :MATERIA_PRIMA, :DESCRICAO_MATERIAL, :QUANTIDADE, :VALOR, "
                        ":TOTAL, :PERCENTUAL_CUSTO, :ALIQUOTA_ICMS, :VALOR_ICMS, :ALIQUOTA_IPI, :VALOR_IPI)"));
    for (const custos::LinhaMaterial& l : p.materiais) {
        m.setInt(QStringLiteral("EMPRESA"), empresa);
        m.setInt(QStringLiteral("NUMERO"), numero);
        m.setInt(QStringLiteral("SEQ"), ++seq);
        m.setOptionalInt(QStringLiteral("MATERIA_PRIMA"), l.materiaPrima);
        m.setString(QStringLiteral("DESCRICAO_MATERIAL"), l.descricao);
        m.setDouble(QStringLiteral("QUANTIDADE"), l.quantidade);
        m.setDouble(QStringLiteral("VALOR"), l.valor);
        m.setDouble(QStringLiteral("TOTAL"), l.total);
        m.setDouble(QStringLiteral("PERCENTUAL_CUSTO"), l.percentualCusto);
        m.setDouble(QStringLiteral("ALIQUOTA_ICMS"), l.aliquotaIcms);
        m.setDouble(QStringLiteral("VALOR_ICMS"), l.valorIcms);
        m.setDouble(QStringLiteral("ALIQUOTA_IPI"), l.aliquotaIpi);
        m.setDouble(QStringLiteral("VALOR_IPI"), l.valorIpi);
        m.execute();
    }
    // Each table has its own numbering, so the counter starts over.
    seq = 0;
    db::Query v(tr, QStringLiteral("INSERT INTO IT_PLANILHA_CUSTO_VARIAVEL (EMPRESA, NUMERO, SEQ, CUSTO_VARIAVEL, "
                                   "PERCENTUAL, VALOR) VALUES (:EMPRESA, :NUMERO, :SEQ, :CUSTO_VARIAVEL, :PERCENTUAL, :VALOR)"));
    for (const custos::LinhaVariavel& l : p.variaveis) {
        v.setInt(QStringLiteral("EMPRESA"), empresa);
        v.setInt(QStringLiteral("NUMERO"), numero);
        v.setInt(QStringLiteral("SEQ"), ++seq);
        v.setInt(QStringLiteral("CUSTO_VARIAVEL"), l.custoVariavel);
        v.setDouble(QStringLiteral("PERCENTUAL"), l.percentual);
        v.setDouble(QStringLiteral("VALOR"), l.valor);
        v.execute();
    }
    seq = 0;
    db::Query f(tr, QStringLiteral("INSERT INTO IT_PLANILHA_CUSTO_FIXO (EMPRESA, NUMERO, SEQ, CUSTO_FIXO, VALOR_MENSAL, "
                                   "PERCENTUAL, VALOR_UNITARIO) VALUES (:EMPRESA, :NUMERO, :SEQ, :CUSTO_FIXO, "
                                   ":VALOR_MENSAL, :PERCENTUAL, :VALOR_UNITARIO)"));
    for (const custos::LinhaFixa& l : p.fixos) {
        f.setInt(QStringLiteral("EMPRESA"), empresa);
        f.setInt(QStringLiteral("NUMERO"), numero);
        f.setInt(QStringLiteral("SEQ"), ++seq);
        f.setInt(QStringLiteral("CUSTO_FIXO"), l.custoFixo);
        f.setDouble(QStringLiteral("VALOR_MENSAL"), l.valorMensal);
        f.setDouble(QStringLiteral("PERCENTUAL"), l.percentual);
        f.setDouble(QStringLiteral("VALOR_UNITARIO"), l.valorUnitario);
        f.execute();
    }
}

// The header columns a save writes.
const QStringList& colunasCabecalho()
{
    // Built once, on first use. The same list shapes the INSERT, the UPDATE, the locked SELECT and
    // the snapshot, which keeps the change check in step with what a save writes. The names from
    // the two tables are bound in loops, but a name added to the first five needs its own bind in
    // gravarCabecalho.
    static const QStringList colunas = [] {
        QStringList l{QStringLiteral("EMISSAO"), QStringLiteral("PRODUTO"), QStringLiteral("INATIVO"),
                      QStringLiteral("TOTAL_IPI"), QStringLiteral("PRECO_VENDA")};
        for (const ColunaValor& c : ColunasValores)
            l << QString::fromLatin1(c.coluna);
        return l << ColunasMantidasPlanilha();
    }();
    return colunas;
}

// Takes the raw values, nulls included, of the columns a save writes. Loading and the locked
// re-read both use it, so the two maps can be compared directly. The query passed in must select
// every one of these columns.
QVariantMap cabecalhoDaLinha(db::Query& q)
{
    QVariantMap m;
    for (const QString& c : colunasCabecalho())
        m.insert(c, q.field(c).value());
    return m;
}

// The line tables and every column a save writes in them.
struct TabelaLinhas {
    const char* tabela;
    // The names must be separated by exactly a comma and one space, because linhasArmazenadas
    // splits the text on that to read the fields.
    const char* colunas;
};
// The order of the tables and columns fixes the order of the snapshot. A column that gravarLinhas
// starts to write has to be added here too, or changes to it from another station would go
// unnoticed.
const TabelaLinhas TabelasLinhas[] = {
    {"IT_PLANILHA_CUSTO_PRODUTO", "MATERIA_PRIMA, DESCRICAO_MATERIAL, QUANTIDADE, VALOR, TOTAL, PERCENTUAL_CUSTO, "
                                  "ALIQUOTA_ICMS, VALOR_ICMS, ALIQUOTA_IPI, VALOR_IPI"},
    {"IT_PLANILHA_CUSTO_VARIAVEL", "CUSTO_VARIAVEL, PERCENTUAL, VALOR"},
    {"IT_PLANILHA_CUSTO_FIXO", "CUSTO_FIXO, VALOR_MENSAL, PERCENTUAL, VALOR_UNITARIO"},
};

// The sheet's stored lines, one entry per line (its table and columns).
QVariantList linhasArmazenadas(db::Transaction& tr, int empresa, int numero)
{
    // SEQ sorts the lines but is not part of an entry, so the same lines in the same order compare
    // equal even when their numbers differ. The table name at the head of each entry keeps lines
    // of different tables apart.
    QVariantList linhas;
    for (const TabelaLinhas& t : TabelasLinhas) {
        db::Query q(tr, QStringLiteral("SELECT %1 FROM %2 WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO ORDER BY SEQ")
                            .arg(QString::fromLatin1(t.colunas), QString::fromLatin1(t.tabela)));
        q.setInt(QStringLiteral("EMPRESA"), empresa);
        q.setInt(QStringLiteral("NUMERO"), numero);
        const QStringList colunas = QString::fromLatin1(t.colunas).split(QStringLiteral(", "));
        for (q.open(); !q.eof(); q.next()) {
            QVariantList linha{QString::fromLatin1(t.tabela)};
            for (const QString& c : colunas)
                linha << q.field(c).value();
            // push_back adds the line as one nested entry, whereas the << operator with a list
            // would spread its values into the outer list and lose the line boundaries.
            linhas.push_back(linha);
        }
    }
    return linhas;
}

// Inserts or updates the header under numero; false when there was no
// header to update.
bool gravarCabecalho(db::Transaction& tr, int empresa, int numero, const PlanilhaCustoProduto& p, bool inserir,
                     const QDate& emissao)
{
    // Both statements use the column names as parameter names, so one set of binds below serves
    // the insert and the update alike.
    const QStringList& colunas = colunasCabecalho();
    QString sql;
    if (inserir) {
        QStringList parametros;
        for (const QString& c : colunas)
            parametros << QLatin1Char(':') + c;
        sql = QStringLiteral("INSERT INTO PLANILHA_CUSTO_PRODUTO (EMPRESA, NUMERO, ") + colunas.join(QStringLiteral(", ")) +
              QStringLiteral(") VALUES (:EMPRESA, :NUMERO, ") + parametros.join(QStringLiteral(", ")) + QLatin1Char(')');
    } else {
        QStringList atribuicoes;
        for (const QString& c : colunas)
            atribuicoes << c + QStringLiteral(" = :") + c;
        sql = QStringLiteral("UPDATE PLANILHA_CUSTO_PRODUTO SET ") + atribuicoes.join(QStringLiteral(", ")) +
              QStringLiteral(" WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO");
    }
    db::Query q(tr, sql);
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("NUMERO"), numero);
    // The date comes as an argument and not from the sheet, because a new version is dated today
    // while its copied data still carries the old date.
    q.setDate(QStringLiteral("EMISSAO"), emissao);
    q.setInt(QStringLiteral("PRODUTO"), p.produto);
    // Anything other than "2" is stored as "1", so a sheet whose flag was never filled in is saved
    // as active and shows up in the comparison.
    q.setString(QStringLiteral("INATIVO"), p.inativo == QStringLiteral("2") ? p.inativo : QStringLiteral("1"));
    q.setDouble(QStringLiteral("TOTAL_IPI"), p.totalIpi);
    // A price that could not be worked out is stored empty.
    q.setValue(QStringLiteral("PRECO_VENDA"), p.valores.precoVenda ? QVariant(*p.valores.precoVenda) : QVariant());
    for (const ColunaValor& c : ColunasValores)
        q.setDouble(QString::fromLatin1(c.coluna), p.valores.*c.membro);
    for (const QString& c : ColunasMantidasPlanilha())
        q.setValue(c, p.colunasMantidas.value(c));
    // An update that touches no row means the sheet is gone; GravarPlanilhaCusto turns that into a
    // refusal before any line is written.
    return q.execute() > 0;
}

// The stored sheet read locked: why it cannot be written over, when it is
// gone (ausente) or another station changed any column a save writes since
// it was read.
QString recusaArmazenada(db::Transaction& tr, int empresa, const PlanilhaCustoProduto& p, const QString& ausente)
{
    // Selects just the columns of colunasCabecalho, which cabecalhoDaLinha needs to rebuild the
    // map that is compared with cabecalhoLido.
    static const QString sql = QStringLiteral("SELECT ") + colunasCabecalho().join(QStringLiteral(", ")) +
                               QStringLiteral(" FROM PLANILHA_CUSTO_PRODUTO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO");
    const auto armazenada = LerLinhaEmpresaTravada(tr, sql, p.numero, cabecalhoDaLinha,
                                                   QStringLiteral("Planilha de Custo Nº %1").arg(p.numero), empresa);
    if (!armazenada)
        return ausente;
    // The lines are written again from the screen's copy: lines another
    // station changed under an unchanged header refuse the save too. Their
    // saves lock the header first, so it now keeps them still.
    if (*armazenada != p.cabecalhoLido || linhasArmazenadas(tr, empresa, p.numero) != p.linhasLidas)
        return MensagemPlanilhaAlterada.arg(p.numero);
    return QString();
}

// Checks every variable cost line before anything is written and stops at the first code that is
// not registered. A code of 0 or less, such as a line left blank, is refused without a query.
QString recusaVariaveis(db::Transaction& tr, int empresa, const PlanilhaCustoProduto& p)
{
    for (const custos::LinhaVariavel& l : p.variaveis)
        if (l.custoVariavel <= 0 || !LerCustoVariavel(tr, empresa, l.custoVariavel))
            return QStringLiteral("O Custo Variável %1 não está cadastrado. Verifique...").arg(l.custoVariavel);
    return {};
}

void gravarPrecoCusto(db::Transaction& tr, int empresa, const PlanilhaCustoProduto& p)
{
    db::Query q(tr, QStringLiteral("UPDATE PRODUTO SET PRECO_CUSTO = :PRECO_CUSTO WHERE EMPRESA = :EMPRESA AND "
                                   "CADASTRO = :CADASTRO"));
    // The product's cost becomes the sheet's raw material total at three decimals, for example
    // 12.3456 as 12.346. The bulk updates compare PRECO_CUSTO at the same three decimals when they
    // look for changes.
    q.setDouble(QStringLiteral("PRECO_CUSTO"), os::roundHalfAway(p.valores.totalMateriaPrima, 3));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("CADASTRO"), p.produto);
    q.execute();
}

} // namespace

// Reads a sheet in two forms: the working copy to be edited, and the snapshot in cabecalhoLido and
// linhasLidas, which has to stay untouched until the save because recusaArmazenada compares it
// with the database. Returns nothing when the number does not exist.
std::optional<PlanilhaCustoProduto> CarregarPlanilhaCusto(db::Transaction& tr, int empresa, int numero)
{
    // P.* brings in every header column that the snapshot needs. The left join lets a sheet open
    // even when its product is no longer registered.
    db::Query h(tr, QStringLiteral("SELECT P.*, PR.DESCRICAO DESCRICAO_PRODUTO, PR.REFERENCIA FROM PLANILHA_CUSTO_PRODUTO P "
                                   "LEFT JOIN PRODUTO PR ON PR.EMPRESA = P.EMPRESA AND PR.CADASTRO = P.PRODUTO "
                                   "WHERE P.EMPRESA = :EMPRESA AND P.NUMERO = :NUMERO"));
    h.setInt(QStringLiteral("EMPRESA"), empresa);
    h.setInt(QStringLiteral("NUMERO"), numero);
    h.open();
    if (h.isEmpty())
        return std::nullopt;
    PlanilhaCustoProduto p;
    p.numero = numero;
    p.emissao = h.field(QStringLiteral("EMISSAO")).asDate();
    p.produto = h.field(QStringLiteral("PRODUTO")).asInt();
    p.descricaoProduto = h.field(QStringLiteral("DESCRICAO_PRODUTO")).asString();
    p.referencia = h.field(QStringLiteral("REFERENCIA")).asString();
    p.inativo = h.field(QStringLiteral("INATIVO")).asString();
    p.cabecalhoLido = cabecalhoDaLinha(h);
    // The lines are read separately for the snapshot, since the working copy below is sorted
    // differently and adds columns, such as the unit, that belong to other tables.
    p.linhasLidas = linhasArmazenadas(tr, empresa, numero);
    p.totalIpi = h.field("TOTAL_IPI").asDouble();
    p.valores.precoVenda = opcional(h, "PRECO_VENDA");
    for (const ColunaValor& c : ColunasValores)
        p.valores.*c.membro = h.field(c.coluna).asDouble();
    // Null is kept apart from zero, so that saving an unedited sheet does not turn empty columns
    // into zeros.
    for (const QString& c : ColunasMantidasPlanilha())
        p.colunasMantidas.insert(c, h.field(c).isNull() ? QVariant() : QVariant(h.field(c).asDouble()));

    // Materials come sorted by description, not by SEQ, and a later save numbers them in the order
    // it finds. The description is the one stored in the sheet, while the unit is taken from the
    // product as it is registered now.
    db::Query m(tr, QStringLiteral("SELECT I.*, M.UNIDADE FROM IT_PLANILHA_CUSTO_PRODUTO I LEFT JOIN PRODUTO M ON "
                                   "M.EMPRESA = I.EMPRESA AND M.CADASTRO = I.MATERIA_PRIMA WHERE I.EMPRESA = :EMPRESA "
                                   "AND I.NUMERO = :NUMERO ORDER BY I.DESCRICAO_MATERIAL, I.SEQ"));
    m.setInt(QStringLiteral("EMPRESA"), empresa);
    m.setInt(QStringLiteral("NUMERO"), numero);
    for (m.open(); !m.eof(); m.next()) {
        custos::LinhaMaterial l;
        l.materiaPrima = m.field(QStringLiteral("MATERIA_PRIMA")).asInt();
        l.descricao = m.field(QStringLiteral("DESCRICAO_MATERIAL")).asString();
        l.unidade = m.field(QStringLiteral("UNIDADE")).asString();
        l.quantidade = m.field("QUANTIDADE").asDouble();
        l.valor = m.field("VALOR").asDouble();
        l.total = m.field("TOTAL").asDouble();
        l.percentualCusto = m.field("PERCENTUAL_CUSTO").asDouble();
        l.aliquotaIcms = m.field("ALIQUOTA_ICMS").asDouble();
        l.valorIcms = m.field("VALOR_ICMS").asDouble();
        l.aliquotaIpi = m.field("ALIQUOTA_IPI").asDouble();
        l.valorIpi = m.field("VALOR_IPI").asDouble();
        p.materiais.push_back(l);
    }
    // The left join keeps a line whose variable cost has since been deleted. It loads without a
    // description, and recusaVariaveis refuses the save until the line is replaced or removed.
    db::Query v(tr, QStringLiteral("SELECT I.CUSTO_VARIAVEL, C.DESCRICAO, I.PERCENTUAL, I.VALOR FROM "
                                   "IT_PLANILHA_CUSTO_VARIAVEL I LEFT JOIN CUSTO_VARIAVEL C ON C.EMPRESA = I.EMPRESA "
                                   "AND C.CADASTRO = I.CUSTO_VARIAVEL WHERE I.EMPRESA = :EMPRESA AND I.NUMERO = :NUMERO "
                                   "ORDER BY I.SEQ"));
    v.setInt(QStringLiteral("EMPRESA"), empresa);
    v.setInt(QStringLiteral("NUMERO"), numero);
    for (v.open(); !v.eof(); v.next())
        p.variaveis.push_back({v.field(0).asInt(), v.field(1).asString(), v.field("PERCENTUAL").asDouble(), v.field("VALOR").asDouble()});
    db::Query f(tr, QStringLiteral("SELECT I.CUSTO_FIXO, C.DESCRICAO, I.VALOR_MENSAL, I.PERCENTUAL, I.VALOR_UNITARIO "
                                   "FROM IT_PLANILHA_CUSTO_FIXO I LEFT JOIN CUSTO_FIXO C ON C.EMPRESA = I.EMPRESA AND "
                                   "C.CADASTRO = I.CUSTO_FIXO WHERE I.EMPRESA = :EMPRESA AND I.NUMERO = :NUMERO ORDER BY I.SEQ"));
    f.setInt(QStringLiteral("EMPRESA"), empresa);
    f.setInt(QStringLiteral("NUMERO"), numero);
    for (f.open(); !f.eof(); f.next())
        p.fixos.push_back({f.field(0).asInt(), f.field(1).asString(), f.field("VALOR_MENSAL").asDouble(), f.field("PERCENTUAL").asDouble(),
                           f.field("VALOR_UNITARIO").asDouble()});
    return p;
}

// Finds the sheet to move to, or 0 when there is none in that direction. With sheets 3, 5 and 8,
// Anterior from 5 gives 3 and Proximo gives 8; AteONumero gives 5 for 5 and also for 7, which
// suits a number whose sheet was deleted.
int PassoNumeroPlanilha(db::Transaction& tr, int empresa, int numero, PassoPlanilha passo)
{
    QString condicao, ordem;
    switch (passo) {
    case PassoPlanilha::Anterior:
        condicao = QStringLiteral("NUMERO < :NUMERO");
        ordem = QStringLiteral("NUMERO DESC");
        break;
    case PassoPlanilha::Proximo:
        condicao = QStringLiteral("NUMERO > :NUMERO");
        ordem = QStringLiteral("NUMERO");
        break;
    case PassoPlanilha::AteONumero:
        condicao = QStringLiteral("NUMERO <= :NUMERO");
        ordem = QStringLiteral("NUMERO DESC");
        break;
    }
    // FIRST 1 takes the top row after sorting, so the direction of the ORDER BY is what makes it
    // the nearest number: descending when looking down, ascending when looking up.
    db::Query q(tr, QStringLiteral("SELECT FIRST 1(NUMERO) FROM PLANILHA_CUSTO_PRODUTO WHERE EMPRESA = :EMPRESA AND ") +
                        condicao + QStringLiteral(" ORDER BY ") + ordem);
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("NUMERO"), numero);
    q.open();
    return q.isEmpty() ? 0 : q.field(0).asInt();
}

// Runs in the caller's transaction, and a refusal comes back as text with nothing written. The
// order matters: codes are checked first, then the stored sheet is locked and compared, then the
// header and last the lines are written. The caller's copy keeps its old snapshot, so the sheet
// has to be loaded again before another save, or the changes just stored would count as someone
// else's.
ResultadoGravacaoPlanilha GravarPlanilhaCusto(db::Transaction& tr, int empresa, const PlanilhaCustoProduto& planilha,
                                              bool nova, bool atualizarPrecoCusto)
{
    ResultadoGravacaoPlanilha r;
    r.recusa = recusaVariaveis(tr, empresa, planilha);
    if (!r.recusa.isEmpty())
        return r;
    // A new sheet has nothing stored to compare with. For an existing one the header lock is taken
    // here and protects the rewrite of the lines further down.
    if (!nova) {
        r.recusa = recusaArmazenada(tr, empresa, planilha, MensagemPlanilhaExcluida.arg(planilha.numero));
        if (!r.recusa.isEmpty())
            return r;
    }
    const int numero = nova ? ProximoNumeroPlanilha(tr, empresa) : planilha.numero;
    if (!gravarCabecalho(tr, empresa, numero, planilha, nova, planilha.emissao)) {
        r.recusa = MensagemPlanilhaExcluida.arg(numero);
        return r;
    }
    gravarLinhas(tr, empresa, numero, planilha);
    if (atualizarPrecoCusto)
        gravarPrecoCusto(tr, empresa, planilha);
    r.numero = numero;
    return r;
}

// Closes the stored sheet and inserts its successor under a new number in the same transaction, so
// both take effect together. The new sheet takes the values of planilha as passed in, including
// edits not yet saved, while the old one keeps its stored values and lines.
ResultadoGravacaoPlanilha GerarNovaVersaoPlanilha(db::Transaction& tr, int empresa, const PlanilhaCustoProduto& planilha,
                                                  const QDate& hoje, bool atualizarPrecoCusto)
{
    ResultadoGravacaoPlanilha r;
    r.recusa = recusaVariaveis(tr, empresa, planilha);
    if (!r.recusa.isEmpty())
        return r;
    // A sheet that was never saved has no stored row, so it is refused with a request to save
    // first; one changed by another station gets the usual message.
    r.recusa = recusaArmazenada(
        tr, empresa, planilha,
        QStringLiteral("A Planilha de Custo Nº %1 não foi salvo no sistema.\nPara Gerar uma Nova Planilha de Custo é "
                       "necessário salvar a Planilha de Custos Atual. Verifique...")
            .arg(planilha.numero));
    if (!r.recusa.isEmpty())
        return r;
    // Only the flag changes, so the old version remains as a record and drops out of the
    // comparison, which reads active sheets.
    db::Query inativa(tr, QStringLiteral("UPDATE PLANILHA_CUSTO_PRODUTO SET INATIVO = '2' WHERE EMPRESA = :EMPRESA AND "
                                         "NUMERO = :NUMERO"));
    inativa.setInt(QStringLiteral("EMPRESA"), empresa);
    inativa.setInt(QStringLiteral("NUMERO"), planilha.numero);
    inativa.execute();
    PlanilhaCustoProduto nova = planilha;
    nova.inativo = QStringLiteral("1"); // the new version is the active one
    const int numero = ProximoNumeroPlanilha(tr, empresa);
    // No result needs checking here, since an insert either adds the row or throws.
    gravarCabecalho(tr, empresa, numero, nova, true, hoje);
    gravarLinhas(tr, empresa, numero, nova);
    if (atualizarPrecoCusto)
        gravarPrecoCusto(tr, empresa, nova);
    r.numero = numero;
    return r;
}

bool ExcluirPlanilhaCusto(db::Transaction& tr, int empresa, int numero)
{
    // The header first: a sheet held or deleted elsewhere stops the delete
    // before any of its lines goes.
    for (const char* tabela : {"PLANILHA_CUSTO_PRODUTO", "IT_PLANILHA_CUSTO_PRODUTO", "IT_PLANILHA_CUSTO_VARIAVEL",
                               "IT_PLANILHA_CUSTO_FIXO"}) {
        db::Query d(tr, QStringLiteral("DELETE FROM %1 WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO")
                            .arg(QString::fromLatin1(tabela)));
        d.setInt(QStringLiteral("EMPRESA"), empresa);
        d.setInt(QStringLiteral("NUMERO"), numero);
        // Finding no lines is normal for a sheet without variable or fixed costs, so only a
        // missing header counts as failure.
        if (d.execute() == 0 && QLatin1String(tabela) == QLatin1String("PLANILHA_CUSTO_PRODUTO"))
            return false;
    }
    return true;
}

// ---- Comparison ----

std::vector<LinhaComparativo> ListarComparativoPlanilhas(db::Transaction& tr, int empresa)
{
    // Loaded once for the whole company, so the loop below works out each sheet's materials from
    // memory instead of querying again for every product.
    const ComposicoesEmpresa composicoes(tr, empresa);
    std::vector<LinhaComparativo> lista;
    db::Query q(tr, QStringLiteral("SELECT P.NUMERO, P.EMISSAO, P.PRODUTO, PR.DESCRICAO, PR.REFERENCIA, "
                                   "P.TOTAL_MATERIA_PRIMA FROM PLANILHA_CUSTO_PRODUTO P LEFT JOIN PRODUTO PR ON "
                                   "PR.EMPRESA = P.EMPRESA AND PR.CADASTRO = P.PRODUTO WHERE P.EMPRESA = :EMPRESA "
                                   "AND P.INATIVO = '1' ORDER BY PR.REFERENCIA, PR.DESCRICAO, P.NUMERO"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    for (q.open(); !q.eof(); q.next()) {
        LinhaComparativo l;
        l.numero = q.field(0).asInt();
        l.emissao = q.field(1).asDate();
        l.produto = q.field(2).asInt();
        l.descricao = q.field(3).asString();
        l.referencia = q.field(4).asString();
        l.precoCustoPlanilha = os::roundHalfAway(q.field("TOTAL_MATERIA_PRIMA").asDouble(), 2);
        // The materials are valued again at today's standard cost from the product's present
        // composition, not from the lines stored in the sheet, so a changed composition shows up
        // as a difference too.
        const custos::ResultadoMateriais m =
            custos::ConstruirLinhasMateriais(composicoes.dados(l.produto), custos::BaseCusto::CustoPadrao, false);
        l.precoCustoMateriais = m.totalMateriaPrima;
        l.problemas = m.problemas;
        // Measured against the sheet: 8.00 stored and 7.00 now give -12.5, while 10.00 and 10.50
        // give 5. A sheet with a cost of zero has no base to divide by and shows 0.
        l.percentualVariacao = l.precoCustoPlanilha != 0
                                   ? os::roundHalfAway((l.precoCustoMateriais - l.precoCustoPlanilha) /
                                                           l.precoCustoPlanilha * 100, 3)
                                   : 0;
        lista.push_back(l);
    }
    return lista;
}

// ---- Bulk updates ----

namespace {

// Runs the writes in one transaction: committed when they all went through,
// rolled back on any failure.
template <typename F>
void numaTransacao(db::Transaction& tr, F&& escrever)
{
    tr.ensureActive();
    try {
        escrever();
        tr.commit();
    } catch (...) {
        // The transaction may already have ended when the exception arrives, for instance if the
        // commit itself failed, so it is rolled back only while active. The exception then goes on
        // to the caller, who gets no partial result.
        if (tr.isActive())
            tr.rollback();
        throw;
    }
}

// The row re-read with a lock; nothing when another station holds it or it is gone.
std::optional<QVariantMap> lerComTrava(db::Transaction& tr, int empresa, int codigo, const QString& colunas)
{
    // WITH LOCK holds the row until the transaction ends, so the values compared after this read
    // cannot change before the update that follows.
    db::Query q(tr, QStringLiteral("SELECT ") + colunas +
                        QStringLiteral(" FROM PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO FOR UPDATE WITH LOCK"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("CADASTRO"), codigo);
    try {
        q.open();
    } catch (const db::Error& e) {
        // A lock conflict costs just this product, which the caller reports as ignored. Any other
        // error is passed on and makes numaTransacao roll back the whole batch.
        if (e.isLockConflict())
            return std::nullopt;
        throw;
    }
    if (q.isEmpty())
        return std::nullopt;
    QVariantMap linha;
    // The list must be separated by a comma and one space. Names that begin with DATA are read as
    // dates and all others as numbers, so a text column cannot be requested through this function.
    // Nulls are kept as empty values.
    for (const QString& c : colunas.split(QStringLiteral(", "))) {
        if (q.field(c).isNull())
            linha.insert(c, QVariant());
        else if (c.startsWith(QStringLiteral("DATA")))
            linha.insert(c, q.field(c).asDateTime());
        else
            linha.insert(c, q.field(c).asDouble());
    }
    return linha;
}

// Lets a price that was never filled in be compared and calculated with as zero.
double valorLido(const QVariant& v)
{
    return v.isNull() ? 0 : v.toDouble();
}

// Compares at the precision the price is kept in, so binary remainders do not pass for a change:
// at three decimals 12.3454 equals 12.345, while 12.346 does not.
bool mesmoValor(double a, double b, int casas)
{
    return os::roundHalfAway(a, casas) == os::roundHalfAway(b, casas);
}

QString nomeProduto(const QString& descricao, int codigo)
{
    return descricao + QStringLiteral(" ( ") + QString::number(codigo) + QStringLiteral(" )");
}

} // namespace

// Lists the active materials of one supplier or, when no supplier is given, of one structure; with
// a supplier the structure is ignored. Each row proposes a new cost from the percentage, and
// GravarCustoPadraoMateriais later writes what the caller has made of it.
std::vector<LinhaCustoMaterial> ListarMateriaisCustoPadrao(db::Transaction& tr, int empresa, const QString& estrutura,
                                                           int fornecedor, double percentual)
{
    std::vector<LinhaCustoMaterial> lista;
    const QString filtro = fornecedor > 0 ? QStringLiteral("M.COMPRA_FORNECEDOR = :FORNECEDOR")
                                          : QStringLiteral("M.ESTRUTURA = :ESTRUTURA");
    // The subquery takes the date of the history row with the highest SEQ, which is the latest
    // adjustment recorded. A material without history gives null, and its date is left unset.
    db::Query q(tr, QStringLiteral(" SELECT M.CADASTRO M_CADASTRO, M.DESCRICAO M_DESCRICAO, M.UNIDADE, M.PRECO_CUSTO, "
                                   "(SELECT FIRST 1 H.DATA FROM IT_MATERIA_PRIMA_TABELA_CUSTO H WHERE H.EMPRESA = M.EMPRESA "
                                   "AND H.MATERIA_PRIMA = M.CADASTRO ORDER BY H.SEQ DESC) ULTIMA_DATA "
                                   "FROM PRODUTO M WHERE M.EMPRESA = :EMPRESA AND M.INATIVO = '1' AND ") +
                        filtro + QStringLiteral(" ORDER BY M.DESCRICAO "));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    if (fornecedor > 0)
        q.setInt(QStringLiteral("FORNECEDOR"), fornecedor);
    else
        q.setString(QStringLiteral("ESTRUTURA"), estrutura);
    for (q.open(); !q.eof(); q.next()) {
        LinhaCustoMaterial l;
        l.materiaPrima = q.field(0).asInt();
        l.descricao = q.field(1).asString();
        l.unidade = q.field(2).asString();
        // Rounded as the save compares it, so custoAnterior can serve as proof that the stored
        // cost has not moved since the listing.
        l.custoAnterior = os::roundHalfAway(q.field("PRECO_CUSTO").asDouble(), 3);
        l.percentual = os::roundHalfAway(percentual, 3);
        l.custoAtual = custos::NovoCustoPorPercentual(l.custoAnterior, l.percentual);
        if (!q.field(QStringLiteral("ULTIMA_DATA")).isNull())
            l.data = q.field(QStringLiteral("ULTIMA_DATA")).asDate();
        lista.push_back(l);
    }
    return lista;
}

ResultadoAtualizacao GravarCustoPadraoMateriais(db::Transaction& tr, int empresa,
                                                const std::vector<LinhaCustoMaterial>& linhas, const QDate& hoje)
{
    ResultadoAtualizacao r;
    // All lines are checked before the transaction starts, so one negative cost refuses the whole
    // batch with nothing written.
    for (const LinhaCustoMaterial& l : linhas)
        if (l.custoAtual < 0) {
            r.recusa = QStringLiteral("O Novo Preço do Material %1 é negativo. Verifique...")
                           .arg(nomeProduto(l.descricao, l.materiaPrima));
            return r;
        }
    numaTransacao(tr, [&] {
        // SEQ continues the material's own history and starts at 1 when there is none. The lock on
        // the product row comes first in the loop and keeps two stations saving through here from
        // numbering the same material at once.
        db::Query historico(tr, QStringLiteral("INSERT INTO IT_MATERIA_PRIMA_TABELA_CUSTO (EMPRESA, MATERIA_PRIMA, SEQ, "
                                               "DATA, CUSTO_PADRAO_ANTERIOR, CUSTO_PADRAO_ATUAL, PERCENTUAL_REAJUSTE) "
                                               "VALUES (:EMPRESA, :MATERIA_PRIMA, (SELECT COALESCE(MAX(SEQ), 0) + 1 FROM "
                                               "IT_MATERIA_PRIMA_TABELA_CUSTO WHERE EMPRESA = :EMPRESA AND "
                                               "MATERIA_PRIMA = :MATERIA_PRIMA), :DATA, :ANTERIOR, :ATUAL, :PERCENTUAL)"));
        db::Query custo(tr, QStringLiteral("UPDATE PRODUTO SET PRECO_CUSTO = :PRECO_CUSTO WHERE EMPRESA = :EMPRESA AND "
                                           "CADASTRO = :CADASTRO"));
        for (const LinhaCustoMaterial& l : linhas) {
            const double anterior = os::roundHalfAway(l.custoAnterior, 3);
            const double atual = os::roundHalfAway(l.custoAtual, 3);
            // A cost that is the same at three decimals is left alone, so 10.0004 against 10.000
            // adds no history row and takes no lock.
            if (anterior == atual)
                continue;
            const auto lido = lerComTrava(tr, empresa, l.materiaPrima, QStringLiteral("PRECO_CUSTO"));
            // If the list showed 10.000 and another station has since stored 10.500, the material
            // is skipped and named in ignorados, because its new cost was worked out from a base
            // that no longer holds. The remaining materials are still saved.
            if (!lido || !mesmoValor(valorLido(lido->value(QStringLiteral("PRECO_CUSTO"))), anterior, 3)) {
                r.ignorados << nomeProduto(l.descricao, l.materiaPrima);
                continue;
            }
            historico.setInt(QStringLiteral("EMPRESA"), empresa);
            historico.setInt(QStringLiteral("MATERIA_PRIMA"), l.materiaPrima);
            historico.setDate(QStringLiteral("DATA"), hoje);
            historico.setDouble(QStringLiteral("ANTERIOR"), anterior);
            historico.setDouble(QStringLiteral("ATUAL"), atual);
            historico.setDouble(QStringLiteral("PERCENTUAL"), os::roundHalfAway(l.percentual, 3));
            historico.execute();
            custo.setDouble(QStringLiteral("PRECO_CUSTO"), atual);
            custo.setInt(QStringLiteral("EMPRESA"), empresa);
            custo.setInt(QStringLiteral("CADASTRO"), l.materiaPrima);
            custo.execute();
            // Entered only after both writes, so gravadas names just the materials that changed,
            // with the old and new cost as text.
            r.gravadas.push_back({l.materiaPrima, nomeProduto(l.descricao, l.materiaPrima),
                                  QStringLiteral("Custo Anterior..: ") + os::formatNumber(anterior, 3) +
                                      QStringLiteral("  Custo Atual..: ") + os::formatNumber(atual, 3) +
                                      QStringLiteral("  Percentual Reajuste..: ") + os::formatNumber(l.percentual, 2)});
        }
    });
    return r;
}

// Works out a new cost for every product that has parts or sub-assemblies, narrowed by the filters
// that are filled in. The cost and sale price read here travel with the line, as
// GravarCustosProdutos uses them to notice changes made in the meantime.
std::vector<LinhaCustoProduto> ListarCustosProdutos(db::Transaction& tr, int empresa, const FiltroCustoProduto& filtro,
                                                    bool usaCustoMedio)
{
    // Reads every composition of the company even when filters narrow the products, which spares
    // three queries for each product listed.
    const ComposicoesEmpresa composicoes(tr, empresa);
    QString sql = QStringLiteral("SELECT P.CADASTRO, P.DESCRICAO, P.REFERENCIA, P.PRECO_CUSTO, P.PRECO_VENDA FROM PRODUTO P "
                                 "WHERE P.EMPRESA = :EMPRESA AND (EXISTS (SELECT 1 FROM PRODUTO_COMPOSICAO PC WHERE "
                                 "PC.EMPRESA = P.EMPRESA AND PC.PRODUTO = P.CADASTRO) OR EXISTS (SELECT 1 FROM "
                                 "PRODUTO_SUBCONJUNTO_COMPOSICAO S WHERE S.EMPRESA = P.EMPRESA AND S.PRODUTO = P.CADASTRO))");
    if (filtro.grupo > 0)
        sql += QStringLiteral(" AND P.GRUPO = :GRUPO_PRODUTO");
    if (filtro.subgrupo > 0)
        sql += QStringLiteral(" AND P.SUBGRUPO = :SUBGRUPO_PRODUTO");
    if (!filtro.referencia.trimmed().isEmpty())
        sql += QStringLiteral(" AND P.REFERENCIA = :REFERENCIA");
    sql += QStringLiteral(" ORDER BY P.REFERENCIA, P.DESCRICAO, P.CADASTRO");
    db::Query q(tr, sql);
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    // The tests repeat those that built the SQL, so a parameter is bound just when its condition
    // is in the text.
    if (filtro.grupo > 0)
        q.setInt(QStringLiteral("GRUPO_PRODUTO"), filtro.grupo);
    if (filtro.subgrupo > 0)
        q.setInt(QStringLiteral("SUBGRUPO_PRODUTO"), filtro.subgrupo);
    if (!filtro.referencia.trimmed().isEmpty())
        q.setString(QStringLiteral("REFERENCIA"), filtro.referencia.trimmed());
    std::vector<LinhaCustoProduto> lista;
    for (q.open(); !q.eof(); q.next()) {
        LinhaCustoProduto l;
        l.produto = q.field(0).asInt();
        l.descricao = q.field(1).asString();
        l.referencia = q.field(2).asString();
        l.precoCustoAtual = q.field("PRECO_CUSTO").asDouble();
        l.precoVendaAtual = q.field("PRECO_VENDA").asDouble();
        const custos::CustoComposicao c = custos::CalcularCustoComposicao(composicoes.dados(l.produto), usaCustoMedio);
        l.novoPrecoCusto = c.custo;
        // Marks a cost in which something could not be valued. The line is still listed with its
        // problems, but the save refuses to write it.
        l.incompleto = c.incompleto;
        l.problemas = c.problemas;
        l.percentualVariacao = custos::PercentualVariacao(l.precoCustoAtual, l.novoPrecoCusto);
        lista.push_back(l);
    }
    return lista;
}

// Writes the new cost of each line and, where one is given, the new sale price. Each line ends up
// in one of three lists: written, incomplete, or ignored because the product was locked, deleted
// or changed since it was listed. Skipped lines do not hold back the others, but a database error
// undoes them all.
ResultadoAtualizacao GravarCustosProdutos(db::Transaction& tr, int empresa, const std::vector<LinhaCustoProduto>& linhas,
                                          const QDate& hoje)
{
    ResultadoAtualizacao r;
    for (const LinhaCustoProduto& l : linhas)
        if (l.novoPrecoCusto < 0 || l.novoPrecoVenda < 0) {
            r.recusa = QStringLiteral("O Produto %1 tem preço negativo. Verifique...").arg(nomeProduto(l.descricao, l.produto));
            return r;
        }
    numaTransacao(tr, [&] {
        db::Query grava(tr, QStringLiteral("UPDATE PRODUTO SET PRECO_CUSTO = :PRECO_CUSTO, PRECO_VENDA = :PRECO_VENDA, "
                                           "DATA_ALTERACAO_PRECO_VENDA = :DATA, PRECO_MINIMO = :PRECO_MINIMO, "
                                           "PRECO_MAXIMO = :PRECO_MAXIMO, LUCRO = :LUCRO WHERE EMPRESA = :EMPRESA AND "
                                           "CADASTRO = :CADASTRO"));
        // Besides the two prices to compare, this fetches the current values of the columns the
        // UPDATE sets, so those without a new value can be written back as they were.
        const QString colunas = QStringLiteral("PRECO_CUSTO, PRECO_VENDA, INTERVALO, PRECO_MINIMO, PRECO_MAXIMO, "
                                               "DATA_ALTERACAO_PRECO_VENDA");
        for (const LinhaCustoProduto& l : linhas) {
            // A cost that left out what could not be valued is not written.
            if (l.incompleto) {
                r.incompletos << nomeProduto(l.descricao, l.produto);
                continue;
            }
            const auto lido = lerComTrava(tr, empresa, l.produto, colunas);
            // Cost is compared at three decimals and sale price at two. Either one having moved is
            // enough to skip the product.
            if (!lido || !mesmoValor(valorLido(lido->value(QStringLiteral("PRECO_CUSTO"))), l.precoCustoAtual, 3) ||
                !mesmoValor(valorLido(lido->value(QStringLiteral("PRECO_VENDA"))), l.precoVendaAtual, 2)) {
                r.ignorados << nomeProduto(l.descricao, l.produto);
                continue;
            }
            const double custo = os::roundHalfAway(l.novoPrecoCusto, 3);
            // The values start as stored, so a line without a new sale price changes the cost and
            // profit but keeps its price, its date and its limits.
            double preco = valorLido(lido->value(QStringLiteral("PRECO_VENDA")));
            QVariant data = lido->value(QStringLiteral("DATA_ALTERACAO_PRECO_VENDA"));
            QVariant minimo = lido->value(QStringLiteral("PRECO_MINIMO"));
            QVariant maximo = lido->value(QStringLiteral("PRECO_MAXIMO"));
            // A new price of 0 means no change, not a price of zero. INTERVALO comes from the
            // locked row, so the limits follow its current value.
            if (l.novoPrecoVenda > 0) {
                const custos::PrecosProduto p =
                    custos::NovoPrecoVenda(l.novoPrecoVenda, valorLido(lido->value(QStringLiteral("INTERVALO"))));
                preco = p.precoVenda;
                data = QDateTime(hoje, QTime(0, 0));
                // When no limits come back, the stored ones stay. Only the minimum is tested, so
                // NovoPrecoVenda has to return both limits or neither.
                if (p.precoMinimo) {
                    minimo = *p.precoMinimo;
                    maximo = *p.precoMaximo;
                }
            }
            grava.setDouble(QStringLiteral("PRECO_CUSTO"), custo);
            // A product that had no sale price and receives none stays null; without this test it
            // would be stored with a price of 0.
            grava.setValue(QStringLiteral("PRECO_VENDA"),
                           lido->value(QStringLiteral("PRECO_VENDA")).isNull() && l.novoPrecoVenda <= 0 ? QVariant()
                                                                                                          : QVariant(preco));
            grava.setValue(QStringLiteral("DATA"), data);
            grava.setValue(QStringLiteral("PRECO_MINIMO"), minimo.isNull() ? QVariant() : QVariant(valorLido(minimo)));
            grava.setValue(QStringLiteral("PRECO_MAXIMO"), maximo.isNull() ? QVariant() : QVariant(valorLido(maximo)));
            // Recalculated even when the sale price stays, because the new cost alone already
            // changes the profit.
            grava.setDouble(QStringLiteral("LUCRO"), custos::LucroProduto(preco, custo));
            grava.setInt(QStringLiteral("EMPRESA"), empresa);
            grava.setInt(QStringLiteral("CADASTRO"), l.produto);
            grava.execute();
            r.gravadas.push_back(
                {l.produto, nomeProduto(l.descricao, l.produto),
                 QStringLiteral("Preço Custo Atual..: ") + os::formatNumber(l.precoCustoAtual, 3) +
                     QStringLiteral("  Novo Preço Custo..: ") + os::formatNumber(custo, 3) +
                     QStringLiteral("  Preço Venda Atual..: ") + os::formatNumber(l.precoVendaAtual, 2) +
                     QStringLiteral("  Novo Preço Venda..: ") + os::formatNumber(l.novoPrecoVenda, 2)});
        }
    });
    return r;
}
