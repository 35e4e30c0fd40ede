// Assemblies of a product on a real database: one visit is one unit of work,
// the cut measures against the item's standard ones, the clone with its
// lines, and a number another station holds passed over.
#include "frames/menu_principal.h"
#include "products/telas_products.h"
#include "products/ucad_produto_montagem.h"
#include "platform/db/query.h"
#include "platform/ui/dialogs.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testsupport::ScriptedDialogs;

// Fixture for the assemblies of product 1. It stores only the items, as each test makes its own
// assemblies. MateriaPrimaAtual names the product to the screen, so a test sets it before showing
// the form.
class MontagemProduto : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        RegistrarTelasProducts();
        concederAcesso({QStringLiteral("frmcad_produto_montagem")});
        // Length and width are the item's standard measures, the upper limits for measures 1 and 2
        // of a cut.
        const auto item = [this](int codigo, const char* descricao, double comprimento, double largura, const char* inativo) {
            executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, COMPRIMENTO, LARGURA, INATIVO) "
                     "VALUES (:E, :C, :D, 'PC', :CO, :L, :I)",
                     {{"E", EmpresaAtual}, {"C", codigo}, {"D", QString::fromLatin1(descricao)}, {"CO", comprimento},
                      {"L", largura}, {"I", QString::fromLatin1(inativo)}});
        };
        // Item 2 has only a length, 3 has a length and a width, 4 has neither, and 5 is like 2 but
        // inactive. The cut rules below are tried against these four.
        item(1, "PORTA PRONTA", 0, 0, "1");
        item(2, "PERFIL", 6000, 0, "1");
        item(3, "CHAPA", 3000, 1200, "1");
        item(4, "DOBRADICA", 0, 0, "1");
        item(5, "PERFIL ANTIGO", 6000, 0, "2");
    }
    void TearDown() override
    {
        MateriaPrimaAtual = 0;
        TesteComModulo::TearDown();
    }
    QString contar(const QString& tabela, const QString& condicao = QStringLiteral("1 = 1"))
    {
        // Table and condition are placed in the SQL as text, and the default 1 = 1 keeps the AND
        // valid when there is no condition. The count does not see what a form has pending, which
        // is how the tests tell stored work from unsaved work.
        return ler(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :E AND %2").arg(tabela, condicao),
                   {{"E", EmpresaAtual}});
    }
    // Expects a refusal with the text when running the step.
    template <class F>
    void recusa(ScriptedDialogs& d, const QString& texto, F passo)
    {
        // The OK is queued first, because the message opens while the step runs. The step has to
        // throw SilentAbort too: a message alone, as for an inactive item, is not a refusal in
        // this sense.
        d.answerOk();
        EXPECT_THROW(passo(), ui::SilentAbort);
        EXPECT_EQ(d.lastText(), texto);
    }
};

