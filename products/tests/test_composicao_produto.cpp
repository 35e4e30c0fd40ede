// The product's composition: the totals rule, formulas filled and costed,
// and the composition and production grids of the product screen on a real
// database (refusals, the roll-up through sub-assemblies, cycles, formula
// quantities that never feed on their own result).
#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "services/mensagem_programas.h"
#include "frames/protocolo_pesquisa.h"
#include "products/composicao_produto.h"
#include "products/custo_formula.h"
#include "products/telas_products.h"
#include "products/totais_composicao.h"
#include "products/ucad_produto.h"
#include "services/relogio.h"
#include "platform/db/query.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <QPushButton>

namespace {

using testsupport::ScriptedDialogs;

// Decodes a UTF-8 literal, so expected messages with accents compare equal to the texts the
// screens show. Plain ASCII texts below use QStringLiteral or fromLatin1 instead.
QString u8(const char* t)
{
    return QString::fromUtf8(t);
}

// ---- The totals rule -------------------------------------------------------------------------

struct CasoTotais {
    // Shown by SCOPED_TRACE when an expectation fails, which tells the table rows apart.
    const char* nome;
    ChavesTotaisComposicao chaves;
    // The base of the variation. At 0 there is nothing to divide by, so variacaoEsperada is empty
    // in those rows.
    double precoCusto;
    bool padrao;
    QList<MaterialTotais> materiais;
    QList<SubconjuntoTotais> subconjuntos;
    QList<ServicoTotais> servicos;
    // Empty means that at least one sub-assembly has no formula price. That is a different result
    // from 0, which is what a product without sub-assemblies gives.
    std::optional<double> subEsperado;
    double maoEsperada;
    std::optional<double> totalEsperado;
    // A percentage of the cost price: a total of 12.5 over a cost of 10 is 25, a total of 8 is
    // -20, and a total of 0 is -100.
    std::optional<double> variacaoEsperada;
    // Which value column goes with the case. In the table it leaves ValorMaterial only for a
    // standard product: PrecoCusto normally, CustoMedio when the average cost switch is on.
    ColunasValorComposicao colunas;
};

TEST(TotaisComposicao, RollUpByBaseTypeSwitchesAndStandardFlag)
{
    // Left at its defaults, this stands for the by-measure base. The other sets are copies of the
    // technical one with one more switch each, so a difference in result comes from that switch
    // alone.
    ChavesTotaisComposicao medida;
    ChavesTotaisComposicao tecnica;
    tecnica.baseTecnica = true;
    ChavesTotaisComposicao tecnicaPc = tecnica;
    tecnicaPc.utilizaPcProdutoSubconjunto = true;
    ChavesTotaisComposicao tecnicaMedio = tecnica;
    tecnicaMedio.usaCustoMedio = true;
    ChavesTotaisComposicao formulas = tecnica;
    formulas.calculaPcSubconjunto = true;
    ChavesTotaisComposicao maoAtual = tecnica;
    maoAtual.usaCustoMaterialMaoDeObra = true;

    // quantity, stored total, current cost, average cost
    const QList<MaterialTotais> mats{{2, 7.5, 4, 5}, {1, 5, 2, 1}};
    // A sub-assembly taken 3 times whose composition costs 2 (stored) / 1,5 (current), own cost 4.
    SubconjuntoTotais sub3{1, 3, 2, 1.5, 4, std::nullopt};
    // Quantity 2, stored price 10.5, current cost 12. Labour is therefore 21 at the stored price
    // and 24 when maoAtual asks for the current cost.
    const QList<ServicoTotais> servs{{2, 10.5, 12}};

    // Values follow the field order of CasoTotais. In the formula rows the sub-assembly prices are
    // added as they are, without their quantity: 0.6 for the row taken 3 times plus 1.25 gives
    // 1.85, not 3.05. The last row has a material worth 4 and a cost price of 10, yet one unpriced
    // sub-assembly leaves total and variation empty instead of showing a partial sum.
    const std::vector<CasoTotais> casos{
        {"nothing", medida, 10, false, {}, {}, {}, 0.0, 0, 0.0, -100.0, ColunasValorComposicao::ValorMaterial},
        {"no cost price: no variation", medida, 0, false, {}, {}, {}, 0.0, 0, 0.0, std::nullopt,
         ColunasValorComposicao::ValorMaterial},
        {"12,5 over 10", medida, 10, false, {{1, 12.5, 0, 0}}, {}, {}, 0.0, 0, 12.5, 25.0,
         ColunasValorComposicao::ValorMaterial},
        {"8 under 10", medida, 10, false, {{1, 8, 0, 0}}, {}, {}, 0.0, 0, 8.0, -20.0,
         ColunasValorComposicao::ValorMaterial},
        // 3 x 2 + 21 + (7,5 + 5)
        {"by measure, quantity applied", medida, 0, false, mats, {sub3}, servs, 6.0, 21, 39.5, std::nullopt,
         ColunasValorComposicao::ValorMaterial},
        // 3 x 1,5 + 21 + (2x4 + 1x2)
        {"technical", tecnica, 0, false, mats, {sub3}, servs, 4.5, 21, 35.5, std::nullopt,
         ColunasValorComposicao::ValorMaterial},
        // 3 x 4 + 21 + 10
        {"technical, components' own cost", tecnicaPc, 0, false, mats, {sub3}, servs, 12.0, 21, 43.0, std::nullopt,
         ColunasValorComposicao::ValorMaterial},
        // 4,5 + 21 + (2x5 + 1x1)
        {"technical, average cost", tecnicaMedio, 0, false, mats, {sub3}, servs, 4.5, 21, 36.5, std::nullopt,
         ColunasValorComposicao::ValorMaterial},
        // labour at the item's current cost: 2 x 12
        {"technical, labour at current cost", maoAtual, 0, false, {}, {}, servs, 0.0, 24, 24.0, std::nullopt,
         ColunasValorComposicao::ValorMaterial},
        // A standard product sums its materials at current cost, by measure too.
        {"standard product", medida, 0, true, mats, {}, {}, 0.0, 0, 10.0, std::nullopt,
         ColunasValorComposicao::PrecoCusto},
        {"standard product, average cost", tecnicaMedio, 0, true, mats, {}, {}, 0.0, 0, 11.0, std::nullopt,
         ColunasValorComposicao::CustoMedio},
        // Formula prices: the sum of the rows' prices, empty while one is not costed.
        {"formulas costed", formulas, 0, false, {}, {{1, 3, 0, 0, 0, 0.6}, {2, 1, 0, 0, 0, 1.25}}, {}, 1.85, 0, 1.85,
         std::nullopt, ColunasValorComposicao::ValorMaterial},
        {"formula not costed", formulas, 10, false, {{1, 4, 0, 0}}, {{1, 3, 0, 0, 0, 0.6}, {2, 1, 0, 0, 0, std::nullopt}},
         {}, std::nullopt, 0, std::nullopt, std::nullopt, ColunasValorComposicao::ValorMaterial},
    };
    // The rule is a plain calculation on EntradaTotaisComposicao, so these cases need neither a
    // database nor a form. The input is rebuilt for each case and nothing carries over.
    for (const CasoTotais& c : casos) {
        SCOPED_TRACE(c.nome);
        EntradaTotaisComposicao e;
        e.chaves = c.chaves;
        e.precoCustoProduto = c.precoCusto;
        e.produtoPadrao = c.padrao;
        e.materiais = c.materiais;
        e.subconjuntos = c.subconjuntos;
        e.servicos = c.servicos;
        const TotaisComposicao t = CalcularTotaisComposicao(e);
        // Comparing the optionals themselves checks presence as well as value: an expected empty
        // result does not match 0, and an expected 0 does not match an empty one.
        EXPECT_EQ(t.subconjuntos, c.subEsperado);
        EXPECT_DOUBLE_EQ(t.maoDeObra, c.maoEsperada);
        EXPECT_EQ(t.total, c.totalEsperado);
        EXPECT_EQ(t.variacao, c.variacaoEsperada);
        EXPECT_EQ(t.colunas, c.colunas);
    }
}

TEST(TotaisComposicao, SixtyDaysAfterTheLastPurchaseIsStillRecent)
{
    // Today is passed in as an argument, so the limit can be tested to the day: 60 days back is 30
    // January 2026 and still recent, 61 days back is 29 January and is not.
    const QDate hoje(2026, 3, 31);
    EXPECT_FALSE(CompraMaterialSuperior60Dias(5, hoje.addDays(-60), hoje));
    EXPECT_TRUE(CompraMaterialSuperior60Dias(5, hoje.addDays(-61), hoje));
    // With 1 as the first argument the answer stays false even at 400 days, so age alone does not
    // raise the warning.
    EXPECT_FALSE(CompraMaterialSuperior60Dias(1, hoje.addDays(-400), hoje));
    // A null date, meaning no purchase known, does not count as an old one.
    EXPECT_FALSE(CompraMaterialSuperior60Dias(5, QDate(), hoje));
}

// ---- Formulas -------------------------------------------------------------------------------

TEST(CustoFormula, PlaceholdersFilledForTheReaderOrNamedAsMissing)
{
    // Each marker carries its value, its number of decimals, whether it is required and the text
    // for when it is missing. Names match whatever their case, so <altura> and <Altura> both take
    // the value of <ALTURA>. With 0 decimals 1200.4 becomes 1200, and with 3 decimals 1234.5
    // becomes 1234.500. A required value of 0 counts as missing.
    const FormulaPreenchida p = SubstituirMarcadores(
        QStringLiteral("<altura>*<LARGURA>+<Altura>/<SOLEIRA>"),
        {{QStringLiteral("<ALTURA>"), 1200.4, 0, true, QStringLiteral("sem altura")},
         {QStringLiteral("<LARGURA>"), 1234.5, 3, true, QStringLiteral("sem largura")},
         {QStringLiteral("<SOLEIRA>"), 0, 3, true, QStringLiteral("sem soleira")},
         {QStringLiteral("<COMPRIMENTO>"), 0, 3, true, QStringLiteral("nunca lido")}});
    // Whole millimetres, a point, no grouping; the missing one stays and is named.
    EXPECT_EQ(p.texto, QStringLiteral("1200*1234.500+1200/<SOLEIRA>"));
    // <COMPRIMENTO> is also 0 and required, but the formula does not use it, so it is not
    // reported.
    EXPECT_EQ(p.faltantes, QStringList{QStringLiteral("sem soleira")});
}

// Builds one slot of a sub-assembly row with a fixed material. Costs, sizes and rates stay at
// their defaults, and a test sets the ones its formula reads.
SlotSubconjunto slotFormula(const char* nome, const char* formula)
{
    SlotSubconjunto s;
    s.nome = QString::fromLatin1(nome);
    s.material = 7;
    s.descricao = QStringLiteral("CHAPA ACO");
    s.formula = QString::fromLatin1(formula);
    // Every slot except the paint one may read the sheet size. A later case relies on this to get
    // a formula that cannot be read.
    s.usaTamanhoChapa = s.nome != QLatin1String("Tinta");
    return s;
}

TEST(CustoFormula, SubAssemblyPriceIsTheSumOfItsSlotsOrNothing)
{
    // A height of 1.2 and a width of 0.5 make <ALTURA>*<LARGURA> equal to 0.6. The two slots with
    // an empty formula add nothing and are not failures. The row's quantity of 2 does not double
    // the price, because a formula has to name <QUANTIDADE> to use it.
    ProdutoFormula produto;
    produto.altura = 1.2;
    produto.largura = 0.5;
    SubconjuntoFormula linha;
    linha.quantidade = 2;
    linha.partes = {slotFormula("Chapa", "<ALTURA>*<LARGURA>"), slotFormula("Tinta", ""), slotFormula("Outros", "")};
    PrecoFormula r = PrecoSubconjuntoPorFormulas(produto, linha);
    ASSERT_TRUE(r.preco);
    EXPECT_DOUBLE_EQ(*r.preco, 0.6);
    EXPECT_TRUE(r.falhas.isEmpty());

    // A comma or a point in a constant both read as decimals.
    linha.partes[1] = slotFormula("Tinta", "1,5*<QUANTIDADE>+1.5");
    // The paint slot adds 1.5 x 2 + 1.5 = 4.5, where the 2 is the row's quantity.
    EXPECT_DOUBLE_EQ(*PrecoSubconjuntoPorFormulas(produto, linha).preco, 0.6 + 4.5);

    // Quantity 0: price 0 and no message, whatever the materials lack.
    linha.quantidade = 0;
    linha.partes[0] = slotFormula("Chapa", "<MPRECO_CUSTO>*<MALTURA>");
    r = PrecoSubconjuntoPorFormulas(produto, linha);
    // This asks for a price that is present and equal to 0. An empty price would fail here, and
    // would also empty the product's totals.
    EXPECT_EQ(r.preco, 0.0);
    EXPECT_TRUE(r.falhas.isEmpty());

    // A missing value leaves the whole row uncosted, naming what is missing.
    linha.quantidade = 1;
    // A height of 0 is the same as no height, which makes the first slot's formula fail.
    produto.altura = 0;
    linha.partes = {slotFormula("Chapa", "<ALTURA>*<LARGURA>"), slotFormula("Tinta", "<MTAMANHO_CHAPA>*2")};
    linha.partes[1].tamanhoChapa = 3;
    r = PrecoSubconjuntoPorFormulas(produto, linha);
    EXPECT_FALSE(r.preco);
    // Both slots are reported: the pricing goes on after the first failure, so the user can be
    // told everything that is missing at once.
    ASSERT_EQ(r.falhas.size(), 2);
    EXPECT_EQ(r.falhas[0].parte, QStringLiteral("Chapa"));
    EXPECT_EQ(r.falhas[0].faltantes, QStringList{u8("O Produto não possui Altura informada. Verifique...")});
    // The paint slot never reads the sheet size: its formula cannot be read.
    EXPECT_EQ(r.falhas[1].parte, QStringLiteral("Tinta"));
    // A marker the slot does not offer stays in the text and surfaces as a reading error in erro,
    // whereas a known marker without a value is named in faltantes.
    EXPECT_FALSE(r.falhas[1].erro.isEmpty());
    // The message puts together the row's label, the slot's name, the original formula with its
    // markers and the missing values, so the user can find the field to fill.
    const QString m = MensagemFalhasFormula({{QStringLiteral("SubConjunto 1 - TAMPA"), r.falhas[0]}});
    EXPECT_TRUE(m.contains(QStringLiteral("SubConjunto 1 - TAMPA - Chapa")));
    EXPECT_TRUE(m.contains(u8("Fórmula: <ALTURA>*<LARGURA>")));
    EXPECT_TRUE(m.contains(u8("Altura informada")));
}

TEST(CustoFormula, NetCostTakesOffVariationIcmsPisAndCofins)
{
    // The expected value agrees with dividing out the variation first, 100 / 1.10 = 90.909, and
    // then taking 18 % ICMS and 9.25 % PIS and COFINS together off that same base: 90.909 x 0.7275
    // = 66.136. Taking the rates off one after the other would give a different figure.
    EXPECT_NEAR(CustoLiquidoPlanilha(100, 10, 18), 66.136, 0.0005);
    ProdutoFormula produto;
    SubconjuntoFormula linha;
    linha.quantidade = 1;
    SlotSubconjunto s = slotFormula("Chapa", "<MPRECO_CUSTO>*2");
    s.precoCusto = 100;
    s.variacaoPlanilha = 10;
    linha.partes = {s};
    // Without the sheet's ICMS rate it is told (the average cost is checked too) and 0 is taken.
    const PrecoFormula r = PrecoSubconjuntoLiquidoPorFormulas(produto, linha);
    // The formula doubles the net cost, not the plain cost of 100. With ICMS at 0 the net cost is
    // about 82.5, so the price is about 165.
    EXPECT_NEAR(*r.preco, 2 * CustoLiquidoPlanilha(100, 10, 0), 0.001);
    // These are notices, kept apart from failures: the row still has a price although something
    // was missing.
    EXPECT_EQ(r.avisos.size(), 2);
    EXPECT_TRUE(r.avisos[0].startsWith(u8("O Material 7 - CHAPA ACO não possui Aliquota de ICMS")));
}

TEST(CustoFormula, CompositionQuantityReadsWhatTheUserTyped)
{
    // In millimetres the height is rounded before the formula runs: 1200 x 2 / 1000 = 2.4. Without
    // that switch the three decimals are kept, and 1200.400 x 2 / 1000 = 2.4008.
    ProdutoFormula produto;
    produto.altura = 1200.4;
    produto.milimetros = true;
    LinhaComposicaoFormula l;
    l.formula = QStringLiteral("<ALTURA>*<QUANTIDADE>/1000");
    l.quantidadeInformada = 2;
    EXPECT_EQ(QuantidadePorFormula(produto, l).quantidade, 2.4);
    produto.milimetros = false;
    produto.casasCubagem = 3;
    EXPECT_DOUBLE_EQ(*QuantidadePorFormula(produto, l).quantidade, 2.4008);
    // A typed quantity of 0 counts as not informed. The result then holds a failure and no
    // quantity, so a caller can tell it from a calculated 0.
    l.quantidadeInformada = 0;
    const QuantidadeFormula r = QuantidadePorFormula(produto, l);
    EXPECT_FALSE(r.quantidade);
    EXPECT_EQ(r.falha->faltantes, QStringList{u8("Quantidade não informada. Verifique...")});
}

// ---- The grids on the product screen --------------------------------------------------------

class ComposicaoTela : public TesteComModulo {
protected:
    // The base class goes first because the steps after it build on the module it prepares. The
    // user, the registered screens and the access to the product form must be in place before
    // abrir() is called.
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        RegistrarTelasProducts();
        concederAcesso({QStringLiteral("frmcad_produto")});
    }
    // Puts back the process-wide state that tests change, so the next test does not inherit a
    // product code, a fixed clock or a search protocol. The base class is torn down last.
    void TearDown() override
    {
        MateriaPrimaAtual = 0;
        DefinirRelogioEstacao(nullptr);
        ReiniciarProtocoloPesquisa();
        TesteComModulo::TearDown();
    }
    // Stores the company's settings row, with technical composition in use. Extra columns and
    // values are pasted into the SQL as written, so the two lists need the same length and order,
    // and text values bring their own quotes. In these flags '2' switches an option on.
    void parsis(const QString& colunas, const QString& valores)
    {
        executar(QStringLiteral("INSERT INTO PARSIS (EMPRESA, USA_COMPOSICAO_TECNICA_PRODUTO%1) VALUES (:E, '2'%2)")
                     .arg(colunas.isEmpty() ? QString() : QStringLiteral(", ") + colunas,
                          valores.isEmpty() ? QString() : QStringLiteral(", ") + valores),
                 {{"E", EmpresaAtual}});
    }
    // Stores one item. The produto and material arguments are flags where '2' means yes: "2", "1"
    // is a product only, and "1", "2" is a material only.
    void item(int codigo, const QString& descricao, const QString& produto, const QString& material,
              double precoCusto = 0, double ultimoCusto = 0, const QString& extra = QString())
    {
        executar(QStringLiteral("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, TIPO_PRODUTO, "
                                "TIPO_MATERIA_PRIMA, CLASSIFICACAO_PRODUTO, INATIVO, PRECO_CUSTO, COMPRA_ULTIMO_CUSTO) "
                                "VALUES (:E, :C, :D, 'PC', :P, :M, 'Componente', '1', :PC, :UC)"),
                 {{"E", EmpresaAtual}, {"C", codigo}, {"D", descricao}, {"P", produto}, {"M", material},
                  {"PC", precoCusto}, {"UC", ultimoCusto}});
        // Runs as an UPDATE after the insert, so extra can also override what the insert fixed,
        // such as INATIVO or CLASSIFICACAO_PRODUTO.
        if (!extra.isEmpty())
            executar(QStringLiteral("UPDATE PRODUTO SET %1 WHERE EMPRESA = :E AND CADASTRO = :C").arg(extra),
                     {{"E", EmpresaAtual}, {"C", codigo}});
    }
    // Writes a material row straight to the table, past the checks of the screen.
    // QUANTIDADE_INFORMADA is not filled, so such a row has no typed quantity.
    void composicao(int produto, int seq, int material, double quantidade, double valor)
    {
        executar("INSERT INTO PRODUTO_COMPOSICAO (EMPRESA, PRODUTO, SEQ, MATERIA_PRIMA, QUANTIDADE, VALOR_MATERIAL, "
                 "TOTAL_MATERIAL) VALUES (:E, :P, :S, :M, :Q, :V, :T)",
                 {{"E", EmpresaAtual}, {"P", produto}, {"S", seq}, {"M", material}, {"Q", quantidade}, {"V", valor},
                  {"T", quantidade * valor}});
    }
    // Also bypasses the screen, which lets a test store a product inside itself, something the
    // grid would refuse.
    void subconjunto(int produto, int seq, int componente, double quantidade)
    {
        executar("INSERT INTO PRODUTO_SUBCONJUNTO_COMPOSICAO (EMPRESA, PRODUTO, SEQ, SUBCONJUNTO, QUANTIDADE) "
                 "VALUES (:E, :P, :S, :C, :Q)",
                 {{"E", EmpresaAtual}, {"P", produto}, {"S", seq}, {"C", componente}, {"Q", quantidade}});
    }
    // The product code reaches the form through the global MateriaPrimaAtual, so it has to be set
    // before the form is built and shown. The caller owns the form, and the data can be checked as
    // soon as this returns.
    std::unique_ptr<Tfrmcad_produto> abrir(int codigo)
    {
        MateriaPrimaAtual = codigo;
        auto t = std::make_unique<Tfrmcad_produto>();
        t->show();
        return t;
    }
    // Folds a whole result into one string for a single comparison: fields separated by '|', rows
    // by ';', and a NULL as nothing between the separators. A query over several rows needs an
    // ORDER BY to give a stable text.
    QString coluna(const QString& sql, int produto)
    {
        return linhas(sql, {{"E", EmpresaAtual}, {"P", produto}}).join(QLatin1Char(';'));
    }
};

