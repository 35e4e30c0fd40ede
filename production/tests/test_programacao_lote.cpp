// Lot programming: the range of pieces each lot takes within its reference,
// the reference's counters moved by saves and deletes, the drawing list, and
// what other stations wrote meanwhile.
#include "production/programacao_lote.h"
#include "frames/protocolo_pesquisa.h"
#include "production/telas_production.h"
#include "production/ucad_desenho_producao.h"
#include "production/ucons_lote_producao.h"
#include "production/umov_programacao_lote.h"
#include "sales/pedido_venda_faccao.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Both engines run each test on the same seed: products 30 and 31 share REF-30, product 40 has
// REF-40 and product 50 has REF-50. Lot 7 holds pieces 601 to 700 of REF-30. The helpers read
// results back from the tables, so an expectation checks what was stored and not what the screen
// shows; faixa is the exception and reads the record being edited.
class ProgramacaoLote : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        // A copy of the company code taken at this moment, used as the parameter map wherever a
        // statement needs nothing but :E.
        e = {{"E", EmpresaAtual}};
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, TIPO_PRODUTO, INATIVO, "
                 "GERA_PROGRAMACAO_LOTE) VALUES (:E, 30, 'CAMISA POLO P', 'REF-30', '2', '1', '2')",
                 e);
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, TIPO_PRODUTO, INATIVO, "
                 "GERA_PROGRAMACAO_LOTE) VALUES (:E, 31, 'CAMISA POLO M', 'REF-30', '2', '1', '2')",
                 e);
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, TIPO_PRODUTO, INATIVO, "
                 "GERA_PROGRAMACAO_LOTE) VALUES (:E, 40, 'BERMUDA', 'REF-40', '2', '1', '2')",
                 e);
        // Product 50 is the odd one out: its GERA_PROGRAMACAO_LOTE is '1' where the others have
        // '2', and that is what makes the save refuse it. Its reference gets no REFERENCIA row
        // either.
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, TIPO_PRODUTO, INATIVO, "
                 "GERA_PROGRAMACAO_LOTE) VALUES (:E, 50, 'MEIA AVULSA', 'REF-50', '2', '1', '1')",
                 e);
        // The counters must agree with lot 7 inserted below, because both are written directly and
        // no save keeps them in step: last lot 7, last piece 700, the end of its 601 to 700 (100
        // pieces).
        executar("INSERT INTO REFERENCIA (EMPRESA, REFERENCIA, DESCRICAO, ULTIMO_LOTE, ULTIMO_NUMERO) "
                 "VALUES (:E, 'REF-30', 'CAMISA POLO', 7, 700)",
                 e);
        executar("INSERT INTO REFERENCIA (EMPRESA, REFERENCIA, DESCRICAO, ULTIMO_LOTE, ULTIMO_NUMERO) "
                 "VALUES (:E, 'REF-40', 'BERMUDA', 0, 0)",
                 e);
        executar("INSERT INTO LOTE (EMPRESA, NUMERO, PRODUTO, REFERENCIA, QUANTIDADE, EMPENHADA, FATURADO, "
                 "ENCERRADO, NUMERO_INICIAL, NUMERO_FINAL, EMISSAO, PREVISAO_ENTREGA) "
                 "VALUES (:E, 7, 30, 'REF-30', 100, 0, 0, '1', 601, 700, '2026-01-05', '2026-02-05')",
                 e);
        RegistrarTelasProduction();
        concederAcesso({QStringLiteral("frmmov_programacao_lote")});
    }
    void TearDown() override
    {
        // The hook is global. A test that stops halfway would leave it set, and the saves of the
        // next test would run into it.
        FalhaGravacaoLote = nullptr;
        TesteComModulo::TearDown();
    }

    // A new lot of the product typed through the screen, its range proposed
    // on leaving the quantity; the save is left to the caller.
    void preencher(Tfrmmov_programacao_lote& t, int produto, int quantidade)
    {
        t.limpar();
        t.query1->field("PRODUTO").setValue(produto);
        // The product is set on the query field and not typed, so leaving the control has to be
        // signalled by hand for the screen to react to the product.
        emit t.edtproduto->left();
        t.query1->field("EMISSAO").setValue(QDateTime(QDate(2026, 3, 1), QTime()));
        t.query1->field("PREVISAO_ENTREGA").setValue(QDateTime(QDate(2026, 3, 20), QTime()));
        t.query1->field("QUANTIDADE").setValue(quantidade);
        // Comes last, since the range is worked out from the reference's counters and the
        // quantity: with the last piece at 700, 50 pieces give 701 to 750.
        t.saiuQuantidade();
    }
    QString faixa(Tfrmmov_programacao_lote& t)
    {
        // Reads the unsaved record of the screen, so a proposal can be checked before anything is
        // written.
        return t.query1->field("NUMERO_INICIAL").asString() + "-" + t.query1->field("NUMERO_FINAL").asString();
    }
    QString contadores(const char* referencia = "REF-30")
    {
        // Last lot and last piece as stored, for example "7/700" on the fresh seed.
        return ler("SELECT ULTIMO_LOTE || '/' || ULTIMO_NUMERO FROM REFERENCIA WHERE EMPRESA = :E AND REFERENCIA = :R",
                   {{"E", EmpresaAtual}, {"R", referencia}});
    }
    QString lote(int numero)
    {
        // First piece, last piece, quantity, committed and invoiced in one text, as in
        // "601-700/100/0/0" for the seeded lot. A lot that is not there reads as "<nenhum>".
        return ler("SELECT NUMERO_INICIAL || '-' || NUMERO_FINAL || '/' || QUANTIDADE || '/' || EMPENHADA || '/' || "
                   "FATURADO FROM LOTE WHERE EMPRESA = :E AND NUMERO = :N",
                   {{"E", EmpresaAtual}, {"N", numero}});
    }
    QVariantMap e;
};

