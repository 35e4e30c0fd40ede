// The SPED review of products: the save's checks in their order, a stock
// balance and a price another station posted between load and save kept,
// and the worklist that passes over a reviewed product.
#include "fiscal_books/telas_fiscal_books.h"
#include "fiscal_books/tests/fixture_sped.h"
#include "fiscal_books/ucad_produto_acerto_sped_fiscal.h"
#include "frames/cadastro_base.h"
#include "frames/protocolo_pesquisa.h"
#include "services/udm.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace {

// Drives the product review screen and its lookup as a user would, then reads PRODUTO back with
// SQL to see what was really stored. SetUp leaves the company's products with '1' in
// ACERTO_CADASTRO_SPED_FISCAL; a save that goes through turns it into '2', so the tests use that
// column as their witness. Dialog answers are queued on ScriptedDialogs before the action that
// raises the dialog. The lookup test also passes data through the globals TextoPesquisa and
// CodigoSelecionado, which it has to clear again. The suite is instantiated at the end through the
// macro for both engines.
class AcertoProdutoSped : public FixtureSped {
protected:
    // The base SetUp goes first: the statements after it work on EmpresaAtual and on products that
    // none of them inserts.
    void SetUp() override
    {
        FixtureSped::SetUp();
        UsuarioAtual = 1;
        RegistrarTelasFiscalBooks();
        concederAcesso({QStringLiteral("frmcad_produto_acerto_sped_fiscal"), QStringLiteral("frmcad_produto")});
        // The group, the subgroup and the tax row are created before the UPDATE that makes the
        // products point to them.
        executar("INSERT INTO GRUPO_PRODUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 1, 'FIXADORES')", {{"E", EmpresaAtual}});
        executar("INSERT INTO SUBGRUPO_PRODUTO (EMPRESA, GRUPO, CADASTRO, DESCRICAO) VALUES (:E, 1, 1, 'PARAFUSOS')",
                 {{"E", EmpresaAtual}});
        // Unlike the two plain inserts above, this one tolerates a tax '000' that the company
        // already has.
        executar("UPDATE OR INSERT INTO TRIBUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, '000', 'TRIBUTADA')", {{"E", EmpresaAtual}});
        // Fills the columns that the save asks for, so that a test clearing one of them gets the
        // message of that one alone. The balance of 10 and the price of 5 are the starting figures
        // of the test with another station.
        executar("UPDATE PRODUTO SET GRUPO = 1, SUBGRUPO = 1, TRIBUTO = '000', ACERTO_CADASTRO_SPED_FISCAL = '1', "
                 "SALDO = 10, PRECO_VENDA = 5 WHERE EMPRESA = :E",
                 {{"E", EmpresaAtual}});
        // Product 30 is a material only.
        executar("UPDATE PRODUTO SET TIPO_PRODUTO = '1', TIPO_MATERIA_PRIMA = '2' WHERE EMPRESA = :E AND CADASTRO = 30", {{"E", EmpresaAtual}});
    }
};

// Each case saves a product with at most one column emptied and expects that column's message and
// an unchanged row. The case with nothing emptied must save without a word.
TEST_P(AcertoProdutoSped, VerificacoesNaOrdem)
{
    const QString falta = QStringLiteral(" não informado. Preencha o campo para poder salvar o registro...");
    const struct {
        // A null column means nothing is emptied, and an empty message means the save must go
        // through. Product 30 is refused with no column emptied, because SetUp made it a material
        // only.
        int produto;
        const char* coluna;
        QString mensagem;
    } casos[] = {
        {10, nullptr, {}},
        {30, nullptr, QStringLiteral("O Item  Arruela lisa\restá configurado somente como Material. Para utilizá-lo, "
                                     "configure-o para Produto.")},
        {10, "DESCRICAO", "Descrição do Produto" + falta},
        {10, "GRUPO", "Grupo do Produto" + falta},
        {10, "SUBGRUPO", "SubGrupo do Produto" + falta},
        {10, "TRIBUTO", "Tributo do Icms" + falta},
        {10, "CLASSIFICACAO_FISCAL", "Classificação Fiscal" + falta},
        {10, "TIPO_ITEM_PRODUTO", "Tipo do Item do Produto" + falta},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.coluna ? c.coluna : "sem alteração");
        // The first case leaves product 10 at '2'. Without this reset the refused cases after it
        // would read '2' and fail although nothing had been stored.
        executar("UPDATE PRODUTO SET ACERTO_CADASTRO_SPED_FISCAL = '1' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        testsupport::ScriptedDialogs d;
        // An answer is queued only where a message is expected; the case that saves must end with
        // lastText() still empty.
        if (!c.mensagem.isEmpty())
            d.answerOk();
        Tfrmcad_produto_acerto_sped_fiscal t;
        t.show();
        t.carregar(c.produto);
        // The column is nulled in the loaded row and not in the table, so the next case loads
        // product 10 complete again.
        if (c.coluna)
            t.query1->field(QString::fromLatin1(c.coluna)).setValue(QVariant());
        t.gravar(ui::Trigger::Button);
        EXPECT_EQ(d.lastText(), c.mensagem) << d.lastText().toStdString();
        // '2' proves the save reached the table, '1' that the refusal came before anything was
        // written.
        EXPECT_EQ(linhas("SELECT ACERTO_CADASTRO_SPED_FISCAL FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :C", {{"E", EmpresaAtual}, {"C", c.produto}}).value(0),
                  c.mensagem.isEmpty() ? QStringLiteral("2") : QStringLiteral("1"));
        t.close();
    }
}

