/*
 * Exercises the favourite-screens form against a database at three levels: the plain text helpers,
 * the form's methods called directly, and the grid driven by focus, keys and mouse. The base
 * fixture stores a company and two screens and then builds the form, so a test can type a screen
 * code, store the row and compare the result with what a separate database handle reads back. The
 * grid fixture builds on it by showing the form and giving the grid the focus, which already
 * appends a row before the test body starts. Message boxes are answered by a script that has to be
 * prepared before the call that opens them.
 */
#include "admin/ufavorito_tela.h"
#include "tests/support/consulta_roteirizada.h"
#include "tests/support/modulo_teste.h"
#include "platform/db/editable_dataset.h"
#include "platform/ui/table_model.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "tests/support/scripted_dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using testsupport::ScriptedDialogs;

namespace {

// The typed word is compared without regard to case, outer spaces or the accent of "Não". Anything
// else leaves the current value standing, so {"x", "Sim"} gives "Sim" and {"x", "Não"} gives
// "Não". An empty text and the near misses "SI" and "NA" fall under the same rule: a prefix of a
// word is not enough.
TEST(FavoritoNormalizacao, YesAndNoWordsBecomeSimOrNao)
{
    struct Caso {
        const char* digitado;
        const char* atual;
        const char* esperado;
    };
    const Caso casos[] = {
        {"S", "Não", "Sim"},   {"SIM", "Não", "Sim"}, {"s", "Não", "Sim"},  {"sim", "Não", "Sim"},
        {"Sim", "Não", "Sim"}, {" sim ", "Não", "Sim"}, {"N", "Sim", "Não"}, {"NAO", "Sim", "Não"},
        {"NÃO", "Sim", "Não"}, {"n", "Sim", "Não"},   {"nao", "Sim", "Não"}, {"não", "Sim", "Não"},
        {"Não", "Sim", "Não"}, {"x", "Sim", "Sim"},   {"x", "Não", "Não"},  {"", "Sim", "Sim"},
        {"SI", "Não", "Não"},  {"NA", "Sim", "Sim"},
    };
    // The accented literals are decoded as UTF-8 on both sides, and the typed word is printed on
    // failure to tell which row of the table broke.
    for (const Caso& c : casos)
        EXPECT_EQ(NormalizarFavorito(QString::fromUtf8(c.digitado), QString::fromUtf8(c.atual)),
                  QString::fromUtf8(c.esperado))
            << c.digitado;
}

TEST(FavoritoNormalizacao, DisplayNameFromTheDescription)
{
    // The first letter stays a capital, the rest is lowered and the result is cut at 25
    // characters, even inside a word: "Cadastro de clientes e " takes 23, which leaves room for
    // "fo".
    EXPECT_EQ(NomeExibicaoTela(QStringLiteral("CADASTRO DE CLIENTES E FORNECEDORES")),
              QStringLiteral("Cadastro de clientes e fo"));
    // Accented letters have to change case too: the Ã is lowered while the leading Ó stays a
    // capital.
    EXPECT_EQ(NomeExibicaoTela(QStringLiteral("ÓRGÃOS")), QStringLiteral("Órgãos"));
    EXPECT_EQ(NomeExibicaoTela(QString()), QString());
}

class Favoritos : public TesteComModulo {
protected:

    // Runs the base set-up first, then stores the company and screens before the form is built, so
    // that the codes typed in the tests can be found.
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 7;
        executar(QStringLiteral("INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (%1, 'Empresa Favoritos')")
                     .arg(EmpresaAtual));
        // Codes are derived from the company number so that two companies cannot share one:
        // company 12 gets 121 and 122, company 13 gets 131 and 132.
        telaClientes = EmpresaAtual * 10 + 1;
        telaPedidos = EmpresaAtual * 10 + 2;
        // Both pairs deduce to int and const char*, although the texts differ in length; the
        // braced list needs elements of one type. The code also goes into NAME_FORM, which keeps
        // the two form names distinct.
        for (auto [codigo, descricao] : {std::pair{telaClientes, "CADASTRO DE CLIENTES E FORNECEDORES"},
                                         std::pair{telaPedidos, "PEDIDOS DE VENDA"}})
            executar(QStringLiteral("INSERT INTO TELA_SISTEMA (CADASTRO, DESCRICAO, NAME_FORM, MODULO) VALUES "
                                    "(:C, :D, :N, 1)"),
                     {{"C", codigo}, {"D", QString::fromUtf8(descricao)}, {"N", QStringLiteral("frmfav_%1").arg(codigo)}});
        tela = std::make_unique<Tfrmcad_favorito_tela>();
        tela->btnLimparClick();
    }
    void TearDown() override
    {
        // The form is destroyed before the base fixture is torn down, the reverse of the order in
        // SetUp.
        tela.reset();
        TesteComModulo::TearDown();
    }
    // "tela:nome:favorito" of the stored rows of the user, by screen.
    QStringList armazenados()
    {
        // Reads through its own handle and transaction instead of the form's dataset, so a row
        // that exists only in the grid does not count as stored.
        db::Database outra = open();
        db::Transaction tr(outra);
        db::Query q(tr, QStringLiteral("SELECT TELA, NOME_EXIBICAO, FAVORITO FROM REGISTRO_TELA_FAVORITO WHERE "
                                       "EMPRESA = :E AND USUARIO = :U ORDER BY TELA"));
        q.setInt("E", EmpresaAtual);
        q.setInt("U", UsuarioAtual);
        q.open();
        QStringList r;
        // The two texts are passed in one arg call, which replaces both markers in a single pass;
        // a percent sign inside a display name is therefore not taken for a marker.
        for (q.first(); !q.eof(); q.next())
            r << QStringLiteral("%1:%2:%3")
                     .arg(q.field("TELA").asInt())
                     .arg(q.field("NOME_EXIBICAO").asString(), q.field("FAVORITO").asString());
        return r;
    }
    // Starts a row and enters the code with setText, the route that also fills in the screen's
    // description and display name. Nothing is stored until GravarFavorito runs.
    void novo(int codigoTela)
    {
        tela->NovoFavorito();
        tela->qrfavorito->field("TELA").setText(QString::number(codigoTela));
    }

    std::unique_ptr<Tfrmcad_favorito_tela> tela;
    int telaClientes = 0, telaPedidos = 0;
};

TEST_P(Favoritos, TypedScreenFillsTheRowAndIsStored)
{
    novo(telaClientes);
    db::RecordSet& r = *tela->qrfavorito;
    EXPECT_EQ(r.field("NOME_TELA").asString(), QStringLiteral("CADASTRO DE CLIENTES E FORNECEDORES"));
    EXPECT_EQ(r.field("NOME_EXIBICAO").asString(), QStringLiteral("Cadastro de clientes e fo"));
    EXPECT_EQ(r.field("FAVORITO").asString(), QStringLiteral("Sim"));
    // The flag is now "Não", so the "x" typed next must leave "Não" and not fall back to the
    // initial "Sim".
    r.field("FAVORITO").setText(QStringLiteral("nao"));
    EXPECT_EQ(r.field("FAVORITO").asString(), QStringLiteral("Não"));
    r.field("FAVORITO").setText(QStringLiteral("x"));
    EXPECT_EQ(r.field("FAVORITO").asString(), QStringLiteral("Não"));
    ASSERT_TRUE(tela->GravarFavorito());
    EXPECT_EQ(armazenados(), QStringList{QStringLiteral("%1:Cadastro de clientes e fo:Não").arg(telaClientes)});

    // The screen of a stored favourite may be changed.
    r.edit();
    // A new code replaces the description and the display name but keeps the flag, hence "Pedidos
    // de venda" with "Não". The result is still one row, as the stored one is changed and not
    // copied.
    r.field("TELA").setText(QString::number(telaPedidos));
    ASSERT_TRUE(tela->GravarFavorito());
    EXPECT_EQ(armazenados(), QStringList{QStringLiteral("%1:Pedidos de venda:Não").arg(telaPedidos)});
}

TEST_P(Favoritos, UnknownScreenCodeEmptiesTheRow)
{
    novo(telaClientes);
    // The row is filled from a valid code first, so the nulls below prove that the earlier values
    // were cleared. The unknown code itself is not kept either.
    tela->qrfavorito->field("TELA").setText(QStringLiteral("999999999"));
    EXPECT_TRUE(tela->qrfavorito->field("TELA").isNull());
    EXPECT_TRUE(tela->qrfavorito->field("NOME_TELA").isNull());
    EXPECT_TRUE(tela->qrfavorito->field("NOME_EXIBICAO").isNull());
}