TEST_P(MontagemProduto, CutMeasuresFollowTheItemsStandardAndTheVisitIsOneUnitOfWork)
{
    ScriptedDialogs d;
    MateriaPrimaAtual = 1;
    Tfrmcad_produto_montagem t;
    t.show();
    EXPECT_EQ(t.edtdescricao_produto->text(), "PORTA PRONTA");
    auto& m = t.dbmontagem->dados;
    m.append();
    m.field("DESCRICAO").setValue("PORTA");
    m.post();
    // Read after the post, since the post may store the assembly under a different number from the
    // one first proposed.
    const int numero = m.field("CADASTRO").asInt();
    EXPECT_EQ(m.field("INATIVO").asString(), "1");

    auto& c = t.dbcorte->dados;
    c.append();
    EXPECT_EQ(c.field("SEQ").asInt(), 1);
    EXPECT_EQ(c.field("QUANTIDADE").asDouble(), 1.0);
    // An inactive item is told and the field emptied, but nothing is thrown. That is why this step
    // does not go through recusa.
    d.answerOk();
    c.field("MATERIA_PRIMA").setValue(5);
    EXPECT_EQ(d.lastText(), QString::fromUtf8("O Item  PERFIL ANTIGO  está inativo."));
    EXPECT_TRUE(c.field("MATERIA_PRIMA").isNull());
    c.field("MATERIA_PRIMA").setValue(2);
    EXPECT_EQ(c.field("DESCRICAO_MATERIA_PRIMA").asString(), "PERFIL");
    // Choosing the item brings its length into the line, and the measures typed afterwards are
    // compared with it.
    EXPECT_EQ(c.field("MEDIDA_PADRAO_1").asDouble(), 6000.0);
    // Typed in the cell: a measure that does not read is told with the column's own message.
    const auto comprimento = [&t] {
        // Finds the cell by field name, so the test does not depend on the order of the columns,
        // and takes the last row, where the appended line is. It is called anew each time because
        // the row count changes.
        const auto* colunas = static_cast<const ui::DataTableModel*>(t.dbcorte->model());
        int coluna = 0;
        while (coluna < colunas->columnCount() && colunas->column(coluna).field != QLatin1String("COMPRIMENTO"))
            ++coluna;
        return colunas->index(colunas->rowCount() - 1, coluna);
    };
    d.answerOk();
    telasteste::digitarNaCelula(t.dbcorte, comprimento(), QStringLiteral("ABC"));
    EXPECT_EQ(d.lastText(), QString::fromUtf8("Medida inválido. Verifique..."));
    // The unreadable text leaves the measure null and does not turn it into 0.
    EXPECT_TRUE(c.field("COMPRIMENTO").isNull());
    recusa(d, QString::fromUtf8("A medida não pode ser maior que a medida padrão. Verifique..."),
           [&] { c.field("COMPRIMENTO").setText("6000,01"); });
    // The refused 6000,01 was not kept, so the line still has no measure 1 and cannot be posted.
    recusa(d, QStringLiteral("Informe a medida 1."), [&] { c.post(); });
    // Above 6000 by only 0,0001, this value is accepted, and it reads as exactly 6000 after the
    // post. The 6000,01 above was refused, so the limit works on a coarser step than the text
    // typed.
    c.field("COMPRIMENTO").setText("6000,0001");
    // The item's width is 0: any measure 2 exceeds it; left empty it is none.
    recusa(d, QString::fromUtf8("A medida 2 não pode ser maior que a medida padrão 2. Verifique..."),
           [&] { c.field("COMPRIMENTO_2").setText("250"); });
    c.post();
    EXPECT_EQ(c.field("COMPRIMENTO").asDouble(), 6000.0);
    EXPECT_TRUE(c.field("COMPRIMENTO_2").isNull());
    // An item of standard length 0 cannot be cut.
    c.append();
    // With a standard length of 0 even 10 is too long. Measure 1 is also required, so a line for
    // this item can only be cancelled.
    c.field("MATERIA_PRIMA").setValue(4);
    recusa(d, QString::fromUtf8("A medida não pode ser maior que a medida padrão. Verifique..."),
           [&] { c.field("COMPRIMENTO").setText("10"); });
    recusa(d, QStringLiteral("Informe a medida 1."), [&] { c.post(); });
    c.cancel();
    c.append();
    // Item 3 has a width of 1200, so here 1300 is refused by a real limit and not because the
    // width is 0.
    c.field("MATERIA_PRIMA").setValue(3);
    recusa(d, QString::fromUtf8("A medida 2 não pode ser maior que a medida padrão 2. Verifique..."),
           [&] { c.field("COMPRIMENTO_2").setText("1300"); });
    // A length with a decimal comma, typed in its cell, below the standard.
    telasteste::digitarNaCelula(t.dbcorte, comprimento(), QStringLiteral("1000,5"));
    EXPECT_EQ(c.field("COMPRIMENTO").asDouble(), 1000.5);
    // A measure 2 of 0 counts as none: after the post the field is null.
    c.field("COMPRIMENTO_2").setText("0");
    c.post();
    EXPECT_TRUE(c.field("COMPRIMENTO_2").isNull());
    auto& p = t.dbpecas->dados;
    p.append();
    p.field("MATERIA_PRIMA").setValue(4);
    // The zero replaces whatever quantity the line had and is checked only on posting. After the
    // refusal the line is still open, so the quantity can be corrected and posted again.
    p.field("QUANTIDADE").setValue(0.0);
    recusa(d, QString::fromUtf8("Informe a quantidade de peças."), [&] { p.post(); });
    p.field("QUANTIDADE").setValue(3.0);
    p.post();

    // Nothing is seen elsewhere before "&Gravar".
    EXPECT_EQ(contar("PRODUTO_MONTAGEM"), "0");
    // Saving asks for confirmation. The Yes lets the visit's pending work be stored as a whole,
    // the assembly together with its lines.
    d.answer(ui::Button::Yes);
    t.btnGravarClick();
    EXPECT_FALSE(t.isVisible());
    EXPECT_EQ(contar("PRODUTO_MONTAGEM", QStringLiteral("PRODUTO = 1 AND DESCRICAO = 'PORTA'")), "1");
    // Two cuts, for items 2 and 3. The line begun for item 4 was cancelled and must not be
    // counted.
    EXPECT_EQ(contar("PRODUTO_MONTAGEM_CORTE", QStringLiteral("PRODUTO_MONTAGEM = %1").arg(numero)), "2");
    EXPECT_EQ(contar("PRODUTO_MONTAGEM_PECAS", QStringLiteral("PRODUTO_MONTAGEM = %1").arg(numero)), "1");

    // Deleting the assembly takes its lines; "Sair" brings everything back.
    Tfrmcad_produto_montagem t2;
    MateriaPrimaAtual = 1;
    t2.show();
    // Shows that the second visit reads what the first one stored. The deletion below would prove
    // nothing on an empty grid.
    ASSERT_EQ(t2.dbcorte->dados.recordCount(), 2);
    d.answer(ui::Button::Yes);
    t2.dbmontagem->excluirLinha();
    EXPECT_EQ(d.lastText(), QString::fromUtf8("Confirma a exclusão permanente da montagem \"PORTA\"?"));
    // The lines leave the grid along with their assembly, but only within this visit.
    EXPECT_EQ(t2.dbcorte->dados.recordCount(), 0);
    d.answer(ui::Button::Yes);
    t2.btnSairClick();
    // Both lines are still in the table after leaving, so the deletion was undone and not stored.
    EXPECT_EQ(contar("PRODUTO_MONTAGEM_CORTE", QStringLiteral("PRODUTO_MONTAGEM = %1").arg(numero)), "2");
    EXPECT_EQ(MateriaPrimaAtual, 1);
}