// A unit typed that the company does not have is told with the register's
// message and refused where it was typed: the typing stays, the focus comes
// back, and the row keeps the unit it had. A unit cleared by hand lets the
// focus go; the save asks for it and stores nothing.
TEST_P(AcertoProdutoSped, UnidadeApagadaOuInexistenteAvisa)
{
    // The empty text stands for a unit cleared by hand, "ZZZ" for one that the company does not
    // have. Both go through the same typing and Tab, and part ways only in what is expected.
    for (const char* texto : {"", "ZZZ"}) {
        SCOPED_TRACE(texto);
        testsupport::ScriptedDialogs d;
        Tfrmcad_produto_acerto_sped_fiscal t;
        telasteste::mostrar(t);
        t.carregar(10);
        // Taken before anything is typed, since both branches compare with it: the empty one
        // against the table, the other against the row in memory.
        const QString guardada = t.query1->field(QStringLiteral("UNIDADE")).asString();
        QLineEdit* unidade = t.edtunidade->codeEdit();
        // The check under test runs when the focus leaves the field, so the field must hold the
        // focus before the Tab.
        FocarNaPagina(unidade);
        telasteste::digitar(unidade, QString::fromLatin1(texto));
        // Queued for both texts. With "ZZZ" the Tab uses it up; with the empty text the Tab raises
        // nothing, and the answer is left for the message of the save button further down.
        d.answerOk();
        telasteste::tecla(unidade, Qt::Key_Tab);
        QApplication::processEvents();
        if (*texto == 0) {
            EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
            EXPECT_NE(QApplication::focusWidget(), unidade);
            // The cleared field has already reached the row as a null here, which is what the save
            // then refuses.
            EXPECT_TRUE(t.query1->field(QStringLiteral("UNIDADE")).isNull());
            telasteste::clicar(t.btnGravar);
            QApplication::processEvents();
            // Exactly one dialog: the Tab raised none and the save raised its own.
            ASSERT_EQ(d.shown().size(), 1u);
            EXPECT_TRUE(d.lastText().contains(QStringLiteral("Unidade do Produto"))) << d.lastText().toStdString();
            EXPECT_EQ(ler("SELECT UNIDADE FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 10", {{"E", EmpresaAtual}}),
                      guardada);
            t.query1->cancel();
            t.close();
            continue;
        }
        EXPECT_EQ(d.lastText(), "Unidade de Medida do Produto não Informado ou Inexistente\r\nPressione a Tecla F4 "
                                "para Consultar");
        EXPECT_EQ(QApplication::focusWidget(), unidade);
        EXPECT_EQ(unidade->text(), QString::fromLatin1(texto));
        EXPECT_EQ(t.query1->field(QStringLiteral("UNIDADE")).asString(), guardada);
        // Mended, it is left without a word.
        telasteste::digitar(unidade, guardada);
        telasteste::tecla(unidade, Qt::Key_Tab);
        QApplication::processEvents();
        // The count is still the one of the first refusal, so the corrected unit raised no second
        // message.
        EXPECT_EQ(d.shown().size(), 1u);
        EXPECT_NE(QApplication::focusWidget(), unidade);
        t.query1->cancel();
        t.close();
    }
}