TEST_P(Favoritos, SecondRowForTheSameScreenIsRefused)
{
    novo(telaPedidos);
    ASSERT_TRUE(tela->GravarFavorito());
    ScriptedDialogs dialogos;
    dialogos.answerOk();
    novo(telaPedidos);
    EXPECT_FALSE(tela->GravarFavorito());
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("A Tela  \"PEDIDOS DE VENDA\"  já se Encontra Lançada. Verifique..."));
    // The refused row is discarded, not left open for correction: editing has ended and the
    // dataset is back to the one stored row.
    EXPECT_FALSE(tela->qrfavorito->isEditing());
    EXPECT_EQ(tela->qrfavorito->recordCount(), 1);
    EXPECT_EQ(armazenados().size(), 1);
}

TEST_P(Favoritos, EmptyDisplayNameOrBadFlagIsRefused)
{
    ScriptedDialogs dialogos;
    dialogos.answerOk();
    novo(telaClientes);
    // setString puts the value in as it is. Three spaces must count as no name at all.
    tela->qrfavorito->field("NOME_EXIBICAO").setString(QStringLiteral("   "));
    EXPECT_FALSE(tela->GravarFavorito());
    EXPECT_EQ(dialogos.lastText(),
              QStringLiteral("Nome de Exibição da Tela Favorita não Informado ou Inválido. Verifique..."));

    dialogos.answerOk();
    novo(telaClientes);
    // With setText an unknown word would be turned back into the current "Sim"; setString lets
    // "Talvez" reach the check made when storing.
    tela->qrfavorito->field("FAVORITO").setString(QStringLiteral("Talvez"));
    EXPECT_FALSE(tela->GravarFavorito());
    EXPECT_EQ(dialogos.lastText(),
              QStringLiteral("Marque como \"Sim\" ou \"Não\" para exibir esta Tela como Favorita."));
    EXPECT_TRUE(armazenados().isEmpty());
}

TEST_P(Favoritos, FavouriteOfADeletedScreenGoesWhenNextStored)
{
    novo(telaClientes);
    ASSERT_TRUE(tela->GravarFavorito());
    novo(telaPedidos);
    ASSERT_TRUE(tela->GravarFavorito());
    executar(QStringLiteral("DELETE FROM TELA_SISTEMA WHERE CADASTRO = :C"), {{"C", telaClientes}});
    tela->btnLimparClick();
    // Deleting the screen does not take its favourite along: the row must still be found here for
    // the next steps to mean anything.
    ASSERT_TRUE(tela->qrfavorito->locate(QStringLiteral("TELA"), telaClientes));
    tela->qrfavorito->edit();
    tela->qrfavorito->field("NOME_EXIBICAO").setText(QStringLiteral("Clientes"));
    // Storing reports success although the edited row is removed instead of saved; only the
    // favourite whose screen still exists remains.
    EXPECT_TRUE(tela->GravarFavorito());
    EXPECT_EQ(armazenados(), QStringList{QStringLiteral("%1:Pedidos de venda:Sim").arg(telaPedidos)});
}

// The registration matches on NAME_FORM, so an existing row for this form is updated instead of
// duplicated. Its code stays between 990000 and 998999: company 12345 gives 993345.
TEST_P(Favoritos, OpensForAUserWithoutRights)
{
    // The screen is registered, and user 7 holds no right to it.
    executar(QStringLiteral("UPDATE OR INSERT INTO TELA_SISTEMA (CADASTRO, DESCRICAO, NAME_FORM, MODULO) VALUES "
                            "(:C, 'CONFIGURAÇÃO DOS FAVORITOS', 'frmcad_favorito_tela', 1) MATCHING (NAME_FORM)"),
             {{"C", 990000 + EmpresaAtual % 9000}});
    // Created before the second form, so that a message raised while that form is built or shown
    // is recorded and fails the last check.
    testsupport::ScriptedDialogs d;
    Tfrmcad_favorito_tela t;
    t.show();
    QApplication::processEvents();
    EXPECT_TRUE(t.accessGranted());
    EXPECT_TRUE(d.shown().empty());
}

