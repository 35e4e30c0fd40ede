// The material screen on a real database: the new material in the one code
// sequence of the items, the save with its checks and its retry under a fresh
// code, the balance typed moving the stored one by its difference, the XML
// import of the purchase invoice, the purchase units and the delete.
#include "frames/consulta_base.h"
#include "frames/formularios.h"
#include "frames/grade_detalhe.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uselecao_cadastro_novo.h"
#include "materials/importacao_xml_material.h"
#include "materials/telas_materials.h"
#include "materials/ucad_materia_prima.h"
#include "products/grades_item.h"
#include "products/ucons_unidade_medida.h"
#include "products/saldo_produto.h"
#include "services/mensagens.h"
#include "services/relogio.h"
#include "platform/db/query.h"
#include "tests/support/consulta_roteirizada.h"
#include "tests/support/confirmacao_atrasada.h"
#include "tests/support/consultas_teste.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <QPushButton>

namespace {

using testsupport::ScriptedDialogs;

// Decodes a literal as UTF-8. It wraps the texts whose accents must survive the comparison with
// what the screen stores or shows, such as "Sintético" or "Inclusão"; plain ASCII texts are mostly
// compared without it.
QString ucMateria(const char* t)
{
    return QString::fromUtf8(t);
}

// Fixture of the whole suite. SetUp registers the screens and lays down one unit, two structure
// nodes and one NCM; the helpers then write rows with plain SQL, open the screen and read the
// database back as text. Nearly every statement carries EmpresaAtual, so a test sees its own
// company's rows. MateriaPrimaAtual, MaterialXml and CodigoItemSelecionado are globals through
// which the screen takes its input and hands back its result.
class CadastroMateriaPrima : public TesteComModulo {
protected:
    void SetUp() override
    {
        // The base set-up goes first and, in TearDown, the base tear-down last, so the rows
        // written and the globals reset here always live inside what the base prepares.
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        RegistrarTelasMaterials();
        RegistrarFormulario(QStringLiteral("Tfrmselecao_cadastro_novo"), [] { return new Tfrmselecao_cadastro_novo; });
        concederAcesso({QStringLiteral("frmcad_materia_prima")});
        // INATIVO '1' marks a row in use and '2' one taken out of use, here and in the other
        // tables of these tests. Without a MATCHING clause the statement matches by primary key,
        // so a KG already there is rewritten instead of failing.
        executar("UPDATE OR INSERT INTO UNIDADE_MEDIDA (EMPRESA, CADASTRO, DESCRICAO, INATIVO) VALUES (:E, 'KG', 'QUILO', '1')",
                 {{"E", EmpresaAtual}});
        // The upper node is the synthetic one, which a material may not use. Its code keeps the
        // blanks of the unfilled levels, and a test that looks it up must spell them exactly so.
        executar("INSERT INTO ESTRUTURA_MATERIA_PRIMA (EMPRESA, CADASTRO, DESCRICAO, TIPO, INATIVO) VALUES "
                 "(:E, '01.  .  .   ', 'METAIS', :S, '1')",
                 {{"E", EmpresaAtual}, {"S", ucMateria("Sintético")}});
        // The analytic leaf below it: preencher() and item() both use this code, so a material
        // made by either passes the structure check.
        executar("INSERT INTO ESTRUTURA_MATERIA_PRIMA (EMPRESA, CADASTRO, DESCRICAO, TIPO, INATIVO) VALUES "
                 "(:E, '01.01.01.001', 'ACO 1020', :A, '1')",
                 {{"E", EmpresaAtual}, {"A", ucMateria("Analítico")}});
        // This table has no EMPRESA column, so the row is shared by every company and by every run
        // of SetUp. MATCHING (CADASTRO) makes the repeated write an update.
        executar("UPDATE OR INSERT INTO CLASSIFICACAO_FISCAL (CADASTRO, DESCRICAO, INATIVO) "
                 "VALUES ('72085100', 'CHAPAS', '1') MATCHING (CADASTRO)");
    }
    void TearDown() override
    {
        // These globals outlive the test. Left set, the code would decide which material the next
        // screen opens on, and the XML item and the search state would reach a test that never
        // filled them.
        MateriaPrimaAtual = 0;
        ReiniciarMaterialXml();
        ReiniciarProtocoloPesquisa();
        TesteComModulo::TearDown();
    }
    // Writes the company's parameter row. Both arguments are pasted into the SQL text, so they
    // must list the same number of entries in the same order, and text values bring their own
    // quotes: "'2', '2'" for two columns. The tests call it before abrir(), so the screen starts
    // with the parameters in place.
    void parsis(const QString& colunas, const QString& valores)
    {
        executar(QStringLiteral("INSERT INTO PARSIS (EMPRESA, %1) VALUES (:E, %2)").arg(colunas, valores),
                 {{"E", EmpresaAtual}});
    }
    // Stores an item without the screen. The defaults "1" and "2" make it a material only, while
    // "2" and "1" make it a product only. The balance goes straight into PRODUTO.SALDO with no
    // stock movement, so razao() of an item created with 10 is empty and its running balance later
    // starts from 0, not from 10.
    void item(int codigo, const QString& descricao, const QString& produto = "1", const QString& material = "2",
              double saldo = 0)
    {
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, UNIDADE_COMPRA, TIPO_PRODUTO, "
                 "TIPO_MATERIA_PRIMA, SALDO, CONTROLA_ESTOQUE, INATIVO, ESTRUTURA, CLASSIFICACAO_FISCAL) "
                 "VALUES (:E, :C, :D, 'KG', 'KG', :P, :M, :S, '2', '1', '01.01.01.001', '72085100')",
                 {{"E", EmpresaAtual}, {"C", codigo}, {"D", descricao}, {"P", produto}, {"M", material}, {"S", saldo}});
    }
    // Counts the current company's rows and returns the number as text, hence the comparisons with
    // "0" and "1". The condition is pasted after an AND; "1 = 1" counts all the company has. The
    // table needs an EMPRESA column, which is why the NCM table is read with ler() instead.
    QString contar(const QString& tabela, const QString& condicao)
    {
        return ler(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :E AND %2").arg(tabela, condicao),
                   {{"E", EmpresaAtual}});
    }
    QString saldo(int codigo)
    {
        return ler("SELECT SALDO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :C", {{"E", EmpresaAtual}, {"C", codigo}});
    }
    // The item's stock movements, one string for each row with the columns joined by '|': history,
    // in, out, running balance. NUMERO gives the order of posting, so last() is the latest
    // movement.
    QStringList razao(int codigo)
    {
        return linhas("SELECT HISTORICO, ENTRADA, SAIDA, SALDO FROM MOVIMENTACAO_ESTOQUE WHERE EMPRESA = :E "
                      "AND PRODUTO = :C ORDER BY NUMERO",
                      {{"E", EmpresaAtual}, {"C", codigo}});
    }
    // Opens the screen without blocking the test: show() returns at once, where exec() would not.
    // The global is set before the constructor so the screen finds it from its first step; 0 opens
    // on a new material in insert state, another value on that stored item. The caller owns the
    // screen, and it is destroyed when the pointer leaves its scope.
    std::unique_ptr<Tfrmcad_materia_prima> abrir(int codigo = 0)
    {
        MateriaPrimaAtual = codigo;
        auto t = std::make_unique<Tfrmcad_materia_prima>();
        t->show();
        return t;
    }
    // Fills what a save needs to get through its checks, writing to the dataset and not to the
    // widgets, so no field's exit rule runs. A new material is already being inserted and must not
    // be switched to edit; a stored one is put into edit first.
    void preencher(Tfrmcad_materia_prima& t, const QString& descricao)
    {
        if (!t.query1->isEditing())
            t.query1->edit();
        t.query1->field("DESCRICAO").setValue(descricao);
        t.query1->field("UNIDADE").setValue("KG");
        t.query1->field("UNIDADE_COMPRA").setValue("KG");
        t.query1->field("ESTRUTURA").setValue("01.01.01.001");
        t.query1->field("CLASSIFICACAO_FISCAL").setValue("72085100");
    }
    // A sister company, active, where the user may register materials and
    // his password was typed earlier in the run.
    int irmaComDireito()
    {
        // Three things make a sister company receive copies: an active parameter row, the user's
        // right to this screen there, and his password already proven. A company given only the
        // first is named in the permission message instead, as the tests with "alheia" show.
        const int empresa = testsupport::novaEmpresa();
        executar("INSERT INTO PARSIS (EMPRESA, REGIME_TRIBUTARIO, INATIVO) VALUES (:E, 3, '1')", {{"E", empresa}});
        concederAcessoEmpresa(empresa, {QStringLiteral("frmcad_materia_prima")});
        pessoaComprovadaEm(empresa);
        return empresa;
    }
    QString ultimoLog()
    {
        // The query may bring many rows and one text comes back, so the descending order is what
        // makes it the latest entry.
        return ler("SELECT STATUS FROM LOG_SISTEMA WHERE EMPRESA = :E ORDER BY NUMERO DESC", {{"E", EmpresaAtual}});
    }
};