// Takes product 10 through three saves: one refused because the row changed underneath, one
// repeated over the fresh row, and one with balance and price typed. It ends on the worklist,
// which by then holds product 20 alone.
TEST_P(AcertoProdutoSped, SaldoDeOutraEstacaoPreservadoEListaQueEncolhe)
{
    testsupport::ScriptedDialogs d;
    // The only answer queued in the whole test. The later checks that shown() still holds one
    // dialog prove that the other saves ran silently.
    d.answerOk();
    Tfrmcad_produto_acerto_sped_fiscal t;
    t.show();
    t.proximo();
    ASSERT_EQ(t.edtCadastro->text(), QStringLiteral("10"));
    // The row may or may not be in edit after loading, so edit() is called only when needed; the
    // same guard is repeated after the reload.
    if (!t.query1->isEditing())
        t.query1->edit();
    t.query1->field("IPI").setValue(5);
    // A stock posting and a price change by another station meanwhile: the
    // save is told and shows the row as it now stands, the balance untouched.
    executar("UPDATE PRODUTO SET SALDO = SALDO - 3, PRECO_VENDA = 6 WHERE EMPRESA = :E AND CADASTRO = 10", {{"E", EmpresaAtual}});
    // The row loaded had balance 10 and price 5, and the table now has 7 and 6. The save must
    // write nothing: the state stays '1', and the typed IPI is lost with the reload.
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(d.lastText(), QStringLiteral("O registro foi alterado por outro usuário. Os dados atuais serão carregados."));
    EXPECT_EQ(linhas("SELECT SALDO, PRECO_VENDA, ACERTO_CADASTRO_SPED_FISCAL FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 10", {{"E", EmpresaAtual}}).value(0),
              QStringLiteral("7|6|1"));
    // The balance comes from the table, 10 - 3 = 7, which shows that the screen was reloaded and
    // does not still hold the 10.
    EXPECT_EQ(t.edtestoque->text(), QStringLiteral("7,000"));
    // Saved again over the row shown: the SPED fields written, the balance and price kept.
    if (!t.query1->isEditing())
        t.query1->edit();
    // Set a second time because the reload replaced the row that held the first 5.
    t.query1->field("IPI").setValue(5);
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(d.shown().size(), 1u);
    EXPECT_EQ(linhas("SELECT SALDO, PRECO_VENDA, IPI, ACERTO_CADASTRO_SPED_FISCAL FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 10", {{"E", EmpresaAtual}}).value(0),
              QStringLiteral("7|6|5|2"))
        << t.edtipi->text().toStdString();
    // The price and the balance typed on the screen are written as typed.
    t.carregar(10);
    // Figures are typed with a decimal comma, while the SQL check below reads them with a point:
    // "12,5" is stored as 12.5.
    telasteste::digitar(t.edtpreco_venda, QStringLiteral("12,5"));
    telasteste::digitar(t.edtestoque, QStringLiteral("4,25"));
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(d.shown().size(), 1u);
    EXPECT_EQ(linhas("SELECT SALDO, PRECO_VENDA FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 10", {{"E", EmpresaAtual}}).value(0),
              QStringLiteral("4.25|12.5"));
    // The reviewed product and the material are passed over.
    t.carregar(QVariant());
    // Starting from an empty screen, 10 is skipped because its state is now '2' and 30 because it
    // is a material, which leaves 20.
    t.proximo();
    EXPECT_EQ(t.edtCadastro->text(), QStringLiteral("20"));
    // With no product left after 20, another step stays on it and does not empty the screen.
    t.proximo();
    EXPECT_EQ(t.edtCadastro->text(), QStringLiteral("20"));
    t.close();
}