TEST_P(ProgramacaoLote, CountersFollowTheNewestLotThroughSavesAndDeletes)
{
    // One screen goes through the whole life of the counters. Each step starts from what the step
    // before it stored, so the steps cannot be reordered or dropped without working the numbers
    // out again.
    testsupport::ScriptedDialogs d;
    Tfrmmov_programacao_lote t;
    t.show();
    QApplication::processEvents();

    preencher(t, 30, 50);
    EXPECT_EQ(faixa(t), "701-750");
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(lote(8), "701-750/50/0/0");
    EXPECT_EQ(contadores(), "8/750");

    // The newest lot with more pieces keeps its first one.
    t.carregar(8);
    // Lot 8 is the newest, so its range can still grow at the end: it keeps 701 and ends at 701 +
    // 60 - 1 = 760. The save then takes the last piece of the reference along to 760.
    t.query1->field("QUANTIDADE").setValue(60);
    t.saiuQuantidade();
    EXPECT_EQ(faixa(t), "701-760");
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(lote(8), "701-760/60/0/0");
    EXPECT_EQ(contadores(), "8/760");

    // An older lot changes alone.
    t.carregar(7);
    // Lot 8 stands after this one, so leaving the quantity proposes no new range. Lot 7 goes down
    // to 90 pieces but keeps 601 to 700, and the counters stay with lot 8.
    t.query1->field("QUANTIDADE").setValue(90);
    t.saiuQuantidade();
    EXPECT_EQ(faixa(t), "601-700");
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(lote(7), "601-700/90/0/0");
    EXPECT_EQ(contadores(), "8/760");

    // A gap lot is proposed after the last piece and moves no counter.
    preencher(t, 30, 10);
    // Number 5 is free and lies below the last lot, 8. It is given after preencher has run, so the
    // range checked below was proposed while the record was still an ordinary new lot: 760 + 1 to
    // 760 + 10.
    t.edtCadastro->setText("5");
    t.ModoCadastro = 2;
    t.query1->field("NUMERO").setValue(5);
    EXPECT_EQ(faixa(t), "761-770");
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(lote(5), "761-770/10/0/0");
    EXPECT_EQ(contadores(), "8/760");

    // Deleting the newest lot moves back to the previous one below it.
    d.answer(ui::Button::Yes);
    // The confirmation is queued before the delete because excluir asks for it while it runs.
    t.carregar(8);
    t.excluir();
    EXPECT_EQ(lote(8), "<nenhum>");
    // Lots 5 and 7 remain. The previous lot is found by its number and not by its pieces: 7 is the
    // higher number, so the last piece goes back to 700 even though lot 5 ends at 770.
    EXPECT_EQ(contadores(), "7/700");

    // The only lot of a reference: back to nothing.
    preencher(t, 40, 25);
    EXPECT_EQ(faixa(t), "1-25");
    t.gravar(ui::Trigger::Button);
    // The number is read back from the table, so the test does not depend on which number the
    // screen gave to the first lot of REF-40.
    const int bermuda = ler("SELECT NUMERO FROM LOTE WHERE EMPRESA = :E AND REFERENCIA = 'REF-40'", e).toInt();
    EXPECT_EQ(contadores("REF-40"), QString("%1/25").arg(bermuda));
    d.answer(ui::Button::Yes);
    t.carregar(bermuda);
    t.excluir();
    EXPECT_EQ(contadores("REF-40"), "0/0");
}