// Products and materials share one sequence, and the next code is the highest plus one: with 2, 3
// and 5 stored it is 6, and the gap at 4 is not filled. Stepping reads materials only, so from 2
// it passes the product 3 and lands on 5, and back from 5 it lands on 2.
TEST_P(CadastroMateriaPrima, NewMaterialTakesTheItemsNextCodeAndSteppingPassesOverProducts)
{
    ScriptedDialogs d;
    item(2, "ARAME");
    item(3, "PRODUTO", "2", "1");
    item(5, "BARRA");
    auto t = abrir();
    ASSERT_EQ(t->query1->state(), db::DatasetState::Insert);
    // The code is already on the record while it is being inserted, before anything is stored;
    // another station can still take it until the save.
    EXPECT_EQ(t->query1->field("CADASTRO").asInt(), 6);
    EXPECT_EQ(t->query1->field("TIPO_MATERIA_PRIMA").asString(), "2");
    EXPECT_EQ(t->query1->field("TIPO_PRODUTO").asString(), "1");
    EXPECT_EQ(t->query1->field("TIPO_MATERIAL").asString(), ucMateria("Primário"));
    EXPECT_EQ(t->query1->field("CONTROLA_ESTOQUE").asString(), "2");
    preencher(*t, "CHAPA");
    t->query1->field("PRECO_CUSTO").setValue(2.5);
    // A date put on a new material by hand does not last: the save stores the row with the column
    // null, read below as 'vazia'.
    t->query1->field("DATA_ALTERACAO_PRECO_CUSTO").setValue(QDate(2020, 1, 1));
    t->gravar(ui::Trigger::Button);
    EXPECT_EQ(ler("SELECT DESCRICAO || '|' || COALESCE(DATA_ALTERACAO_PRECO_CUSTO, 'vazia') FROM PRODUTO "
                  "WHERE EMPRESA = :E AND CADASTRO = 6",
                  {{"E", EmpresaAtual}}),
              "CHAPA|vazia");
    // The save leaves the stored code in this global, as text, for whoever opened the screen to
    // pick up.
    EXPECT_EQ(CodigoItemSelecionado, "6");
    EXPECT_EQ(ultimoLog(), ucMateria("Inclusão"));
    // The log keeps the figures at the moment of the save, with two decimals and a decimal comma:
    // 2.5 is written 2,50, and a cost or balance never filled is written 0,00.
    EXPECT_EQ(ler("SELECT OBSERVACAO FROM LOG_SISTEMA WHERE EMPRESA = :E ORDER BY NUMERO DESC", {{"E", EmpresaAtual}}),
              ucMateria("Custo Padrão..: 2,50  Custo Médio..: 0,00  Saldo..: 0,00"));
    // A save by the button goes on to the next new material, 6 + 1 = 7. A save with
    // Trigger::Program stays on the record, which the balance test relies on when it saves the
    // same material three times.
    EXPECT_EQ(t->query1->field("CADASTRO").asInt(), 7);

    t->carregar(2);
    t->edtCadastro->setFocus();
    t->proximo();
    EXPECT_EQ(t->query1->field("CADASTRO").asInt(), 5);
    t->anterior();
    EXPECT_EQ(t->query1->field("CADASTRO").asInt(), 2);
}

// The refusal must leave nothing stored and the typing in place: the same screen, with only the
// structure corrected, then saves. The odd gap in "METAIS /  do Material" belongs to the message
// and is compared as it stands.
TEST_P(CadastroMateriaPrima, SaveRefusedUntilTheStructureIsAnAnalyticNode)
{
    ScriptedDialogs d;
    auto t = abrir();
    preencher(*t, "CHAPA");
    t->query1->field("ESTRUTURA").setValue("01.  .  .   ");
    // Answers are queued before the call that asks, because the dialog runs inside gravar() and
    // control returns here only after it was answered. This holds for every answer in these tests.
    d.answerOk();
    t->gravar(ui::Trigger::Button);
    EXPECT_EQ(d.lastText(), ucMateria("A Estrutura 01.  .  .    METAIS /  do Material é do Tipo Sintético\r"
                               "Somente é permitido lançar Estruturas do Tipo Analítico. Verifique..."));
    EXPECT_EQ(contar("PRODUTO", "1 = 1"), "0");
    t->query1->field("ESTRUTURA").setValue("01.01.01.001");
    t->gravar(ui::Trigger::Button);
    EXPECT_EQ(contar("PRODUTO", "ESTRUTURA = '01.01.01.001'"), "1");
}

// The save posts the difference between the balance typed and the one the screen had loaded, never
// the typed figure itself. Storing the typed figure would wipe out what other stations moved while
// the screen was open.
TEST_P(CadastroMateriaPrima, TypedBalanceMovesTheStoredOneByItsDifference)
{
    ScriptedDialogs d;
    // With this parameter at '2' the balance field accepts typing, which the read-only check below
    // confirms.
    parsis("PERMITE_ALTERAR_SALDO_MATERIAL", "'2'");
    item(3, "BOBINA", "1", "2", 10);
    auto t = abrir(3);
    EXPECT_FALSE(t->edtsaldo->isReadOnly());
    t->query1->edit();
    t->query1->field("SALDO").setValue(12.0);
    t->gravar(ui::Trigger::Program);
    // 10 stored and 12 typed give a movement of +2, and 10 + 2 = 12. The movement's own running
    // balance says 2, because the first 10 was written by item() without a movement.
    EXPECT_EQ(saldo(3), "12");
    // Saved again untouched: nothing moves.
    t->gravar(ui::Trigger::Program);
    EXPECT_EQ(razao(3), (QStringList{"Entrada - Cadastro de Materiais|2|0|2"}));
    // Another station posts 5 meanwhile; lowering the shown 12 to 9 takes 3 out.
    {
        // A connection and transaction of their own play the other station, committed before the
        // screen goes on. Stored is now 12 + 5 = 17, while the screen still shows 12.
        db::Database outra = open();
        db::Transaction tr(outra);
        MoverSaldoCadastroProduto(tr, 3, 5);
        tr.commit();
    }
    t->query1->edit();
    t->query1->field("SALDO").setValue(9.0);
    t->gravar(ui::Trigger::Program);
    // Typed 9 minus shown 12 is -3, and 17 - 3 = 14: the other station's 5 survives. The running
    // balance of the movements goes 2, 7, 4.
    EXPECT_EQ(saldo(3), "14");
    EXPECT_EQ(razao(3).last(), "Saida - Cadastro de Materiais|0|3|4");
}

// The code shown on a new material is only a proposal until the save. When its insert finds the
// code taken, the save tells the user, takes the next code and stores the material there, and the
// balance typed must follow it to the new code.
TEST_P(CadastroMateriaPrima, InsertLostToAnotherStationIsStoredAndPostedUnderTheFreshCode)
{
    ScriptedDialogs d;
    parsis("PERMITE_ALTERAR_SALDO_MATERIAL", "'2'");
    auto t = abrir();
    // A company with no items proposes 2 as its first code, which is why the XML tests on an empty
    // company also expect 2.
    ASSERT_EQ(t->query1->field("CADASTRO").asInt(), 2);
    t->entrouCodigo();
    preencher(*t, "TUBO");
    t->query1->field("SALDO").setValue(4.0);
    // The rival row goes in after the screen took code 2 and before it saves. Inserted earlier, it
    // would simply have made the screen propose 3 and the clash would never happen.
    item(2, "OUTRA ESTACAO");
    d.answerOk();
    t->gravar(ui::Trigger::Program);
    // Both rows must be there: the rival's untouched under 2 with balance 0, and the new one under
    // 3 with the 4 typed.
    EXPECT_EQ(linhas("SELECT CADASTRO, DESCRICAO, SALDO FROM PRODUTO WHERE EMPRESA = :E ORDER BY CADASTRO",
                     {{"E", EmpresaAtual}}),
              (QStringList{"2|OUTRA ESTACAO|0", "3|TUBO|4"}));
    // The movement names the code the material was stored under.
    EXPECT_TRUE(razao(2).isEmpty());
    EXPECT_EQ(razao(3), (QStringList{"Entrada - Cadastro de Materiais|4|0|4"}));
}

