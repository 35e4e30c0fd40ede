// The "Serviços" page of the invoice screen: a service typed into the grid,
// its quantity, the row stored with the header's service totals, and its
// deletion giving them back.
#include "frames/grade_detalhe.h"
#include "frames/menu_principal.h"
#include "invoice/umov_nota_fiscal_venda.h"
#include "platform/ui/data_controls.h"
#include "products/telas_products.h"
#include "products/ucad_produto.h"
#include "sales/telas_sales.h"
#include "sales/umov_termo_garantia.h"
#include "services/mensagem_programas.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QLineEdit>

#include <QApplication>
#include <QTabWidget>
#include <QTest>

namespace {

// Works the services grid of the real invoice screen with key presses and checks what reaches the
// item table and the header totals. The fixture seeds one customer and one service whose price
// forces rounding; entrarNaGrade() types the customer and enters the grid, which stores the header
// the rows belong to. Keys go to whichever widget has the focus, and columns are found by title,
// so the tests follow the grid's own navigation. Answers to dialogs are queued ahead of the step
// that raises them. Globals that hold a current document or item outlive the screens and are reset
// before use.
class GradeServicosNota : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        // The invoice screen checks the user's right as it shows.
        concederAcesso({QStringLiteral("frmmov_nota_fiscal_venda")});
        // USA_SERVICO_NOTA_FISCAL_VENDA '2' makes the services page visible; without it the first
        // test stops at its tab check.
        executar("INSERT INTO PARSIS (EMPRESA, NOTA_SERIE, ESTADO, USA_SERVICO_NOTA_FISCAL_VENDA) "
                 "VALUES (:E, 1, 'SC', '2')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, INCIDE_ICMS) "
                 "VALUES (:E, '5933', 'SERVICO', '2')",
                 {{"E", EmpresaAtual}});
        executar("INSERT INTO REPRESENTANTE_VENDA (EMPRESA, CADASTRO, NOME, INATIVO) VALUES (:E, 1, 'REP', '1')",
                 {{"E", EmpresaAtual}});
        // The customer brings nature 5933 into the invoice, and a new service row takes it from
        // there.
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, BAIRRO, NUMERO_ENDERECO, ESTADO, INATIVO, NATUREZA, "
                 "VENDEDOR) VALUES (:E, 1, 'ACME', 'CENTRO', '10', 'SC', '1', '5933', 1)",
                 {{"E", EmpresaAtual}});
        // The figures are chosen for rounding: 2.5 x 10.005 = 25.0125 is stored as 25.01, and one
        // unit as 10.01. ISS 5 is a percentage.
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, TIPO_PRODUTO, INATIVO, PRECO_VENDA, "
                 "PRECO_CUSTO, ISS) VALUES (:E, 20, 'MONTAGEM', 'HR', '2', '1', 10.005, 2.5, 5)",
                 {{"E", EmpresaAtual}});
        // A document left by an earlier test would otherwise carry over into this one.
        SerieDocumento.clear();
        NumeroDocumento = 0;
    }
    QString nota(const char* coluna)
    {
        // The column goes into the text of the query because SQL cannot bind a name; this also
        // lets an expression such as COUNT(*) through. It relies on the company having a single
        // invoice.
        return ler(QStringLiteral("SELECT %1 FROM NOTA WHERE EMPRESA = :E").arg(coluna), {{"E", EmpresaAtual}});
    }
    // Customer 1 typed into the screen's new invoice, then the services grid entered.
    static GradeDetalhe* entrarNaGrade(Tfrmmov_nota_fiscal_venda& t)
    {
        // Shown and active before any focus is set, as Qt gives keyboard focus to widgets of the
        // active window.
        t.show();
        QApplication::setActiveWindow(&t);
        t.edtcliente->codeEdit()->setFocus();
        telasteste::digitar(t.edtcliente->codeEdit(), QStringLiteral("1"));
        // Leaving the customer field makes the screen take the code; the grid is entered after
        // that is done.
        t.edtcomissao->setFocus();
        QApplication::processEvents();
        auto* g = t.dbnota_fiscal_servico;
        t.pc->setCurrentIndex(2);
        // Not a mere focus change: entering the grid stores the header, and the tests count on
        // that row being there.
        g->setFocus();
        QApplication::processEvents();
        return g;
    }
    // Each key where the focus is.
    static void digitarNaGrade(const QString& x)
    {
        // The focused widget is asked for again at each character, since the first one can open a
        // cell editor that takes the focus for the rest.
        for (const QChar c : x)
            telasteste::teclar(QApplication::focusWidget(), QString(c));
    }
    static QString colunaAtual(GradeDetalhe* g)
    {
        return g->model()->headerData(g->currentIndex().column(), Qt::Horizontal).toString();
    }
};