// Another product's code typed and left while the one shown has a change
// typed: the question comes first. "Cancelar" keeps the product, its code
// and the change (a save then stores it there), "Não" brings the other one,
// "Sim" stores the change first. With nothing typed there is nothing to ask.
TEST_P(AcertoProdutoSped, AnotherCodeLeftOverATypedChangeAsksFirst)
{
    // Reads both products at once as code|IPI|state, so each check also shows that the product not
    // meant to change was left alone: "10|7|2" is product 10 saved with IPI 7.
    const auto produtos = [this] {
        return linhas("SELECT CADASTRO, IPI, ACERTO_CADASTRO_SPED_FISCAL FROM PRODUTO WHERE EMPRESA = :E AND "
                      "CADASTRO IN (10, 20) ORDER BY CADASTRO",
                      {{"E", EmpresaAtual}});
    };
    const QString porca = QString::fromUtf8("Porca “aço” inox").toUpper();
    for (const ui::Button resposta : {ui::Button::Cancel, ui::Button::No, ui::Button::Yes}) {
        SCOPED_TRACE(int(resposta));
        // The Cancel round ends with a save that leaves IPI 7 and state '2', so every round starts
        // again from 0 and '1'.
        executar("UPDATE PRODUTO SET IPI = 0, ACERTO_CADASTRO_SPED_FISCAL = '1' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        testsupport::ScriptedDialogs d;
        Tfrmcad_produto_acerto_sped_fiscal t;
        telasteste::mostrar(t);
        // Goes from 10 to 20 and back with nothing typed in between. This shows that moving
        // between codes raises no question by itself, so the one expected later comes from the
        // typed IPI.
        telasteste::digitarESair(t.edtCadastro, QStringLiteral("10"), telasteste::Saida::Tab);
        ASSERT_EQ(t.edtdescricao->text().trimmed(), QStringLiteral("PARAFUSO SEXTAVADO 3/8\""));
        telasteste::digitarESair(t.edtCadastro, QStringLiteral("20"), telasteste::Saida::Tab);
        EXPECT_EQ(t.edtdescricao->text().trimmed(), porca);
        EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
        telasteste::digitarESair(t.edtCadastro, QStringLiteral("10"), telasteste::Saida::Tab);
        FocarNaPagina(t.edtipi);
        QTest::mouseClick(t.edtipi, Qt::LeftButton);
        telasteste::digitar(t.edtipi, QStringLiteral("7"));

        // Queued before the Tab below, because the question opens while that key is being handled.
        d.answer(resposta);
        QTest::mouseClick(t.edtCadastro, Qt::LeftButton);
        telasteste::digitar(t.edtCadastro, QStringLiteral("20"));
        QTest::keyClick(t.edtCadastro, Qt::Key_Tab);
        QApplication::processEvents();
        ASSERT_EQ(d.shown().size(), 1u);
        EXPECT_TRUE(d.lastText().startsWith(QStringLiteral("O sistema detectou que campos foram alterados.")))
            << d.lastText().toStdString();
        if (resposta == ui::Button::Cancel) {
            EXPECT_EQ(t.edtCadastro->text().trimmed(), QStringLiteral("10"));
            EXPECT_EQ(t.edtipi->text().trimmed(), QStringLiteral("7"));
            EXPECT_EQ(produtos(), (QStringList{"10|0|1", "20|0|1"}));
            // After "Cancelar" the change must still be alive and belong to product 10: this save
            // stores the 7 there and leaves 20 untouched.
            QTest::mouseClick(t.btnGravar, Qt::LeftButton);
            QApplication::processEvents();
            EXPECT_EQ(produtos(), (QStringList{"10|7|2", "20|0|1"}));
        } else {
            EXPECT_EQ(t.edtCadastro->text().trimmed(), QStringLiteral("20"));
            EXPECT_EQ(t.edtdescricao->text().trimmed(), porca);
            // The screen shows 20 after either answer; only the table tells them apart. "Sim" has
            // stored 10|7|2 before moving on, "Não" has left 10|0|1.
            EXPECT_EQ(produtos(), (QStringList{resposta == ui::Button::Yes ? "10|7|2" : "10|0|1", "20|0|1"}));
        }
        t.close();
    }
}

TEST_P(AcertoProdutoSped, LookupOffersTheProductModesOverTheProductsStillToReview)
{
    executar("UPDATE PARSIS SET USA_CODIGO_BARRA_PRODUTO = '2', USA_COMPLEMENTO_PRODUTO = '2' WHERE EMPRESA = :E",
             {{"E", EmpresaAtual}});
    // The company settings are opened again after the UPDATE and before the lookup is built; the
    // bar code and complement boxes expected to be visible depend on them.
    dm->AbrirParametrosEmpresa();
    // Only 901 belongs in the opening list. Each of the others has one column that keeps it out:
    // 902 its class, 903 its state, 904 its type, 905 the inactive mark and 906 an empty class.
    const struct {
        int codigo;
        const char *descricao, *revisar, *tipo, *classificacao, *inativo, *complemento;
    } itens[] = {{901, "ZETA ACABADO", "1", "2", "Acabado", "1", "INOX"},
                 {902, "ZETA COMPONENTE", "1", "2", "Componente", "1", "ACO"},
                 {903, "ZETA REVISADO", "2", "2", "Acabado", "1", "INOX"},
                 {904, "ZETA MATERIAL", "1", "1", "Acabado", "1", "INOX"},
                 {905, "ZETA VELHO", "1", "2", "Acabado", "2", "INOX"},
                 {906, "ZETA SEM CLASSE", "1", "2", "", "1", "INOX"}};
    for (const auto& i : itens)
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, ACERTO_CADASTRO_SPED_FISCAL, TIPO_PRODUTO, "
                 "CLASSIFICACAO_PRODUTO, INATIVO, ESPESSURA_TECNICA) VALUES (:E, :C, :D, :A, :T, :K, :I, :X)",
                 {{"E", EmpresaAtual}, {"C", i.codigo}, {"D", i.descricao}, {"A", i.revisar}, {"T", i.tipo},
                  {"K", i.classificacao}, {"I", i.inativo}, {"X", i.complemento}});
    // 901 gets two bar codes so that it must be listed twice; 905 gets one so that an inactive
    // item can be searched for by its code.
    for (const auto& [produto, seq, codigo] : {std::tuple{901, 1, "7890001"}, std::tuple{901, 2, "7890002"},
                                               std::tuple{905, 1, "7890005"}})
        executar("INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA) VALUES (:E, :P, :S, :C)",
                 {{"E", EmpresaAtual}, {"P", produto}, {"S", seq}, {"C", codigo}});
    // Gathers one column of the result in the order shown, so the comparisons check the order and
    // the repeated rows as well as the content.
    const auto lista = [](Tfrmcons_produto_acerto_sped_fiscal& t, const char* campo) {
        QStringList r;
        JanelaConsulta& j = t.janela();
        for (int i = 0; i < j.rowCount(); ++i)
            r << j.value(i, j.columnIndex(QString::fromLatin1(campo))).toString().trimmed();
        return r;
    };
    testsupport::ScriptedDialogs d;
    // The caller leaves the description typed on its screen.
    TextoPesquisa = QStringLiteral("ZETA");
    // TextoPesquisa is global and is filled before the lookup exists. The first list is checked
    // without a call to listar(), so opening the window must already search by it.
    Tfrmcons_produto_acerto_sped_fiscal t;
    t.show();
    EXPECT_TRUE(t.cbdescricao->isChecked());
    EXPECT_TRUE(t.cbcodigo_barra->isVisible());
    EXPECT_TRUE(t.cbcomplemento_produto->isVisible());
    EXPECT_FALSE(t.cblistar_somente_material->isVisible());
    // One row per bar code; reviewed, material-only, component, unclassified
    // and inactive items left out.
    EXPECT_EQ(lista(t, "DESCRICAO"), (QStringList{"ZETA ACABADO", "ZETA ACABADO"}));
    EXPECT_EQ(lista(t, "CODIGO_BARRA"), (QStringList{"7890001", "7890002"}));
    // F7: the components instead, from the start.
    QTest::keyClick(t.grade, Qt::Key_F7);
    EXPECT_TRUE(t.cblistar_componente->isChecked());
    EXPECT_EQ(lista(t, "DESCRICAO"), QStringList{"ZETA COMPONENTE"});
    // The second F7 leaves the components mode; otherwise the next search would not find 901,
    // whose class is "Acabado".
    QTest::keyClick(t.grade, Qt::Key_F7);
    // The complement searched inside; then the bar code, which finds inactive items too.
    t.selecionarOrdem(Tfrmcons_produto::OrdemComplemento);
    // The leading asterisk finds the text inside the complement, so "*NOX" matches INOX. Items 903
    // to 906 have the same complement but stay filtered out, which leaves 901 with its two bar
    // codes.
    TextoPesquisa = QStringLiteral("*NOX");
    t.listar();
    EXPECT_EQ(lista(t, "CADASTRO"), (QStringList{"901", "901"}));
    t.selecionarOrdem(Tfrmcons_produto::OrdemCodigoBarra);
    TextoPesquisa = QStringLiteral("7890005");
    t.listar();
    EXPECT_EQ(lista(t, "DESCRICAO"), QStringList{"ZETA VELHO"});
    t.escolher();
    EXPECT_EQ(CodigoSelecionado, 905);
    EXPECT_EQ(TextoPesquisa, "7890005");
    // The search globals outlive the window, so they are cleared here to keep the chosen 905 and
    // its text out of the next test.
    ReiniciarProtocoloPesquisa();
    DescricaoSelecionada.clear();
}

KELMARIS_ON_BOTH_ENGINES(AcertoProdutoSped);

} // namespace