TEST_P(ProgramacaoLote, AProductWithTheLongestReferenceIsProgrammed)
{
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, REFERENCIA, TIPO_PRODUTO, INATIVO, "
             "GERA_PROGRAMACAO_LOTE) VALUES (:E, 60, 'JAQUETA', 'JAQUETA-COURO-PRETA', '2', '1', '2')",
             e);
    // Adds one letter to the 19 characters inserted above, giving a reference of 20. The lot has
    // to store all of them, which the last check compares in full. No REFERENCIA row is inserted
    // for it in this test.
    executar("UPDATE PRODUTO SET REFERENCIA = REFERENCIA || 'X' WHERE EMPRESA = :E AND CADASTRO = 60", e);
    testsupport::ScriptedDialogs d;
    Tfrmmov_programacao_lote t;
    t.show();
    QApplication::processEvents();
    preencher(t, 60, 10);
    t.gravar(ui::Trigger::Button);
    // An empty last text means that no message came up during the save.
    EXPECT_EQ(d.lastText(), QString());
    EXPECT_EQ(ler("SELECT REFERENCIA || '/' || QUANTIDADE FROM LOTE WHERE EMPRESA = :E AND PRODUTO = 60", e),
              "JAQUETA-COURO-PRETAX/10");
}

TEST_P(ProgramacaoLote, SaveChecksAndOverlappingRanges)
{
    testsupport::ScriptedDialogs d;
    Tfrmmov_programacao_lote t;
    t.show();
    QApplication::processEvents();

    // A product not made in programmed lots is refused at save.
    preencher(t, 50, 10);
    // The answer has to be waiting before the save, since the refusal is a message the screen
    // shows from inside gravar.
    d.answerOk();
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(d.lastText(), QStringLiteral("O Produto MEIA AVULSA ( 50 )  não gera Programação em Lote. Verifique..."));
    EXPECT_EQ(ler("SELECT COUNT(*) FROM LOTE WHERE EMPRESA = :E", e), "1");

    // Another product of the same reference is accepted; one of another reference is not.
    t.carregar(7);
    // Products 30 and 31 both carry REF-30, so the lot can change product: its pieces stay within
    // the same numbering. Product 40 below would move lot 7 to REF-40, whose pieces are counted
    // apart.
    t.query1->field("PRODUTO").setValue(31);
    emit t.edtproduto->left();
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(ler("SELECT PRODUTO FROM LOTE WHERE EMPRESA = :E AND NUMERO = 7", e), "31");
    t.carregar(7);
    t.query1->field("PRODUTO").setValue(40);
    emit t.edtproduto->left();
    d.answerOk();
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(d.lastText(), QStringLiteral("Impossível alterar a Referência do Produto. Verifique..."));
    // Read from the table, to show that the refused change of product did not reach the stored
    // lot.
    EXPECT_EQ(ler("SELECT REFERENCIA FROM LOTE WHERE EMPRESA = :E AND NUMERO = 7", e), "REF-30");

    // A range typed over pieces of another lot of the reference.
    preencher(t, 30, 20);
    // Replaces the proposed 701 to 720. The typed range has 709 - 690 + 1 = 20 pieces, the same as
    // the quantity, so the overlap is the one thing wrong with it: pieces 690 to 700 belong to lot
    // 7.
    t.query1->field("NUMERO_INICIAL").setValue(690);
    t.query1->field("NUMERO_FINAL").setValue(709);
    d.answerOk();
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(d.lastText(), QStringLiteral("A faixa de peças 690 a 709 já pertence ao Lote 7. Verifique..."));
    EXPECT_EQ(ler("SELECT COUNT(*) FROM LOTE WHERE EMPRESA = :E", e), "1");
    // A refused save must leave the counters alone too, or the next lot would skip pieces.
    EXPECT_EQ(contadores(), "7/700");
}

