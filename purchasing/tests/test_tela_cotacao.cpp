// The quotation screen: the supplier rows filled from the register or
// typed with their CNPJ/CPF checked, the items typed with the keyboard
// moving the header's totals, and a new quotation under a number used
// before starting clean.
#include "purchasing/telas_purchasing.h"
#include "purchasing/tests/fixtura_pedido_compra.h"
#include "purchasing/umov_cotacao.h"
#include "services/relogio.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

// Each test runs against a station pinned to one user, one screen grant and one clock time, with
// two extra suppliers on file. A test opens the screen, stores the header through
// gravarAntesDasGrades or the save button, works in a grid, and checks the result in the grid's
// own dataset or in the tables. Keys go to whatever widget has the focus, so the screen must be
// active and a cell current before anything is typed. Dialog answers are queued before the action
// that raises the dialog.
class TelaCotacao : public FixturaPedidoCompra {
protected:
    void SetUp() override
    {
        FixturaPedidoCompra::SetUp();
        UsuarioAtual = 1;
        RegistrarTelasPurchasing();
        concederAcesso({QStringLiteral("frmmov_cotacao")});
        DefinirRelogioEstacao([] { return QDateTime(QDate(2026, 12, 13), QTime(9, 0)); });
        executar("INSERT INTO PARSIS (EMPRESA, ESTADO) VALUES (:E, 'PR')", {{"E", EmpresaAtual}});
        // Codes of one digit: the test types a cell's text as its first key.
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (:E, 7, 'GAMA FERRO')", {{"E", EmpresaAtual}});
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (:E, 8, 'BETA METAIS')", {{"E", EmpresaAtual}});
    }
    void TearDown() override
    {
        // The clock is set for the whole process, so the fixed one is taken out here before the
        // base fixture finishes.
        DefinirRelogioEstacao({});
        FixturaPedidoCompra::TearDown();
    }
    std::unique_ptr<Tfrmmov_cotacao> abrir()
    {
        auto t = std::make_unique<Tfrmmov_cotacao>();
        t->show();
        // QApplication::focusWidget() is null while no window of the application is active, and
        // the typing helpers send their keys there.
        QApplication::setActiveWindow(t.get());
        QApplication::processEvents();
        return t;
    }
    // The column name is pasted into the SQL because a column cannot be a bound parameter, so pass
    // only literals. The company and the number are bound.
    QString cab(const char* coluna, int numero)
    {
        return ler(QStringLiteral("SELECT %1 FROM COTACAO WHERE EMPRESA = :E AND NUMERO = :N")
                       .arg(QString::fromLatin1(coluna)),
                   {{"E", EmpresaAtual}, {"N", numero}});
    }
    // Goes to the last row, the one being typed; the lower bound of 0 keeps an empty grid from
    // asking for row -1. A field name that matches no column leaves the current cell where it was.
    static void focarColuna(GradeDetalhe* g, const char* campo)
    {
        const auto* m = static_cast<const ui::DataTableModel*>(g->model());
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->column(c).field == QLatin1String(campo))
                g->setCurrentIndex(m->index(std::max(0, m->rowCount() - 1), c));
        QApplication::processEvents();
    }
    // The focus is looked up again for Return because the first key may open a cell editor that
    // takes the focus. The text itself goes whole to the widget focused at the start, hence the
    // texts of one character.
    static void digitar(const QString& texto)
    {
        telasteste::teclar(QApplication::focusWidget(), texto);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
    }
};