// One item of the invoice becomes a stored material with everything it refers to. The import is
// called directly here, so MaterialXml may be filled after the screen is open; the tests that set
// CadastroNovoXml need it filled before, since there the screen imports by itself.
TEST_P(CadastroMateriaPrima, XmlItemCreatesTheMaterialWithItsUnitNcmAndBarCode)
{
    ScriptedDialogs d;
    auto t = abrir();
    MaterialXml.ProdutoXml = "FORN-77";
    MaterialXml.CodigoBarraXml = "7891234567895";
    MaterialXml.DescricaoXml = "PARAFUSO M8";
    // Given in lower case to show that the unit is brought to capitals: "pc" is registered as PC
    // and used both as the stock unit and as the purchase unit.
    MaterialXml.UnidadeConsumoXml = "pc";
    MaterialXml.NcmXml = "73181500";
    MaterialXml.TributoIcmsXml = "000";
    MaterialXml.AliquotaIcmsXml = 18;
    d.answer(ui::Button::Yes);
    ASSERT_TRUE(t->importarXml());
    EXPECT_EQ(d.lastText(), "Importar todos os dados do material da nota fiscal ao cadastro selecionado?");
    // This field works in both directions. It enters with the supplier's code, FORN-77, which is
    // kept in REFERENCIA, and leaves with the code of the material created, so the caller can tie
    // the invoice item to it.
    EXPECT_EQ(MaterialXml.ProdutoXml, "2");
    EXPECT_EQ(CodigoItemSelecionado, "2");
    EXPECT_EQ(ler("SELECT REFERENCIA || '|' || DESCRICAO || '|' || UNIDADE || '|' || UNIDADE_COMPRA || '|' || "
                  "CLASSIFICACAO_FISCAL || '|' || CAST(ICMS AS INTEGER) || '|' || TRIBUTO || '|' || TIPO_MATERIA_PRIMA FROM PRODUTO "
                  "WHERE EMPRESA = :E AND CADASTRO = 2",
                  {{"E", EmpresaAtual}}),
              "FORN-77|PARAFUSO M8|PC|PC|73181500|18|000|2");
    // The unit and the NCM the company lacked are registered, the NCM under its own code.
    EXPECT_EQ(contar("UNIDADE_MEDIDA", "CADASTRO = 'PC'"), "1");
    // The XML gives the NCM code but no description for it, so the code serves as both.
    EXPECT_EQ(ler("SELECT DESCRICAO || '|' || INATIVO FROM CLASSIFICACAO_FISCAL WHERE CADASTRO = '73181500'"),
              "73181500|1");
    EXPECT_EQ(contar("PRODUTO_CODIGO_BARRA", "PRODUTO = 2 AND CODIGO_BARRA = '7891234567895'"), "1");
    EXPECT_EQ(ultimoLog(), ucMateria("Inclusão"));
    // Stored: the next save updates it, under the same code.
    EXPECT_NE(t->query1->state(), db::DatasetState::Insert);
    t->query1->edit();
    t->query1->field("ESTRUTURA").setValue("01.01.01.001");
    t->gravar(ui::Trigger::Program);
    EXPECT_EQ(linhas("SELECT CADASTRO, ESTRUTURA FROM PRODUTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
              (QStringList{"2|01.01.01.001"}));
}

// The purchase invoice's XML matching creates the material while another
// station stores the same GTIN on another item: the code is looked for again
// under the company's bar-code lock where its row is stored, after the other
// station's store, and refused in the check's words; the material is kept.
TEST_P(CadastroMateriaPrima, XmlGtinStoredMeanwhileByAnotherStationIsRefusedInTheChecksWords)
{
    ScriptedDialogs d;
    // Owner of the bar code in the refusal, and the highest code of the company, which makes the
    // new material 6.
    item(5, "ARRUELA LISA");
    CadastroNovoXml = true;
    MaterialXml.ProdutoXml = "FORN-9";
    MaterialXml.CodigoBarraXml = "7890000000017";
    MaterialXml.DescricaoXml = "PORCA M8";
    MaterialXml.UnidadeConsumoXml = "KG";

    db::Database outraEstacao = open();
    // The other station takes the bar-code lock and then inserts, in that order, and commits
    // nothing yet. A reader at this moment cannot see the row; only waiting for the lock brings
    // the screen to a point where it can.
    db::Transaction trB(outraEstacao, db::readCommittedNoWait());
    TravarCodigoBarra(trB, EmpresaAtual);
    db::Query insB(trB, QStringLiteral("INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA) VALUES "
                                       "(:E, 5, 1, '7890000000017')"));
    insB.setInt(QStringLiteral("E"), EmpresaAtual);
    insB.execute();
    // The commit has to happen while this thread is busy inside the screen, so it is handed over
    // before abrir() and awaited with esperar() afterwards. Everything trB must hold is already
    // done by now.
    testsupport::ConfirmacaoAtrasada commitB(trB);
    // Two dialogs in this order: Yes to importing the item, then OK to the refusal of its bar
    // code.
    d.answer(ui::Button::Yes);
    d.answerOk();
    auto t = abrir();
    // Gives the event loop a turn, so that what the screen leaves for after its opening is done
    // before the results are read.
    QCoreApplication::processEvents();
    commitB.esperar();
    EXPECT_EQ(d.lastText(), ucMateria("O Código de Barra 7890000000017 já se encontra cadastrado no Material "
                                      "ARRUELA LISA ( 5 )"));
    EXPECT_EQ(linhas("SELECT PRODUTO FROM PRODUTO_CODIGO_BARRA WHERE EMPRESA = :E AND CODIGO_BARRA = '7890000000017'",
                     {{"E", EmpresaAtual}}),
              QStringList{"5"});
    // Only the bar code is refused. The material, 5 + 1 = 6, stays stored under the description of
    // the XML.
    EXPECT_EQ(ler("SELECT DESCRICAO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 6", {{"E", EmpresaAtual}}),
              "PORCA M8");
    // The lock ends with the refusal: another code is stored at once.
    db::Transaction trC(outraEstacao, db::readCommittedNoWait());
    EXPECT_NO_THROW(TravarCodigoBarra(trC, EmpresaAtual));
    trC.rollback();
}

// Importing into a stored material updates it, and empty XML values do not erase what it has. "SEM
// GTIN" is what an invoice writes for an item without a bar code, so it must not be stored as one.
TEST_P(CadastroMateriaPrima, XmlItemIntoAStoredMaterialWithoutGtinAndAnOverlongUnitRefused)
{
    ScriptedDialogs d;
    item(4, "ANTIGA");
    auto t = abrir(4);
    MaterialXml.ProdutoXml = "X1";
    MaterialXml.CodigoBarraXml = "SEM GTIN";
    MaterialXml.UnidadeConsumoXml = "KG";
    d.answer(ui::Button::Yes);
    ASSERT_TRUE(t->importarXml());
    // No description in the XML keeps the material's own.
    EXPECT_EQ(ler("SELECT REFERENCIA || '|' || DESCRICAO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 4",
                  {{"E", EmpresaAtual}}),
              "X1|ANTIGA");
    EXPECT_EQ(contar("PRODUTO_CODIGO_BARRA", "1 = 1"), "0");
    // Still one row: the import wrote to material 4 and created no second item.
    EXPECT_EQ(contar("PRODUTO", "1 = 1"), "1");

    // Four characters do not fit a unit code of three. The import returns false without
    // registering anything.
    MaterialXml.UnidadeConsumoXml = "UNID";
    d.answerOk();
    EXPECT_FALSE(t->importarXml());
    EXPECT_EQ(d.lastText(), "Unidade \"UNID\" do XML tem mais de 3 caracteres. Verifique...");
    // The pattern also catches a unit cut down to "UNI", which an equality with "UNID" would miss.
    EXPECT_EQ(contar("UNIDADE_MEDIDA", "CADASTRO LIKE 'UNI%'"), "0");
}

// With the mirror parameter on, the import runs as the screen opens, asks nothing and closes the
// screen as accepted. No answer is queued, which leaves a question with nothing to answer it. The
// unit and the NCM used are already registered by SetUp.
TEST_P(CadastroMateriaPrima, MirroredXmlIsStoredWithoutQuestionAndTheScreenCloses)
{
    ScriptedDialogs d;
    parsis("GRAVA_ESPELHO_XML_COMPRA, USA_GRUPO_FAMILIA_MATERIAL", "'2', '2'");
    CadastroNovoXml = true;
    MaterialXml.DescricaoXml = "ARRUELA";
    MaterialXml.UnidadeConsumoXml = "KG";
    MaterialXml.NcmXml = "72085100";
    auto t = abrir();
    QCoreApplication::processEvents();
    EXPECT_EQ(ler("SELECT DESCRICAO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 2", {{"E", EmpresaAtual}}),
              "ARRUELA");
    // The caller learns from this result that a material was created; a screen left open or
    // cancelled would not give Accepted.
    EXPECT_EQ(t->result(), int(QDialog::Accepted));
}

// Follows one row of the purchase-unit grid through its rules: supplier and unit are resolved as
// they are entered, the conversion is checked when the row is posted, and the supplier and unit
// pair may appear once for the material.
TEST_P(CadastroMateriaPrima, PurchaseUnitsNeedAConversionAndOneRowPerSupplierAndUnit)
{
    ScriptedDialogs d;
    item(6, "CHAPA");
    executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, INATIVO) VALUES (:E, 1, 'ACOS SA', '1')",
             {{"E", EmpresaAtual}});
    executar("UPDATE OR INSERT INTO UNIDADE_MEDIDA (EMPRESA, CADASTRO, DESCRICAO, INATIVO) VALUES (:E, 'CX', 'CAIXA', '1')",
             {{"E", EmpresaAtual}});
    auto t = abrir(6);
    // A reference to the grid's own dataset, so rows appended here go through the same events as
    // rows typed into the grid.
    auto& u = t->dbunidade_compra->dados;
    ASSERT_TRUE(u.isActive());
    u.append();
    // setText() takes the value as typed text and sets off the field's rule: the supplier's name
    // is filled in, "zz" is refused and emptied, and "cx" becomes CX. The conversion is set with
    // setValue() because its rule waits for the post.
    u.field("FORNECEDOR").setText("1");
    EXPECT_EQ(u.field("NOME_FORNECEDOR").asString(), "ACOS SA");
    d.answerOk();
    u.field("UNIDADE").setText("zz");
    EXPECT_EQ(d.lastText(), ucMateria("Unidade de Medida do Material não Informado ou Inexistente\r\n"
                               "Pressione a Tecla F4 para Consultar"));
    EXPECT_TRUE(u.field("UNIDADE").isNull());
    u.field("UNIDADE").setText("cx");
    EXPECT_EQ(u.field("UNIDADE").asString(), "CX");
    // 0 would bring nothing into stock.
    u.field("UNIDADE_CONVERSAO").setValue(0.0);
    d.answerOk();
    // A refused post shows its message and then throws, leaving the row being edited. That is why
    // the same row can be given 12 below and posted without a new append.
    EXPECT_ANY_THROW(u.post());
    EXPECT_EQ(d.lastText(), ucMateria("Unidade de Conversão da Mercadoria não informado. Preencha o campo para poder "
                               "salvar o registro..."));
    EXPECT_EQ(contar("PRODUTO_UNIDADE_COMPRA", "1 = 1"), "0");
    u.field("UNIDADE_CONVERSAO").setValue(12.0);
    u.post();
    // The row got its SEQ, 1, and its PRODUTO, 6, without the test setting them.
    EXPECT_EQ(linhas("SELECT PRODUTO, SEQ, FORNECEDOR, UNIDADE, UNIDADE_CONVERSAO FROM PRODUTO_UNIDADE_COMPRA "
                     "WHERE EMPRESA = :E",
                     {{"E", EmpresaAtual}}),
              (QStringList{"6|1|1|CX|12"}));
    u.append();
    u.field("FORNECEDOR").setText("1");
    u.field("UNIDADE").setText("CX");
    // A conversion different from the first row's 12 shows that only supplier and unit decide what
    // counts as a repetition.
    u.field("UNIDADE_CONVERSAO").setValue(6.0);
    d.answerOk();
    EXPECT_ANY_THROW(u.post());
    EXPECT_EQ(d.lastText(), ucMateria("Unidade de Compra já cadastrada para este Fornecedor. Verifique..."));
    // The refused row is still pending in the grid and has to be dropped before the count.
    u.cancel();
    EXPECT_EQ(contar("PRODUTO_UNIDADE_COMPRA", "1 = 1"), "1");
    // The engine holds the pair once, whoever writes it.
    EXPECT_ANY_THROW(executar("INSERT INTO PRODUTO_UNIDADE_COMPRA (EMPRESA, PRODUTO, SEQ, FORNECEDOR, UNIDADE, "
                              "UNIDADE_CONVERSAO) VALUES (:E, 6, 9, 1, 'CX', 2)",
                              {{"E", EmpresaAtual}}));
}