// A point typed in a cell reaches the number as typed: it groups thousands
// or the cell refuses it, never read as a decimal point times a thousand.
TEST_P(MontagemProduto, APointTypedInACellGroupsThousandsOrIsRefused)
{
    ScriptedDialogs d;
    MateriaPrimaAtual = 1;
    Tfrmcad_produto_montagem t;
    t.show();
    auto& m = t.dbmontagem->dados;
    m.append();
    m.field("DESCRICAO").setValue("PORTA");
    m.post();
    auto& c = t.dbcorte->dados;
    c.append();
    c.field("MATERIA_PRIMA").setValue(2);
    const auto celula = [&t](const char* campo) {
        const auto* colunas = static_cast<const ui::DataTableModel*>(t.dbcorte->model());
        int coluna = 0;
        while (coluna < colunas->columnCount() && colunas->column(coluna).field != QLatin1String(campo))
            ++coluna;
        return colunas->index(colunas->rowCount() - 1, coluna);
    };
    // In "1.5" the point does not stand before a group of three digits, so the text is refused.
    // Reading it as 15 or as 1,5 would both be wrong guesses.
    d.answerOk();
    telasteste::digitarNaCelula(t.dbcorte, celula("QUANTIDADE"), QStringLiteral("1.5"));
    EXPECT_EQ(d.lastText(), QString::fromUtf8("'1.5' não é um valor numérico válido para o campo Quantidade."));
    // The refused text did not reach the field, which keeps the quantity 1 given to a new line.
    EXPECT_EQ(c.field("QUANTIDADE").asDouble(), 1.0);
    // The cell stays open on its value, to be typed over.
    const auto* editor = qobject_cast<QLineEdit*>(t.dbcorte->indexWidget(celula("QUANTIDADE")));
    // The cell's editor is looked up in the grid and must still exist. A null here would mean the
    // refusal had closed the cell.
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("1"));
    telasteste::digitarNaCelula(t.dbcorte, celula("QUANTIDADE"), QStringLiteral("2,5"));
    EXPECT_EQ(c.field("QUANTIDADE").asDouble(), 2.5);
    // Here the point does group three digits, and the comma starts the decimals: 1.234,5 is
    // 1234.5, well below the item's 6000.
    telasteste::digitarNaCelula(t.dbcorte, celula("COMPRIMENTO"), QStringLiteral("1.234,5"));
    EXPECT_EQ(c.field("COMPRIMENTO").asDouble(), 1234.5);
    // Posting must not read the text a second time, so both values are checked again after it.
    c.post();
    EXPECT_EQ(c.field("COMPRIMENTO").asDouble(), 1234.5);
    EXPECT_EQ(c.field("QUANTIDADE").asDouble(), 2.5);
}

