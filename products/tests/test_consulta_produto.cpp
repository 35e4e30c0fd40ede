// The product lookup: the statement its builder makes of each mode, window
// and filter (every typed value bound), and the list on a real database,
// sliding across both ends of its window.
#include "frames/protocolo_pesquisa.h"
#include "products/consulta_itens.h"
#include "products/telas_products.h"
#include "products/ucons_produto.h"
#include "tests/support/consultas_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"

#include <QCheckBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testsupport::ScriptedDialogs;

// One row of the statement table. Rows are filled by position, so the order of the members
// matters. The fragments are matched as exact, case-sensitive substrings, so a change of spacing
// in the builder's SQL breaks a row even when the meaning is the same.
struct CasoSentenca {
    const char* nome;
    ModoConsultaItens modo;
    PedidoJanela pedido;
    FiltrosConsultaItens filtros;
    QStringList contem;      // fragments the statement holds
    QStringList naoContem;   // fragments it must not hold
    // Only the names listed here are compared. A value bound besides them goes unnoticed, while a
    // listed one that is missing fails the row.
    QVariantMap valores;     // values bound (besides EMPRESA)
};

// The text goes in exactly as typed, asterisk included. The flag alone asks for a contains search,
// so "*789'" without it stays a plain value.
PedidoJanela pedidoTexto(const QString& texto, bool contem = false)
{
    PedidoJanela p;
    p.texto = texto;
    p.contem = contem;
    return p;
}

// The key holds one value for each column the mode orders by, in that order, ending with the
// item's code: reference, description, code for the reference order. They are bound as L0, L1 and
// L2.
PedidoJanela pedidoChave(PedidoJanela::Limite limite, const QVariantList& chave)
{
    PedidoJanela p;
    p.limite = limite;
    p.chave = chave;
    return p;
}