// A material used in a product's composition cannot be deleted, and the user is told to inactivate
// it. One that nobody uses goes together with its rows in the three detail tables.
TEST_P(CadastroMateriaPrima, DeleteRefusedWhileUsedElseEveryDetailGoesWithTheMaterial)
{
    item(10, "USADO");
    item(11, "LIVRE");
    item(12, "PRODUTO FINAL", "2", "1");
    // Product 12 is made with material 10; this single row is what counts as use.
    executar("INSERT INTO PRODUTO_COMPOSICAO (EMPRESA, PRODUTO, SEQ, MATERIA_PRIMA) VALUES (:E, 12, 1, 10)",
             {{"E", EmpresaAtual}});
    {
        // The inner scope destroys this screen and its scripted dialogs before the second pair is
        // created. Only an OK is queued: the refusal comes in place of the confirmation that the
        // free material gets below.
        ScriptedDialogs d;
        auto t = abrir(10);
        d.answerOk();
        t->excluir();
        EXPECT_EQ(d.lastText(),
                  ucMateria("O registro esta referenciado nas movimentações que utilizam o mesmo. Favor Inativar o registro."));
        EXPECT_EQ(contar("PRODUTO", "CADASTRO = 10"), "1");
    }
    // One row in each detail table of the material, so a table forgotten by the delete shows up by
    // its name in the failure message.
    for (const char* tabela : {"PRODUTO_CODIGO_BARRA", "PRODUTO_GRADE_FORNECEDOR", "PRODUTO_UNIDADE_COMPRA"})
        executar(QStringLiteral("INSERT INTO %1 (EMPRESA, PRODUTO, SEQ) VALUES (:E, 11, 1)").arg(tabela),
                 {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    auto t = abrir(11);
    d.answer(ui::Button::Yes);
    t->excluir();
    for (const char* tabela : {"PRODUTO_CODIGO_BARRA", "PRODUTO_GRADE_FORNECEDOR", "PRODUTO_UNIDADE_COMPRA"})
        EXPECT_EQ(contar(QString::fromLatin1(tabela), "PRODUTO = 11"), "0") << tabela;
    EXPECT_EQ(contar("PRODUTO", "CADASTRO = 11"), "0");
    // The product's own bill of materials is not the material's to remove.
    EXPECT_EQ(contar("PRODUTO_COMPOSICAO", "PRODUTO = 12"), "1");
    EXPECT_EQ(ultimoLog(), ucMateria("Exclusão"));
}

// The sister companies: regime 1 (Simples Nacional), regime 3, an inactive
// one and one holding another item under the code.
TEST_P(CadastroMateriaPrima, CopiesToSisterCompaniesSkipOtherItemsAndRemovalTakesOnlyUnusedCopies)
{
    ScriptedDialogs d;
    // Kept beside the four companies below because each of the five, and later "alheia", is
    // expected to end differently.
    const int atual = EmpresaAtual;
    const int simples = testsupport::novaEmpresa();
    const int normal = testsupport::novaEmpresa();
    const int inativa = testsupport::novaEmpresa();
    const int ocupada = testsupport::novaEmpresa();
    // The user may not register materials in this one: nothing is written there.
    const int alheia = testsupport::novaEmpresa();
    executar("INSERT INTO PARSIS (EMPRESA, REGIME_TRIBUTARIO, INATIVO) VALUES (:E, 3, '1')", {{"E", alheia}});
    parsis("DUPLICA_CADASTRO_PRODUTO", "'2'");
    // Each entry is company, tax regime and state. All four get the right and the proven password,
    // so what tells them apart is only the regime, the state '2' of the inactive one and the item
    // already stored in the occupied one.
    for (const auto& [empresa, regime, situacao] : {std::tuple{simples, 1, "1"}, std::tuple{normal, 3, "1"},
                                                     std::tuple{inativa, 3, "2"}, std::tuple{ocupada, 3, "1"}}) {
        executar("INSERT INTO PARSIS (EMPRESA, REGIME_TRIBUTARIO, INATIVO) VALUES (:E, :R, :I)",
                 {{"E", empresa}, {"R", regime}, {"I", QString::fromLatin1(situacao)}});
        concederAcessoEmpresa(empresa, {QStringLiteral("frmcad_materia_prima")});
        // His password there was typed earlier in the run.
        pessoaComprovadaEm(empresa);
    }
    const int codigo = 987001;
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_PRODUTO) VALUES (:E, :C, 'CANETA', '2')",
             {{"E", ocupada}, {"C", codigo}});
    // The highest code of the company makes the new material's code.
    item(codigo - 1, "ANTERIOR");
    auto t = abrir();
    ASSERT_EQ(t->query1->field("CADASTRO").asInt(), codigo);
    preencher(*t, "FITA");
    // The three IPI fields tell the copies apart: a company of regime 3 receives them, and one of
    // regime 1 gets the material without them.
    t->query1->field("IPI").setValue(5.0);
    t->query1->field("TRIBUTO_IPI").setValue("50");
    t->query1->field("CENQ").setValue("999");
    // One OK for the message about the code taken and one for the message about the missing right,
    // in that order, which is why the first is read from the second-to-last place.
    d.answerOk().answerOk();
    t->gravar(ui::Trigger::Button);
    ASSERT_GE(d.shown().size(), 2u);
    EXPECT_EQ(d.shown()[d.shown().size() - 2].text, ucMateria("O código 987001 já pertence a outro item nas empresas ") +
                                     QString::number(ocupada) + ". O cadastro não foi copiado para elas.");
    // Named with the other tests' companies of the shared database, where this user holds no right either.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Usuário sem Permissão de Acesso ao cadastro nas empresas "
                                                  "[0-9, ]*\\b%1\\b[0-9, ]*\\. O item 987001 não foi alterado nelas\\.$")
                                       .arg(alheia))
                    .match(d.lastText())
                    .hasMatch())
        << d.lastText().toStdString();
    const auto copia = [this, codigo](int empresa) {
        return ler("SELECT DESCRICAO || '|' || COALESCE(TRIBUTO_IPI, '-') || '|' || COALESCE(CENQ, '-') || '|' || "
                   "COALESCE(CAST(IPI AS INTEGER), -1) FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :C",
                   {{"E", empresa}, {"C", codigo}});
    };
    EXPECT_EQ(copia(atual), "FITA|50|999|5");
    EXPECT_EQ(copia(simples), "FITA|-|-|-1");
    EXPECT_EQ(copia(normal), "FITA|50|999|5");
    EXPECT_EQ(copia(inativa), "<nenhum>");
    EXPECT_EQ(copia(ocupada), "CANETA|-|-|-1");
    EXPECT_EQ(copia(alheia), "<nenhum>");

    // A copy used in its company stays; a product's composition is never the copy's to remove.
    executar("INSERT INTO PRODUTO_COMPOSICAO (EMPRESA, PRODUTO, SEQ, MATERIA_PRIMA) VALUES (:E, 77, 1, :C)",
             {{"E", normal}, {"C", codigo}});
    executar("INSERT INTO PRODUTO_COMPOSICAO (EMPRESA, PRODUTO, SEQ, MATERIA_PRIMA) VALUES (:E, :C, 1, 5)",
             {{"E", simples}, {"C", codigo}});
    // After the save by the button the screen stands on the next new material, so the stored one
    // has to be loaded again before deleting.
    t->carregar(codigo);
    d.answer(ui::Button::Yes);
    t->excluir();
    EXPECT_EQ(copia(atual), "<nenhum>");
    EXPECT_EQ(copia(simples), "<nenhum>");
    // Use in a sister company keeps the copy there but does not stop the delete in the current
    // company or in the other sister.
    EXPECT_EQ(copia(normal), "FITA|50|999|5");
    EXPECT_EQ(copia(ocupada), "CANETA|-|-|-1");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM PRODUTO_COMPOSICAO WHERE EMPRESA = :E AND PRODUTO = :C",
                  {{"E", simples}, {"C", codigo}}),
              "1");
}