TEST_P(ProgramacaoLote, DrawingListTakesOnlyTheDrawingsNotListedYet)
{
    // Three different revisions, so the list shows that each drawing brought its own and not a
    // common value.
    for (auto [codigo, revisao] : {std::pair{"D-01", 1}, std::pair{"D-02", 4}, std::pair{"D-03", 2}})
        executar("INSERT INTO DESENHO (EMPRESA, CADASTRO, DESCRICAO, REVISAO, DATA_REVISAO, REFERENCIA) "
                 "VALUES (:E, :C, 'PECA', :R, '2026-01-10', 'REF-30')",
                 {{"E", EmpresaAtual}, {"C", codigo}, {"R", revisao}});
    // Same company but another reference. It must stay out of the list of a REF-30 lot.
    executar("INSERT INTO DESENHO (EMPRESA, CADASTRO, DESCRICAO, REVISAO, REFERENCIA) "
             "VALUES (:E, 'OUTRA', 'PECA', 1, 'REF-40')",
             e);
    testsupport::ScriptedDialogs d;
    Tfrmmov_programacao_lote t;
    t.show();
    QApplication::processEvents();
    t.carregar(7);
    // Nothing was edited, and the save still has to fill the list with the drawings of the lot's
    // reference.
    t.gravar(ui::Trigger::Button);
    // The inner query sorts the rows before LIST joins them; without that order the text compared
    // could change from run to run.
    const QString lista = "SELECT LIST(DESENHO || ':' || REVISAO, ',') FROM (SELECT DESENHO, REVISAO FROM "
                          "IT_LOTE_DESENHO WHERE EMPRESA = :E AND NUMERO = 7 ORDER BY DESENHO)";
    EXPECT_EQ(ler(lista, e), "D-01:1,D-02:4,D-03:2");

    // A revision raised meanwhile stays as the lot recorded it; a fourth drawing is added.
    executar("UPDATE DESENHO SET REVISAO = 9 WHERE EMPRESA = :E AND CADASTRO = 'D-01'", e);
    // D-04 is the one drawing missing from the list of lot 7, so the next save adds it with
    // revision 1. D-01 is already there and keeps revision 1, although the drawing itself is now
    // at 9.
    executar("INSERT INTO DESENHO (EMPRESA, CADASTRO, DESCRICAO, REVISAO, REFERENCIA) "
             "VALUES (:E, 'D-04', 'PECA', 1, 'REF-30')",
             e);
    t.carregar(7);
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(ler(lista, e), "D-01:1,D-02:4,D-03:2,D-04:1");

    // Deleting the lot takes its list with it.
    d.answer(ui::Button::Yes);
    t.carregar(7);
    t.excluir();
    // Counts the whole company, which is enough because lot 7 is the only lot with a list in this
    // test.
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_LOTE_DESENHO WHERE EMPRESA = :E", e), "0");
}