TEST_P(TelaCotacao, FornecedorDoCadastroOuDigitadoComCnpjCpfVerificado)
{
    // Declared before the screen, so it is destroyed after it and still stands while the screen
    // closes.
    testsupport::ScriptedDialogs dialogos;
    auto t = abrir();
    ASSERT_TRUE(t->gravarAntesDasGrades());
    auto& f = t->dbfornecedor->dados;
    t->dbfornecedor->novaLinha();
    f.field(QStringLiteral("FORNECEDOR")).setText(QStringLiteral("10"));
    EXPECT_EQ(f.field(QStringLiteral("NOME_FORNECEDOR")).asString(), QStringLiteral("AÇO D'ÁGUA LTDA"));
    EXPECT_EQ(f.field(QStringLiteral("CIDADE_FORNECEDOR")).asString(), QStringLiteral("JOINVILLE"));
    EXPECT_EQ(f.field(QStringLiteral("ESTADO_FORNECEDOR")).asString(), QStringLiteral("SC"));
    // A code not in the register clears the row.
    f.field(QStringLiteral("FORNECEDOR")).setText(QStringLiteral("77"));
    EXPECT_TRUE(f.field(QStringLiteral("FORNECEDOR")).isNull());
    EXPECT_TRUE(f.field(QStringLiteral("NOME_FORNECEDOR")).isNull());

    // The cases share one row and run in order, since some expect what the case before left. The
    // 13 digits of the second fit neither document, so the first CNPJ stays, with a message; "..."
    // has no digits, so 529.982.247-26 stays, without one. A wrong check digit (82 for 81, 26 for
    // 25) is reported, yet the number is kept, formatted. An empty message means no dialog.
    const struct {
        const char* digitado;
        const char* guardado;
        const char* mensagem;
    } casos[] = {
        {"11222333000181", "11.222.333/0001-81", ""},
        {"1122233300018", "11.222.333/0001-81", "C.N.P.J.  ou  C.P.F.  inválido.  Verifique..."},
        {"11222333000182", "11.222.333/0001-82", "C.N.P.J.  inválido.  Verifique..."},
        {"52998224725", "529.982.247-25", ""},
        {"52998224726", "529.982.247-26", "C.P.F.  inválido.  Verifique..."},
        {"...", "529.982.247-26", ""},
    };
    for (const auto& c : casos) {
        // lastText() alone could show an earlier case's message, so a silent case is proved by the
        // count of dialogs not growing.
        const int antes = static_cast<int>(dialogos.shown().size());
        // The dialog opens inside setText, so its answer has to be waiting before the call.
        if (!QByteArray(c.mensagem).isEmpty())
            dialogos.answerOk();
        f.field(QStringLiteral("CNPJ_CPF_FORNECEDOR")).setText(QString::fromLatin1(c.digitado));
        EXPECT_EQ(f.field(QStringLiteral("CNPJ_CPF_FORNECEDOR")).asString(), QString::fromLatin1(c.guardado)) << c.digitado;
        if (QByteArray(c.mensagem).isEmpty())
            EXPECT_EQ(static_cast<int>(dialogos.shown().size()), antes) << c.digitado;
        else
            EXPECT_EQ(dialogos.lastText(), QString::fromUtf8(c.mensagem)) << c.digitado;
    }
    t->dbfornecedor->cancelar();
}

TEST_P(TelaCotacao, ItensDigitadosMovemOsTotaisENumeroReusadoComecaLimpo)
{
    // Rows an older database left under number 1 go with the new quotation's first save.
    executar("INSERT INTO IT_COTACAO (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, TOTAL) VALUES (:E, 1, 1, 6, 99)",
             {{"E", EmpresaAtual}});
    executar("UPDATE PRODUTO SET IPI = 10, PRECO_CUSTO = 1.5 WHERE EMPRESA = :E AND CADASTRO = 5", {{"E", EmpresaAtual}});
    testsupport::ScriptedDialogs dialogos;
    auto t = abrir();
    // The leftover item row does not keep the screen from proposing number 1, and the checks below
    // read that number.
    ASSERT_EQ(t->edtnumero->text(), QStringLiteral("1"));
    ASSERT_TRUE(t->gravarAntesDasGrades());
    EXPECT_EQ(ler(QStringLiteral("SELECT COUNT(*) FROM IT_COTACAO WHERE EMPRESA = :E AND NUMERO = 1"),
                  {{"E", EmpresaAtual}}),
              QStringLiteral("0"));
    t->dbmaterial->setFocus();
    QApplication::processEvents();
    focarColuna(t->dbmaterial, "MATERIA_PRIMA");
    // Return moves on to the next typed column, so the three entries land on material, quantity
    // and price without choosing a cell again. They depend on the grid's column order.
    digitar(QStringLiteral("5"));
    digitar(QStringLiteral("2"));   // Qtd. Compra: 24 consumed (factor 12)
    digitar(QStringLiteral("2")); // Valor: the cost 1.5 proposed, 2 typed
    // Down leaves the line, so that the header's totals can then be read from the table.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QApplication::processEvents();
    // 2 bought x 12 = 24 consumed, x 2.00 = 48.00; IPI of 10% gives 4.80, and the total is 52.80.
    EXPECT_DOUBLE_EQ(cab("TOTAL_MATERIA_PRIMA", 1).toDouble(), 48.0) << dialogos.lastText().toStdString();
    EXPECT_DOUBLE_EQ(cab("VALOR_IPI", 1).toDouble(), 4.8);
    EXPECT_DOUBLE_EQ(cab("TOTAL", 1).toDouble(), 52.8);
    t->dbmaterial->cancelar();
}