// Another station registers an item under the material's code in the
// second sister company at that moment: the copy is refused there and left
// in neither sister, and the user reads that the material is stored here
// only and how to copy it.
TEST_P(CadastroMateriaPrima, ACopyRefusedInOneSisterIsLeftInNoneAndTold)
{
    ScriptedDialogs d;
    parsis("DUPLICA_CADASTRO_PRODUTO", "'2'");
    const int primeira = irmaComDireito();
    const int segunda = irmaComDireito();
    const int codigo = 987101;
    item(codigo - 1, "ANTERIOR");
    const auto copia = [this, codigo](int empresa) {
        return ler("SELECT DESCRICAO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :C", {{"E", empresa}, {"C", codigo}});
    };
    {
        // The scope closes and destroys the screen before the three companies are read.
        auto t = abrir();
        ASSERT_EQ(t->query1->field("CADASTRO").asInt(), codigo);
        preencher(*t, "FITA");
        // The rival's insert stays uncommitted during the save. It holds the key of the second
        // sister, and since no reader can see it, the screen's earlier look for taken codes cannot
        // foresee the clash.
        db::Transaction outra(outraEstacao(), db::readCommittedNoWait());
        db::Query q(outra, "INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_PRODUTO) VALUES (:E, :C, 'CANETA', '2')");
        q.setInt("E", segunda);
        q.setInt("C", codigo);
        q.execute();
        d.answerOk();
        t->gravar(ui::Trigger::Button);
        // Rolled back, the rival leaves no row of its own. Whatever is found in the second sister
        // below could therefore only be the screen's.
        outra.rollback();
        EXPECT_TRUE(d.lastText().startsWith(ucMateria("O Material foi gravado nesta empresa, mas a cópia para as outras "
                                                      "empresas não foi feita: ")))
            << d.lastText().toStdString();
        EXPECT_TRUE(d.lastText().endsWith("\rGrave novamente para copiar.")) << d.lastText().toStdString();
        t->close();
    }
    EXPECT_EQ(copia(EmpresaAtual), "FITA");
    // The first sister had no obstacle, so an empty result here shows that the copies stand or
    // fall together.
    EXPECT_EQ(copia(primeira), "<nenhum>");
    EXPECT_EQ(copia(segunda), "<nenhum>");
}

// The copy in a sister company is the material's whatever either is named:
// renamed here, it is neither reported as another item at the next save nor
// left behind by the delete. A material another company registered on its
// own under the same code and name is not the copy: reported as taken, and
// never removed.
TEST_P(CadastroMateriaPrima, ASistersCopyIsKnownByTheMaterialNotByItsName)
{
    ScriptedDialogs d;
    parsis("DUPLICA_CADASTRO_PRODUTO", "'2'");
    const int irma = irmaComDireito();
    const int propria = irmaComDireito();
    // One the user may not write in: told at every save.
    const int alheia = testsupport::novaEmpresa();
    executar("INSERT INTO PARSIS (EMPRESA, REGIME_TRIBUTARIO, INATIVO) VALUES (:E, 3, '1')", {{"E", alheia}});
    const int codigo = 987301;
    item(codigo - 1, "ANTERIOR");
    // Same code, same name and same kind as the material about to be created: nothing visible
    // distinguishes this row from a copy, and still it must be treated as another item.
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_PRODUTO, TIPO_MATERIA_PRIMA) "
             "VALUES (:E, :C, 'FITA', '1', '2')",
             {{"E", propria}, {"C", codigo}});
    const auto copia = [this, codigo](int empresa) {
        return ler("SELECT DESCRICAO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :C", {{"E", empresa}, {"C", codigo}});
    };
    // The list must name this one company. The real copy turning up beside it would change the
    // text and fail the comparison.
    const QString tomado = ucMateria("O código 987301 já pertence a outro item nas empresas %1. O cadastro não foi "
                                     "copiado para elas.")
                               .arg(propria);
    // Each save also shows the message about the company without the right, so the messages of
    // interest are picked out by their wording and not by position.
    const auto tomados = [&d] {
        QStringList textos;
        for (const auto& m : d.shown())
            if (m.text.contains(ucMateria("já pertence a outro item")))
                textos << m.text;
        return textos;
    };
    auto t = abrir();
    // From here the test works through the widgets, so the screen must really be shown and able to
    // take focus and keys.
    telasteste::mostrar(*t);
    ASSERT_EQ(t->query1->field("CADASTRO").asInt(), codigo);
    using telasteste::Saida;
    telasteste::digitarESair(t->edtdescricao, QStringLiteral("FITA"), Saida::Tab);
    telasteste::digitarESair(t->edtunidade_compra->codeEdit(), QStringLiteral("KG"), Saida::Tab);
    telasteste::digitarESair(t->edtunidade->codeEdit(), QStringLiteral("KG"), Saida::Tab);
    telasteste::digitarESair(t->edtestrutura->codeEdit(), QStringLiteral("010101001"), Saida::Tab);
    telasteste::digitarESair(t->fiscais.edtclassificacao_fiscal->codeEdit(), QStringLiteral("72085100"), Saida::Tab);
    d.answerOk().answerOk();
    telasteste::clicar(t->btnGravar);
    EXPECT_EQ(copia(irma), "FITA");
    EXPECT_EQ(tomados(), QStringList{tomado});

    // Typing the code and leaving the field loads the stored material, as the save moved on to a
    // new one. The description asserted next proves the load happened before anything is changed.
    telasteste::digitarESair(t->edtCadastro, QString::number(codigo), Saida::Tab);
    ASSERT_EQ(t->edtdescricao->text(), "FITA");
    // Forgets the dialogs of the first save, so the check below counts only those of the second.
    d.clear();
    d.answerOk().answerOk();
    telasteste::digitarESair(t->edtdescricao, QStringLiteral("FITA ISOLANTE"), Saida::Clique, t->btnGravar);
    EXPECT_EQ(copia(EmpresaAtual), "FITA ISOLANTE");
    // The save renames here and leaves the sister's name alone. From now on the names differ, yet
    // the sister must not appear in the message and its copy must still be found by the delete.
    EXPECT_EQ(copia(irma), "FITA");
    EXPECT_EQ(tomados(), QStringList{tomado});

    telasteste::digitarESair(t->edtCadastro, QString::number(codigo), Saida::Tab);
    ASSERT_EQ(t->edtdescricao->text(), "FITA ISOLANTE");
    d.clear();
    d.answer(ui::Button::Yes);
    telasteste::clicar(t->btnExcluir);
    EXPECT_EQ(copia(EmpresaAtual), "<nenhum>");
    EXPECT_EQ(copia(irma), "<nenhum>");
    // The other company's own material shares code and name with the deleted one and stays.
    EXPECT_EQ(copia(propria), "FITA");
}