TEST_P(ComposicaoTela, MaterialRowsNumberedValuedAndRefused)
{
    // Created before the form and so destroyed after it, which keeps the scripted answers in place
    // while the form closes.
    ScriptedDialogs d;
    parsis({}, {});
    item(10, "MESA", "2", "1");
    item(20, "PARAFUSO", "1", "2", 1.5, 1.333);
    item(21, "PORCA", "1", "2", 0.8, 0);
    item(22, "CADEIRA", "2", "1");
    item(23, "ARRUELA VELHA", "1", "2", 1, 0, "INATIVO = '2'");
    // The only stored row has number 4, so a new row numbered by counting would get 2 instead of
    // the expected 5.
    composicao(10, 4, 21, 1, 0.8);
    auto t = abrir(10);
    auto& c = t->composicao().dbbase_composicao->dados;
    ASSERT_TRUE(c.isActive());
    // A positive last purchase cost is the value, even below the cost price.
    c.append();
    c.field("MATERIA_PRIMA").setText("20");
    // The quantity typed in its cell, with the decimal comma (Enter stores
    // the row: what it holds is read below).
    {
        // The column is looked up by field name, so reordering the grid does not break the test.
        // The local coluna hides the fixture's method of that name inside this block.
        GradeDetalhe* g = t->composicao().dbbase_composicao;
        int coluna = 0;
        while (coluna < g->modelo->columnCount() && g->modelo->column(coluna).field != QLatin1String("QUANTIDADE"))
            ++coluna;
        telasteste::mostrar(*t);
        // The typed 2,5 ends up in both quantity columns, and 2.5 x 1.333 = 3.3325 is stored as a
        // total of 3.33. The row stored directly keeps its typed quantity empty.
        telasteste::digitarNaCelula(g, g->modelo->index(g->modelo->currentRow(), coluna), QStringLiteral("2,5"));
    }
    if (c.isEditing())
        c.post();
    // The next number follows the highest stored, gaps kept.
    EXPECT_EQ(coluna("SELECT SEQ, MATERIA_PRIMA, VALOR_MATERIAL, TOTAL_MATERIAL, "
                     "QUANTIDADE_INFORMADA FROM PRODUTO_COMPOSICAO WHERE EMPRESA = :E AND PRODUTO = :P ORDER BY SEQ",
                     10),
              "4|21|0.8|0.8|;5|20|1.333|3.33|2.5");
    // A product only and an inactive material are refused, the row emptied.
    c.append();
    // Answers are queued before the action that opens the dialog. Two are needed because both
    // assignments that follow are refused with a message.
    d.answerOk().answerOk();
    c.field("MATERIA_PRIMA").setText("22");
    EXPECT_TRUE(c.field("MATERIA_PRIMA").isNull());
    EXPECT_TRUE(d.lastText().contains(u8("está configurado somente como Produto.")));
    c.field("MATERIA_PRIMA").setText("23");
    EXPECT_TRUE(c.field("MATERIA_PRIMA").isNull());
    EXPECT_EQ(d.lastText(), u8("O Item  ARRUELA VELHA  está inativo."));
    // A row whose material is gone when it is posted is removed, and the user told why.
    c.field("MATERIA_PRIMA").setText("21");
    // The item is accepted first and deleted behind the form's back, so nothing but the check made
    // on posting can notice it.
    d.answerOk();
    executar("DELETE FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 21", {{"E", EmpresaAtual}});
    c.post();
    EXPECT_TRUE(d.lastText().startsWith(u8("Material da Composição não informado")));
    // The refused row would have been number 6, following the 5 stored above.
    EXPECT_EQ(ler("SELECT COUNT(*) FROM PRODUTO_COMPOSICAO WHERE EMPRESA = :E AND PRODUTO = 10 AND SEQ = 6",
                  {{"E", EmpresaAtual}}),
              "0");
}