TEST_P(Favoritos, DeleteAsksFirst)
{
    novo(telaClientes);
    ASSERT_TRUE(tela->GravarFavorito());
    ScriptedDialogs dialogos;
    dialogos.answer(ui::Button::No);
    tela->ExcluirFavorito();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Deseja realmente excluir esta tela dos favoritos?"));
    EXPECT_EQ(armazenados().size(), 1);
    dialogos.answer(ui::Button::Yes);
    // The refused deletion leaves the cursor on the same favourite, so the second call needs no
    // new search.
    tela->ExcluirFavorito();
    EXPECT_TRUE(armazenados().isEmpty());
}


// The screen shown and active: the grid's keys as a user presses them.
class FavoritosGrade : public Favoritos {
protected:
    // The scripted lookup is registered before a test can open it. The window has to be active
    // because the key helpers send to the application's focus widget, which is null without an
    // active window. Focusing the grid last appends an empty row, so the grid tests start on a new
    // row in column 0.
    void SetUp() override
    {
        Favoritos::SetUp();
        RegistrarFormulario(QStringLiteral("Tfrmcons_tela_sistema"), [] { return new ConsultaRoteirizada; });
        tela->show();
        QApplication::setActiveWindow(tela.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(tela.get()));
        grade = tela->dbfavorito;
        grade->setFocus();
        QApplication::processEvents();
    }
    // The registered lookup and the search protocol's state live outside the fixture, so they are
    // reset here to keep one test from affecting the next.
    void TearDown() override
    {
        RegistrarFormulario(QStringLiteral("Tfrmcons_tela_sistema"), nullptr);
        ReiniciarProtocoloPesquisa();
        Favoritos::TearDown();
    }
    // Asks for the focus widget at each press instead of using the grid, since an open cell editor
    // holds the focus in its place.
    void tecla(int k) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(k)); }
    // Typed where the focus is, as the first key opens the cell editor.
    void digitar(const QString& texto)
    {
        // toLatin1 yields 0 for a character outside Latin-1, so this suits plain text; the tests
        // type digits only.
        for (QChar c : texto)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
    int coluna() const { return grade->currentIndex().column(); }
    // A modal lookup leaves no window active on the offscreen platform.
    void ativar()
    {
        QApplication::setActiveWindow(tela.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(tela.get()));
    }
    bool linhaNova() const { return tela->qrfavorito->state() == db::DatasetState::Insert; }

    QTableView* grade = nullptr;
};

TEST_P(FavoritosGrade, EnteringAddsARowAndLeavingUntouchedDropsIt)
{
    ASSERT_TRUE(linhaNova()) << "entering the grid appends";
    EXPECT_EQ(coluna(), 0);
    EXPECT_EQ(grade->model()->rowCount(), 1);
    // Moves the focus without pressing the button, so the row is dropped by leaving the grid and
    // not by the button's own action.
    tela->btnLimpar->setFocus();
    EXPECT_FALSE(linhaNova());
    EXPECT_EQ(grade->model()->rowCount(), 0);
    grade->setFocus();
    ASSERT_TRUE(linhaNova());

    // Typed, then left: stored, not dropped.
    digitar(QString::number(telaPedidos));
    tecla(Qt::Key_Return);
    EXPECT_EQ(tela->qrfavorito->field("NOME_TELA").asString(), QStringLiteral("PEDIDOS DE VENDA"));
    tela->btnLimpar->setFocus();
    EXPECT_EQ(armazenados(), QStringList{QStringLiteral("%1:Pedidos de venda:Sim").arg(telaPedidos)});
}

