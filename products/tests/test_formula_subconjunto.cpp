// The formula screen of a sub-assembly line on a real database: the material
// slots refuse products and inactive items, unknown codes are emptied, the
// stored sectors survive while their fields are off, and "&Excluir" keeps the
// sectors and the line.
#include "frames/menu_principal.h"
#include "products/telas_products.h"
#include "products/ucad_produto_subconjunto_formula.h"
#include "services/mensagem_programas.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testsupport::ScriptedDialogs;

// Fixture for one sub-assembly line: product 10, SEQ 1, holding sub-assembly 11, with a height and
// two sectors already stored. The screen finds its line through three globals, and the tests
// compare what the table holds after saving, deleting or closing.
class FormulaSubconjunto : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        RegistrarTelasProducts();
        concederAcesso({QStringLiteral("frmcad_produto_subconjunto_formula")});
        // The measure labels are stored ending in "m", and the first test expects them on the
        // screen ending in "mm". That way the test can tell a label adjusted by the screen from
        // one copied as stored.
        executar("INSERT INTO PARSIS (EMPRESA, USA_CUBAGEM_MILIMETROS, UTILIZA_SETOR_BASE_PRODUTO, "
                 "DESCRICAO_EMBALAGEM_ALTURA, DESCRICAO_EMBALAGEM_LARGURA, DESCRICAO_EMBALAGEM_COMPRIMENTO) "
                 "VALUES (:E, '2', '1', 'Altura m', 'Espessura m', 'Comprimento m')",
                 {{"E", EmpresaAtual}});
        // The product type is derived from the material type: material "2" gives TIPO_PRODUTO "1",
        // and material "1" gives "2". MOTOR is thus stored with "2" and "1", CHAPA 2MM with "1"
        // and "2".
        const auto item = [this](int codigo, const char* descricao, const char* material, const char* inativo) {
            executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_PRODUTO, TIPO_MATERIA_PRIMA, INATIVO) "
                     "VALUES (:E, :C, :D, :P, :M, :I)",
                     {{"E", EmpresaAtual}, {"C", codigo}, {"D", QString::fromUtf8(descricao)},
                      {"P", QString::fromLatin1(*material == '2' ? "1" : "2")}, {"M", QString::fromLatin1(material)},
                      {"I", QString::fromLatin1(inativo)}});
        };
        item(10, "PORTAO", "1", "1");
        item(11, "FOLHA", "1", "1");
        // Items 20, 21 and 22 cover one outcome each in a material slot: 20 is accepted, 21 is
        // refused as a product only, and 22 is refused as inactive.
        item(20, "CHAPA 2MM", "2", "1");
        item(21, "MOTOR", "1", "1");
        item(22, "CHAPA VELHA", "2", "2");
        executar("INSERT INTO FORMULAS_CONSUMO_MATERIAL (EMPRESA, NUMERO, DESCRICAO, FORMULA) "
                 "VALUES (:E, 5, 'AREA', '<ALTURA>*<LARGURA>')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO SETOR (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, '01', 'CORTE')", {{"E", EmpresaAtual}});
        // The height 900 and the sectors '01' are what the tests later look for, to see which
        // columns a save or a deletion left alone. The material and formula columns start out
        // null.
        executar("INSERT INTO PRODUTO_SUBCONJUNTO_COMPOSICAO (EMPRESA, PRODUTO, SEQ, SUBCONJUNTO, QUANTIDADE, ALTURA, "
                 "SETOR_CHAPA, SETOR_TINTA) VALUES (:E, 10, 1, 11, 2, 900, '01', '01')",
                 {{"E", EmpresaAtual}});
        // The three globals name the product, the line and the sub-assembly for the screen. They
        // are set here, before a test builds the form; one test then replaces the last of them.
        NumeroDocumento = 10;
        SequenciaDocumento = 1;
        ProdutoAtual = 11;
    }
    void TearDown() override
    {
        // Globals outlive the test, so they go back to 0 to keep the next one from opening this
        // line.
        NumeroDocumento = 0;
        SequenciaDocumento = 0;
        ProdutoAtual = 0;
        TesteComModulo::TearDown();
    }
    // Types a code as a user does. The Return key ends the entry, so the lookup and its messages
    // have run by the time the call returns.
    static void digitarCodigo(ui::DataCodeEdit* campo, const QString& texto)
    {
        campo->codeEdit()->setFocus();
        telasteste::digitar(campo->codeEdit(), texto);
        QTest::keyClick(campo->codeEdit(), Qt::Key_Return);
    }
    QString linha(const QString& colunas)
    {
        // The argument is placed in the SELECT as SQL, so it may be an expression as well as a
        // column. Joining columns with || gives null as soon as one of them is null, so columns
        // that may be empty need COALESCE.
        return ler(QStringLiteral("SELECT %1 FROM PRODUTO_SUBCONJUNTO_COMPOSICAO WHERE EMPRESA = :E AND PRODUTO = 10 "
                                  "AND SEQ = 1").arg(colunas),
                   {{"E", EmpresaAtual}});
    }
};