// Needs no database: the builder's SQL text and bound values are inspected directly, so a wrong
// clause shows here before any query runs.
TEST(ConsultaItens, StatementOfEachModeWindowAndFilterBindsWhatWasTyped)
{
    using M = ModoConsultaItens;
    using L = PedidoJanela::Limite;
    // Only the company is set, so this relies on the filter's defaults, which must mean active,
    // finished products.
    FiltrosConsultaItens produtos;
    produtos.empresa = 7;
    FiltrosConsultaItens materiaisComponentes;
    materiaisComponentes.empresa = 7;
    materiaisComponentes.tipo = TipoItensConsulta::Materiais;
    materiaisComponentes.classificacao = ClassificacaoItensConsulta::Componentes;
    FiltrosConsultaItens todos;
    todos.empresa = 7;
    todos.tipo = TipoItensConsulta::Todos;
    // With this flag the statement must hold no condition on P.INATIVO at all, rather than one
    // that accepts both values.
    PedidoJanela inativos = pedidoTexto("A");
    inativos.inativos = true;
    // A contains search drops the asterisk and wraps the rest: "*O'B" is bound as "%O'B%", and a
    // reference of 25 letters is cut to 20 before the percent signs are added. A code that is no
    // number is bound as 0. In the key limits a later column counts only where the earlier ones
    // are equal; APartirDe ends in >= and keeps the key's own row, Antes ends in < and leaves it
    // out.
    const std::vector<CasoSentenca> casos{
        {"description from the text",
         M::Descricao, pedidoTexto("O'BRIEN"), produtos,
         {"P.DESCRICAO >= :PESQUISA", "P.TIPO_PRODUTO = '2'", "P.CLASSIFICACAO_PRODUTO = 'Acabado'",
          "P.INATIVO IS NULL OR P.INATIVO <> '2'", "LEFT OUTER JOIN PRODUTO_CODIGO_BARRA I",
          "ORDER BY PR.DESCRICAO, PR.CADASTRO, I.SEQ"},
         {"O'BRIEN"}, {{"PESQUISA", "O'BRIEN"}}},
        {"contains an apostrophe",
         M::Descricao, pedidoTexto("*O'B", true), produtos,
         {"P.DESCRICAO LIKE CAST(:CONTEM AS VARCHAR(260))"}, {"O'B", ":PESQUISA"}, {{"CONTEM", "%O'B%"}}},
        {"code from a number",
         M::Codigo, pedidoTexto("15"), produtos, {"P.CADASTRO >= :PESQUISA", "ORDER BY PR.CADASTRO, I.SEQ"}, {},
         {{"PESQUISA", 15}}},
        {"code from no number", M::Codigo, pedidoTexto("AB"), produtos, {}, {}, {{"PESQUISA", 0}}},
        {"code contains", M::Codigo, pedidoTexto("*12", true), produtos,
         {"CAST(P.CADASTRO AS VARCHAR(11)) LIKE"}, {}, {{"CONTEM", "%12%"}}},
        {"reference cut to its column",
         M::Referencia, pedidoTexto("*" + QString(25, 'R'), true), produtos,
         {"P.REFERENCIA LIKE", "ORDER BY PR.REFERENCIA, PR.DESCRICAO, PR.CADASTRO, I.SEQ"}, {},
         {{"CONTEM", "%" + QString(20, 'R') + "%"}}},
        {"complement, materials and components, inactive too",
         M::Complemento, inativos, materiaisComponentes,
         {"P.ESPESSURA_TECNICA >= :PESQUISA", "P.TIPO_MATERIA_PRIMA = '2'", "P.CLASSIFICACAO_PRODUTO = 'Componente'"},
         {"P.INATIVO", "TIPO_PRODUTO"}, {{"PESQUISA", "A"}}},
        {"every kind", M::Descricao, pedidoTexto("A"), todos, {}, {"TIPO_PRODUTO", "TIPO_MATERIA_PRIMA"}, {}},
        {"after a row's key",
         M::Referencia, pedidoChave(L::APartirDe, {"R1", "ITEM", 4}), produtos,
         {"P.REFERENCIA >= :L0 AND (P.REFERENCIA > :L0 OR (P.REFERENCIA = :L0 AND (P.DESCRICAO > :L1 OR "
          "(P.DESCRICAO = :L1 AND P.CADASTRO >= :L2))))",
          "ORDER BY P.EMPRESA, P.REFERENCIA, P.DESCRICAO, P.CADASTRO"},
         {":PESQUISA"}, {{"L0", "R1"}, {"L1", "ITEM"}, {"L2", 4}}},
        {"before a row's key, descending",
         M::Descricao, pedidoChave(L::Antes, {"ITEM", 4}), produtos,
         {"P.DESCRICAO <= :L0 AND (P.DESCRICAO < :L0 OR (P.DESCRICAO = :L0 AND P.CADASTRO < :L1))",
          "ORDER BY P.EMPRESA DESC, P.DESCRICAO DESC, P.CADASTRO DESC",
          "ORDER BY PR.DESCRICAO DESC, PR.CADASTRO DESC, I.SEQ DESC"},
         {}, {{"L0", "ITEM"}, {"L1", 4}}},
        {"a slide back drops the contains search",
         M::Descricao, [] { PedidoJanela p = pedidoChave(L::Antes, {"ITEM", 4}); p.contem = true; p.texto = "*X"; return p; }(),
         produtos, {}, {"LIKE"}, {}},
        {"bar code by equality, inactive found too",
         M::CodigoBarra, pedidoTexto("*789'"), produtos,
         {"I.CODIGO_BARRA = :PESQUISA", "JOIN PRODUTO PR"}, {"INATIVO", "LIKE", "789"}, {{"PESQUISA", "*789'"}}},
    };
    for (const CasoSentenca& c : casos) {
        // All rows share the same expectations below, so a failure can be told apart only by this
        // name.
        SCOPED_TRACE(c.nome);
        ColunasConsultaItens colunas{QStringLiteral("PR.CADASTRO, I.CODIGO_BARRA"), QString()};
        const SentencaJanela s = MontarConsultaItens(colunas, c.modo, c.pedido, c.filtros);
        for (const QString& f : c.contem)
            EXPECT_TRUE(s.sql.contains(f)) << f.toStdString() << "\n" << s.sql.toStdString();
        for (const QString& f : c.naoContem)
            EXPECT_FALSE(s.sql.contains(f)) << f.toStdString() << "\n" << s.sql.toStdString();
        // Every filter above uses company 7, so this one check covers the company in each row.
        EXPECT_EQ(s.valores.value("EMPRESA").toInt(), 7);
        for (auto it = c.valores.cbegin(); it != c.valores.cend(); ++it)
            EXPECT_EQ(s.valores.value(it.key()), it.value()) << it.key().toStdString();
    }
}

// ---- On a database ------------------------------------------------------------------------------