TEST_P(ComposicaoTela, ColourGridRefusesInactiveMaterialsAndWarnsOfOldPurchases)
{
    ScriptedDialogs d;
    // The colour option adds the colour columns, and the base is set to the by-measure one.
    parsis("USA_COR_PRODUTO_COMPOSICAO, TIPO_BASE_COMPOSICAO_PRODUTO", u8("'2', 'Base da Composição sob Medida'"));
    // Fixes the station's clock so that the purchase dates have a known age: 29 January is 61 days
    // back and 30 January is 60. TearDown restores the real clock.
    DefinirRelogioEstacao([] { return QDateTime(QDate(2026, 3, 31), QTime(10, 0)); });
    item(10, "MESA", "2", "1");
    item(23, "TINTA VELHA", "1", "2", 1, 0, "INATIVO = '2'");
    item(24, "TINTA", "1", "2", 2, 0, "COMPRA_DATA = '2026-01-29'");
    item(25, "VERNIZ", "1", "2", 2, 0, "COMPRA_DATA = '2026-01-30'");
    executar("INSERT INTO CORES (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 3, 'AZUL')", {{"E", EmpresaAtual}});
    auto t = abrir(10);
    auto& c = t->composicao().dbbase_composicao->dados;
    c.append();
    // One answer is for the inactive material and one for the old purchase. The third material
    // must open no dialog.
    d.answerOk().answerOk();
    c.field("MATERIA_PRIMA").setText("23");
    EXPECT_TRUE(c.field("MATERIA_PRIMA").isNull());
    EXPECT_EQ(d.lastText(), u8("O Item  TINTA VELHA  está inativo."));
    // Bought 61 days ago: the material stays, with the warning.
    c.field("MATERIA_PRIMA").setText("24");
    EXPECT_EQ(c.field("MATERIA_PRIMA").asInt(), 24);
    EXPECT_EQ(d.lastText(), u8("Data da Ùltima Compra do Material é Inferior a 60 Dias. Fazer Nova Cotação do Material."));
    // The count is taken after the two expected messages, so a warning for the purchase of exactly
    // 60 days ago would show as one more.
    const size_t avisos = d.shown().size();
    c.field("MATERIA_PRIMA").setText("25");
    EXPECT_EQ(d.shown().size(), avisos);
    c.field("COR").setText("3");
    // Entering the colour code alone brings the description from the colour table.
    EXPECT_EQ(c.field("DESCRICAO_COR").asString(), "AZUL");
    c.field("PERCENTUAL_COR").setText("40");
    c.field("QUANTIDADE").setText("1");
    c.post();
    EXPECT_EQ(coluna("SELECT COR, PERCENTUAL_COR FROM PRODUTO_COMPOSICAO WHERE EMPRESA = :E AND PRODUTO = :P", 10),
              "3|40");
}

