// Simple purchase orders: the material a line takes, the refused lines,
// the screen keeping what was stored (a confirmed line deletion stays
// deleted after closing) and the page for signature.
#include "printing/ficha_ordem_compra.h"
#include "platform/report/document.h"
#include "purchasing/ordem_compra.h"
#include "purchasing/telas_purchasing.h"
#include "purchasing/tests/fixtura_pedido_compra.h"
#include "purchasing/umov_ordem_compra.h"
#include "services/relogio.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QPushButton>
#include <QCheckBox>

namespace ordemcompra {
namespace {

// Checks the rules for a material and a line on plain values, then drives the order form by
// keystrokes and compares the screen with the rows in IT_ORDEM_COMPRA. The fixture's helpers open
// the form, type the supplier and type a line, and linhas counts what reached the database.
// Dialogs are answered from a script, so each answer is queued before the action that raises its
// dialog. Order numbers start at 1 in each form test, and the later steps count on them.
TEST(RegrasOrdemCompra, MaterialAceitoERecusas)
{
    // Builds a material from its two codes. In the table below, type "2" is accepted and "1" is a
    // product only; for inativo, "1" passes and "2" is refused as inactive. It returns an optional
    // so that the table can also hold a material that was not found.
    const auto material = [](const char* tipo, const char* inativo) {
        MaterialOrdem m;
        m.descricao = QStringLiteral("CHAPA 3MM");
        m.tipoMateriaPrima = QString::fromLatin1(tipo);
        m.inativo = QString::fromLatin1(inativo);
        return std::optional<MaterialOrdem>(m);
    };
    // The pesquisa flag changes only the wording for a product that is no raw material: a longer
    // text with a line break without it, a short one with it. A material not found is refused with
    // an empty message.
    const struct {
        std::optional<MaterialOrdem> m;
        bool pesquisa, aceito;
        const char* mensagem;
    } casos[] = {
        {material("2", "1"), false, true, ""},
        {material("2", "1"), true, true, ""},
        {material("1", "1"), false, false,
         "O Item CHAPA 3MM\n está configurado somente como Produto. Para utilizá-lo, configure-o como Matéria Prima."},
        {material("1", "1"), true, false, "O Item CHAPA 3MM não está configurado como Matéria Prima."},
        {material("2", "2"), false, false, "O Item CHAPA 3MM está inativo."},
        {material("2", "2"), true, false, "O Item CHAPA 3MM está inativo."},
        {std::nullopt, false, false, ""},
    };
    for (const auto& c : casos) {
        const Aceite a = AceitarMaterial(c.m, c.pesquisa);
        EXPECT_EQ(a.aceito, c.aceito) << c.mensagem;
        EXPECT_EQ(a.mensagem, QString::fromUtf8(c.mensagem));
    }
    // The "-" fallback keeps three results apart: a refusal with a text, a refusal with an empty
    // text (quantity 2, flag false) and no refusal at all, which would read "-".
    EXPECT_EQ(RecusaLinha(0, true).value_or(QStringLiteral("-")),
              QStringLiteral("Quantidade da Matéria Prima não Informada. Verifique..."));
    EXPECT_EQ(RecusaLinha(2, false).value_or(QStringLiteral("-")), QString());
    EXPECT_FALSE(RecusaLinha(2, true).has_value());
}

class TelaOrdemCompra : public FixturaPedidoCompra {
protected:
    void SetUp() override
    {
        FixturaPedidoCompra::SetUp();
        UsuarioAtual = 1;
        RegistrarTelasPurchasing();
        concederAcesso({QStringLiteral("frmmov_ordem_compra")});
        // Fixes the station clock, so that the form does not depend on the day the test runs.
        DefinirRelogioEstacao([] { return QDateTime(QDate(2026, 12, 13), QTime(9, 0)); });
        executar("INSERT INTO PARSIS (EMPRESA, ESTADO, INSTITUICAO) VALUES (:E, 'PR', 'METALURGICA TESTE')",
                 {{"E", EmpresaAtual}});
        // Three decimals on purpose: the stored line must show the cost rounded to two, 12.35.
        executar("UPDATE PRODUTO SET COMPRA_ULTIMO_CUSTO = 12.345 WHERE EMPRESA = :E AND CADASTRO = 6",
                 {{"E", EmpresaAtual}});
    }
    void TearDown() override
    {
        // The clock set in SetUp is global to the process, so it is put back here; otherwise later
        // tests would run with the fixed time.
        DefinirRelogioEstacao({});
        FixturaPedidoCompra::TearDown();
    }
    // Counts in the database and not in the grid, so a line that is only on the screen does not
    // count.
    int linhas(int numero)
    {
        return ler(QStringLiteral("SELECT COUNT(*) FROM IT_ORDEM_COMPRA WHERE EMPRESA = :E AND NUMERO = :N"),
                   {{"E", EmpresaAtual}, {"N", numero}})
            .toInt();
    }
    static std::unique_ptr<Tfrmmov_ordem_compra> abrirTela()
    {
        auto t = std::make_unique<Tfrmmov_ordem_compra>();
        t->show();
        // Without an active window, QApplication::focusWidget() would not give the field that has
        // to receive the keys.
        QApplication::setActiveWindow(t.get());
        QApplication::processEvents();
        return t;
    }
    static void digitarFornecedor(Tfrmmov_ordem_compra& t)
    {
        t.edtfornecedor->codeEdit()->setFocus();
        telasteste::digitar(t.edtfornecedor->codeEdit(), QStringLiteral("10"));
        QTest::keyClick(t.edtfornecedor->codeEdit(), Qt::Key_Return);
        QApplication::processEvents();
    }
    // Types a line into the grid: code, Enter, quantity, Enter (unless the
    // quantity is left in its cell's editor).
    static void digitarLinha(GradeDetalhe* g, const QString& codigo, const QString& quantidade, bool terminar = true)
    {
        // The cast is unchecked: it relies on the grid's model being a ui::DataTableModel.
        const auto* m = static_cast<const ui::DataTableModel*>(g->model());
        g->setFocus();
        QApplication::processEvents();
        // Typing starts in the first column of the last row, so that row must be free for a new
        // line. After a refused line, the tests call cancelar() first or complete the line in
        // place.
        g->setCurrentIndex(m->index(m->rowCount() - 1, 0));
        telasteste::teclar(g, codigo);
        // Typing opens an editor inside the grid and the focus moves to it. The target is
        // therefore looked up again for each key instead of being kept.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        telasteste::teclar(QApplication::focusWidget(), quantidade);
        // Leaves the quantity uncommitted in its open editor, the state that the save test needs.
        if (!terminar)
            return;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
    }
};

TEST_P(TelaOrdemCompra, LinhasGravadasExcluidasEPaginaParaAssinatura)
{
    testsupport::ScriptedDialogs dialogos;
    {
        auto t = abrirTela();
        // Every query below uses order 1, so going on with another number would make no sense.
        ASSERT_EQ(t->edtnumero->text(), QStringLiteral("1"));
        digitarFornecedor(*t);
        digitarLinha(t->dbmateria_prima, QStringLiteral("6"), QStringLiteral("4"));
        ASSERT_EQ(linhas(1), 1);
        EXPECT_DOUBLE_EQ(ler(QStringLiteral("SELECT ULTIMO_CUSTO FROM IT_ORDEM_COMPRA WHERE EMPRESA = :E AND NUMERO = 1"),
                             {{"E", EmpresaAtual}})
                             .toDouble(),
                         12.35);
        // Code 1 stays only because a product 1 exists; a quantity 0 is refused.
        digitarLinha(t->dbmateria_prima, QStringLiteral("1"), QStringLiteral("2"));
        EXPECT_EQ(linhas(1), 2);
        // Queued before the line is typed, since the message comes up during the typing.
        dialogos.answerOk();
        digitarLinha(t->dbmateria_prima, QStringLiteral("5"), QStringLiteral("0"));
        EXPECT_EQ(dialogos.lastText(), QStringLiteral("Quantidade da Matéria Prima não Informada. Verifique..."));
        EXPECT_EQ(linhas(1), 2);
        // Drops the refused line, which would otherwise stay in edit while another row is selected
        // and deleted.
        t->dbmateria_prima->cancelar();
        // A confirmed deletion is committed at once.
        const auto* m = static_cast<const ui::DataTableModel*>(t->dbmateria_prima->model());
        // Row 0 is the first line typed, material 6 with quantity 4. What remains is code 1 with
        // quantity 2, which the printed page must show further down.
        t->dbmateria_prima->setCurrentIndex(m->index(0, 0));
        dialogos.answer(ui::Button::Yes);
        t->dbmateria_prima->excluirLinha();
        t->close();
    }
    // Counted after the form is gone, so closing it has neither brought the deleted line back nor
    // removed the other one.
    EXPECT_EQ(linhas(1), 1);
    // The stored line keeps its code 1 after the product is gone; only typing that code again is
    // now refused.
    executar("DELETE FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 1", {{"E", EmpresaAtual}});
    {
        auto t = std::make_unique<Tfrmmov_ordem_compra>();
        t->show();
        QApplication::processEvents();
        t->carregar(1);
        digitarLinha(t->dbmateria_prima, QStringLiteral("1"), QStringLiteral("3"));
        EXPECT_EQ(linhas(1), 1); // no product 1: the free line is not stored
        t->dbmateria_prima->cancelar();
        t->close();
    }
    FichaOrdemCompra ficha(EmpresaAtual, 1);
    ASSERT_TRUE(ficha.encontrado());
    QStringList textos;
    // The texts of all pages are gathered into one list, so the checks do not depend on where an
    // item stands or on which page.
    const auto documento = ficha.relatorio().generate();
    for (const auto& pagina : documento->pages)
        for (const auto& it : pagina.items)
            textos << it.text;
    const QString texto = textos.join(QLatin1Char('\n'));
    for (const char* esperado : {"Ordem de Compra Nº 1", "10 - AÇO D'ÁGUA LTDA", "Responsável Compras",
                                 "T.O.T.A.L.  G.E.R.A.L. ==>"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    // The one line left (code 1, its product gone: no description) and the quantities' total.
    EXPECT_EQ(textos.count(QStringLiteral("2,00")), 2) << texto.toStdString();
    // No order 9 was ever stored, so the page reports that it found nothing.
    EXPECT_FALSE(FichaOrdemCompra(EmpresaAtual, 9).encontrado());
}

// A save started while a line is still being typed (its quantity in the
// cell's editor, the focus in the grid) stores the line before the order, by
// each way of saving; a refused line stops the save and stays to be completed.
TEST_P(TelaOrdemCompra, GravarComLinhaEmDigitacaoGuardaALinha)
{
    testsupport::ScriptedDialogs dialogos;
    auto t = abrirTela();
    GradeDetalhe* g = t->dbmateria_prima;
    const auto* m = static_cast<const ui::DataTableModel*>(g->model());
    // Polls for up to 200 × 10 ms, about two seconds, and lets events run in between, because the
    // effect of a key or click may come after the call returns. The last line tests the condition
    // once more, so a timeout gives false.
    const auto esperar = [](const std::function<bool()>& condicao) {
        for (int i = 0; i < 200 && !condicao(); ++i)
            QTest::qWait(10);
        return condicao();
    };
    // Supplier, then a line typed up to its quantity, without leaving the cell.
    const auto comecarOrdem = [&](const QString& quantidade) {
        digitarFornecedor(*t);
        digitarLinha(g, QStringLiteral("6"), quantidade, false);
    };
    // Each action looks up the focus widget only when it runs, so the key goes to the cell editor
    // open at that moment.
    const struct {
        const char* caminho;
        std::function<void()> gravar;
    } caminhos[] = {
        {"Alt+G", [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::AltModifier); }},
        {"F10", [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10); }},
        {"mouse", [&t] { QTest::mouseClick(t->btnGravar, Qt::LeftButton); }},
    };
    int numero = 0;
    for (const auto& c : caminhos) {
        SCOPED_TRACE(c.caminho);
        // Follows the number that the form offers after each save: 1, 2 and 3 in the loop, then 4
        // for the refused order.
        ++numero;
        ASSERT_EQ(t->edtnumero->text(), QString::number(numero));
        comecarOrdem(QStringLiteral("4"));
        // Without a cell still in edit, this would only test an ordinary save.
        ASSERT_TRUE(g->dados.isEditing());
        dialogos.answer(ui::Button::No); // "Deseja Imprimir a Ordem de Compra?"
        c.gravar();
        // The form moving on to the next number is the sign that the save has finished; only then
        // is the database read.
        ASSERT_TRUE(esperar([&] { return t->edtnumero->text() == QString::number(numero + 1); }));
        EXPECT_EQ(dialogos.lastText(), QStringLiteral("Deseja Imprimir a Ordem de Compra?"));
        // The sum of 4 together with the single row counted below shows that the pending line was
        // stored once, not twice.
        EXPECT_DOUBLE_EQ(ler(QStringLiteral("SELECT SUM(QUANTIDADE) FROM IT_ORDEM_COMPRA WHERE EMPRESA = :E AND "
                                            "NUMERO = :N AND MATERIA_PRIMA = 6"),
                             {{"E", EmpresaAtual}, {"N", numero}})
                             .toDouble(),
                         4.0);
        EXPECT_EQ(linhas(numero), 1);
    }
    // Quantity 0: told, the order stays on the screen with its line to complete.
    ++numero;
    comecarOrdem(QStringLiteral("0"));
    dialogos.answerOk();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::AltModifier);
    // Three print questions from the loop plus this refusal make four dialogs.
    ASSERT_TRUE(esperar([&] { return dialogos.shown().size() == 4; }));
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Quantidade da Matéria Prima não Informada. Verifique..."));
    // Gives a late print question time to appear before the count is checked again.
    QTest::qWait(150);
    EXPECT_EQ(dialogos.shown().size(), 4u); // no print question: the save stopped
    EXPECT_EQ(t->edtnumero->text(), QString::number(numero));
    EXPECT_TRUE(g->dados.isEditing());
    // The focus may be on the grid itself or on the editor inside it; both leave the user at the
    // line to complete.
    EXPECT_TRUE(g->hasFocus() || g->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(linhas(numero), 0);
    // Completed, the same key stores it.
    g->setCurrentIndex(m->index(m->rowCount() - 1, 2));
    telasteste::teclar(g, QStringLiteral("7"));
    dialogos.answer(ui::Button::No);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::AltModifier);
    // The number refused before is used for this save, and the form then offers the next one.
    ASSERT_TRUE(esperar([&] { return t->edtnumero->text() == QString::number(numero + 1); }));
    EXPECT_EQ(linhas(numero), 1);
    t->close();
}

// "Excluir" takes the order's lines with it: the next order, which takes
// the number again, finds none.
TEST_P(TelaOrdemCompra, ExcluirLevaAsLinhasENumeroReusadoComecaVazio)
{
    testsupport::ScriptedDialogs dialogos;
    auto t = abrirTela();
    digitarFornecedor(*t);
    digitarLinha(t->dbmateria_prima, QStringLiteral("6"), QStringLiteral("4"));
    // The same material twice is allowed in an order and gives two separate rows, so the deletion
    // has more than one line to take.
    digitarLinha(t->dbmateria_prima, QStringLiteral("6"), QStringLiteral("2"));
    t->dbmateria_prima->cancelar();
    ASSERT_EQ(linhas(1), 2);
    dialogos.answer(ui::Button::Yes);
    t->excluir();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Confirma a exclusão permanente do registro?"));
    // Counts the orders of the whole company, so no header may remain under another number either.
    EXPECT_EQ(ler(QStringLiteral("SELECT COUNT(*) FROM ORDEM_COMPRA WHERE EMPRESA = :E"), {{"E", EmpresaAtual}}).toInt(), 0);
    EXPECT_EQ(linhas(1), 0);
    // With no order left, the form offers 1 again, the number whose lines were just removed.
    EXPECT_EQ(t->edtnumero->text(), QStringLiteral("1"));
    t->close();
}

// Instantiates the TEST_P cases above, which would not run without it.
KELMARIS_ON_BOTH_ENGINES(TelaOrdemCompra);

} // namespace
} // namespace ordemcompra