// "Gravar" on a quotation without suppliers is refused and puts the focus
// on the suppliers' name, where one is typed.
TEST_P(TelaCotacao, GravarSemFornecedorLevaAoNomeDoFornecedor)
{
    testsupport::ScriptedDialogs dialogos;
    auto t = abrir();
    dialogos.answerOk();
    QTest::mouseClick(t->btnGravar, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Fornecedor da Cotação não Informado ou Inválido. Verifique..."));
    QWidget* foco = QApplication::focusWidget();
    // The focus may be on the grid itself or on an editor opened inside it.
    ASSERT_TRUE(foco == t->dbfornecedor || t->dbfornecedor->isAncestorOf(foco))
        << (foco ? foco->objectName().toStdString() : "none");
    const auto* m = static_cast<const ui::DataTableModel*>(t->dbfornecedor->model());
    EXPECT_EQ(m->column(t->dbfornecedor->currentIndex().column()).field, QStringLiteral("NOME_FORNECEDOR"));
    t->dbfornecedor->cancelar();
}

TEST_P(TelaCotacao, FornecedoresDigitadosPeloTecladoSaoGravados)
{
    testsupport::ScriptedDialogs dialogos;
    auto t = abrir();
    ASSERT_TRUE(t->gravarAntesDasGrades());
    t->dbfornecedor->setFocus();
    QApplication::processEvents();
    for (const char* codigo : {"7", "8"}) {
        focarColuna(t->dbfornecedor, "FORNECEDOR");
        digitar(QString::fromLatin1(codigo));
        // Ten Returns walk past the remaining columns and out of the row. If they fell short, the
        // next code would be typed over this supplier, because focarColuna picks the last row.
        for (int i = 0; i < 10; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QApplication::processEvents();
        }
    }
    // The inner query sorts by SEQ so that LIST joins the suppliers in the order typed.
    EXPECT_EQ(ler(QStringLiteral("SELECT LIST(FORNECEDOR || ':' || NOME_FORNECEDOR, ',') FROM "
                                 "(SELECT FORNECEDOR, NOME_FORNECEDOR FROM IT_COTACAO_FORNECEDOR "
                                 "WHERE EMPRESA = :E AND NUMERO = 1 ORDER BY SEQ)"),
                  {{"E", EmpresaAtual}}),
              QStringLiteral("7:GAMA FERRO,8:BETA METAIS"));
    t->dbfornecedor->cancelar();
}

// A postal code typed in a supplier row without a city, left without one
// after the questions ("Não"), is refused in its cell with F3's hint (it
// was emptied without a word): the row takes no postal code; one on file
// gives the row its city and state.
TEST_P(TelaCotacao, UmCepSemCidadeDigitadoNaGradeERecusadoNaCelula)
{
    // The first code must be missing for the questions to appear; the second is removed so that
    // the insert below cannot meet a row already there.
    executar("DELETE FROM CEP WHERE CADASTRO IN ('89.999-111', '89.010-000')");
    executar("UPDATE OR INSERT INTO CIDADE (CADASTRO, NOME, ESTADO, CODIGO_ESTADO_IBGE, PAIS) "
             "VALUES (9900002, 'BLUMENAU', 'SC', 42, 1058) MATCHING (CADASTRO)");
    executar("INSERT INTO CEP (CADASTRO, CODIGO_CIDADE, CIDADE, ESTADO) VALUES ('89.010-000', 9900002, 'BLUMENAU', 'SC')");
    testsupport::ScriptedDialogs dialogos;
    auto t = abrir();
    ASSERT_TRUE(t->gravarAntesDasGrades());
    GradeDetalhe* g = t->dbfornecedor;
    const auto* m = static_cast<const ui::DataTableModel*>(g->model());
    g->setFocus();
    focarColuna(g, "CEP_FORNECEDOR");
    // This index is used for both entries, which works only while the refused code leaves the row
    // in place.
    const QModelIndex celula = g->currentIndex();
    ASSERT_TRUE(celula.isValid());
    ASSERT_EQ(m->column(celula.column()).field, QStringLiteral("CEP_FORNECEDOR"));
    // Answers are taken in order: "Não" to registering the code, then OK to the refusal.
    dialogos.answer(ui::Button::No).answerOk();
    telasteste::digitarNaCelula(g, celula, QStringLiteral("89999111"), Qt::Key_Tab);
    ASSERT_EQ(dialogos.shown().size(), 2u);
    EXPECT_EQ(dialogos.shown()[0].text, QStringLiteral("CEP  89.999-111  Inexistente.\r\rDesejas Cadastrar o CEP ?"));
    EXPECT_EQ(dialogos.shown()[1].text,
              QStringLiteral("CEP  89.999-111  Inexistente. Verifique...\r\nF3 - Abre tela de cadastro"));
    EXPECT_TRUE(g->dados.field("CEP_FORNECEDOR").isNull());

    // Forgets the two dialogs above, so the empty check below speaks only for the code on file.
    dialogos.clear();
    telasteste::digitarNaCelula(g, celula, QStringLiteral("89010000"), Qt::Key_Tab);
    EXPECT_TRUE(dialogos.shown().empty()) << dialogos.lastText().toStdString();
    EXPECT_EQ(g->dados.field("CEP_FORNECEDOR").asString(), QStringLiteral("89.010-000"));
    EXPECT_EQ(g->dados.field("CIDADE_FORNECEDOR").asString(), QStringLiteral("BLUMENAU"));
    t->dbfornecedor->cancelar();
}

// TEST_P bodies run only once the suite is instantiated; this does it for both database engines.
KELMARIS_ON_BOTH_ENGINES(TelaCotacao);

} // namespace
