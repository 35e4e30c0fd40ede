// The classification screens of raw materials on a real database: the shared
// suite over every member, then what only some of them do.
#include "products/tests/suite_classificacao.h"

#include "frames/consulta_base.h"
#include "frames/uconsulta.h"
#include "materials/telas_materials.h"
#include "materials/ucad_estrutura_materia_prima.h"
#include "materials/ucad_familia_materia_prima.h"
#include "materials/ucad_formulas_consumo_material.h"
#include "materials/ucad_subfamilia_materia_prima.h"
#include "materials/ucad_subgrupo_materia_prima.h"
#include "products/custo_formula.h"

#include <QApplication>
#include <QCheckBox>
#include <QTableView>
#include <QTimer>

// Runs the material classification screens against a real database, driving them as a user would:
// rows are inserted by SQL, keys are typed into the screens, and the result is read back from the
// fields, from the dialog text or by query. The function here hands the list of members to the
// shared suite, while the fixture below adds a row-inserting helper for the tests written in this
// file. Answers to dialogs and lookups are queued before the call that opens them, because that
// call does not return until the window has closed. The tests share the company number
// EmpresaAtual, which goes into the rows they insert and the queries they make.
const std::vector<MembroClassificacao>& MembrosEmTeste()
{
    return MembrosClassificacaoMateriais();
}