TEST_P(MontagemProduto, LinesAlwaysBelongToAStoredNamedAssembly)
{
    // Taken before the form is built, so the comparison at the end covers the whole visit.
    const QString logs = ler("SELECT COUNT(*) FROM LOG_SISTEMA");
    ScriptedDialogs d;
    MateriaPrimaAtual = 1;
    Tfrmcad_produto_montagem t;
    t.show();
    auto& m = t.dbmontagem->dados;
    auto& c = t.dbcorte->dados;
    // No assembly yet: the line grids offer no line and refuse one.
    EXPECT_FALSE(t.dbcorte->aoEntrar());
    EXPECT_EQ(c.recordCount(), 0);
    // Going straight to the dataset gets round the grid's own check on entering. The line can be
    // filled in but is refused on posting, because there is no assembly to hold it.
    c.append();
    c.field("MATERIA_PRIMA").setValue(2);
    c.field("COMPRIMENTO").setText("100");
    recusa(d, QStringLiteral("Informe a montagem."), [&] { c.post(); });
    c.cancel();

    // A new assembly being typed is stored on entering its lines, and they take its number.
    m.append();
    m.field("DESCRICAO").setValue("PORTA");
    // Entering the line grid posts the assembly being typed. The state going back to Browse and a
    // number above 0 show it happened before the first line was added.
    ASSERT_TRUE(t.dbcorte->aoEntrar());
    EXPECT_EQ(m.state(), db::DatasetState::Browse);
    const int numero = m.field("CADASTRO").asInt();
    ASSERT_GT(numero, 0);
    c.append();
    // The new line gets the assembly's number on append, without the test setting it.
    EXPECT_EQ(c.field("PRODUTO_MONTAGEM").asInt(), numero);
    c.field("MATERIA_PRIMA").setValue(2);
    c.field("COMPRIMENTO").setText("100");
    c.post();

    // A stored assembly's name cannot be emptied.
    m.edit();
    // Blanks count as an empty name. The cancel after the refusal brings back the name already
    // posted.
    m.field("DESCRICAO").setValue("  ");
    recusa(d, QString::fromUtf8("Informe a descrição da montagem."), [&] { m.post(); });
    m.cancel();

    // Deleting it leaves an empty row that "&Gravar" drops.
    d.answer(ui::Button::Yes);
    t.dbmontagem->excluirLinha();
    // The grid is left on a fresh, unnamed row in insert state. Saving from here has to drop that
    // row and not refuse it for its missing name.
    EXPECT_EQ(m.state(), db::DatasetState::Insert);
    d.answer(ui::Button::Yes);
    t.btnGravarClick();
    EXPECT_FALSE(t.isVisible());
    // The assembly was both created and deleted within the visit, so saving leaves no trace of it
    // or of its lines.
    EXPECT_EQ(contar("PRODUTO_MONTAGEM"), "0");
    EXPECT_EQ(contar("PRODUTO_MONTAGEM_CORTE"), "0");
    // The visit wrote no system log.
    EXPECT_EQ(ler("SELECT COUNT(*) FROM LOG_SISTEMA"), logs);
}