TEST_P(ComposicaoTela, TotalsRollUpThroughSubAssembliesByTheirQuantity)
{
    ScriptedDialogs d;
    parsis({}, {});
    item(10, "ARMARIO", "2", "1", 100);
    item(11, "PORTA", "2", "1");
    item(20, "CHAPA", "1", "2", 5);
    item(21, "DOBRADICA", "1", "2", 2);
    item(30, "PINTURA", "1", "2", 12);
    // The door: 2 sheets at 5 and 2 hinges at 2 = 14; the cabinet takes 3 doors and 4 sheets.
    composicao(11, 1, 20, 2, 5);
    composicao(11, 2, 21, 2, 2);
    composicao(10, 1, 20, 4, 5);
    subconjunto(10, 1, 11, 3);
    // The service costs 10.5 in its row while its item costs 12. The option to use the item's cost
    // is off here, so labour is 2 x 10.5.
    executar("INSERT INTO PRODUTO_SERVICO_TERCERIALIZADO (EMPRESA, PRODUTO, SEQ, MATERIA_PRIMA, QUANTIDADE, PRECO_CUSTO) "
             "VALUES (:E, 10, 1, 30, 2, 10.5)",
             {{"E", EmpresaAtual}});
    auto t = abrir(10);
    ComposicaoProduto& k = t->composicao();
    // 3 x 14 + 2 x 10,5 + 4 x 5 = 42 + 21 + 20 = 83, 17 % under the cost price of 100.
    EXPECT_EQ(k.edttotal_subconjunto_composicao->text(), "42,000");
    EXPECT_EQ(k.edttotal_mao_de_obra->text(), "21,000");
    EXPECT_EQ(k.edttotal_composicao->text(), "83,000");
    EXPECT_EQ(k.edtvariacao->text(), "-17,000");
    // A posted quantity moves the totals at once.
    auto& s = k.dbsubconjunto_composicao->dados;
    ASSERT_EQ(s.recordCount(), 1);
    s.edit();
    s.field("QUANTIDADE").setText("1");
    s.post();
    // With one door the total is 14 + 21 + 20 = 55.
    EXPECT_EQ(k.edttotal_composicao->text(), "55,000");
    // Deleting a material row also does.
    d.answer(ui::Button::Yes);
    k.dbbase_composicao->excluirLinha();
    // The four sheets at 5 go away: 55 - 20 = 35.
    EXPECT_EQ(k.edttotal_composicao->text(), "35,000");
}