// Column 0 is the code, 1 the description, 2 the display name and 3 the flag. Enter goes 0, 2, 3
// and then stores and opens row 1; Left goes from 2 back to 0. On the empty second row three
// presses go 0, 2, 3 and out to the button.
TEST_P(FavoritosGrade, EnterWalksTheColumnsSkippingTheDescription)
{
    digitar(QString::number(telaClientes));
    tecla(Qt::Key_Return);
    EXPECT_EQ(coluna(), 2) << "the description column is passed over";
    tecla(Qt::Key_Left);
    EXPECT_EQ(coluna(), 0) << "Left from the display name";
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Return);
    EXPECT_EQ(coluna(), 3);
    // From "Favorito" of a row with a screen: stored, and a new row.
    tecla(Qt::Key_Return);
    EXPECT_EQ(armazenados(), QStringList{QStringLiteral("%1:Cadastro de clientes e fo:Sim").arg(telaClientes)});
    ASSERT_TRUE(linhaNova());
    EXPECT_EQ(grade->currentIndex().row(), 1);
    EXPECT_EQ(coluna(), 0);
    // From "Favorito" of a row without a screen: out to "Sair", the row dropped.
    for (int i = 0; i < 3; ++i)
        tecla(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), tela->btnSair);
    EXPECT_FALSE(linhaNova());
    EXPECT_EQ(tela->qrfavorito->recordCount(), 1);

    // Entered from either side, the description column gives way.
    grade->setFocus();
    grade->setCurrentIndex(grade->model()->index(0, 0));
    // The direction of travel decides where the cursor lands: coming from column 0 it goes on to
    // 2, and coming from 2 it goes back to 0.
    grade->setCurrentIndex(grade->model()->index(0, 1));
    EXPECT_EQ(coluna(), 2);
    grade->setCurrentIndex(grade->model()->index(0, 1));
    EXPECT_EQ(coluna(), 0);
}

// The same user on another station stores the same favourite while this one
// types it: the key keeps one row, and this station is told with the check's
// own words, whether the other one has committed or is still storing.
TEST_P(FavoritosGrade, AFavouriteStoredMeanwhileByAnotherStationIsToldAsAlreadyThere)
{
    for (const bool confirmada : {true, false}) {
        SCOPED_TRACE(confirmada ? "committed" : "still storing");
        // Each pass uses a different screen, because the row stored in the first pass is still
        // there during the second.
        const int codigo = confirmada ? telaPedidos : telaClientes;
        const QString descricao = confirmada ? QStringLiteral("PEDIDOS DE VENDA")
                                             : QStringLiteral("CADASTRO DE CLIENTES E FORNECEDORES");
        grade->setFocus();
        ASSERT_TRUE(linhaNova());
        digitar(QString::number(codigo));
        tecla(Qt::Key_Return);
        ASSERT_EQ(tela->qrfavorito->field("NOME_TELA").asString(), descricao);

        // The other station is a second handle with its own transaction. In the second pass its
        // insert is still uncommitted when this form tries to store.
        db::Database estacaoB = open();
        db::Transaction trB(estacaoB);
        db::Query insere(trB, QStringLiteral("INSERT INTO REGISTRO_TELA_FAVORITO (EMPRESA, USUARIO, TELA, "
                                             "NOME_EXIBICAO, FAVORITO) VALUES (:E, :U, :T, 'Da outra estação', 'Sim')"));
        insere.setInt("E", EmpresaAtual);
        insere.setInt("U", UsuarioAtual);
        insere.setInt("T", codigo);
        insere.execute();
        if (confirmada)
            trB.commit();

        ScriptedDialogs dialogos;
        dialogos.answerOk();
        // Clicking outside the grid leaves a row that has a screen, which makes the form store it
        // and meet the other station's key.
        QTest::mouseClick(tela->btnLimpar, Qt::LeftButton);
        EXPECT_EQ(dialogos.lastText(),
                  QStringLiteral("A Tela  \"") + descricao + QStringLiteral("\"  já se Encontra Lançada. Verifique..."));
        // Committed only after the message was checked, so the refusal is known to have come while
        // the insert was pending. Without this commit the row could not be read back below.
        if (!confirmada)
            trB.commit();
        // The result is filtered by code as the second pass also finds the first pass's row. The
        // display name shows that the other station's row survived.
        const QStringList guardados = armazenados();
        EXPECT_EQ(guardados.filter(QStringLiteral("%1:").arg(codigo)),
                  QStringList{QStringLiteral("%1:Da outra estação:Sim").arg(codigo)});
    }
}