class ConsultaProduto : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        RegistrarTelasProducts();
        concederAcesso({QStringLiteral("frmcons_produto")});
    }
    void TearDown() override
    {
        // This global outlives the test and decides where the next window opens. Left at "VELHO",
        // it would make the following test's list start past its first items.
        DescricaoSelecionada.clear();
        ReiniciarProtocoloPesquisa();
        TesteComModulo::TearDown();
    }
    // The defaults make an active finished product. The material flag is derived as the opposite
    // of the product flag: "2" gives "1", and "1" gives "2", so an item is never both.
    void item(int codigo, const QString& descricao, const QString& inativo = "1", const QString& produto = "2")
    {
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, INATIVO, TIPO_PRODUTO, TIPO_MATERIA_PRIMA, "
                 "CLASSIFICACAO_PRODUTO) VALUES (:E, :C, :D, :I, :P, :M, 'Acabado')",
                 {{"E", EmpresaAtual}, {"C", codigo}, {"D", descricao}, {"I", inativo}, {"P", produto},
                  {"M", produto == "2" ? "1" : "2"}});
    }
    void codigoBarra(int produto, int seq, const QString& codigo)
    {
        executar("INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA) VALUES (:E, :P, :S, :C)",
                 {{"E", EmpresaAtual}, {"P", produto}, {"S", seq}, {"C", codigo}});
    }
    // Reads the rows the window holds now, not the whole table, in the order shown. A null cell
    // comes back as an empty string.
    static QStringList lista(Tfrmcons_produto& t, const char* campo = "DESCRICAO")
    {
        QStringList r;
        JanelaConsulta& j = t.janela();
        for (int i = 0; i < j.rowCount(); ++i)
            r << j.value(i, j.columnIndex(QString::fromLatin1(campo))).toString().trimmed();
        return r;
    }
};

TEST_P(ConsultaProduto, WindowSlidesAcrossBothEndsAndKeepsTheListWhereNothingIsBeyond)
{
    ScriptedDialogs d;
    // Two digits keep text order equal to number order; unpadded, "ITEM 10" would sort before
    // "ITEM 2".
    for (int i = 1; i <= 10; ++i)
        item(i, QStringLiteral("ITEM %1").arg(i, 2, 10, QLatin1Char('0')));
    item(11, "MATERIAL SO", "1", "1");
    // Sorts before every other item, so it would show up in the slide back if inactive items were
    // not left out.
    item(12, "ITEM 00 VELHO", "2");
    // Must be set before the window is built, because the list opens at this description.
    DescricaoSelecionada = "ITEM 05";
    Tfrmcons_produto t;
    t.show();
    ASSERT_TRUE(t.cbdescricao->isChecked());
    EXPECT_EQ(lista(t), (QStringList{"ITEM 05", "ITEM 06", "ITEM 07", "ITEM 08", "ITEM 09", "ITEM 10"}));
    EXPECT_EQ(t.janela().currentRow(), 0);
    ASSERT_TRUE(t.janela().subir());
    // The rows before ITEM 05 are queried in descending order but shown ascending, so the window
    // has to turn them round.
    EXPECT_EQ(lista(t), (QStringList{"ITEM 01", "ITEM 02", "ITEM 03", "ITEM 04"}));
    EXPECT_EQ(t.janela().direcao(), "Decrescente");
    // The current row is the one nearest to where the list came from: ITEM 04, the last of the
    // four.
    EXPECT_EQ(t.janela().currentRow(), 3);
    // Nothing before the first item: the list stays.
    EXPECT_FALSE(t.janela().subir());
    EXPECT_EQ(lista(t).size(), 4);
    // From the last row the next window starts after it.
    t.janela().setCurrentRow(3);
    ASSERT_TRUE(t.janela().descer());
    // A forward window includes the row it starts from, so ITEM 04 stays in view as the first row.
    EXPECT_EQ(lista(t).first(), "ITEM 04");
    EXPECT_EQ(t.janela().direcao(), "Crescente");
    t.janela().setCurrentRow(t.janela().rowCount() - 1);
    EXPECT_FALSE(t.janela().descer());
    EXPECT_EQ(lista(t).last(), "ITEM 10");
    // F6 lists the inactive items too, from the first item again.
    d.onDialog(consultasteste::digitarNoPrompt("TEM 07"));
    // The key typed becomes the first letter and the scripted prompt adds the rest: 'i' and "TEM
    // 07" look for ITEM 07. The prompt's script has to be queued before the key.
    t.pesquisaDigitada('i');
    EXPECT_EQ(lista(t).first(), "ITEM 07");
    QTest::keyClick(t.grade, Qt::Key_F6);
    ASSERT_TRUE(t.cbinativo->isChecked());
    // Had the search text survived F6, the list would still start at ITEM 07.
    EXPECT_EQ(lista(t).first(), "ITEM 00 VELHO");
    EXPECT_TRUE(TextoPesquisa.isEmpty());
    // The materials-only box lists the material alone.
    t.cblistar_somente_material->click();
    // The inactive box is still ticked, yet ITEM 00 VELHO is gone because it is a product.
    EXPECT_EQ(lista(t), QStringList{"MATERIAL SO"});
    EXPECT_FALSE(t.cblistar_somente_produto->isChecked());
}