TEST_P(ComposicaoTela, ProductNeverBecomesItsOwnSubAssembly)
{
    ScriptedDialogs d;
    parsis("USA_COMPONENTE_SUBCONJUNTO_PROD", "'2'");
    item(10, "ARMARIO", "2", "1");
    item(11, "PORTA", "2", "1");
    item(12, "PUXADOR", "2", "1");
    item(13, "GAVETA", "2", "1", 0, 0, "CLASSIFICACAO_PRODUTO = 'Acabado'");
    // Builds the chain 10 contains 11 contains 12. The form then opens on 12, the lowest one.
    subconjunto(10, 1, 11, 1);
    subconjunto(11, 1, 12, 1);
    // A cycle stored elsewhere does not make the walk loop.
    subconjunto(13, 1, 13, 1);
    auto t = abrir(12);
    auto& s = t->composicao().dbsubconjunto_composicao->dados;
    // Covers the three ways to close a circle: the product itself, the product two levels above it
    // and its direct parent.
    for (const char* ciclo : {"12", "10", "11"}) {
        SCOPED_TRACE(ciclo);
        s.append();
        d.answerOk();
        s.field("SUBCONJUNTO").setText(QString::fromLatin1(ciclo));
        EXPECT_TRUE(s.field("SUBCONJUNTO").isNull());
        EXPECT_TRUE(d.lastText().contains(u8("não pode ser SubConjunto deste produto")));
        // Drops the half-filled row, so that each pass starts from a clean grid.
        s.cancel();
    }
    // 13 contains itself but not 12, so adding it to 12 closes no circle through 12. The search
    // has to remember what it has visited, or it would go round 13 for ever.
    EXPECT_FALSE(SubconjuntoFormaCiclo(*t->trquery1, EmpresaAtual, 12, 13));
    // A stored row changed to a finished product is refused and kept.
    t.reset();
    // The first form is released beforehand. The assignment alone would build and load the new
    // form while the old one was still open.
    t = abrir(10);
    auto& s10 = t->composicao().dbsubconjunto_composicao->dados;
    s10.edit();
    d.answerOk();
    s10.field("SUBCONJUNTO").setText("13");
    // On a stored row the refusal puts back the previous component, whereas a new row is left
    // empty as in the loop above. The post that follows then writes 11 again.
    EXPECT_EQ(s10.field("SUBCONJUNTO").asInt(), 11);
    EXPECT_TRUE(d.lastText().contains(QStringLiteral("Produto do tipo Componente como subconjunto")));
    s10.post();
    EXPECT_EQ(ler("SELECT SUBCONJUNTO FROM PRODUTO_SUBCONJUNTO_COMPOSICAO WHERE EMPRESA = :E AND PRODUTO = 10",
                  {{"E", EmpresaAtual}}),
              "11");
}

// A stored row keeps its component when only its quantity is typed, whatever the
// component's kind became since: the check after the post asks only that it exists.
TEST_P(ComposicaoTela, EditingAStoredSubAssemblyQuantityKeepsTheRow)
{
    ScriptedDialogs d;
    parsis("USA_QTDE_SUBCONJUNTO_PRODUTO", "'2'");
    item(10, "ARMARIO", "2", "1");
    item(11, "PORTA", "2", "1");
    subconjunto(10, 1, 11, 1);
    // Changes the component after its row was stored, so that the row now points at an item which
    // is no longer marked as a product.
    executar("UPDATE PRODUTO SET TIPO_PRODUTO = '1' WHERE EMPRESA = :E AND CADASTRO = 11", {{"E", EmpresaAtual}});
    auto t = abrir(10);
    telasteste::mostrar(*t);
    // Both page controls must show the grid's page first: a mouse click needs a visible cell with
    // a real position.
    t->pc->setCurrentWidget(t->tscomposicao);
    t->pccomposicao->setCurrentWidget(t->composicao().tssubconjunto);
    GradeDetalhe* g = t->composicao().dbsubconjunto_composicao;
    QApplication::setActiveWindow(t.get());
    // The quantity is addressed by position, as the fourth column. A column added before it would
    // send the typing to another field.
    const QModelIndex quantidade = g->model()->index(0, 3);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(quantidade).center());
    // The keys go to whatever has the focus at that moment, since typing replaces the grid with
    // the cell's editor.
    for (const QChar c : QStringLiteral("2"))
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    // Return ends the typing and Up then tries to leave the row. Pending events are processed
    // before the table is read, so that queued work is done by then.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCoreApplication::processEvents();
    // The cast drops the decimals, so both database engines give the same text.
    EXPECT_EQ(ler("SELECT SUBCONJUNTO || '|' || CAST(QUANTIDADE AS INTEGER) FROM PRODUTO_SUBCONJUNTO_COMPOSICAO "
                  "WHERE EMPRESA = :E AND PRODUTO = 10",
                  {{"E", EmpresaAtual}}),
              "11|2");
    for (const testsupport::ShownDialog& m : d.shown())
        EXPECT_FALSE(m.text.contains(QStringLiteral("O item foi removido"))) << m.text.toStdString();
}