TEST_P(MontagemProduto, CloneTakesTheNextNumberWithTheSameLinesAndPassesOverOneHeldElsewhere)
{
    // Number 7 belongs to product 1 and 12 to product 4. The clone has to take a number above 12,
    // so numbering runs across the products of the company and not within one.
    executar("INSERT INTO PRODUTO_MONTAGEM (EMPRESA, CADASTRO, PRODUTO, DESCRICAO, INATIVO) VALUES (:E, 7, 1, 'PORTA', '1')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO_MONTAGEM (EMPRESA, CADASTRO, PRODUTO, DESCRICAO, INATIVO) VALUES (:E, 12, 4, 'OUTRA', '1')",
             {{"E", EmpresaAtual}});
    // SEQ 1 and 3 leave a gap on purpose: the clone must keep these numbers and not count the
    // lines again.
    for (int seq : {1, 3})
        executar("INSERT INTO PRODUTO_MONTAGEM_CORTE (EMPRESA, PRODUTO_MONTAGEM, SEQ, MATERIA_PRIMA, QUANTIDADE, "
                 "COMPRIMENTO, QUEBRA, OBSERVACAO) VALUES (:E, 7, :S, 2, 2, 900, '2', 'LATERAL')",
                 {{"E", EmpresaAtual}, {"S", seq}});
    executar("INSERT INTO PRODUTO_MONTAGEM_SERVICO (EMPRESA, PRODUTO_MONTAGEM, SEQ, MATERIA_PRIMA, QUANTIDADE) "
             "VALUES (:E, 7, 1, 4, 1)",
             {{"E", EmpresaAtual}});

    // Another station holds 13 in its open work.
    db::Database outra = open();
    // The insert stays uncommitted on a second connection, so number 13 is taken there but cannot
    // be seen from here. With no-wait, a clash is reported at once; a waiting transaction would
    // block the test, since the holder only ends later in this same thread.
    db::Transaction trOutra(outra, db::readCommittedNoWait());
    {
        // The inner block ends the query before its transaction is rolled back further down.
        db::Query q(trOutra, "INSERT INTO PRODUTO_MONTAGEM (EMPRESA, CADASTRO, PRODUTO, DESCRICAO) VALUES (:E, 13, 4, 'X')");
        q.setInt("E", EmpresaAtual);
        q.execute();
    }
    db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
    const int novo = ClonarMontagem(tr, EmpresaAtual, 7);
    tr.commit();
    trOutra.rollback();
    // The highest visible number is 12, so 13 comes first, meets the row held elsewhere and is
    // passed over for 14. The other station's rollback comes afterwards and does not change the
    // number.
    EXPECT_EQ(novo, 14);
    EXPECT_EQ(ler("SELECT DESCRICAO || '|' || PRODUTO || '|' || INATIVO FROM PRODUTO_MONTAGEM WHERE EMPRESA = :E "
                  "AND CADASTRO = 14",
                  {{"E", EmpresaAtual}}),
              QString::fromUtf8("PORTA - Cópia|1|1"));
    // The inner SELECT puts the lines in order before LIST joins them. The text then covers the
    // sequence numbers, the break flag and the note of both lines in one comparison.
    EXPECT_EQ(ler("SELECT LIST(SEQ || ':' || QUEBRA || ':' || OBSERVACAO, ',') FROM "
                  "(SELECT SEQ, QUEBRA, OBSERVACAO FROM PRODUTO_MONTAGEM_CORTE WHERE EMPRESA = :E "
                  "AND PRODUTO_MONTAGEM = 14 ORDER BY SEQ)",
                  {{"E", EmpresaAtual}}),
              "1:2:LATERAL,3:2:LATERAL");
    EXPECT_EQ(contar("PRODUTO_MONTAGEM_SERVICO", "PRODUTO_MONTAGEM = 14"), "1");
    // The source still has its two lines, so they were copied and not moved.
    EXPECT_EQ(contar("PRODUTO_MONTAGEM_CORTE", "PRODUTO_MONTAGEM = 7"), "2");

    // From the screen: asked first, told after, and dropped again by "Sair".
    ScriptedDialogs d;
    MateriaPrimaAtual = 1;
    Tfrmcad_produto_montagem t;
    t.show();
    ASSERT_TRUE(t.dbmontagem->dados.locate("CADASTRO", 7));
    // Two answers are queued in the order they are used: Yes to the question, then OK to the
    // message that the clone was made.
    d.answer(ui::Button::Yes).answerOk();
    t.DuplicarMontagem();
    EXPECT_EQ(d.shown()[0].text, QString::fromUtf8("Deseja realmente duplicar a montagem selecionada?\r\n\r\n7 - PORTA"));
    EXPECT_EQ(d.lastText(), "Montagem clonada com sucesso!!!");
    // The highest number is now 14, as the 13 was rolled back, so this clone is 15. The form has
    // moved on to it, and the two cut lines counted next are the clone's.
    EXPECT_EQ(t.dbmontagem->dados.field("CADASTRO").asInt(), 15);
    EXPECT_EQ(t.dbcorte->dados.recordCount(), 2);
    // Closed by the window: the pending clone asks first.
    d.answer(ui::Button::No);
    t.close();
    EXPECT_TRUE(t.isVisible());
    d.answer(ui::Button::Yes);
    t.close();
    EXPECT_EQ(contar("PRODUTO_MONTAGEM", "CADASTRO = 15"), "0");
}