TEST_P(ConsultaProduto, RowPerBarCodeAndTheBarCodeModeFindsInactiveItems)
{
    ScriptedDialogs d;
    executar("INSERT INTO PARSIS (EMPRESA, USA_CODIGO_BARRA_PRODUTO) VALUES (:E, '2')", {{"E", EmpresaAtual}});
    item(1, "CAMISA");
    item(2, "O'BRIEN");
    item(3, "VELHO", "2");
    codigoBarra(1, 1, "111");
    codigoBarra(1, 2, "112");
    codigoBarra(3, 1, "333");
    Tfrmcons_produto t;
    t.show();
    // CAMISA has two bar codes and so two rows, while O'BRIEN has none and still keeps one, thanks
    // to the outer join.
    EXPECT_EQ(lista(t), (QStringList{"CAMISA", "CAMISA", "O'BRIEN"}));
    EXPECT_EQ(lista(t, "CODIGO_BARRA"), (QStringList{"111", "112", ""}));
    // The asterisk asks for a contains search, and the apostrophe proves on a real engine that the
    // text is bound and not pasted into the SQL.
    TextoPesquisa = "*'BR";
    t.listar();
    EXPECT_EQ(lista(t), QStringList{"O'BRIEN"});
    t.selecionarOrdem(Tfrmcons_produto::OrdemCodigoBarra);
    TextoPesquisa = "333";
    t.listar();
    EXPECT_EQ(lista(t), QStringList{"VELHO"});
    // A bar code is matched by equality, so there is no earlier window to slide to.
    EXPECT_FALSE(t.janela().subir());
    t.escolher();
    EXPECT_EQ(CodigoSelecionado, 3);
    EXPECT_EQ(TextoPesquisa, "333");
    EXPECT_EQ(DescricaoSelecionada, "VELHO");
    // The bar code order finds inactive items too, so the caller needs this flag to tell that the
    // chosen one is inactive.
    EXPECT_TRUE(ItemSelecionadoInativo);
}

// "R$ Custo" shows the standard cost where one was set, else the last cost
// a purchase left on the item.
TEST_P(ConsultaProduto, CostIsTheStandardOneElseTheLastPurchases)
{
    ScriptedDialogs d;
    // A standard cost of zero counts as not set: ZERADO shows 7.25. With neither cost the cell
    // stays empty.
    const struct {
        int codigo;
        const char* descricao;
        QVariant padrao, compra;
    } casos[] = {{1, "COMPRADO", QVariant(), 7.25}, {2, "ZERADO", 0.0, 7.25}, {3, "PADRAO", 2.0, 7.25},
                 {4, "NUNCA", QVariant(), QVariant()}};
    for (const auto& c : casos) {
        item(c.codigo, QString::fromLatin1(c.descricao));
        executar("UPDATE PRODUTO SET PRECO_CUSTO = :P, COMPRA_ULTIMO_CUSTO = :U WHERE EMPRESA = :E AND CADASTRO = :C",
                 {{"E", EmpresaAtual}, {"C", c.codigo}, {"P", c.padrao}, {"U", c.compra}});
    }
    Tfrmcons_produto t;
    t.show();
    // Rows come by description, not by code, so the costs below pair with these names: NUNCA is
    // the empty one and PADRAO the 2.
    EXPECT_EQ(lista(t), (QStringList{"COMPRADO", "NUNCA", "PADRAO", "ZERADO"}));
    EXPECT_EQ(lista(t, "PRECO_CUSTO"), (QStringList{"7.25", "", "2", "7.25"}));
}