TEST_P(ComposicaoTela, SubAssembliesPricedByFormulasOrLeftEmpty)
{
    ScriptedDialogs d;
    parsis("CALCULA_PC_PRODUTO_SUBCONJUNTO, TIPO_BASE_COMPOSICAO_PRODUTO, USA_MEDIDA_SUBCONJUNTO_PRODUTO",
           u8("'2', 'Base da Composição Técnica', '2'"));
    item(10, "PORTAO", "2", "1", 10);
    item(11, "FOLHA", "2", "1");
    item(20, "CHAPA", "1", "2", 50);
    executar("INSERT INTO FORMULAS_CONSUMO_MATERIAL (EMPRESA, NUMERO, DESCRICAO, FORMULA) VALUES (:E, 1, 'AREA', "
             "'<ALTURA>*<LARGURA>')",
             {{"E", EmpresaAtual}});
    // The product's height and width come from its packaging row. They make the AREA formula give
    // 1.2 x 0.5 = 0.6.
    executar("INSERT INTO PRODUTO_EMBALAGEM (EMPRESA, PRODUTO, SEQ, ALTURA, LARGURA) VALUES (:E, 10, 1, 1.2, 0.5)",
             {{"E", EmpresaAtual}});
    subconjunto(10, 1, 11, 1);
    // The subconjunto() helper does not fill the sheet or its formula, so they are set here. The
    // update has no product condition and touches every row of the company, which is a single one
    // in this test.
    executar("UPDATE PRODUTO_SUBCONJUNTO_COMPOSICAO SET CHAPA = 20, FORMULA_CONSUMO_CHAPA = 1 WHERE EMPRESA = :E",
             {{"E", EmpresaAtual}});
    auto t = abrir(10);
    ComposicaoProduto& k = t->composicao();
    EXPECT_EQ(k.edttotal_subconjunto_composicao->text(), "0,600");
    EXPECT_EQ(k.edttotal_composicao->text(), "0,600");
    EXPECT_EQ(k.dbsubconjunto_composicao->dados.field("PRECO_CALCULADO").asDouble(), 0.6);
    // Without a height the row is not costed: no partial totals, and entering the page tells why.
    executar("UPDATE PRODUTO_EMBALAGEM SET ALTURA = 0 WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    t.reset();
    t = abrir(10);
    ComposicaoProduto& k2 = t->composicao();
    // The fields are empty, not "0,000", so the user does not take an uncosted product for a free
    // one.
    EXPECT_EQ(k2.edttotal_subconjunto_composicao->text(), QString());
    EXPECT_EQ(k2.edttotal_composicao->text(), QString());
    EXPECT_EQ(k2.edtvariacao->text(), QString());
    EXPECT_TRUE(k2.dbsubconjunto_composicao->dados.field("PRECO_CALCULADO").isNull());
    // The answer is queued after loading and just before the page change, because the message
    // comes up on entering the page and not on opening the form.
    d.answerOk();
    t->pc->setCurrentWidget(t->tscomposicao);
    EXPECT_TRUE(d.lastText().contains(u8("O Produto não possui Altura informada. Verifique...")));
    EXPECT_TRUE(d.lastText().contains(QStringLiteral("SubConjunto 1 - FOLHA - Chapa")));
}

// Stands in for the sub-assembly formula screen: records what it was handed
// and gives the row its sheet, as a user would there.
class FormulaSubconjuntoFalsa : public QDialog {
public:
    // Static because the form is created through the registered factory, so the test has no
    // pointer to it and reads the values after it has closed.
    static inline QList<int> recebido;
    FormulaSubconjuntoFalsa() { setObjectName(QStringLiteral("frmcad_produto_subconjunto_formula")); }

protected:
    void showEvent(QShowEvent* e) override
    {
        QDialog::showEvent(e);
        // The globals are read at show time, when the caller has set them: the product, the
        // component and the row's number, in that order.
        recebido = {NumeroDocumento, ProdutoAtual, SequenciaDocumento};
        // Closing is left to the event loop, so the dialog finishes showing first and then returns
        // control to the method that opened it.
        QTimer::singleShot(0, this, [this] { accept(); });
    }
};

TEST_P(ComposicaoTela, FormulaScreenHandedTheRowAndPricesRecomputedAfter)
{
    ScriptedDialogs d;
    parsis("CALCULA_PC_PRODUTO_SUBCONJUNTO, TIPO_BASE_COMPOSICAO_PRODUTO, USA_MEDIDA_SUBCONJUNTO_PRODUTO",
           u8("'2', 'Base da Composição Técnica', '2'"));
    // Registered under the class name by which the form is looked up, before the product screen
    // can ask for it.
    RegistrarFormulario(QStringLiteral("Tfrmcad_produto_subconjunto_formula"), [] { return new FormulaSubconjuntoFalsa; });
    item(10, "PORTAO", "2", "1");
    item(11, "FOLHA", "2", "1");
    item(20, "CHAPA", "1", "2", 50);
    executar("INSERT INTO FORMULAS_CONSUMO_MATERIAL (EMPRESA, NUMERO, DESCRICAO, FORMULA) VALUES (:E, 1, 'CUSTO', "
             "'<MPRECO_CUSTO>*<QUANTIDADE>')",
             {{"E", EmpresaAtual}});
    // Row number 3 and quantity 2 differ from each other and from both codes, so a mix-up in the
    // values handed over would be noticed.
    subconjunto(10, 3, 11, 2);
    auto t = abrir(10);
    ComposicaoProduto& k = t->composicao();
    // A row with no formulas at all is priced at 0 and the total is shown. That is unlike a
    // formula lacking a value, which leaves the total empty.
    EXPECT_EQ(k.edttotal_subconjunto_composicao->text(), "0,000");
    // What the formula screen stores meanwhile is priced when it closes.
    executar("UPDATE PRODUTO_SUBCONJUNTO_COMPOSICAO SET CHAPA = 20, FORMULA_CONSUMO_CHAPA = 1 WHERE EMPRESA = :E",
             {{"E", EmpresaAtual}});
    // By the time this returns the dialog has closed and the prices have been recalculated, so the
    // results can be checked at once: 50 x 2 = 100.
    k.abrirFormulaSubconjunto();
    EXPECT_EQ(FormulaSubconjuntoFalsa::recebido, (QList<int>{10, 11, 3}));
    EXPECT_EQ(k.edttotal_subconjunto_composicao->text(), "100,000");
    EXPECT_EQ(k.dbsubconjunto_composicao->dados.field("PRECO_CALCULADO").asDouble(), 100.0);
}

TEST_P(ComposicaoTela, FormulaQuantitiesRecomputedFromWhatWasTypedKeepingFailures)
{
    ScriptedDialogs d;
    parsis("CALCULA_PC_PRODUTO_SUBCONJUNTO, USA_CUBAGEM_MILIMETROS", "'2', '2'");
    item(10, "PORTAO", "2", "1");
    item(20, "TUBO", "1", "2", 4);
    item(21, "CHAPA", "1", "2", 3);
    // The first formula always works and the second needs a height that the material does not
    // have, so one recalculation holds both a success and a failure.
    executar("INSERT INTO FORMULAS_CONSUMO_MATERIAL (EMPRESA, NUMERO, DESCRICAO, FORMULA) VALUES (:E, 1, 'DOBRO', "
             "'<QUANTIDADE>*2')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO FORMULAS_CONSUMO_MATERIAL (EMPRESA, NUMERO, DESCRICAO, FORMULA) VALUES (:E, 2, 'ALTURA', "
             "'<MALTURA>/1000')",
             {{"E", EmpresaAtual}});
    auto t = abrir(10);
    auto& c = t->composicao().dbbase_composicao->dados;
    c.append();
    c.field("MATERIA_PRIMA").setText("20");
    c.field("QUANTIDADE").setText("3");
    c.field("FORMULA_CONSUMO").setText("1");
    c.post();
    c.append();
    c.field("MATERIA_PRIMA").setText("21");
    c.field("QUANTIDADE").setText("5");
    c.field("FORMULA_CONSUMO").setText("2");
    c.post();
    // Runs twice to show that the result does not build up: if the formula read the stored
    // quantity, the second pass would turn 6 into 12. One answer per pass is for the message about
    // the missing height.
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        d.answerOk();
        t->composicao().aposEmbalagem();
        // Twice the typed 3, however often; the tube with no packaging keeps its 5.
        EXPECT_EQ(coluna("SELECT QUANTIDADE, TOTAL_MATERIAL FROM PRODUTO_COMPOSICAO WHERE EMPRESA = :E "
                         "AND PRODUTO = :P ORDER BY SEQ",
                         10),
                  "6|24;5|15");
        EXPECT_TRUE(d.lastText().contains(u8("O Material CHAPA não possui Altura informada. Verifique...")));
    }
    // Includes the row whose formula failed, at the quantity it kept: 24 + 15 = 39.
    EXPECT_EQ(t->composicao().edttotal_composicao->text(), "39,000");
}