// A new material typed and then taken into its bar-code grid by a click on
// the tab and on the grid (the screen stores it on the way in), a code typed
// there and the screen left by Esc: the sister company gets the material too,
// as a save by "&Gravar" gives it.
TEST_P(CadastroMateriaPrima, ASaveOnTheWayIntoTheBarCodeGridIsCopiedToo)
{
    ScriptedDialogs d;
    parsis("DUPLICA_CADASTRO_PRODUTO", "'2'");
    const int irma = irmaComDireito();
    // One the user may not write in: told at the copy.
    const int alheia = testsupport::novaEmpresa();
    executar("INSERT INTO PARSIS (EMPRESA, REGIME_TRIBUTARIO, INATIVO) VALUES (:E, 3, '1')", {{"E", alheia}});
    const int codigo = 987201;
    item(codigo - 1, "ANTERIOR");
    const auto copia = [this, codigo](int empresa) {
        return ler("SELECT DESCRICAO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :C", {{"E", empresa}, {"C", codigo}});
    };
    auto t = abrir();
    telasteste::mostrar(*t);
    ASSERT_EQ(t->query1->field("CADASTRO").asInt(), codigo);
    using telasteste::Saida;
    telasteste::digitarESair(t->edtdescricao, QStringLiteral("FITA"), Saida::Tab);
    telasteste::digitarESair(t->edtunidade_compra->codeEdit(), QStringLiteral("KG"), Saida::Tab);
    telasteste::digitarESair(t->edtunidade->codeEdit(), QStringLiteral("KG"), Saida::Tab);
    telasteste::digitarESair(t->edtestrutura->codeEdit(), QStringLiteral("010101001"), Saida::Tab);
    telasteste::digitarESair(t->fiscais.edtclassificacao_fiscal->codeEdit(), QStringLiteral("72085100"), Saida::Tab);
    // Nothing is stored by filling the fields alone, so the row found after the click on the grid
    // comes from that click.
    ASSERT_EQ(copia(EmpresaAtual), "<nenhum>");

    QTabBar* abas = t->pcultima_compra->tabBar();
    QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(t->pcultima_compra->indexOf(t->tscodigo_barra)).center());
    ASSERT_EQ(t->pcultima_compra->currentWidget(), t->tscodigo_barra);
    // The copy is made as part of that same save, so its permission message appears during the
    // click and needs its answer ready.
    d.answerOk();
    QTest::mouseClick(t->dbcodigo_barra->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    QApplication::processEvents();
    ASSERT_EQ(copia(EmpresaAtual), "FITA") << d.lastText().toStdString();
    const auto* m = static_cast<const ui::DataTableModel*>(t->dbcodigo_barra->model());
    // The column is found by its field name, so its position in the grid may change. If the field
    // is missing, the loop stops at columnCount().
    int coluna = 0;
    while (coluna < m->columnCount() && m->column(coluna).field != QLatin1String("CODIGO_BARRA"))
        ++coluna;
    ASSERT_GT(m->rowCount(), 0);
    telasteste::digitarNaCelula(t->dbcodigo_barra, m->index(0, coluna), QStringLiteral("7891234567895"));
    // The bar code typed and not stored is asked about on leaving: dropped.
    d.answer(ui::Button::No);
    telasteste::teclaDeFuncao(t.get(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(t->isVisible());
    EXPECT_EQ(copia(irma), "FITA");
    EXPECT_EQ(copia(alheia), "<nenhum>");
    // Exactly two dialogs in the whole test: the permission message at the save, which is the
    // first, and the question on leaving. A second copy on the way out would tell of the
    // permission again and make three.
    ASSERT_EQ(d.shown().size(), 2u);
    EXPECT_TRUE(d.lastText().startsWith(QStringLiteral("O sistema detectou que campos foram alterados.")))
        << d.lastText().toStdString();
    const QString aviso = d.shown().front().text;
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Usuário sem Permissão de Acesso ao cadastro nas empresas "
                                                  "[0-9, ]*\\b%1\\b[0-9, ]*\\. O item 987201 não foi alterado nelas\\.$")
                                       .arg(alheia))
                    .match(aviso)
                    .hasMatch())
        << aviso.toStdString();
}

// The relief reason's lookup lists the reasons of the item's ICMS situation:
// a reason of another situation typed is no reason there, emptied with its
// description; one of the situation is taken.
TEST_P(CadastroMateriaPrima, AReliefReasonTypedIsHeldToTheItemsIcmsSituation)
{
    // Reasons of this test's own: the table is every company's.
    const int daSituacao = 980000 + 2 * EmpresaAtual;
    const int deOutra = daSituacao + 1;
    // The reason for the item's situation is tied to 40 and the other to 30. The item will carry
    // tax code 040, which the lookup must match with 40.
    for (const auto& [motivo, cst] : {std::pair{daSituacao, 40}, std::pair{deOutra, 30}}) {
        executar("INSERT INTO MOTIVO_DESONERACAO_ICMS (CADASTRO, DESCRICAO, INATIVO) VALUES (:C, :D, '1')",
                 {{"C", motivo}, {"D", QStringLiteral("MOTIVO %1").arg(cst)}});
        executar("INSERT INTO IT_MOTIVO_DESONERACAO_ICMS (CADASTRO, SEQ, TRIBUTO_ICMS) VALUES (:C, 1, :T)",
                 {{"C", motivo}, {"T", cst}});
    }
    executar("UPDATE OR INSERT INTO TRIBUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, '040', 'ISENTA')",
             {{"E", EmpresaAtual}});
    item(2, "ARAME");
    ScriptedDialogs d;
    auto t = abrir(2);
    telasteste::mostrar(*t);
    QTabBar* abas = t->pc->tabBar();
    // The fields lie on another page of the tab control; the page has to be in front before they
    // can take focus and typing.
    QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(t->pc->indexOf(t->tstributacao)).center());
    ASSERT_EQ(t->pc->currentWidget(), t->tstributacao);
    using telasteste::Saida;
    telasteste::digitarESair(t->fiscais.edttributo->codeEdit(), QStringLiteral("040"), Saida::Tab);
    ui::DataCodeEdit* motivo = t->fiscais.edtmotivo_desoneracao_icms;
    // A reason of another situation is no reason there: refused naming the
    // field, the typing kept.
    d.answerOk();
    telasteste::digitarESair(motivo->codeEdit(), QString::number(deOutra), Saida::Tab);
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_TRUE(d.lastText().startsWith(QStringLiteral("O código %1 está cadastrado, mas não é aceito em Motivo Deson").arg(deOutra)))
        << d.lastText().toStdString();
    EXPECT_EQ(motivo->codeEdit()->text(), QString::number(deOutra));
    EXPECT_EQ(motivo->descriptionText(), "");
    telasteste::digitarESair(motivo->codeEdit(), QString::number(daSituacao), Saida::Tab);
    EXPECT_EQ(t->query1->field("MOTIVO_DESONERACAO_ICMS").asInt(), daSituacao);
    EXPECT_EQ(motivo->descriptionText(), "MOTIVO 40");
    // Still the one dialog of the refusal: the right reason was taken without a message.
    EXPECT_EQ(d.shown().size(), 1u) << d.lastText().toStdString();
    // The material has unsaved changes and none of them is wanted, so the question on closing gets
    // No.
    d.answer(ui::Button::No);
    t->close();
    // The rows belong to no company, so they are removed by hand, the detail table before its
    // master.
    executar("DELETE FROM IT_MOTIVO_DESONERACAO_ICMS WHERE CADASTRO IN (:A, :B)", {{"A", daSituacao}, {"B", deOutra}});
    executar("DELETE FROM MOTIVO_DESONERACAO_ICMS WHERE CADASTRO IN (:A, :B)", {{"A", daSituacao}, {"B", deOutra}});
}