TEST_P(ProgramacaoLote, OtherStationsWorkIsKept)
{
    testsupport::ScriptedDialogs d;
    // Commitments a sales document adds between load and save survive a change of the user's.
    Tfrmmov_programacao_lote t;
    t.show();
    QApplication::processEvents();
    t.carregar(7);
    // Stands for another station: it writes after the screen loaded lot 7 with 0 committed and 0
    // invoiced, and before the user saves.
    executar("UPDATE LOTE SET EMPENHADA = EMPENHADA + 12, FATURADO = 3 WHERE EMPRESA = :E AND NUMERO = 7", e);
    t.query1->field("EMPENHADA").setValue(5);
    t.query1->field("OBSERVACAO").setValue("URGENTE");
    t.gravar(ui::Trigger::Button);
    // The screen's change is added as a difference and not written as a value: 0 became 5 on the
    // screen, so 5 goes on top of the 12 stored meanwhile, giving 17. FATURADO was not touched on
    // the screen and keeps the other station's 3.
    EXPECT_EQ(lote(7), "601-700/100/17/3");

    // A lot with pieces committed is not deleted.
    d.answerOk();
    // The 17 pieces committed above are what stops the delete, so this step depends on the save
    // before it.
    t.carregar(7);
    t.excluir();
    EXPECT_TRUE(d.lastText().startsWith(QStringLiteral("Exclusão não permitida.")));
    EXPECT_EQ(lote(7), "601-700/100/17/3");

    // Two stations proposed the same range: the second save takes the next one.
    Tfrmmov_programacao_lote outra;
    // A second screen opened alongside the first plays the other station.
    outra.show();
    QApplication::processEvents();
    // Both screens propose before either one saves, so both start from last piece 700 and from the
    // same next number, 8.
    preencher(t, 30, 50);
    preencher(outra, 31, 30);
    EXPECT_EQ(faixa(t), "701-750");
    EXPECT_EQ(faixa(outra), "701-730");
    t.gravar(ui::Trigger::Button);
    d.answerOk(); // the number shown went to the first station
    outra.gravar(ui::Trigger::Button);
    EXPECT_EQ(d.lastText(), QStringLiteral("O código 8 já estava em uso. O registro foi gravado com o código 9."));
    EXPECT_EQ(lote(8), "701-750/50/0/0");
    // At its save the second lot is moved behind the first: number 9 and pieces 750 + 1 to 750 +
    // 30. Its quantity stays 30, and the counters end on it with 9/780.
    EXPECT_EQ(lote(9), "751-780/30/0/0");
    EXPECT_EQ(contadores(), "9/780");
}