TEST_P(FormulaSubconjunto, MaterialSlotsRefuseProductsAndInactiveItemsAndTheSaveKeepsTheSectors)
{
    ScriptedDialogs d;
    Tfrmcad_produto_subconjunto_formula t;
    t.show();
    // Focus and key events need an active window, and the codes below are typed through the
    // keyboard.
    QApplication::setActiveWindow(&t);
    ASSERT_TRUE(t.query1->isActive());
    EXPECT_EQ(t.lbaltura->text(), "Altura mm");
    EXPECT_EQ(t.lblargura->text(), "Espessura mm");
    EXPECT_EQ(t.edtdescricao_subconjunto->text(), "FOLHA");
    EXPECT_EQ(t.query1->field("ALTURA").asDouble(), 900.0);
    // The sector field is off, yet it still shows the stored description. The save further down
    // must not take the disabled field for an empty one.
    EXPECT_FALSE(t.edtsetor_chapa->isEnabled());
    EXPECT_EQ(t.edtsetor_chapa->descriptionText(), "CORTE");

    // An empty message stands for a code that is emptied without a dialog.
    struct Caso {
        const char* codigo;
        QString mensagem;
    };
    const Caso casos[] = {
        {"21", QString::fromUtf8("O Item  MOTOR\restá configurado somente como Produto.\rPara utilizá-lo na Base de "
                                 "Composição, configure-o para Material.")},
        {"22", QString::fromUtf8("O Item  CHAPA VELHA  está inativo.")},
        {"99", QString()},
    };
    for (const Caso& c : casos) {
        // Drops the text of the case before. Without it, the silent case 99 would compare against
        // the message of item 22.
        d.clear();
        // An answer is queued only where a dialog is expected, so none is left over for the next
        // case.
        if (!c.mensagem.isEmpty())
            d.answerOk();
        digitarCodigo(t.edtchapa, QString::fromLatin1(c.codigo));
        EXPECT_EQ(d.lastText(), c.mensagem) << c.codigo;
        // In the three cases the field ends up null and the description blank, whether or not a
        // message was shown.
        EXPECT_TRUE(t.query1->field("CHAPA").isNull()) << c.codigo;
        EXPECT_EQ(t.edtchapa->descriptionText(), "") << c.codigo;
    }
    digitarCodigo(t.edtchapa, "20");
    EXPECT_EQ(t.edtchapa->descriptionText(), "CHAPA 2MM");
    // Formula 6 does not exist and is emptied, while 5, the one in the fixture, is kept with its
    // description.
    digitarCodigo(t.edtformula_consumo_chapa, "6");
    EXPECT_TRUE(t.query1->field("FORMULA_CONSUMO_CHAPA").isNull());
    digitarCodigo(t.edtformula_consumo_chapa, "5");
    EXPECT_EQ(t.edtformula_consumo_chapa->descriptionText(), "AREA");

    t.runAction(QStringLiteral("gravar"), ui::Trigger::Key);
    EXPECT_FALSE(t.isVisible());
    // The new material and formula are stored next to the old sectors and height. Had the save
    // emptied one of these columns, the joined text would be null and not merely shorter.
    EXPECT_EQ(linha("CHAPA || '|' || FORMULA_CONSUMO_CHAPA || '|' || SETOR_CHAPA || '|' || SETOR_TINTA || '|' || "
                    "CAST(ALTURA AS INTEGER)"),
              "20|5|01|01|900");
}

TEST_P(FormulaSubconjunto, ExcluirAsksThenEmptiesMeasuresMaterialsAndFormulasOnly)
{
    // Fills a material, a formula and a second measure, so there is something of each kind to
    // empty besides the height of the fixture.
    executar("UPDATE PRODUTO_SUBCONJUNTO_COMPOSICAO SET CHAPA = 20, FORMULA_CONSUMO_CHAPA = 5, LARGURA = 3 "
             "WHERE EMPRESA = :E AND PRODUTO = 10",
             {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    Tfrmcad_produto_subconjunto_formula t;
    t.show();
    // The refusal is tried first: after No the material must still be in the table. The same
    // action is then repeated with Yes.
    d.answer(ui::Button::No);
    t.runAction(QStringLiteral("excluir"), ui::Trigger::Button);
    EXPECT_EQ(linha("CHAPA"), "20");
    d.answer(ui::Button::Yes);
    t.runAction(QStringLiteral("excluir"), ui::Trigger::Button);
    EXPECT_EQ(d.lastText(), QString::fromUtf8("Confirma a exclusão permanente do registro?"));
    // Each cleared column reads as 0 through COALESCE. The 11 and 01 at the end show that the row
    // itself, its sub-assembly and its sector are still there.
    EXPECT_EQ(linha("COALESCE(CHAPA, 0) || '|' || COALESCE(FORMULA_CONSUMO_CHAPA, 0) || '|' || CAST(COALESCE(ALTURA, 0) AS INTEGER) "
                    "|| '|' || CAST(COALESCE(LARGURA, 0) AS INTEGER) || '|' || SUBCONJUNTO || '|' || SETOR_CHAPA"),
              "0|0|0|0|11|01");
}

TEST_P(FormulaSubconjunto, SubAssemblyGoneClosesWithoutStoring)
{
    // No product 999 exists, so the screen is opened on a sub-assembly that cannot be found.
    ProdutoAtual = 999;
    ScriptedDialogs d;
    Tfrmcad_produto_subconjunto_formula t;
    t.show();
    // Lets the event loop run for a moment, so that a close requested while the form is being
    // shown can take effect before the check.
    QTest::qWait(20);
    EXPECT_FALSE(t.isVisible());
    EXPECT_EQ(linha("CAST(ALTURA AS INTEGER)"), "900");
}

// Runs the tests above on both engines, each with the fixture rows set up anew.
INSTANTIATE_TEST_SUITE_P(Engines, FormulaSubconjunto,
                         ::testing::Values(::testsupport::Engine::Embedded, ::testsupport::Engine::Server),
                         ::testsupport::engineName);

} // namespace