TEST_P(ComposicaoTela, MaterialValuesRefreshedAtLoadUnlessAnotherStationHoldsThem)
{
    ScriptedDialogs d;
    parsis({}, {});
    item(10, "MESA", "2", "1");
    item(20, "TABUA", "1", "2", 2, 0);
    // The stored value of 1 differs from the item's cost of 2, which makes a refresh at load
    // visible.
    composicao(10, 1, 20, 3, 1);
    // A row another station is changing is left as it is.
    db::Database outra = open();
    // The change is made on a second connection and left uncommitted, so its row stays locked
    // while the form loads.
    db::Transaction trOutra(outra);
    db::Query trava(trOutra, "UPDATE PRODUTO_COMPOSICAO SET DESCRICAO_MATERIAL = 'X' WHERE EMPRESA = :E");
    trava.setInt("E", EmpresaAtual);
    trava.execute();
    {
        auto t = abrir(10);
        // The load neither fails nor waits for the lock: the form opens with the old value. The
        // inner scope closes it before the lock is released.
        EXPECT_EQ(t->composicao().dbbase_composicao->dados.field("VALOR_MATERIAL").asDouble(), 1.0);
    }
    // Ends the lock and discards the other station's change, so the next load is free to update
    // the row.
    trOutra.rollback();
    // Cost price 2 (no purchase yet), then a purchase at 1,555: totals at two decimals.
    auto t = abrir(10);
    // The value is taken from the cost price, and the total follows: 3 x 2 = 6. The new figures
    // are written to the table, not just shown.
    EXPECT_EQ(coluna("SELECT VALOR_MATERIAL, TOTAL_MATERIAL FROM PRODUTO_COMPOSICAO WHERE EMPRESA = :E "
                     "AND PRODUTO = :P",
                     10),
              "2|6");
    executar("UPDATE PRODUTO SET COMPRA_ULTIMO_CUSTO = 1.555 WHERE EMPRESA = :E AND CADASTRO = 20", {{"E", EmpresaAtual}});
    // Loads the same product again in the open form. The last purchase cost now wins over the cost
    // price, and 3 x 1.555 = 4.665 is rounded up to 4.67.
    t->carregar(10);
    EXPECT_EQ(coluna("SELECT VALOR_MATERIAL, TOTAL_MATERIAL FROM PRODUTO_COMPOSICAO WHERE EMPRESA = :E "
                     "AND PRODUTO = :P",
                     10),
              "1.555|4.67");
}