TEST_P(ConsultaProduto, FurtherDescriptionsAnswerTheChosenOneOrNothing)
{
    ScriptedDialogs d;
    item(1, "CAMISA");
    executar("INSERT INTO PRODUTO_DESCRICAO (EMPRESA, PRODUTO, SEQ, DESCRICAO) VALUES (:E, 1, 1, 'CAMISA AZUL')",
             {{"E", EmpresaAtual}});
    FiltroPesquisa.tipo = "1";
    // This global works both ways: it brings the product's label for the window title and takes
    // back the chosen description.
    TextoPesquisa = "(1) - CAMISA";
    {
        Tfrmcons_produto_descricao_multipla t;
        ASSERT_FALSE(t.vazia());
        t.show();
        EXPECT_EQ(t.windowTitle(), "Consulta da Descrição do Produto: (1) - CAMISA");
        t.escolher();
        EXPECT_EQ(TextoPesquisa, "CAMISA AZUL");
    }
    {
        Tfrmcons_produto_descricao_multipla t;
        t.show();
        t.reject();
        // The first window left "CAMISA AZUL" here, so leaving without a choice must empty the
        // text actively.
        EXPECT_EQ(TextoPesquisa, "");
    }
    FiltroPesquisa.tipo = "2";
    TextoPesquisa = "(2) - X";
    Tfrmcons_produto_descricao_multipla vazia;
    // Emptiness is known, and the text already cleared, once the window is built, so a caller can
    // skip showing it.
    EXPECT_TRUE(vazia.vazia());
    EXPECT_EQ(TextoPesquisa, "");
}

TEST_P(ConsultaProduto, FurtherDescriptionSearchLocatesOrTellsWhatIsMissing)
{
    using consultasteste::digitarNoPrompt;
    ScriptedDialogs d;
    item(1, "CAMISA");
    int seq = 0;
    // The order of this list gives the numbers: BLUSA is 3 and CAMISA AZUL is 2.
    for (const char* descricao : {"CAMISA VERDE", "CAMISA AZUL", "BLUSA", "Camisa clara"})
        executar("INSERT INTO PRODUTO_DESCRICAO (EMPRESA, PRODUTO, SEQ, DESCRICAO) VALUES (:E, 1, :S, :D)",
                 {{"E", EmpresaAtual}, {"S", ++seq}, {"D", QString::fromUtf8(descricao)}});
    FiltroPesquisa.tipo = "1";
    TextoPesquisa = "(1) - CAMISA";
    Tfrmcons_produto_descricao_multipla t;
    t.show();
    // Looks up the current row at each call, so it follows every search below.
    const auto atual = [&t] {
        JanelaConsulta& j = t.janela();
        return j.value(j.currentRow(), j.columnIndex("DESCRICAO")).toString();
    };
    // Number order (as it opens): the row of the number typed.
    d.onDialog(digitarNoPrompt(""));
    t.pesquisaDigitada('3');
    EXPECT_EQ(atual(), "BLUSA");
    // A number no description has: told, and the row shown stays.
    d.onDialog(digitarNoPrompt(""));
    // Queued after the prompt because the message appears only once the prompt has been answered.
    d.answerOk();
    t.pesquisaDigitada('9');
    EXPECT_EQ(d.lastText(), "Número da Descrição não Encontrado. Verifique...");
    EXPECT_EQ(atual(), "BLUSA");
    EXPECT_TRUE(TextoPesquisa.isEmpty());
    // Description order: the first description beginning with the text, letter
    // case counting ("Camisa clara" does not begin with "CAMISA").
    t.caixasOrdem[0]->click();
    // Forgets the earlier message, so the check below that nothing was shown speaks of this search
    // alone.
    d.clear();
    d.onDialog(digitarNoPrompt("AMISA"));
    t.pesquisaDigitada('c');
    // CAMISA VERDE has the lower number, but in description order CAMISA AZUL comes first.
    EXPECT_EQ(atual(), "CAMISA AZUL");
    EXPECT_TRUE(d.shown().empty());
    d.onDialog(digitarNoPrompt("AMISETA"));
    d.answerOk();
    t.pesquisaDigitada('c');
    EXPECT_EQ(d.lastText(), "Descrição não Encontrada. Verifique...");
    EXPECT_EQ(atual(), "CAMISA AZUL");
    t.escolher();
    EXPECT_EQ(TextoPesquisa, "CAMISA AZUL");
}

// Runs each of the five database tests once per engine, ten runs in all; the statement test above
// is outside this and runs once.
INSTANTIATE_TEST_SUITE_P(Engines, ConsultaProduto,
                         ::testing::Values(::testsupport::Engine::Embedded, ::testsupport::Engine::Server),
                         ::testsupport::engineName);

} // namespace