TEST_P(GradeServicosNota, ServicoDigitadoGravadoEExcluido)
{
    // Declared before the screen, so it is destroyed after it and still answers dialogs raised
    // while the screen goes away.
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_nota_fiscal_venda t;
    t.show();
    ASSERT_TRUE(t.pc->isTabVisible(2));
    QApplication::setActiveWindow(&t);
    t.edtcliente->codeEdit()->setFocus();
    telasteste::digitar(t.edtcliente->codeEdit(), QStringLiteral("1"));
    t.edtcomissao->setFocus();
    QApplication::processEvents();
    auto* g = t.dbnota_fiscal_servico;
    t.pc->setCurrentIndex(2);
    g->setFocus();
    QApplication::processEvents();
    // Entering the grid stored the header.
    ASSERT_EQ(nota("COUNT(*)"), QStringLiteral("1"));
    // Looks up the focus when the key is pressed, as the previous key may have moved it.
    const auto tecla = [&](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
    const auto texto = [&](const QString& x) {
        for (const QChar c : x)
            telasteste::teclar(QApplication::focusWidget(), QString(c));
    };
    texto(QStringLiteral("20"));
    // Enter on the code loads the service: description, a quantity of 1, the ISS rate of the
    // product and the nature of the invoice.
    tecla(Qt::Key_Return);
    EXPECT_EQ(g->dados.field("DESCRICAO_SERVICO").asString(), QStringLiteral("MONTAGEM"));
    EXPECT_DOUBLE_EQ(g->dados.field("QUANTIDADE").asDouble(), 1);
    EXPECT_DOUBLE_EQ(g->dados.field("ALIQUOTA_ISS").asDouble(), 5);
    EXPECT_EQ(g->dados.field("NATUREZA_OPERACAO").asString(), QStringLiteral("5933"));
    // Walks to the column by its title, so columns that are skipped or added in between do not
    // matter. The limit ends the loop if the title is not reached, and the check below then
    // reports it.
    for (int i = 0; i < 6 && g->model()->headerData(g->currentIndex().column(), Qt::Horizontal).toString() !=
                                 QStringLiteral("Quantidade");
         ++i)
        tecla(Qt::Key_Return);
    ASSERT_EQ(g->model()->headerData(g->currentIndex().column(), Qt::Horizontal).toString(),
              QStringLiteral("Quantidade"));
    // Typed with a decimal comma.
    texto(QStringLiteral("2,5"));
    tecla(Qt::Key_Return);
    // 2.5 x 10.005 = 25.0125, rounded to two decimals.
    EXPECT_DOUBLE_EQ(g->dados.field("TOTAL").asDouble(), 25.01);
    // Enter is pressed until the cursor leaves the first row, as that move is what stores it.
    for (int i = 0; i < 10 && g->currentIndex().row() == 0; ++i)
        tecla(Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(g->currentIndex().row(), 1);
    EXPECT_DOUBLE_EQ(ler("SELECT MARGEM_CONTRIBUICAO FROM IT_NOTA_SERVICO WHERE EMPRESA = :E AND SEQ = 1",
                         {{"E", EmpresaAtual}})
                         .toDouble(),
                     3.75);
    EXPECT_DOUBLE_EQ(nota("TOTAL_SERVICO").toDouble(), 25.01);
    // 5% of 25.01 is 1.2505, rounded to 1.25.
    EXPECT_DOUBLE_EQ(nota("VALOR_ISS").toDouble(), 1.25);
    // The header loaded in the screen has to follow the table without the invoice being opened
    // again.
    EXPECT_DOUBLE_EQ(t.nota().query1.field("TOTAL_SERVICO").asDouble(), 25.01) << "the header shows the new totals";

    // Storing the row left the cursor on the new empty one, so both the data and the grid are
    // taken back to the service to be deleted.
    g->dados.first();
    g->setCurrentIndex(g->model()->index(0, 0));
    dialogos.answer(ui::Button::Yes);
    g->excluirLinha();
    QApplication::processEvents();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Confirma a exclusão permanente do Serviço da Nota Fiscal ?"));
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_NOTA_SERVICO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
              QStringLiteral("0"));
    // The service was the invoice's one row, so giving its amounts back leaves zero.
    EXPECT_DOUBLE_EQ(nota("TOTAL_SERVICO").toDouble(), 0);
    EXPECT_DOUBLE_EQ(nota("TOTAL").toDouble(), 0);
}

// Another station transmits the invoice while this one has it open as
// pending: a service deleted here while its question is read stays, as the
// authorised invoice holds it.
TEST_P(GradeServicosNota, AServiceOfAnInvoiceTransmittedMeanwhileStays)
{
    testsupport::ScriptedDialogs dialogos;
    Tfrmmov_nota_fiscal_venda t;
    auto* g = entrarNaGrade(t);
    ASSERT_EQ(nota("COUNT(*)"), QStringLiteral("1"));
    digitarNaGrade(QStringLiteral("20"));
    // Enter through the whole row accepts the defaults, a quantity of 1 at 10.005, and stores it
    // on passing to the next row.
    for (int i = 0; i < 12 && g->currentIndex().row() == 0; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(ler("SELECT COUNT(*) FROM IT_NOTA_SERVICO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), QStringLiteral("1"));
    g->setFocus();
    g->setCurrentIndex(g->model()->index(0, 0));
    QApplication::processEvents();
    // The function given with the yes runs while the question is open, so the status changes after
    // the deletion was asked for and before it is done. A check made before the question alone
    // would miss it; the OK answers the refusal that follows.
    dialogos
        .answer(ui::Button::Yes,
                [&] { executar("UPDATE NOTA SET STATUS = 'NFE Autorizada' WHERE EMPRESA = :E", {{"E", EmpresaAtual}}); })
        .answerOk();
    // Uses the Delete key on the grid, the user's way into the deletion, where the first test
    // calls the method directly.
    QTest::keyClick(g, Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_EQ(dialogos.lastText(),
              QStringLiteral("Nota Fiscal NFE Autorizada. Impossível alterar os itens da referida Nota Fiscal."));
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_NOTA_SERVICO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), QStringLiteral("1"));
    // 1 x 10.005 stored as 10.01: the header total is untouched by the refused deletion.
    EXPECT_DOUBLE_EQ(nota("TOTAL_SERVICO").toDouble(), 10.01);
}

// Runs the same two clicks for an ordinary service and for code 1, whose description the user
// writes. The first is sent on to the nature, the second is left where it was clicked.
TEST_P(GradeServicosNota, OnlyTheFreeTextServiceStopsOnItsDescriptionAndUnit)
{
    testsupport::ScriptedDialogs dialogos;
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, TIPO_PRODUTO, INATIVO) "
             "VALUES (:E, 1, 'DIVERSOS', 'UN', '2', '1')",
             {{"E", EmpresaAtual}});
    // The last two members are titles of the column where the cursor must end after a click on the
    // description and on the unit; "UN" is such a title here, not a unit of measure.
    struct Caso {
        const char* servico;
        const char* descricao;
        const char* unidade;
    };
    for (const Caso& c : {Caso{"20", "Natureza", "Natureza"}, Caso{"1", "Descrição do Serviço", "UN"}}) {
        SCOPED_TRACE(c.servico);
        // A new screen, and so a new invoice, for each service; the previous one is gone by the
        // end of its round.
        Tfrmmov_nota_fiscal_venda t;
        auto* g = entrarNaGrade(t);
        digitarNaGrade(QString::fromLatin1(c.servico));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The code has to be accepted first, as the stops of the row depend on which service it
        // holds.
        ASSERT_EQ(g->dados.field("SERVICO").asString(), QString::fromLatin1(c.servico));
        // Kept so that both clicks stay on the row being typed.
        const int linha = g->currentIndex().row();
        // A click on each column, from the code.
        for (auto [indice, esperado] : {std::pair{1, c.descricao}, std::pair{2, c.unidade}}) {
            // Back to the code before each click, otherwise the second would start from wherever
            // the first one ended.
            g->setCurrentIndex(g->model()->index(linha, 0));
            g->setCurrentIndex(g->model()->index(linha, indice));
            EXPECT_EQ(colunaAtual(g), QString::fromUtf8(esperado)) << indice;
        }
        // Drops the unfinished row before the screen is destroyed.
        g->cancelar();
    }
}

TEST_P(GradeServicosNota, ATypedUnitValueKeepsItsDecimals)
{
    testsupport::ScriptedDialogs dialogos;
    // A price unlike the typed one, so that 10.005 in the table can come from nothing but the
    // typing.
    executar("UPDATE PRODUTO SET PRECO_VENDA = 7 WHERE EMPRESA = :E AND CADASTRO = 20", {{"E", EmpresaAtual}});
    Tfrmmov_nota_fiscal_venda t;
    auto* g = entrarNaGrade(t);
    const auto tecla = [&](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
    digitarNaGrade(QStringLiteral("20"));
    tecla(Qt::Key_Return);
    for (int i = 0; i < 6 && colunaAtual(g) != QStringLiteral("Quantidade"); ++i)
        tecla(Qt::Key_Return);
    ASSERT_EQ(colunaAtual(g), QStringLiteral("Quantidade"));
    digitarNaGrade(QStringLiteral("2,5"));
    tecla(Qt::Key_Return);
    // After the quantity the next stop is the unit value, with no column to step over.
    ASSERT_EQ(colunaAtual(g), QStringLiteral("Valor"));
    digitarNaGrade(QStringLiteral("10,005"));
    tecla(Qt::Key_Return);
    // Enter past the value stored the row.
    QApplication::processEvents();
    // The value keeps its third decimal while the total has two. Had the value been rounded to
    // 10.01 first, the product would be 25.025 and the total would no longer be 25.01.
    EXPECT_EQ(ler("SELECT CAST(VALOR AS NUMERIC(15, 4)) || '/' || CAST(TOTAL AS NUMERIC(15, 2)) FROM IT_NOTA_SERVICO "
                  "WHERE EMPRESA = :E",
                  {{"E", EmpresaAtual}}),
              QStringLiteral("10.0050/25.01"))
        << "2.5 x 10.005 = 25.0125";
}

// F3 on a service opens the product register on it; the next screen whose F3
// hands the register no item (the warranty term's product) opens a new one,
// not the service seen before.
TEST_P(GradeServicosNota, TheItemF3ShowedIsNotOpenedAgainByTheNextRegisterOpening)
{
    testsupport::ScriptedDialogs dialogos;
    RegistrarTelasProducts();
    RegistrarTelasSales();
    // Both screens opened besides the invoice, the product register and the warranty term, need
    // their own right.
    concederAcesso({QStringLiteral("frmcad_produto"), QStringLiteral("frmmov_termo_garantia")});
    // This global names the item a register opens on; it starts at zero so that nothing comes from
    // an earlier test.
    MateriaPrimaAtual = 0;
    // -1 stands for no register seen yet, a value no stored item here has.
    int aberto = -1;
    QString descricao;
    // Sets up one look at the next modal window, so it is called again before each F3. The window
    // is modal and has to be read and closed from inside the handler, or the key press would not
    // return.
    const auto verRegistro = [&] {
        telasteste::aoAbrirModal([&](QWidget* janela) {
            auto* cadastro = qobject_cast<Tfrmcad_produto*>(janela);
            if (cadastro) {
                aberto = cadastro->query1->field("CADASTRO").asInt();
                descricao = cadastro->query1->field("DESCRICAO").asString();
            }
            // Compares the number of dialogs before and after closing: a register that was just
            // opened has nothing changed and must ask nothing.
            const auto antes = dialogos.shown().size();
            janela->close();
            EXPECT_EQ(dialogos.shown().size(), antes) << "closed as it opened";
        });
    };
    {
        Tfrmmov_nota_fiscal_venda t;
        auto* g = entrarNaGrade(t);
        digitarNaGrade(QStringLiteral("20"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_EQ(g->dados.field("SERVICO").asInt(), 20);
        // Goes back to the code column, where F3 is pressed; the limit keeps the loop from running
        // on if the cursor does not move.
        for (int i = 0; i < 6 && g->currentIndex().column() > 0; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        verRegistro();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        QApplication::processEvents();
        // Without this the second half would prove nothing: the service must really have been
        // shown once.
        ASSERT_EQ(aberto, 20);
        ASSERT_EQ(descricao, QStringLiteral("MONTAGEM"));
        dialogos.answer(ui::Button::No);
        t.close();
    }
    Tfrmmov_termo_garantia termo;
    telasteste::mostrar(termo);
    // Reset so the 20 read before cannot be taken for a new reading. The description is left as
    // MONTAGEM on purpose of the check below: it turns empty just when the register opens again on
    // a blank item.
    aberto = -1;
    verRegistro();
    telasteste::teclaNoCampo(termo.edtproduto, Qt::Key_F3);
    QApplication::processEvents();
    EXPECT_NE(aberto, 20);
    EXPECT_EQ(descricao, QString()) << "a new item";
    termo.close();
}

// Parameterised tests run when their suite is instantiated, so the cases above depend on this
// line.
KELMARIS_ON_BOTH_ENGINES(GradeServicosNota);

} // namespace