// A lot keeps room for the pieces sales documents committed and invoiced: a
// quantity typed below them, or commitments typed past the quantity, are
// refused at F10 with the counts, and nothing of the lot changes.
TEST_P(ProgramacaoLote, AQuantityBelowThePiecesCommittedOrInvoicedIsRefused)
{
    // The first two numbers are stored in the lot beforehand and the two texts are typed on the
    // screen; a null text leaves the commitments as loaded. An empty recusa means the save must go
    // through. The cases cover the limit itself: 5 against 10 is refused, 10 against 10 is
    // accepted, and 11 against 12 is refused.
    const struct {
        int empenhada, faturado;
        const char* quantidade;
        const char* empenhadaDigitada;
        QString recusa;
    } casos[] = {
        {10, 0, "5", nullptr,
         QStringLiteral("A Quantidade do Lote ( 5 ) é menor do que as peças empenhadas ( 10 ) ou faturadas ( 0 ). Verifique...")},
        {10, 0, "10", nullptr, {}},
        {12, 3, "11", nullptr,
         QStringLiteral("A Quantidade do Lote ( 11 ) é menor do que as peças empenhadas ( 12 ) ou faturadas ( 3 ). Verifique...")},
        {4, 4, "15", "20",
         QStringLiteral("A Quantidade do Lote ( 15 ) é menor do que as peças empenhadas ( 20 ) ou faturadas ( 4 ). Verifique...")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.quantidade);
        // Each round starts again from 100 pieces in 601 to 700, because the accepted case leaves
        // the lot with 10.
        executar("UPDATE LOTE SET QUANTIDADE = 100, NUMERO_INICIAL = 601, NUMERO_FINAL = 700, EMPENHADA = :U, "
                 "FATURADO = :F WHERE EMPRESA = :E AND NUMERO = 7",
                 {{"E", EmpresaAtual}, {"U", c.empenhada}, {"F", c.faturado}});
        // Lot 7 is the newest lot here, so an accepted change of quantity can move the counters as
        // well. They are put back with it.
        executar("UPDATE REFERENCIA SET ULTIMO_LOTE = 7, ULTIMO_NUMERO = 700 WHERE EMPRESA = :E AND REFERENCIA = 'REF-30'",
                 e);
        testsupport::ScriptedDialogs d;
        Tfrmmov_programacao_lote t;
        telasteste::mostrar(t);
        telasteste::entrar(t.edtCadastro, QStringLiteral("7"));
        // Makes sure the typed code really loaded lot 7. If it had not, the rest of the round
        // would be typing into a new record.
        ASSERT_EQ(t.edtempenhada->text(), QStringLiteral("%1,00").arg(c.empenhada));
        telasteste::entrar(t.edtquantidade, QString::fromLatin1(c.quantidade));
        // In this case 15 pieces are enough for the 4 stored but not for the 20 typed, so the
        // check has to look at the commitments on the screen.
        if (c.empenhadaDigitada)
            telasteste::entrar(t.edtempenhada, QString::fromLatin1(c.empenhadaDigitada));
        if (!c.recusa.isEmpty())
            d.answerOk();
        // Goes through the key the user presses and not through a direct call to gravar, so the
        // last typed field is still being edited when the save starts.
        telasteste::tecla(&t, Qt::Key_F10);
        QApplication::processEvents();
        if (c.recusa.isEmpty()) {
            // The dialogs object is new in each round, so the count covers this save alone.
            EXPECT_EQ(d.shown().size(), 0u);
            EXPECT_EQ(ler("SELECT QUANTIDADE || '/' || EMPENHADA FROM LOTE WHERE EMPRESA = :E AND NUMERO = 7", e),
                      QStringLiteral("%1/%2").arg(QString::fromLatin1(c.quantidade)).arg(c.empenhada));
            continue;
        }
        EXPECT_EQ(d.lastText(), c.recusa);
        // The cursor goes to the quantity in each refusal, also when the commitments were the last
        // thing typed.
        EXPECT_EQ(t.focusWidget(), t.edtquantidade);
        // The stored quantity is still 100, and the commitments are those set before the screen
        // opened, not the 20 typed in the last case.
        EXPECT_EQ(lote(7), QStringLiteral("601-700/100/%1/%2").arg(c.empenhada).arg(c.faturado));
        EXPECT_EQ(contadores(), "7/700");
    }
}