namespace classificacaoteste {
namespace {

// Derives from the shared fixture to reuse its database setup and helpers, yet carries its own
// name so that the tests below form a separate parameterised suite.
class ClassificacaoMateriais : public Classificacao {
protected:
    void SetUp() override
    {
        // Overriding SetUp hides the inherited one from the framework, so the base setup has to be
        // called explicitly. The registration after it concerns the material screens; one test
        // below opens its lookup by class name instead of constructing it.
        Classificacao::SetUp();
        RegistrarTelasMaterials();
    }
    // Inserts one row for the current company. Column names are separated by exactly one space,
    // since a double space would produce an empty name. For "CADASTRO DESCRICAO" with {2, "DOIS"}
    // the statement lists EMPRESA, CADASTRO, DESCRICAO with values :E, :P0, :P1. EMPRESA is always
    // added here, so callers must not name it.
    void linha(const QString& tabela, const QString& colunas, const QVariantList& valores)
    {
        QStringList nomes = colunas.split(' ');
        QStringList parametros;
        QVariantMap p{{"E", EmpresaAtual}};
        for (int i = 0; i < nomes.size(); ++i) {
            parametros << QStringLiteral(":P%1").arg(i);
            // Values pair with columns by position. value(i) yields an invalid QVariant when the
            // list is shorter than the names, rather than failing, and surplus values are ignored.
            p.insert(QStringLiteral("P%1").arg(i), valores.value(i));
        }
        // The three-argument form of arg replaces all markers in one pass, so a percent sign
        // inside an inserted piece is not substituted again.
        executar(QStringLiteral("INSERT INTO %1 (EMPRESA, %2) VALUES (:E, %3)")
                     .arg(tabela, nomes.join(", "), parametros.join(", ")),
                 p);
    }
};

// The subfamilies have one lookup: every subfamily with its family. A choice
// of another family loads that family and subfamily.
TEST_P(ClassificacaoMateriais, SubfamilyOfAnotherFamilyIsLoaded)
{
    linha("FAMILIA_MATERIA_PRIMA", "CADASTRO DESCRICAO", {2, "DOIS"});
    linha("FAMILIA_MATERIA_PRIMA", "CADASTRO DESCRICAO", {5, "CINCO"});
    // Subfamily codes restart in each family: code 1 exists under both 2 and 5, so the code alone
    // does not identify a row.
    linha("SUBFAMILIA_MATERIA_PRIMA", "FAMILIA CADASTRO DESCRICAO", {2, 1, "DA DOIS"});
    linha("SUBFAMILIA_MATERIA_PRIMA", "FAMILIA CADASTRO DESCRICAO", {5, 1, "PRIMEIRA DA CINCO"});
    linha("SUBFAMILIA_MATERIA_PRIMA", "FAMILIA CADASTRO DESCRICAO", {5, 2, "SEGUNDA DA CINCO"});
    ScriptedDialogs d;
    Tfrmcad_subfamilia_materia_prima t;
    t.show();
    digitarPai(t, 2);
    // Family 2 holds subfamily 1, so the next free code offered is 2.
    EXPECT_EQ(t.edtCadastro->text(), "2");
    naConsulta([](TfrmConsultaBase& c) {
        EXPECT_EQ(c.windowTitle(), "Consulta das Subfamílias da Matéria - Prima...");
        EXPECT_EQ(c.caixasOrdem[2]->text(), "Ordenar pela Família ( F3 )");
        EXPECT_TRUE(c.caixasOrdem[2]->isChecked());
        // With the list ordered by family, the last row is subfamily 2 of family 5, a family other
        // than the one typed on the screen.
        c.janela().setCurrentRow(c.janela().rowCount() - 1);
        EXPECT_EQ(c.janela().grupo(c.janela().currentRow()), 5);
        c.escolher();
    });
    t.pesquisar();
    // The code field already read 2 before the lookup, so it is the family and the description
    // that prove the other record was loaded.
    EXPECT_EQ(t.edtpai->codeEdit()->text(), "5");
    EXPECT_EQ(t.edtpai->descriptionText(), "CINCO");
    EXPECT_EQ(t.edtCadastro->text(), "2");
    EXPECT_EQ(t.edtdescricao->text(), "SEGUNDA DA CINCO");
    EXPECT_EQ(t.query1->state(), db::DatasetState::Edit);

    // Without a family, the same list opens; deleting writes the family in the remark.
    t.limpar();
    naConsulta([](TfrmConsultaBase& c) {
        c.janela().setCurrentRow(0);
        EXPECT_EQ(c.janela().grupo(0), 2);
        c.escolher();
    });
    t.pesquisar();
    EXPECT_EQ(t.edtdescricao->text(), "DA DOIS");
    d.answer(ui::Button::Yes);
    t.excluir();
    EXPECT_EQ(ultimoHistorico(), "Exclusão|DA DOIS ( 1 )|Família..: DOIS ( 2 )");
}

TEST_P(ClassificacaoMateriais, StructureLookupTakesTheCodeWithItsDots)
{
    // The code is stored at a fixed width of twelve characters, with blanks holding the place of
    // unused levels. The comparisons below include those blanks.
    for (const auto& [codigo, descricao] : {std::pair{"01.  .  .   ", "METAIS"}, std::pair{"01.01.  .   ", "BARRAS"},
                                           std::pair{"01.02.  .   ", "CHAPAS"}, std::pair{"02.  .  .   ", "TINTAS"}})
        linha("ESTRUTURA_MATERIA_PRIMA", "CADASTRO DESCRICAO TIPO INATIVO", {codigo, descricao, "Sintético", "1"});
    linha("ESTRUTURA_MATERIA_PRIMA", "CADASTRO DESCRICAO TIPO INATIVO", {"01.03.  .   ", "INATIVA", "Analítico", "2"});
    ScriptedDialogs d;
    Tfrmcad_estrutura_materia_prima t;
    t.show();
    digitarCodigo(t, "02");
    naConsulta([&d](TfrmConsultaBase& c) {
        // Listed from the first node, whatever the code field holds; the inactive one hidden.
        EXPECT_EQ(c.janela().chaveTextoAtual(), "01.  .  .   ");
        EXPECT_EQ(c.janela().rowCount(), 4);
        QTest::keyClick(c.grade, Qt::Key_F6);
        EXPECT_EQ(c.janela().rowCount(), 5);
        c.caixasOrdem[0]->click(); // by description
        // Typing 0: the code order and the prompt that adds the dots.
        d.onDialog([](QDialog& dlg) {
            // The cast is to a reference, so a dialog of another type throws instead of passing
            // unnoticed.
            auto& p = dynamic_cast<TfrmConsulta&>(dlg);
            EXPECT_EQ(ModoPesquisa, "estrutura");
            EXPECT_EQ(RotuloPesquisa, "Código");
            p.show();
            // The 0 that opened the prompt is already its first digit. Typing 102 after it makes
            // 0102, shown as 01.02.
            QTest::keyClicks(p.edtprocura, "102");
            EXPECT_EQ(p.edtprocura->text(), "01.02");
            QTest::keyClick(p.edtprocura, Qt::Key_Return);
            return p.result();
        });
        QTest::keyClick(c.grade, Qt::Key_0);
        // Searching by code has to leave the description order chosen just before.
        EXPECT_FALSE(c.caixasOrdem[0]->isChecked());
        EXPECT_EQ(c.janela().chaveTextoAtual(), "01.02.  .   ");
        c.escolher();
    });
    t.pesquisar();
    EXPECT_EQ(t.edtCadastro->valueText(), "01.02.  .   ");
    EXPECT_EQ(t.edtdescricao->text(), "CHAPAS");
    // Esc answers nothing: the row shown stays.
    naConsulta([](TfrmConsultaBase& c) { QTest::keyClick(c.grade, Qt::Key_Escape); });
    t.pesquisar();
    EXPECT_EQ(t.edtdescricao->text(), "CHAPAS");
    EXPECT_EQ(t.query1->state(), db::DatasetState::Edit);
}

TEST_P(ClassificacaoMateriais, FormulasWithAndWithoutCostFormulas)
{
    ScriptedDialogs d;
    executar("INSERT INTO FORMULAS_CONSUMO_MATERIAL (EMPRESA, NUMERO, DESCRICAO, FORMULA, FORMULA_2) "
             "VALUES (:E, 1, 'PAINEL', '<ALTURA>*2', '<LARGURA>')",
             {{"E", EmpresaAtual}});
    {
        // Without cost formulas: the consumption formula is neither shown nor changed.
        Tfrmcad_formulas_consumo_material t;
        t.show();
        EXPECT_EQ(t.btnlimpar->text(), "&Cancelar");
        EXPECT_EQ(t.lbformula->text(), "Fórmula (Utilizar o nome dos campos entre <> Ex.: (<ALTURA>+1))");
        EXPECT_FALSE(t.edtformula_2->isVisible());
        // Formula 1 exists, so a new record is offered number 2.
        EXPECT_EQ(t.edtCadastro->text(), "2");
        digitarCodigo(t, "1");
        digitar(t.edtformula, "<altura>*3");
        t.gravar();
        // The typed text is stored in upper case, and the second half shows that saving left the
        // hidden formula as it was.
        EXPECT_EQ(ler("SELECT FORMULA || '|' || FORMULA_2 FROM FORMULAS_CONSUMO_MATERIAL WHERE EMPRESA = :E AND "
                      "NUMERO = 1",
                      {{"E", EmpresaAtual}}),
                  "<ALTURA>*3|<LARGURA>");
        // Any text is a formula; none is evaluated here.
        digitar(t.edtformula, "palavra");
        t.gravar();
        // The first save left the screen on a new record, so this one went in as number 2.
        // COALESCE is needed because joining a null description would make the whole text null.
        EXPECT_EQ(ler("SELECT FORMULA || '|' || COALESCE(DESCRICAO, '-') FROM FORMULAS_CONSUMO_MATERIAL WHERE "
                      "EMPRESA = :E AND NUMERO = 2",
                      {{"E", EmpresaAtual}}),
                  "PALAVRA|-");
    }
    executar("INSERT INTO PARSIS (EMPRESA, UTILIZA_FORMULA_CALCULO_CUSTO) VALUES (:E, '2')", {{"E", EmpresaAtual}});
    {
        // The first screen ended with its block, so this one is built with the setting already in
        // place.
        Tfrmcad_formulas_consumo_material t;
        t.show();
        EXPECT_EQ(t.lbformula->text(),
                  "Fórmula de Custo (Utilizar o nome dos campos entre <> Ex.: (<ALTURA>+1))");
        EXPECT_TRUE(t.edtformula_2->isVisible());
        digitarCodigo(t, "1");
        digitar(t.edtformula_2, "<largura>+1");
        t.gravar();
        EXPECT_EQ(ler("SELECT FORMULA_2 FROM FORMULAS_CONSUMO_MATERIAL WHERE EMPRESA = :E AND NUMERO = 1",
                      {{"E", EmpresaAtual}}),
                  "<LARGURA>+1");
    }
}

TEST_P(ClassificacaoMateriais, FormulaLookupByNumberOrInsideTheDescription)
{
    // Odd numbers get PORTA with the number, even ones JANELA, giving three rows of each kind.
    for (int n = 1; n <= 6; ++n)
        executar("INSERT INTO FORMULAS_CONSUMO_MATERIAL (EMPRESA, NUMERO, DESCRICAO, FORMULA) VALUES (:E, :N, :D, '1')",
                 {{"E", EmpresaAtual}, {"N", n}, {"D", n % 2 ? QStringLiteral("PORTA %1").arg(n) : QStringLiteral("JANELA")}});
    ScriptedDialogs d;
    PedidoPesquisa pedido;
    naConsulta([&d](TfrmConsultaBase& c) {
        EXPECT_FALSE(c.btnNovo->isVisible());
        // A digit lists the numbers from it.
        responderPrompt(d, QString(), false);
        QTest::keyClick(c.grade, Qt::Key_5);
        EXPECT_EQ(c.janela().codigoAtual(), 5);
        // Of numbers 1 to 6, those from 5 on are 5 and 6.
        EXPECT_EQ(c.janela().rowCount(), 2);
        // "*" and a word: the formulas whose description holds it.
        responderPrompt(d, "ANE", false);
        QTest::keyClick(c.grade, Qt::Key_Asterisk);
        EXPECT_TRUE(c.caixasOrdem[0]->isChecked());
        EXPECT_EQ(c.janela().rowCount(), 3);
        // ANE occurs inside JANELA, which matches 2, 4 and 6. Row 1 counts from zero, so formula 4
        // is chosen and comes back as the answer.
        c.janela().setCurrentRow(1);
        c.escolher();
    });
    const RespostaPesquisa r =
        Pesquisar(pedido, [] { AbrirFormulario("Tfrmcons_formulas_consumo_material", nullptr, true); });
    EXPECT_EQ(r.codigo, 4);
}

TEST_P(ClassificacaoMateriais, GroupsAndFamiliesInUseAreNotDeleted)
{
    const QString emUso = QStringLiteral("Este registro está sendo utilizado por %1 e não pode ser excluído. Verifique...");
    linha("FAMILIA_MATERIA_PRIMA", "CADASTRO DESCRICAO", {1, "COM SUBFAMILIAS"});
    linha("SUBFAMILIA_MATERIA_PRIMA", "FAMILIA CADASTRO DESCRICAO", {1, 1, "A"});
    linha("SUBFAMILIA_MATERIA_PRIMA", "FAMILIA CADASTRO DESCRICAO", {1, 2, "B"});
    linha("GRUPO_MATERIA_PRIMA", "CADASTRO DESCRICAO", {1, "G"});
    linha("SUBGRUPO_MATERIA_PRIMA", "GRUPO CADASTRO DESCRICAO", {1, 1, "EM USO"});
    linha("SUBGRUPO_MATERIA_PRIMA", "GRUPO CADASTRO DESCRICAO", {1, 2, "LIVRE"});
    // This product is what ties up subgroup 1 of group 1; subgroup 2 has nothing pointing to it.
    linha("PRODUTO", "CADASTRO DESCRICAO GRUPO_MATERIAL SUBGRUPO_MATERIAL", {50, "CHAPA", 1, 1});
    ScriptedDialogs d;
    {
        Tfrmcad_familia_materia_prima t;
        t.show();
        digitarCodigo(t, "1");
        d.answerOk();
        t.excluir();
        // The message carries the count and its plural: two subfamilies here, a single item for
        // the subgroup below.
        EXPECT_EQ(d.lastText(), emUso.arg("2 subfamílias"));
    }
    Tfrmcad_subgrupo_materia_prima t;
    t.show();
    digitarPai(t, 1);
    digitarCodigo(t, "1");
    d.answerOk();
    t.excluir();
    EXPECT_EQ(d.lastText(), emUso.arg("1 item"));
    digitarPai(t, 1);
    digitarCodigo(t, "2");
    d.answer(ui::Button::Yes);
    t.excluir();
    EXPECT_EQ(ler("SELECT LIST(CADASTRO) FROM SUBGRUPO_MATERIA_PRIMA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "1");
}

// A formula in use keeps its number: deleted, the number would be offered
// again and a new formula would silently reprice what used the old one.
TEST_P(ClassificacaoMateriais, FormulasInUseAreNotDeleted)
{
    const QString emUso = QStringLiteral("Este registro está sendo utilizado por %1 e não pode ser excluído. Verifique...");
    linha("FORMULAS_CONSUMO_MATERIAL", "NUMERO DESCRICAO FORMULA", {1, "DOBRO", "<QUANTIDADE>*2"});
    linha("FORMULAS_CONSUMO_MATERIAL", "NUMERO DESCRICAO FORMULA", {2, "CHAPA", "1"});
    linha("FORMULAS_CONSUMO_MATERIAL", "NUMERO DESCRICAO FORMULA", {3, "BASE", "1"});
    linha("FORMULAS_CONSUMO_MATERIAL", "NUMERO DESCRICAO FORMULA", {4, "LIVRE", "1"});
    linha("PRODUTO", "CADASTRO DESCRICAO TIPO_PRODUTO TIPO_MATERIA_PRIMA", {10, "PORTAO", "2", "1"});
    linha("PRODUTO", "CADASTRO DESCRICAO TIPO_PRODUTO TIPO_MATERIA_PRIMA COMPRA_ULTIMO_CUSTO", {20, "TUBO", "1", "2", 1});
    // Formula 1 is used by this line, whose quantity starts at 3, both stored and informed.
    linha("PRODUTO_COMPOSICAO", "PRODUTO SEQ MATERIA_PRIMA QUANTIDADE QUANTIDADE_INFORMADA FORMULA_CONSUMO VALOR_MATERIAL",
          {10, 1, 20, 3, 3, 1, 1});
    // Each sub-assembly slot counts.
    int seq = 0;
    // Each pass fills a different slot with formula 2 under a new SEQ, so the expected count of 3
    // is reached only if all three columns are searched.
    for (const char* slot : {"FORMULA_CONSUMO_CHAPA", "FORMULA_CONSUMO_TINTA", "FORMULA_CONSUMO_BORRACHA"})
        linha("PRODUTO_SUBCONJUNTO_COMPOSICAO", QStringLiteral("PRODUTO SEQ SUBCONJUNTO ") + slot, {10, ++seq, 10, 2});
    linha("IT_ORCAMENTO_BASE_COMPOSICAO", "NUMERO SEQ ITEM MATERIA_PRIMA FORMULA_CONSUMO", {1, 1, 1, 20, 3});
    ScriptedDialogs d;
    Tfrmcad_formulas_consumo_material t;
    t.show();
    for (const auto& [codigo, uso] : {std::pair{"1", "1 linha de composição"}, std::pair{"2", "3 linhas de subconjuntos"},
                                      std::pair{"3", "1 composição de orçamento"}}) {
        SCOPED_TRACE(codigo);
        digitarCodigo(t, codigo);
        d.answerOk();
        t.excluir();
        EXPECT_EQ(d.lastText(), emUso.arg(utf(uso)));
    }
    digitarCodigo(t, "4");
    d.answer(ui::Button::Yes);
    t.excluir();
    // Sorting in the inner query gives LIST its rows in number order, so the text can be compared
    // directly.
    EXPECT_EQ(ler("SELECT LIST(NUMERO) FROM (SELECT NUMERO FROM FORMULAS_CONSUMO_MATERIAL WHERE EMPRESA = :E "
                  "ORDER BY NUMERO)",
                  {{"E", EmpresaAtual}}),
              "1,2,3");
    // The next formula takes a number of its own, and the composition keeps pricing by its formula.
    t.limpar();
    // Number 4 is offered again because it was deleted and 3 is now the highest. Nothing used it,
    // so no composition changes meaning.
    EXPECT_EQ(t.edtCadastro->text(), "4");
    preencher(t, "DEZ VEZES");
    digitar(t.edtformula, "<QUANTIDADE>*10");
    t.gravar();
    EXPECT_EQ(ler("SELECT FORMULA FROM FORMULAS_CONSUMO_MATERIAL WHERE EMPRESA = :E AND NUMERO = 4",
                  {{"E", EmpresaAtual}}),
              "<QUANTIDADE>*10");
    db::Transaction tr(banco);
    EXPECT_TRUE(CalcularQuantidadeFormulaComposicao(tr, EmpresaAtual, 10).isEmpty());
    db::Query q(tr, "SELECT QUANTIDADE FROM PRODUTO_COMPOSICAO WHERE EMPRESA = :E AND PRODUTO = 10");
    q.setInt("E", EmpresaAtual);
    q.open();
    // Formula 1 doubles the informed 3 to give 6; the new formula 4 would have given 30. The value
    // is read in the transaction that calculated it, before the rollback discards it.
    EXPECT_DOUBLE_EQ(q.field(0).asDouble(), 6.0);
    tr.rollback();
}

// Runs each test of this fixture once per engine, embedded and server, with the engine in the test
// name. Without an instantiation the TEST_P bodies would not run.
INSTANTIATE_TEST_SUITE_P(Engines, ClassificacaoMateriais,
                         ::testing::Values(::testsupport::Engine::Embedded, ::testsupport::Engine::Server),
                         ::testsupport::engineName);

} // namespace
} // namespace classificacaoteste