// The material's two units are the product's unit field: F4 or "..." opens
// the lookup over a unit refused or emptied, the row chosen by keys fills
// the field, and an emptied unit lets the focus go.
TEST_P(CadastroMateriaPrima, UnitLookupOpensOverARefusedOrEmptiedUnit)
{
    // The screen opens the lookup by its registered name, so the form must be registered before F4
    // or the button is used.
    RegistrarFormulario<Tfrmcons_unidade_medida>(QStringLiteral("Tfrmcons_unidade_medida"));
    executar("UPDATE OR INSERT INTO UNIDADE_MEDIDA (EMPRESA, CADASTRO, DESCRICAO, INATIVO) VALUES (:E, 'CX', 'CAIXA', '1')",
             {{"E", EmpresaAtual}});
    item(987301, "CHAPA");
    ScriptedDialogs d;
    auto t = abrir(987301);
    telasteste::mostrar(*t);
    // Two cases cover both fields, both ways of opening the lookup and both states of the unit,
    // each once. The strings of the last two members are the row to choose and the description
    // that must appear beside the code.
    const struct {
        const char* nome;
        ui::DataCodeEdit* campo;
        bool apagado; // else "99" typed and refused
        bool botao;   // else F4
        const char* escolhido;
        const char* descricao;
    } casos[] = {
        {"purchase unit refused, F4", t->edtunidade_compra, false, false, "CX", "CAIXA"},
        {"consumption unit emptied, ...", t->edtunidade, true, true, "KG", "QUILO"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        d.clear();
        // The lookup of the previous case was a window of its own; the screen is made active again
        // so that focus and keys reach its fields.
        QApplication::setActiveWindow(t.get());
        QLineEdit* codigo = c.campo->codeEdit();
        FocarNaPagina(codigo);
        if (c.apagado) {
            QTest::keyClick(codigo, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(codigo, Qt::Key_Backspace);
        } else {
            telasteste::digitar(codigo, QStringLiteral("99"));
            d.answerOk();
            telasteste::tecla(codigo, Qt::Key_Tab);
            QApplication::processEvents();
            EXPECT_EQ(d.lastText(), ucMateria("Unidade de Medida do Material não Informado ou Inexistente\r\n"
                                              "Pressione a Tecla F4 para Consultar"));
            // Drops the refusal just checked, so the later test for no dialogs speaks only of the
            // lookup.
            d.clear();
        }
        EXPECT_EQ(QApplication::focusWidget(), codigo);
        const QString escolhido = QString::fromLatin1(c.escolhido);
        bool abriu = false;
        // The choice is arranged before the lookup opens, because the click or key below returns
        // only after the lookup has closed. The flag records that it did open; without it, a field
        // left alone by a missing lookup would be harder to explain.
        consultasteste::escolherPorTeclas(escolhido, &abriu);
        if (c.botao)
            telasteste::clicar(c.campo->button());
        else
            telasteste::tecla(codigo, Qt::Key_F4);
        QApplication::processEvents();
        EXPECT_TRUE(abriu);
        EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
        EXPECT_EQ(codigo->text().trimmed(), escolhido);
        EXPECT_EQ(c.campo->descriptionText(), QString::fromLatin1(c.descricao));
    }
    // Emptied, the purchase unit lets the focus go to the field clicked.
    d.clear();
    QApplication::setActiveWindow(t.get());
    QLineEdit* compra = t->edtunidade_compra->codeEdit();
    FocarNaPagina(compra);
    QTest::keyClick(compra, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(compra, Qt::Key_Backspace);
    QTest::mouseClick(t->edtunidade->codeEdit(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), t->edtunidade->codeEdit());
}

// A code chosen with F4 in "Material" (primary material) or "Bem Principal"
// meets the field's own rule, as one typed there does: an item configured
// only as a product (its row changed after the listing was read) or inactive
// is refused with the rule's message and the field emptied, and one deleted
// since is emptied without a word.
TEST_P(CadastroMateriaPrima, ACodeChosenInTheItemLookupsMeetsTheFieldsRule)
{
    // A scripted form takes the place of the real lookup under the same name and returns whatever
    // code it is told. This is how a row changed or deleted after the listing can be chosen, which
    // a freshly read list would not offer.
    RegistrarFormulario<ConsultaRoteirizada>(QStringLiteral("Tfrmcons_materia_prima"));
    item(987401, "CHAPA");
    item(987402, "PARAFUSO", "2", "1"); // a product only
    item(987403, "ARRUELA");
    executar("UPDATE PRODUTO SET INATIVO = '2' WHERE EMPRESA = :E AND CADASTRO = 987403", {{"E", EmpresaAtual}});
    item(987404, "BOBINA");
    ScriptedDialogs d;
    auto t = abrir(987401);
    telasteste::mostrar(*t);
    const QString somenteProduto = ucMateria("O Item  PARAFUSO\restá configurado somente como Produto.\r"
                                             "Para utilizá-lo no Material Primário, configure-o para Material.");
    const QString inativo = ucMateria("O Item  ARRUELA  está inativo.");
    // An empty message means no dialog is expected. The last case uses 987499, which is never
    // inserted and so stands for a row deleted after the listing.
    const struct {
        const char* nome;
        ui::DataLineEdit* campo;
        QLineEdit* descricao;
        int escolhido;
        QString mensagem; // empty: taken
    } casos[] = {
        {"primary material, product only", t->edtmaterial_primario, t->edtdescricao_material_primario, 987402,
         somenteProduto},
        {"primary material, inactive", t->edtmaterial_primario, t->edtdescricao_material_primario, 987403, inativo},
        {"primary material, taken", t->edtmaterial_primario, t->edtdescricao_material_primario, 987404, QString()},
        {"main asset, inactive", t->edtpatrimonio_principal, t->edtdescricao_patrimonio_principal, 987403, inativo},
        {"main asset, taken", t->edtpatrimonio_principal, t->edtdescricao_patrimonio_principal, 987404, QString()},
        // Deleted since the listing: emptied without a word, as a typed unknown code is.
        {"main asset, no longer stored", t->edtpatrimonio_principal, t->edtdescricao_patrimonio_principal, 987499,
         QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        d.clear();
        QApplication::setActiveWindow(t.get());
        FocarNaPagina(c.campo);
        QApplication::processEvents();
        // Only the refused cases get an answer; in the others any dialog is an error and is caught
        // by the empty check.
        if (!c.mensagem.isEmpty())
            d.answerOk();
        // Both the code and the handler are set before F4: the handler runs the dialog, and the
        // dialog returns the code.
        ConsultaRoteirizada::escolher = c.escolhido;
        d.onDialog([](QDialog& consulta) { return consulta.exec(); });
        telasteste::tecla(c.campo, Qt::Key_F4);
        QApplication::processEvents();
        if (c.escolhido == 987499) {
            EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
            // Emptied means null in the dataset as well as no description, so a later save could
            // not store the refused code.
            EXPECT_TRUE(t->query1->field(c.campo->fieldName()).isNull());
            EXPECT_EQ(c.descricao->text(), QString());
        } else if (c.mensagem.isEmpty()) {
            EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
            EXPECT_EQ(t->query1->field(c.campo->fieldName()).asInt(), c.escolhido);
            EXPECT_EQ(c.descricao->text(), QStringLiteral("BOBINA"));
        } else {
            EXPECT_EQ(d.shown().size(), 1u);
            EXPECT_EQ(d.lastText(), c.mensagem);
            EXPECT_TRUE(t->query1->field(c.campo->fieldName()).isNull());
            EXPECT_EQ(c.descricao->text(), QString());
        }
    }
    // A static member outlives the test, so the choice is taken back.
    ConsultaRoteirizada::escolher = 0;
}

// The copy is stored at once under the next code, 9, and the screen goes on to 10. Master data
// such as the minimum stock, 7, is carried over, while balance, cost and last purchase start empty
// because they belong to the history of material 8.
TEST_P(CadastroMateriaPrima, ManualDuplicateStartsWithoutStockCostOrPurchaseHistory)
{
    ScriptedDialogs d;
    item(8, "PERFIL", "1", "2", 10);
    executar("UPDATE PRODUTO SET PRECO_CUSTO = 3, COMPRA_ULTIMO_CUSTO = 4, COMPRA_FORNECEDOR = 2, MINIMA = 7 "
             "WHERE EMPRESA = :E AND CADASTRO = 8",
             {{"E", EmpresaAtual}});
    auto t = abrir(8);
    d.answer(ui::Button::Yes);
    t->duplicar();
    EXPECT_EQ(d.lastText(), "Deseja realmente Duplicar este cadastro de Material?");
    // -1 stands for null, so the three purchase and cost columns must be null and not merely zero;
    // the balance, in contrast, is a real 0.
    EXPECT_EQ(ler("SELECT DESCRICAO || '|' || CAST(SALDO AS INTEGER) || '|' || COALESCE(CAST(PRECO_CUSTO AS INTEGER), -1) "
                  "|| '|' || COALESCE(CAST(COMPRA_ULTIMO_CUSTO AS INTEGER), -1) || '|' || COALESCE(COMPRA_FORNECEDOR, -1) "
                  "|| '|' || CAST(MINIMA AS INTEGER) "
                  "FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 9",
                  {{"E", EmpresaAtual}}),
              "PERFIL|0|-1|-1|-1|7");
    EXPECT_EQ(t->query1->field("CADASTRO").asInt(), 10);
}

// F12 on a material with a typed description: after "Duplicar?", the
// question every way off a record asks; "Cancelar" keeps the material and
// the typing, "Sim" stores them first, so the copy carries them.
TEST_P(CadastroMateriaPrima, DuplicatingAMaterialWithTypedChangesAsksFirst)
{
    ScriptedDialogs d;
    item(8, "PERFIL", "1", "2", 10);
    auto t = abrir(8);
    t->edtdescricao->setFocus();
    telasteste::digitar(t->edtdescricao, QStringLiteral("PERFIL U"));
    const auto descricao = [this](int codigo) {
        return ler("SELECT DESCRICAO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :C",
                   {{"E", EmpresaAtual}, {"C", codigo}});
    };
    // The first answer goes to "Duplicar?" and the second to the question about the unsaved
    // typing. Cancelling the second stops the duplication too: no row 9 appears and the screen
    // stays on 8 with the text as typed.
    d.answer(ui::Button::Yes).answer(ui::Button::Cancel);
    telasteste::teclaDeFuncao(t.get(), Qt::Key_F12);
    EXPECT_EQ(d.lastText(), telasteste::perguntaSairDoRegistro());
    EXPECT_EQ(t->query1->field("CADASTRO").asInt(), 8);
    EXPECT_EQ(t->edtdescricao->text(), QStringLiteral("PERFIL U"));
    EXPECT_EQ(descricao(9), QStringLiteral("<nenhum>"));
    d.answer(ui::Button::Yes).answer(ui::Button::Yes);
    telasteste::teclaDeFuncao(t.get(), Qt::Key_F12);
    // Stored first, copied after: the original and the copy both carry the new name. In the other
    // order, 9 would still be called PERFIL.
    EXPECT_EQ(descricao(8), QStringLiteral("PERFIL U"));
    EXPECT_EQ(descricao(9), QStringLiteral("PERFIL U"));
}

// The cost's change date follows a cost typed on the material shown: another
// material chosen in the lookup with the caret in "Preço Custo" and the field
// left as it came keeps its date, and a cost typed there then dates it.
TEST_P(CadastroMateriaPrima, AnotherMaterialChosenFromTheCostFieldKeepsItsCostDate)
{
    RegistrarTelasMaterials();
    item(40, "ARAME");
    item(41, "BARRA");
    // The formula gives each material its own cost, 10 for item 40 and 11 for item 41, so a value
    // carried from one to the other would be seen in the results.
    executar("UPDATE PRODUTO SET PRECO_CUSTO = CADASTRO - 30, DATA_ALTERACAO_PRECO_CUSTO = '2020-01-01' "
             "WHERE EMPRESA = :E",
             {{"E", EmpresaAtual}});
    const auto data = [this](int codigo) {
        return ler("SELECT DATA_ALTERACAO_PRECO_CUSTO || '|' || CAST(PRECO_CUSTO AS INTEGER) FROM PRODUTO "
                   "WHERE EMPRESA = :E AND CADASTRO = :C",
                   {{"E", EmpresaAtual}, {"C", codigo}});
    };
    ScriptedDialogs d;
    auto t = abrir(40);
    telasteste::mostrar(*t);
    QLineEdit* custo = t->edtpreco_custo;
    FocarNaPagina(custo);
    bool abriu = false;
    // Arranged before the click, because the lookup keeps control until a row is chosen.
    consultasteste::escolherPorTeclas(QStringLiteral("41"), &abriu);
    telasteste::clicar(t->btnConsultaCadastro);
    QApplication::processEvents();
    ASSERT_TRUE(abriu);
    ASSERT_EQ(t->query1->field("CADASTRO").asInt(), 41);
    // Back from the lookup window (the screen active again), the caret is
    // where it was: left as it came, the field changes nothing.
    QApplication::setActiveWindow(t.get());
    // The case depends on the caret still being in the cost field: leaving it is what could
    // compare the cost of 40 with that of 41 and take the difference for typing.
    ASSERT_EQ(QApplication::focusWidget(), custo);
    telasteste::tecla(custo, Qt::Key_Tab);
    // F10 saves, so a date wrongly set on leaving the field would reach the database.
    telasteste::teclaDeFuncao(t.get(), Qt::Key_F10);
    EXPECT_EQ(data(41), QStringLiteral("2020-01-01|11"));
    EXPECT_EQ(data(40), QStringLiteral("2020-01-01|10"));

    // Loaded again because the save may have left the screen on another record.
    t->carregar(41);
    FocarNaPagina(custo);
    telasteste::digitar(custo, QStringLiteral("12"));
    telasteste::tecla(custo, Qt::Key_Tab);
    telasteste::teclaDeFuncao(t.get(), Qt::Key_F10);
    // Today is asked of the station's clock, the date the screen is expected to use, and not
    // written as a fixed text.
    EXPECT_EQ(data(41), HojeEstacao().toString(Qt::ISODate) + QStringLiteral("|12"));
    EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
}

// The supplier's name is not a column of the material but is looked up from its code at each load.
// Going from a material with a purchase to one without and back shows that the lookup runs every
// time and also clears.
TEST_P(CadastroMateriaPrima, LastPurchaseTabNamesTheSupplierOfEachLoadedMaterial)
{
    ScriptedDialogs d;
    executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, INATIVO) VALUES (:E, 7, 'FERRO BRASIL', '1')",
             {{"E", EmpresaAtual}});
    item(2, "ARAME");
    item(3, "BARRA");
    executar("UPDATE PRODUTO SET COMPRA_FORNECEDOR = 7 WHERE EMPRESA = :E AND CADASTRO = 2", {{"E", EmpresaAtual}});
    auto t = abrir(2);
    EXPECT_EQ(t->edtnome_fornecedor_compra->text(), "FERRO BRASIL");
    EXPECT_FALSE(t->edtnome_fornecedor_compra->isEnabled());
    // The next material has no purchase yet: the name must not stay behind.
    t->carregar(3);
    EXPECT_EQ(t->edtnome_fornecedor_compra->text(), "");
    t->carregar(2);
    EXPECT_EQ(t->edtnome_fornecedor_compra->text(), "FERRO BRASIL");
}

// Enter on the last row leads the user onward: from the bar-code grid to the supplier grid,
// turning the page with it, and from there to the save button. The purchase-unit grid goes
// straight to the button.
TEST_P(CadastroMateriaPrima, EnterOnTheEmptyLastRowLeavesTheGridsTowardsSave)
{
    ScriptedDialogs d;
    item(2, "ARAME");
    auto t = abrir(2);
    t->activateWindow();
    // Focus is only granted inside an active window, so the checks below would be unreliable
    // before this wait ends.
    ASSERT_TRUE(QTest::qWaitForWindowActive(t.get()));
    const auto enterNaColuna = [](GradeDetalhe* g, const char* campo) {
        g->setFocus();
        QApplication::processEvents();
        const auto* m = static_cast<const ui::DataTableModel*>(g->model());
        int coluna = 0;
        while (coluna < m->columnCount() && m->column(coluna).field != QLatin1String(campo))
            ++coluna;
        // Goes to the last row; with no rows the maximum gives 0 instead of -1, and the index is
        // then simply invalid.
        g->setCurrentIndex(m->index(std::max(0, m->rowCount() - 1), coluna));
        QTest::keyClick(g, Qt::Key_Return);
    };
    // The grid's page must be in front before the grid can take focus. The supplier grid needs no
    // such line, since the step before has already brought its page forward.
    t->pcultima_compra->setCurrentWidget(t->tscodigo_barra);
    enterNaColuna(t->dbcodigo_barra, "TAMANHO");
    EXPECT_EQ(t->focusWidget(), static_cast<QWidget*>(t->dbgrade_fornecedor));
    EXPECT_EQ(t->pcultima_compra->currentWidget(), t->tsgrade_fornecedor);
    enterNaColuna(t->dbgrade_fornecedor, "FORNECEDOR");
    EXPECT_EQ(t->focusWidget(), static_cast<QWidget*>(t->btnGravar));
    t->pcultima_compra->setCurrentWidget(t->tsunidade_compra);
    enterNaColuna(t->dbunidade_compra, "UNIDADE");
    EXPECT_EQ(t->focusWidget(), static_cast<QWidget*>(t->btnGravar));
    // Passing through empty rows must not set off their checks: no message about a missing code,
    // supplier or unit.
    EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
}

// The size hint is the least the layout accepts, so widgets added later that widen or heighten the
// screen past these limits fail here and not on a user's display.
TEST_P(CadastroMateriaPrima, ScreenFitsTheSmallestDisplay)
{
    ScriptedDialogs d;
    auto t = abrir();
    const QSize minimo = t->minimumSizeHint();
    EXPECT_LE(minimo.width(), 1366);
    EXPECT_LE(minimo.height(), 740);
}

// Every test above runs once on the embedded engine and once on the server, so SQL added to this
// fixture has to be accepted by both. The last argument gives each run the name of its engine in
// the test report.
INSTANTIATE_TEST_SUITE_P(Engines, CadastroMateriaPrima,
                         ::testing::Values(::testsupport::Engine::Embedded, ::testsupport::Engine::Server),
                         ::testsupport::engineName);

} // namespace