// A cell still being typed when the clone is asked for, by its key or its
// label, goes into the assembly first, and the clone takes it.
TEST_P(MontagemProduto, ACellBeingTypedGoesIntoTheAssemblyAndItsClone)
{
    executar("INSERT INTO PRODUTO_MONTAGEM (EMPRESA, CADASTRO, PRODUTO, DESCRICAO, INATIVO) VALUES (:E, 7, 1, 'PORTA', '1')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO PRODUTO_MONTAGEM_CORTE (EMPRESA, PRODUTO_MONTAGEM, SEQ, MATERIA_PRIMA, QUANTIDADE, "
             "COMPRIMENTO) VALUES (:E, 7, 1, 2, 2, 900)",
             {{"E", EmpresaAtual}});
    // The two ways to ask for a clone run one after the other on the same database. What the first
    // pass saves is still there in the second, which is why the expected numbers grow.
    for (const bool pelaTecla : {true, false}) {
        SCOPED_TRACE(pelaTecla ? "Ctrl+F12" : "label");
        ScriptedDialogs d;
        MateriaPrimaAtual = 1;
        Tfrmcad_produto_montagem t;
        telasteste::mostrar(t);
        ASSERT_TRUE(t.dbmontagem->dados.locate("CADASTRO", 7));
        // Brings the first page to the front, as the cell below is opened and typed in like a user
        // would.
        t.pcmontagem->setCurrentIndex(0);
        const auto* colunas = static_cast<const ui::DataTableModel*>(t.dbcorte->model());
        int coluna = 0;
        while (coluna < colunas->columnCount() && colunas->column(coluna).field != QLatin1String("COMPRIMENTO"))
            ++coluna;
        QLineEdit* editor = telasteste::abrirCelula(t.dbcorte, colunas->index(0, coluna));
        ASSERT_NE(editor, nullptr);
        // The cell opens on 900. Selecting it all makes the typed 950 replace that value and not
        // join it.
        editor->selectAll();
        telasteste::teclar(editor, QStringLiteral("950"));
        // Both dialogs open during the key or the click below, so the answers must be waiting. The
        // editor is left without Return or Tab: sending its text on is the clone's own task.
        d.answer(ui::Button::Yes).answerOk();
        if (pelaTecla) {
            QTest::keyClick(editor, Qt::Key_F12, Qt::ControlModifier);
        } else {
            const QPoint ponto = t.lblcadastra_produto_processo->rect().center();
            QTest::mouseClick(t.lblcadastra_produto_processo, Qt::LeftButton, {}, ponto);
        }
        // Runs what the key or the click may have left in the event queue before the message is
        // checked.
        QApplication::processEvents();
        EXPECT_EQ(d.lastText(), "Montagem clonada com sucesso!!!");
        d.answer(ui::Button::Yes);
        telasteste::clicar(t.btnGravar);
        QApplication::processEvents();
        // Source and clone must both read 950: a clone made before the cell was stored would show
        // 900. The first pass adds number 8 and the second number 9, with 8 still there from
        // before.
        EXPECT_EQ(ler("SELECT LIST(PRODUTO_MONTAGEM || ':' || CAST(COMPRIMENTO AS INTEGER), ' ') FROM (SELECT * FROM "
                      "PRODUTO_MONTAGEM_CORTE WHERE EMPRESA = :E ORDER BY PRODUTO_MONTAGEM)",
                      {{"E", EmpresaAtual}}),
                  pelaTecla ? "7:950 8:950" : "7:950 8:950 9:950");
        // Puts the source back to 900, so that the 950 of the second pass has to come from its own
        // typing.
        executar("UPDATE PRODUTO_MONTAGEM_CORTE SET COMPRIMENTO = 900 WHERE EMPRESA = :E AND PRODUTO_MONTAGEM = 7",
                 {{"E", EmpresaAtual}});
    }
}