TEST_P(ProgramacaoLote, AFailedStepLeavesNothingOfTheSave)
{
    // Gives the drawing step a row to write, so that a list left behind by the failed save could
    // be noticed.
    executar("INSERT INTO DESENHO (EMPRESA, CADASTRO, DESCRICAO, REVISAO, REFERENCIA) "
             "VALUES (:E, 'D-01', 'PECA', 1, 'REF-30')",
             e);
    for (const char* etapa : {"contadores", "desenhos"}) {
        testsupport::ScriptedDialogs d;
        Tfrmmov_programacao_lote t;
        t.show();
        QApplication::processEvents();
        // The save reports each step by name to this hook, and the one under test throws. The name
        // is wrapped in a QByteArray so that the text is compared; two plain char pointers would
        // compare addresses.
        FalhaGravacaoLote = [etapa](const char* agora) {
            if (QByteArray(agora) == etapa)
                throw std::runtime_error("falha de teste");
        };
        preencher(t, 30, 50);
        EXPECT_THROW(t.gravar(ui::Trigger::Button), std::runtime_error) << etapa;
        FalhaGravacaoLote = nullptr;
        // The save was cut short by the exception. Rolling back the screen's transaction makes
        // sure nothing of it is still pending when the tables are read.
        t.trquery1->rollback();
        // The one lot counted is the seeded lot 7.
        EXPECT_EQ(ler("SELECT COUNT(*) FROM LOTE WHERE EMPRESA = :E", e), "1") << etapa;
        EXPECT_EQ(contadores(), "7/700") << etapa;
        EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_LOTE_DESENHO WHERE EMPRESA = :E", e), "0") << etapa;
    }
}

} // namespace