TEST_P(FavoritosGrade, DownGoesToTheFirstColumnAndAddsPastTheLastRow)
{
    // Leaving the grid first drops the empty row that SetUp caused, so the two favourites are
    // added through the form alone.
    tela->btnLimpar->setFocus();
    novo(telaClientes);
    ASSERT_TRUE(tela->GravarFavorito());
    novo(telaPedidos);
    ASSERT_TRUE(tela->GravarFavorito());
    grade->setFocus();
    ASSERT_TRUE(linhaNova());
    grade->setCurrentIndex(grade->model()->index(0, 2));
    EXPECT_FALSE(linhaNova()) << "the untouched row went when the cursor left it";
    EXPECT_EQ(grade->model()->rowCount(), 2);
    // From row 0, column 2, Down lands on row 1, column 0. The next press goes past the last row
    // and appends row 2; a third press there changes nothing, as that row is still untouched.
    tecla(Qt::Key_Down);
    EXPECT_EQ(grade->currentIndex().row(), 1);
    EXPECT_EQ(coluna(), 0);
    tecla(Qt::Key_Down);
    ASSERT_TRUE(linhaNova());
    EXPECT_EQ(grade->currentIndex().row(), 2);
    tecla(Qt::Key_Down);
    EXPECT_EQ(grade->model()->rowCount(), 3) << "no second untouched row";
}

TEST_P(FavoritosGrade, FavoritoPickListAndTelaEllipsis)
{
    // The ellipsis runs the lookup of the screens the user may open; the
    // dialog it opens does not count as leaving the grid.
    grade->edit(grade->currentIndex());
    QWidget* editor = grade->indexWidget(grade->currentIndex());
    ASSERT_NE(editor, nullptr);
    auto* botao = editor->findChild<QToolButton*>(QStringLiteral("ellipsis"));
    ASSERT_NE(botao, nullptr);
    // The choice is set before the click because the lookup runs to its end inside it; the checks
    // below already see its result.
    ConsultaRoteirizada::escolher = telaPedidos;
    botao->click();
    EXPECT_EQ(ConsultaRoteirizada::indiceRecebido, QStringLiteral("IDXDESCRICAO_TELA"));
    EXPECT_EQ(ConsultaRoteirizada::filtroRecebido, QVariant(QStringLiteral("2")));
    // The index name handed to the lookup must be cleared afterwards, so that it does not carry
    // over to a later search.
    EXPECT_TRUE(IndicePesquisaNome.isEmpty());
    ASSERT_TRUE(linhaNova());
    EXPECT_EQ(tela->qrfavorito->field("TELA").asInt(), telaPedidos);
    EXPECT_EQ(tela->qrfavorito->field("NOME_EXIBICAO").asString(), QStringLiteral("Pedidos de venda"));

    // F4 does the same from the grid.
    ConsultaRoteirizada::escolher = telaClientes;
    // The first lookup left no active window, so the window is activated again before the grid can
    // receive F4, and once more after the second lookup.
    ativar();
    grade->setFocus();
    tecla(Qt::Key_F4);
    ativar();
    EXPECT_EQ(tela->qrfavorito->field("TELA").asInt(), telaClientes);

    grade->setCurrentIndex(grade->model()->index(0, 3));
    grade->edit(grade->currentIndex());
    auto* lista = qobject_cast<QComboBox*>(grade->indexWidget(grade->currentIndex()));
    ASSERT_NE(lista, nullptr);
    ASSERT_EQ(lista->count(), 2);
    EXPECT_EQ(lista->itemText(0), QStringLiteral("Não"));
    EXPECT_EQ(lista->itemText(1), QStringLiteral("Sim"));
    EXPECT_EQ(lista->currentText(), QStringLiteral("Sim"));
    lista->setCurrentIndex(0);
    // Changing the list's selection happens in the editor; closing it with true is what brings
    // "Não" into the field before the row is stored.
    ui::closeCellEditor(grade, true);
    EXPECT_EQ(tela->qrfavorito->field("FAVORITO").asString(), QStringLiteral("Não"));
    ASSERT_TRUE(tela->GravarFavorito());
    EXPECT_EQ(armazenados(), QStringList{QStringLiteral("%1:Cadastro de clientes e fo:Não").arg(telaClientes)});
}

// Parameterised tests run only once their fixture is instantiated. The grid fixture inherits
// helpers but not the registered tests, so each fixture needs its own line.
KELMARIS_ON_BOTH_ENGINES(Favoritos);
KELMARIS_ON_BOTH_ENGINES(FavoritosGrade);

} // namespace