TEST_P(MontagemProduto, NewAssemblyWhoseNumberAnotherStationTookIsStoredUnderTheNextAndTold)
{
    ScriptedDialogs d;
    MateriaPrimaAtual = 1;
    Tfrmcad_produto_montagem t;
    t.show();
    auto& m = t.dbmontagem->dados;
    m.append();
    // The number is proposed on append, from a table that is still empty. Nothing is reserved by
    // it, and so another station can take it in the meantime.
    ASSERT_EQ(m.field("CADASTRO").asInt(), 1);
    m.field("DESCRICAO").setValue("JANELA");
    // Meanwhile another station stores number 1 and keeps its work open.
    db::Database outra = open();
    // This row is left uncommitted through the post below. The form cannot see it by reading and
    // meets it only when storing its own number 1.
    db::Transaction trOutra(outra, db::readCommittedNoWait());
    db::Query q(trOutra, "INSERT INTO PRODUTO_MONTAGEM (EMPRESA, CADASTRO, PRODUTO, DESCRICAO) VALUES (:E, 1, 4, 'X')");
    q.setInt("E", EmpresaAtual);
    q.execute();
    d.answerOk();
    // The post goes through with the next number instead of failing. The message is told with a
    // plain OK, and no exception is expected.
    m.post();
    EXPECT_EQ(d.lastText(), QString::fromUtf8("O número 1 foi utilizado por outra estação. A montagem foi gravada com o "
                                              "número 2."));
    EXPECT_EQ(m.field("CADASTRO").asInt(), 2);
    // The other station keeps its number 1. The form then saves its assembly as 2, with the name
    // typed before the clash.
    trOutra.commit();
    d.answer(ui::Button::Yes);
    t.btnGravarClick();
    EXPECT_EQ(contar("PRODUTO_MONTAGEM", "CADASTRO = 2 AND DESCRICAO = 'JANELA'"), "1");
}

// Locks, numbering and unsaved work are tried on both engines, since a second connection has to
// behave alike on each for the tests above to pass.
INSTANTIATE_TEST_SUITE_P(Engines, MontagemProduto,
                         ::testing::Values(::testsupport::Engine::Embedded, ::testsupport::Engine::Server),
                         ::testsupport::engineName);

} // namespace