TEST_P(ComposicaoTela, ProductionGridsTotalsSectorsAndChecks)
{
    ScriptedDialogs d;
    parsis("USA_SETOR_COMPOSICAO_PRODUTO, INFORMA_PROCESSOS_PRODUTO", "'2', '2'");
    item(10, "MESA", "2", "1");
    item(30, "SOLDA", "1", "2", 12, 0, "SETOR_PRODUCAO = '03'");
    // The sectors are stored in the opposite order to their ORDEM, so a list in order of entry
    // would be told apart from one sorted by it.
    executar("INSERT INTO SETOR (EMPRESA, CADASTRO, DESCRICAO, ORDEM) VALUES (:E, '03', 'SOLDAGEM', 2)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO SETOR (EMPRESA, CADASTRO, DESCRICAO, ORDEM) VALUES (:E, '01', 'CORTE', 1)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO PROCESSO_PRODUCAO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 5, 'PINTAR')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO CENTRO_CUSTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 7, 'MONTAGEM')", {{"E", EmpresaAtual}});
    executar("INSERT INTO CENTRO_CUSTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 8, 'ACABAMENTO')",
             {{"E", EmpresaAtual}});
    auto t = abrir(10);
    ComposicaoProduto& k = t->composicao();
    auto& s = k.dbservico_tercerializado->dados;
    // The service's sector enters the sector times once.
    for (int vez = 0; vez < 2; ++vez) {
        s.append();
        s.field("MATERIA_PRIMA").setText("30");
        s.field("QUANTIDADE").setText("2");
        s.field("PRECO_CUSTO").setText("10,5");
        s.post();
    }
    EXPECT_EQ(s.field("TOTAL").asDouble(), 21.0);
    // The service was posted twice, yet there is one sector row with a time of 1.
    EXPECT_EQ(coluna("SELECT SETOR, TEMPO FROM PRODUTO_TEMPO_SETOR WHERE EMPRESA = :E AND PRODUTO = :P", 10),
              "03|1");
    // Two rows of 2 x 10.5 make 42.
    EXPECT_EQ(k.edttotal_mao_de_obra->text(), "42,000");
    // A service without cost goes again, told why.
    s.append();
    s.field("MATERIA_PRIMA").setText("30");
    s.field("QUANTIDADE").setText("1");
    // This refusal removes the row and lets post() return normally, so the count stays at 2.
    d.answerOk();
    s.post();
    EXPECT_EQ(d.lastText(), u8("Preço de Custo do Serviço não Informado. Verifique..."));
    EXPECT_EQ(ler("SELECT COUNT(*) FROM PRODUTO_SERVICO_TERCERIALIZADO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "2");

    // Sectors: once each, listed by their order, a time required.
    auto& st = k.dbtempo_setor->dados;
    st.append();
    st.field("SETOR").setText("03");
    st.field("TEMPO").setText("5");
    d.answerOk();
    // A repeated sector is stopped by an exception after its message was shown. The missing time
    // further down shows its message without throwing, so callers have to expect both ways of
    // refusing.
    EXPECT_THROW(st.post(), ui::SilentAbort);
    EXPECT_EQ(d.lastText(), u8("O Setor informado já foi cadastrado no Produto atual. Verifique..."));
    st.append();
    st.field("SETOR").setText("01");
    st.field("TEMPO").setText("0");
    d.answerOk();
    st.post();
    EXPECT_EQ(d.lastText(), u8("Tempo do Setor não Informado. Verifique..."));
    st.append();
    st.field("SETOR").setText("01");
    st.field("TEMPO").setText("4");
    st.post();
    // Reloading applies the sort order: sector 01 was added after 03 but has the lower ORDEM, so
    // it now comes first.
    t->CarregarDetalhesProduto();
    st.first();
    EXPECT_EQ(st.field("SETOR").asString(), "01");

    // Processes: the total at two decimals, never stored.
    auto& p = k.dbprocessos_producao->dados;
    p.append();
    p.field("PROCESSO").setText("5");
    p.field("QUANTIDADE").setText("3");
    p.field("VALOR_UNITARIO").setText("1,2345");
    p.post();
    // 3 x 1.2345 = 3.7035, rounded to 3.70. The unit value itself keeps its four decimals in the
    // typed text.
    EXPECT_EQ(p.field("TOTAL").asDouble(), 3.70);
    EXPECT_EQ(p.field("DESCRICAO_PROCESSO").asString(), "PINTAR");

    // A changed cost centre moves its row.
    auto& cc = k.dbtempo_centro_custo->dados;
    cc.append();
    cc.field("CENTRO_CUSTO").setText("7");
    cc.field("TEMPO").setText("2,5");
    cc.post();
    // The cost centre identifies the row, so changing it must replace the old record. A leftover
    // for 7 would appear as a second row in the result.
    cc.edit();
    cc.field("CENTRO_CUSTO").setText("8");
    cc.post();
    EXPECT_EQ(coluna("SELECT CENTRO_CUSTO, TEMPO FROM PRODUTO_TEMPO_CENTRO_CUSTO WHERE EMPRESA = :E "
                     "AND PRODUTO = :P",
                     10),
              "8|2.5");
}

TEST_P(ComposicaoTela, LabourAtTheServiceItemsCurrentCost)
{
    ScriptedDialogs d;
    parsis("USA_CUSTO_MATERIAL_MAO_DE_OBRA, TIPO_BASE_COMPOSICAO_PRODUTO", u8("'2', 'Base da Composição Técnica'"));
    item(10, "MESA", "2", "1");
    item(30, "SOLDA", "1", "2", 12);
    executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, INATIVO) VALUES (:E, 9, 'FERREIRA SOLDAS', '2')",
             {{"E", EmpresaAtual}});
    auto t = abrir(10);
    auto& s = t->composicao().dbservico_tercerializado->dados;
    s.append();
    s.field("MATERIA_PRIMA").setText("30");
    s.field("QUANTIDADE").setText("2");
    // The typed price of 10,5 differs from the item's cost of 12, so the checks below show which
    // of the two was used.
    s.field("PRECO_CUSTO").setText("10,5");
    // An inactive supplier typed here is taken.
    s.field("FORNECEDOR").setText("9");
    EXPECT_EQ(s.field("NOME_FORNECEDOR").asString(), "FERREIRA SOLDAS");
    s.post();
    // The total is 2 x 12 = 24, while the row still stores the 10.5 that was typed. The option
    // changes the calculation, not the stored price.
    EXPECT_EQ(s.field("TOTAL").asDouble(), 24.0);
    EXPECT_EQ(ler("SELECT PRECO_CUSTO FROM PRODUTO_SERVICO_TERCERIALIZADO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
              "10.5");
    EXPECT_EQ(t->composicao().edttotal_mao_de_obra->text(), "24,000");
}

TEST_P(ComposicaoTela, GridsTypedAndLeftByKeyboard)
{
    ScriptedDialogs d;
    parsis("INFORMA_PROCESSOS_PRODUTO", "'2'");
    item(10, "MESA", "2", "1");
    item(20, "PARAFUSO", "1", "2", 2);
    auto t = abrir(10);
    t->activateWindow();
    // Key presses follow the focus, which needs an active window. Without one the test stops here,
    // since every later check would fail for the wrong reason.
    ASSERT_TRUE(QTest::qWaitForWindowActive(t.get()));
    ComposicaoProduto& k = t->composicao();
    // Finds the named column in the last row. An empty grid has no last row, so the row is held at
    // 0. The cast relies on these grids using ui::DataTableModel.
    const auto colunaDe = [](GradeDetalhe* g, const char* campo) {
        const auto* m = static_cast<const ui::DataTableModel*>(g->model());
        int c = 0;
        while (c < m->columnCount() && m->column(c).field != QLatin1String(campo))
            ++c;
        return m->index(std::max(0, m->rowCount() - 1), c);
    };
    // Gives the grid the focus and lets the resulting events run before choosing the cell, so that
    // they cannot move the current cell afterwards.
    const auto enterNaColuna = [&colunaDe](GradeDetalhe* g, const char* campo) {
        g->setFocus();
        QApplication::processEvents();
        g->setCurrentIndex(colunaDe(g, campo));
        QTest::keyClick(g, Qt::Key_Return);
    };
    // Each key to whatever has the focus: the first one opens the cell's editor.
    const auto digitar = [](const char* texto) {
        // The focus widget is asked for again at each key, because it changes from the grid to the
        // editor after the first one.
        for (const char* c = texto; *c; ++c)
            telasteste::teclar(QApplication::focusWidget(), QString(QLatin1Char(*c)));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
    t->pc->setCurrentWidget(t->tscomposicao);
    t->pccomposicao->setCurrentWidget(k.tsbase_composicao);
    GradeDetalhe* m = k.dbbase_composicao;
    m->setFocus();
    QApplication::processEvents();
    m->setCurrentIndex(colunaDe(m, "MATERIA_PRIMA"));
    digitar("20");
    // The description (typed by measure) is kept as the material gave it.
    EXPECT_EQ(m->dados.field("DESCRICAO_MATERIAL").asString(), "PARAFUSO");
    // Steps over the description without typing, which brings the cursor to the quantity.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Enter past the last column stores the row and opens the next one.
    digitar("3");
    QApplication::processEvents();
    EXPECT_EQ(coluna("SELECT MATERIA_PRIMA, QUANTIDADE FROM PRODUTO_COMPOSICAO WHERE EMPRESA = :E AND PRODUTO = :P", 10),
              "20|3");
    // 3 x 2 = 6, calculated when the row was stored from the keyboard.
    EXPECT_EQ(k.edttotal_composicao->text(), "6,000");
    // Enter on the empty last row leaves each grid for the next page's.
    enterNaColuna(k.dbsubconjunto_composicao, "SUBCONJUNTO");
    EXPECT_EQ(t->focusWidget(), static_cast<QWidget*>(m));
    // Down on the last row opens a new one.
    QTest::keyClick(m, Qt::Key_Down);
    // The new row is still empty, so Enter leaves the grid even from a middle column instead of
    // moving to the next cell.
    enterNaColuna(m, "QUANTIDADE");
    EXPECT_EQ(t->focusWidget(), static_cast<QWidget*>(k.dbservico_tercerializado));
    // The move also turns the page, since the services grid lies on another one.
    EXPECT_EQ(t->pccomposicao->currentWidget(), k.tsservico_mao_de_obra);
    enterNaColuna(k.dbservico_tercerializado, "DESCRICAO_MATERIAL");
    EXPECT_EQ(t->focusWidget(), static_cast<QWidget*>(k.dbtempo_centro_custo));
    enterNaColuna(k.dbprocessos_producao, "DESCRICAO_PROCESSO");
    // The processes grid is the last of the path, so Enter leads on to the save button.
    EXPECT_EQ(t->focusWidget(), static_cast<QWidget*>(t->btnGravar));
    // Up on the first row of a code column goes to the header.
    t->pccomposicao->setCurrentWidget(k.tsbase_composicao);
    m->setFocus();
    QApplication::processEvents();
    m->setCurrentIndex(m->model()->index(0, 0));
    QTest::keyClick(m, Qt::Key_Up);
    EXPECT_EQ(t->focusWidget(), static_cast<QWidget*>(t->edtcubagem));
    // Moving through the grids and leaving empty rows must not raise a refusal. If one did, its
    // text is printed with the failure.
    EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
}

// Runs each ComposicaoTela test once on the embedded engine and once on the server. The plain TEST
// cases above have no parameter and run once.
INSTANTIATE_TEST_SUITE_P(Engines, ComposicaoTela,
                         ::testing::Values(::testsupport::Engine::Embedded, ::testsupport::Engine::Server),
                         ::testsupport::engineName);

} // namespace