namespace {

// From a product with drawings to its lot chosen for a sales-order item: the
// lot programmed, a drawing revised naming it, the lot offered by its lookup
// for the product's reference.
TEST_P(ProgramacaoLote, ProductDrawingsLotAndItsChoiceForAnItem)
{
    // Both drawings belong to REF-30, but only GOLA is linked to product 30 below. The lot lists
    // both, because its list goes by reference and not by the product's own drawings.
    for (const char* codigo : {"GOLA", "MANGA"})
        executar("INSERT INTO DESENHO (EMPRESA, CADASTRO, DESCRICAO, REVISAO, REFERENCIA) "
                 "VALUES (:E, :C, 'PECA', 1, 'REF-30')",
                 {{"E", EmpresaAtual}, {"C", codigo}});
    executar("INSERT INTO PRODUTO_DESENHO (EMPRESA, PRODUTO, DESENHO) VALUES (:E, 30, 'GOLA')", e);
    concederAcesso({QStringLiteral("frmcad_desenho_producao")});
    testsupport::ScriptedDialogs d;
    {
        Tfrmmov_programacao_lote t;
        t.show();
        QApplication::processEvents();
        preencher(t, 30, 40);
        t.gravar(ui::Trigger::Button);
    }
    EXPECT_EQ(lote(8), "701-740/40/0/0");
    {
        Tfrmcad_desenho_producao t;
        t.show();
        t.carregar(QStringLiteral("GOLA"));
        t.query1->field("REVISAO").setValue(2);
        // Naming lot 8 is what carries revision 2 into that lot's list when the drawing is saved.
        // A revision raised without naming the lot leaves the list as it was, as the drawing list
        // test shows.
        t.query1->field("LOTE_PRODUCAO").setValue(8);
        t.gravar(ui::Trigger::Button);
    }
    EXPECT_EQ(linhas("SELECT DESENHO, REVISAO FROM IT_LOTE_DESENHO WHERE EMPRESA = :E AND NUMERO = 8 ORDER BY DESENHO", e),
              (QStringList{"GOLA|2", "MANGA|1"}));
    // The item of the product's reference opens the lot lookup on its reference.
    IndicePesquisaNome = "IDXREFERENCIA_LOTE";
    // The lookup is driven by globals that have to be set before it is built. The selected code is
    // put to 0 so that an 8 found later can only come from the choice made here.
    ModoPesquisa = "n";
    TextoPesquisa = "REF-30";
    CodigoSelecionado = 0;
    FiltroPesquisa.condicoes = {{QStringLiteral("REFERENCIA"), QStringLiteral("="), QStringLiteral("REF-30")}};
    Tfrmcons_lote_producao c;
    c.show();
    JanelaConsulta& j = c.janela();
    QStringList lotes;
    for (int i = 0; i < j.rowCount(); ++i)
        lotes << j.value(i, j.columnIndex("NUMERO")).toString();
    EXPECT_EQ(lotes, (QStringList{"7", "8"}));
    // Rows count from 0, so row 1 is the second lot listed, number 8.
    j.setCurrentRow(1);
    c.escolher();
    ASSERT_EQ(CodigoSelecionado, 8);
    // The filter is global too; left in place it would still be there for the next lookup.
    FiltroPesquisa.limpar();

    // The chosen lot on an item of a garment sales order: the item keeps it
    // and the lot reserves the item's quantity; a second save of more pieces
    // reserves only the difference.
    executar("UPDATE PRODUTO SET CONTROLA_LOTE = '2', IPI = 0, REDUCAO_ALIQUOTA_12 = 0, PESO_BRUTO = 0, "
             "PESO_LIQUIDO = 0, PRECO_CUSTO = 5, TRIBUTO = '000', LEGISLACAO = 0 WHERE EMPRESA = :E AND CADASTRO = 30",
             e);
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, ESTADO) VALUES (:E, 1, 'LOJA', 'SP')", e);
    executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, INCIDE_ICMS, INCIDE_IPI, TRIBUTO, LEGISLACAO) "
             "VALUES (:E, '5101', '1', '1', '000', 0)",
             e);
    // The order starts with all its totals at zero, so the first item saved finds consistent sums.
    executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, STATUS, NATUREZA_OPERACAO, ALIQUOTA_ICMS, TOTAL, "
             "TOTAL_PRODUTO, BASE_ICMS, VALOR_ICMS, BASE_IPI, VALOR_IPI, PESO_BRUTO, QUANTIDADE, "
             "VENDA_A_CONSUMIDOR_FINAL) VALUES (:E, 1, 1, 'Pendente', '5101', 0, 0, 0, 0, 0, 0, 0, 0, 0, '1')",
             e);
    ParametrosItemFaccao p;
    p.loteProducao = true;
    ItemPedidoFaccao item;
    item.empresa = EmpresaAtual;
    item.numero = 1;
    item.produto = 30;
    item.descricaoProduto = "CAMISA POLO P";
    item.referencia = "REF-30";
    item.lote = CodigoSelecionado;
    item.quantidade = 12;
    item.valor = 20;
    ResultadoItemFaccao r = GravarItemPedidoFaccao(banco, item, p);
    ASSERT_TRUE(r.gravado) << r.mensagem.toStdString();
    // Built after the first save because the row is found by item.seq, which the saved item
    // carries from then on.
    const QVariantMap itemGravado{{"E", EmpresaAtual}, {"S", item.seq}};
    EXPECT_EQ(ler("SELECT LOTE FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 1 AND SEQ = :S", itemGravado), "8");
    EXPECT_EQ(lote(8), "701-740/40/12/0");
    EXPECT_EQ(lote(7), "601-700/100/0/0");
    // The same item object is saved again, so its row is changed and no second one is added. The
    // lot already holds 12 for it and takes 3 more, ending at 15 and not 27.
    item.quantidade = 15;
    r = GravarItemPedidoFaccao(banco, item, p);
    ASSERT_TRUE(r.gravado) << r.mensagem.toStdString();
    EXPECT_EQ(lote(8), "701-740/40/15/0");
    // More than the lot has left is refused and reserves nothing.
    item.quantidade = 41;
    // The lot has 40 pieces in all, so 41 cannot fit even counting the 15 this item already holds.
    // Both the reservation and the stored item stay at 15.
    EXPECT_FALSE(GravarItemPedidoFaccao(banco, item, p).gravado);
    EXPECT_EQ(lote(8), "701-740/40/15/0");
    EXPECT_EQ(ler("SELECT QUANTIDADE FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 1 AND SEQ = :S", itemGravado),
              "15");
}

} // namespace

// TEST_P only describes the tests; this line supplies the parameters they run with, once for each
// engine.
KELMARIS_ON_BOTH_ENGINES(ProgramacaoLote);
