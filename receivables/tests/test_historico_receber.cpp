// The receivable history: search conditions, paging keys, typed-text checks,
// the interest shown, and the listing on a real database.
#include "receivables/historico_receber.h"

#include "tests/support/janelas_historico.h"
#include "tests/support/modulo_teste.h"

// Each row feeds one mode, typed text and direction to the condition builder and compares the SQL
// text exactly. The expected fragments start with " AND " because they are appended to a WHERE
// clause that already has a condition.
TEST(HistoricoReceber, CondicoesPorModoEDirecao)
{
    // Empty text gives no condition, so the list starts unbounded. Forward searches include the
    // bound (>=) and backward ones exclude it (<), so a backward window doesn't repeat the row it
    // started from.
    const struct {
        ModoHistorico modo;
        const char* texto;
        bool crescente;
        // The number is always matched by equality. With "12" or "12/0" there is no instalment to
        // bound, so the direction makes no difference. A leading "*" turns a name search into
        // LIKE, which also ignores the direction. The date 01/01/0001 is a real bound and isn't
        // treated as empty.
        const char* sql;
    } casos[] = {
        {ModoHistorico::NumeroParcela, "", true, ""},
        {ModoHistorico::NumeroParcela, "12/3", true, " AND R.NUMERO = :NUMERO AND R.SEQ >= :SEQ"},
        {ModoHistorico::NumeroParcela, "12/3", false, " AND R.NUMERO = :NUMERO AND R.SEQ < :SEQ"},
        {ModoHistorico::NumeroParcela, "12", false, " AND R.NUMERO = :NUMERO"},
        {ModoHistorico::NumeroParcela, "12/0", true, " AND R.NUMERO = :NUMERO"},
        {ModoHistorico::Cliente, "*O'BRIEN", false, " AND R.CLIENTE_NOME LIKE :TEXTO"},
        {ModoHistorico::Referencia, "NF", true, " AND R.REFERENCIA >= :TEXTO"},
        {ModoHistorico::Valor, "150,00", true, " AND R.VALOR >= :VALOR"},
        {ModoHistorico::Vencimento, "01/01/0001", false, " AND R.VENCIMENTO < :DATA"},
    };
    for (const auto& c : casos) {
        const CondicaoHistorico r = CondicaoPesquisaHistorico(c.modo, QString::fromUtf8(c.texto), c.crescente);
        EXPECT_EQ(r.sql, QString::fromUtf8(c.sql)) << c.texto;
    }
    // The star is dropped and the rest is wrapped in "%". The apostrophe stays single because the
    // text travels as a bound value and not inside the SQL, so doubling it here would search for
    // two apostrophes.
    EXPECT_EQ(CondicaoPesquisaHistorico(ModoHistorico::Cliente, QStringLiteral("*O'BRIEN"), true).valores.value("TEXTO"),
              QStringLiteral("%O'BRIEN%"));
    // Values are read in the Brazilian form: the dot groups thousands and the comma marks
    // decimals, so "1.250,5" is bound as 1250.5.
    EXPECT_DOUBLE_EQ(CondicaoPesquisaHistorico(ModoHistorico::Valor, QStringLiteral("1.250,5"), true)
                         .valores.value("VALOR")
                         .toDouble(),
                     1250.5);
}

// The paging key is the current title written as if the user had typed it, so it has to come out
// in a form that the condition builder can read back for the same mode.
TEST(HistoricoReceber, ChavesETextosDigitados)
{
    Titulo t;
    t.numero = 12;
    t.seq = 3;
    t.valor = 1250;
    t.referencia = QStringLiteral("NF 12");
    EXPECT_EQ(ChavePesquisaTituloAtual(ModoHistorico::NumeroParcela, t), QStringLiteral("12/3"));
    EXPECT_EQ(ChavePesquisaTituloAtual(ModoHistorico::Valor, t), QStringLiteral("1250,00"));
    // The due date was never set on this title. The key still holds a date, 01/01/0001, which the
    // condition table above accepts as a bound.
    EXPECT_EQ(ChavePesquisaTituloAtual(ModoHistorico::Vencimento, t), QStringLiteral("01/01/0001"));
    EXPECT_EQ(ChavePesquisaTituloAtual(ModoHistorico::Referencia, t), QStringLiteral("NF 12"));
    // A value of zero gives "0,00" and not an empty text. An empty key would not say where the
    // next window starts.
    t.valor = 0;
    EXPECT_EQ(ChavePesquisaTituloAtual(ModoHistorico::Valor, t), QStringLiteral("0,00"));

    // Validation returns the message to show, and an empty text means the input is accepted. Only
    // the start of the message is compared, enough to prove that the right field is named.
    EXPECT_TRUE(ValidarPesquisaHistorico(ModoHistorico::Valor, QStringLiteral("abc")).startsWith(QStringLiteral("Valor")));
    // The text has the shape of a date, but February has no day 31, so checking the format alone
    // would let it through.
    EXPECT_TRUE(ValidarPesquisaHistorico(ModoHistorico::Emissao, QStringLiteral("31/02/2024")).startsWith(
        QStringLiteral("Data da Emissão")));
    EXPECT_TRUE(ValidarPesquisaHistorico(ModoHistorico::NumeroParcela, QStringLiteral("x/1")).startsWith(
        QStringLiteral("Número")));
    // Number and instalment are checked separately: "x/1" blames the number, "5/x" the instalment.
    EXPECT_TRUE(ValidarPesquisaHistorico(ModoHistorico::NumeroParcela, QStringLiteral("5/x")).startsWith(
        QStringLiteral("Parcela")));
    // A slash with nothing after it is accepted as a number without an instalment, so a half-typed
    // key doesn't raise a message.
    EXPECT_TRUE(ValidarPesquisaHistorico(ModoHistorico::NumeroParcela, QStringLiteral("5/")).isEmpty());
}

// Simple interest by days over a month of 30: 600 * 3% * 10 / 30 = 6.00, which gives a current
// balance of 606.00.
TEST(HistoricoReceber, JurosMostrados)
{
    const QDate hoje(2024, 6, 30);
    Titulo t;
    t.saldo = 600;
    t.taxaJurosMensal = 3;
    t.vencimento = hoje.addDays(-10);
    JurosTitulo j = CalcularJurosAtual(t, hoje, 3, false);
    EXPECT_DOUBLE_EQ(j.juros, 6.00);
    EXPECT_DOUBLE_EQ(j.saldoAtual, 606.00);
    EXPECT_EQ(j.diasAtraso, 10);
    // With 0 as the third argument nothing is added, although the title still carries its own
    // monthly rate of 3. The argument decides, not the title's field.
    EXPECT_DOUBLE_EQ(CalcularJurosAtual(t, hoje, 0, false).saldoAtual, 600);
    t.dataRecebimento = hoje.addDays(-2); // paid in part 2 days ago, after the due date
    // After a receipt later than the due date no interest is shown: neither the 6.00 for the 10
    // days overdue nor the 1.20 that the 2 days since the receipt would give.
    EXPECT_DOUBLE_EQ(CalcularJurosAtual(t, hoje, 3, false).juros, 0);
}

// Fixture for the listing tests, which write titles with plain SQL and read them back through the
// production listing. The screen tests further down derive from it to reuse the same helpers.
class HistoricoReceberBanco : public TesteComModulo {
protected:
    // The balance decides the state: above 0 is pending, 0 is paid. Dates and reference are the
    // same for each title, so searches by those keys meet only ties and the order has to come from
    // number and instalment.
    void titulo(int cliente, int numero, int seq, double valor, double saldo)
    {
        executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, "
                 "SALDO, REFERENCIA) VALUES (:E, 'NF', :C, :N, 1, :S, '2024-06-01', '2024-07-01', :V, :SA, 'NF')",
                 {{"E", EmpresaAtual}, {"C", cliente}, {"N", numero}, {"S", seq}, {"V", valor}, {"SA", saldo}});
    }
    // Returns "number/instalment" in the order listed, so comparing the result checks the order as
    // well as the content. Each call runs in its own transaction and therefore sees the updates
    // made between two calls.
    QStringList listar(SituacaoHistorico s, ModoHistorico m, const QString& texto, bool crescente)
    {
        db::Transaction tr(banco);
        QStringList r;
        for (const Titulo& t : ListarHistoricoReceber(tr, s, m, texto, crescente))
            r << QStringLiteral("%1/%2").arg(t.numero).arg(t.seq);
        tr.commit();
        return r;
    }
};

// Checks windows in both directions, names with an apostrophe, and how a change of balance moves a
// title between the states.
TEST_P(HistoricoReceberBanco, PaginasEPesquisaComAspas)
{
    // The doubled apostrophe is SQL literal syntax. The stored name has a single one, which the
    // search "*D'OES" below must find.
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, 1, 'MADEIRAS D''OESTE')", {{"E", EmpresaAtual}});
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, 2, 'ZEBU AGRO')", {{"E", EmpresaAtual}});
    titulo(1, 10, 1, 100, 100);
    titulo(1, 10, 2, 150, 150);
    // A balance of 0 makes 10/3 the only paid title. That is why it is absent from the pending
    // search for "10/2" and present when all titles are asked for.
    titulo(1, 10, 3, 200, 0);
    titulo(2, 20, 1, 150, 150);
    const auto P = SituacaoHistorico::Pendentes;
    const auto T = SituacaoHistorico::Todos;
    EXPECT_EQ(listar(P, ModoHistorico::NumeroParcela, "10/2", true), QStringList({"10/2"}));
    EXPECT_EQ(listar(T, ModoHistorico::NumeroParcela, "10/2", true), QStringList({"10/2", "10/3"}));
    EXPECT_EQ(listar(T, ModoHistorico::NumeroParcela, "10/2", false), QStringList({"10/1"}));
    // Instalment 0 sets no bound, so even a backward search returns the whole of number 10, in
    // ascending order.
    EXPECT_EQ(listar(T, ModoHistorico::NumeroParcela, "10/0", false), QStringList({"10/1", "10/2", "10/3"}));
    EXPECT_EQ(listar(SituacaoHistorico::Pagos, ModoHistorico::NumeroParcela, "", true), QStringList({"10/3"}));
    // 10/2 and 20/1 both have the value 150, and the tie is settled by number. 10/3 is worth 200
    // but is paid, so it stays out.
    EXPECT_EQ(listar(P, ModoHistorico::Valor, "150,00", true), QStringList({"10/2", "20/1"}));
    EXPECT_EQ(listar(P, ModoHistorico::Cliente, "*D'OES", true), QStringList({"10/1", "10/2"}));
    // Back from the first row of a contains search: the plain order before it.
    EXPECT_EQ(listar(P, ModoHistorico::Cliente, "ZEBU AGRO", false), QStringList({"10/1", "10/2"}));
    // A settlement moves the title to the paid ones, a reversal back; a title
    // without balance is in neither.
    executar("UPDATE RECEBER SET SALDO = 0 WHERE EMPRESA = :E AND NUMERO = 10 AND SEQ = 1", {{"E", EmpresaAtual}});
    executar("UPDATE RECEBER SET SALDO = 200 WHERE EMPRESA = :E AND NUMERO = 10 AND SEQ = 3", {{"E", EmpresaAtual}});
    // NULL is neither above 0 nor equal to 0, so 20/1 leaves both the pending and the paid lists.
    // The last check, over all titles, still expects it.
    executar("UPDATE RECEBER SET SALDO = NULL WHERE EMPRESA = :E AND NUMERO = 20", {{"E", EmpresaAtual}});
    EXPECT_EQ(listar(P, ModoHistorico::Emissao, "01/01/2024", true), QStringList({"10/2", "10/3"}));
    EXPECT_EQ(listar(SituacaoHistorico::Pagos, ModoHistorico::Vencimento, "01/01/2030", false), QStringList({"10/1"}));
    // Every reference is "NF" and no text was typed, so the rows come back by number and
    // instalment.
    EXPECT_EQ(listar(T, ModoHistorico::Referencia, "", true), QStringList({"10/1", "10/2", "10/3", "20/1"}));
}

// The window before a value or a day holds everything below it, down to the
// last fraction under the value and the last instant of the day before, and
// nothing of the value or the day itself, in every state.
TEST_P(HistoricoReceberBanco, JanelaAnteriorAteOLimiteDoValorEDoDia)
{
    // Issue and due date get the same moment, and the balance equals the value, so the titles are
    // all pending and one set of rows serves the value, issue and due date searches.
    const auto inserir = [this](int numero, double valor, const char* quando) {
        executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, "
                 "SALDO) VALUES (:E, 'NF', 1, :N, 1, 1, CAST(:Q AS TIMESTAMP), CAST(:Q AS TIMESTAMP), :V, :V)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"Q", quando}, {"V", valor}});
    };
    // Just inside both limits: less than a cent below 150, and in the last fraction of a second of
    // 9 June. Rounding the value to cents, or ending the previous day at 23:59:59, would lose this
    // row.
    inserir(1, 149.9999999, "2024-06-09 23:59:59.9999");
    // Exactly on both limits. It belongs to the forward window only; finding it in the backward
    // one as well would show the title twice while paging.
    inserir(2, 150, "2024-06-10 00:00:00");
    inserir(3, 150.01, "2024-06-10 12:00:00");
    inserir(4, 10, "2024-06-09 00:00:00");
    // A backward window is also listed in ascending order: 4/1 (10, midnight of the 9th) comes
    // before 1/1 (149.9999999, end of the 9th).
    const QStringList antes{"4/1", "1/1"};
    const QStringList depois{"2/1", "3/1"};
    for (const SituacaoHistorico s : {SituacaoHistorico::Pendentes, SituacaoHistorico::Todos}) {
        SCOPED_TRACE(static_cast<int>(s));
        EXPECT_EQ(listar(s, ModoHistorico::Valor, "150,00", false), antes);
        EXPECT_EQ(listar(s, ModoHistorico::Valor, "150,00", true), depois);
        EXPECT_EQ(listar(s, ModoHistorico::Emissao, "10/06/2024", false), antes);
        EXPECT_EQ(listar(s, ModoHistorico::Emissao, "10/06/2024", true), depois);
        EXPECT_EQ(listar(s, ModoHistorico::Vencimento, "10/06/2024", false), antes);
        // Nothing can be due before the first day of year 1, so the window is empty and must not
        // fall back to an unbounded list.
        EXPECT_EQ(listar(s, ModoHistorico::Vencimento, "01/01/0001", false), QStringList());
    }
    // No title here has a balance of 0, so the paid list has no rows whatever the bound.
    EXPECT_EQ(listar(SituacaoHistorico::Pagos, ModoHistorico::Emissao, "10/06/2024", false), QStringList());
}

// A window of a key read by the index of its order, from its bound.
TEST_P(HistoricoReceberBanco, CadaJanelaAndaPeloIndiceDaSuaOrdem)
{
    db::Transaction tr(banco);
    testsupport::EsperarJanelasPeloIndiceDaOrdem(
        tr, QStringLiteral("R"),
        [](ModoHistorico m, const QString& texto, bool crescente) {
            return CondicaoPesquisaHistorico(m, texto, crescente);
        },
        [&tr](SituacaoHistorico s, ModoHistorico m, const CondicaoHistorico& c, bool crescente) {
            // The statement is built for the database of this transaction, which differs with the
            // engine under test. The transaction is captured by reference and must stay open until
            // the helper returns.
            return SqlHistoricoReceber(tr.database(), s, m, c, crescente);
        });
    tr.commit();
}

// TEST_P bodies run only for a suite that is instantiated. The screen fixture below is a suite of
// its own and needs its own instantiation at the end.
KELMARIS_ON_BOTH_ENGINES(HistoricoReceberBanco);

#include "frames/menu_principal.h"
#include "receivables/ucons_historico_contas_receber.h"
#include "services/mensagem_programas.h"
#include "tests/support/scripted_dialogs.h"

#include <QLineEdit>
#include <QTableWidget>
#include <QCheckBox>
#include <QRadioButton>
#include <QApplication>
#include <QEnterEvent>
#include <QTest>

// Adds nothing to its base. It exists to give the screen tests their own suite name while keeping
// titulo() and the database set-up.
class TelaHistoricoReceber : public HistoricoReceberBanco {};

// Follows one title from the grid to its detail window, then checks paging at the edge of the list
// and the colours of the state buttons.
TEST_P(TelaHistoricoReceber, ListaPaginaEVistaDoTituloComChequesDasDuasLigacoes)
{
    testsupport::ScriptedDialogs d;
    UsuarioAtual = 1;
    // Access is granted under the form's name, for the user set on the line before.
    concederAcesso({QStringLiteral("frmcons_historico_contas_receber")});
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, 1, 'CLIENTE UM')", {{"E", EmpresaAtual}});
    // Balances of 100, 60 and 0: two titles are open and one is paid, hence 2 rows at first and 3
    // once all states are chosen.
    titulo(1, 30, 1, 100, 100);
    titulo(1, 30, 2, 100, 60);
    titulo(1, 31, 1, 100, 0);
    for (int ch : {1, 2})
        executar("INSERT INTO CHEQUE_RECEBIDO (EMPRESA, NUMERO, NUMERO_CHEQUE, VALOR, STATUS) VALUES (:E, :N, :C, 20, "
                 "'Pendente')",
                 {{"E", EmpresaAtual}, {"N", ch}, {"C", 500 + ch}});
    // Cheque 1 in both link tables, cheque 2 in the settlement's only.
    executar("INSERT INTO IT_CHEQUE_RECEBIDO (EMPRESA, CHEQUE_RECEBIDO, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, "
             "VALOR) VALUES (:E, 1, 'NF', 1, 30, 1, 2, 1, 20)",
             {{"E", EmpresaAtual}});
    // Both cheques are linked to 30/2 here, and cheque 1 was already linked above. The detail
    // window must still show 2 rows, not 3, so a cheque present in both tables counts once.
    for (int ch : {1, 2})
        executar("INSERT INTO IT_RECEBER_CHEQUE_RECEBIDO (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, "
                 "CHEQUE_RECEBIDO, VALOR) VALUES (:E, 'NF', 1, 30, 1, 2, :I, :C, 20)",
                 {{"E", EmpresaAtual}, {"I", ch}, {"C", ch}});

    Tfrmcons_historico_contas_receber tela;
    tela.show();
    ASSERT_EQ(tela.dbreceber->rowCount(), 2); // the open ones
    tela.rbtodos->setChecked(true);
    // Checking a radio button from code emits no clicked signal, so the search is called directly.
    tela.PesquisaHistoricoReceber();
    ASSERT_EQ(tela.dbreceber->rowCount(), 3);
    // The third row is 31/1, the paid title. Its zero is written as "0,00" and not left blank.
    EXPECT_EQ(tela.dbreceber->item(2, 10)->text(), QStringLiteral("0,00"));

    // Row 1 is 30/2, the title with a balance of 60 and the cheques. The detail window opens for
    // the current row.
    tela.dbreceber->setCurrentCell(1, 0);
    // The handler has to be registered before the click, because the dialog is modal and the click
    // doesn't return until it closes.
    d.onDialog([](QDialog& janela) {
        auto* vista = qobject_cast<Tfrmcons_historico_cliente_contas_receber*>(&janela);
        EXPECT_NE(vista, nullptr);
        // ASSERT macros return void and can't be used in a lambda that returns int, so a wrong
        // window type is reported by the EXPECT and the early return avoids the null pointer.
        if (!vista)
            return 0;
        EXPECT_EQ(vista->campo(QStringLiteral("Saldo Título"))->text(), QStringLiteral("60,00"));
        EXPECT_EQ(vista->dbcheque_recebido->rowCount(), 2);
        return 0;
    });
    tela.btnselecionarClick();

    // Above the first row of a number search: the instalments before it.
    tela.cbmodos[1]->setChecked(true);
    tela.modoClicado(1);
    // Going to row 1 first makes the move to row 0 a real change of the current cell.
    tela.dbreceber->setCurrentCell(1, 0);
    tela.dbreceber->setCurrentCell(0, 0);
    tela.paginar(false); // not at the end of a "Crescente" list: nothing
    EXPECT_TRUE(tela.crescente());

    // The state button under the pointer turns blue; the grid turns all black again.
    const auto cores = [&] {
        QStringList c;
        for (QRadioButton* rb : {tela.rbpendentes, tela.rbpagos, tela.rbtodos})
            c << rb->styleSheet();
        return c.join(QLatin1Char('|'));
    };
    // The enter event is built by hand and sent straight to the widget, so the result doesn't
    // depend on where the real pointer is.
    QEnterEvent entrada(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(tela.rbpagos, &entrada);
    EXPECT_EQ(cores(), QStringLiteral("color: black|color: blue|color: black"));
    // A table receives its pointer events on the viewport, not on the outer widget, so that is
    // where leaving the buttons has to be simulated.
    QApplication::sendEvent(tela.dbreceber->viewport(), &entrada);
    EXPECT_EQ(cores(), QStringLiteral("color: black|color: black|color: black"));
    tela.close();
}

// One customer with more titles than a window holds: moving past the last
// row reads on, by number and by the customer's name alike, and past the
// first row of a backward list reads further back.
TEST_P(TelaHistoricoReceber, PagingReachesEveryTitleOfTheCustomer)
{
    testsupport::ScriptedDialogs d;
    UsuarioAtual = 1;
    concederAcesso({QStringLiteral("frmcons_historico_contas_receber")});
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (:E, 1, 'CLIENTE UM')", {{"E", EmpresaAtual}});
    // One recursive statement creates titles 1 to 450, each with a value and balance equal to its
    // number. Order by value is then the same as order by number, and each title is open.
    executar("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, SALDO, "
             "REFERENCIA) WITH RECURSIVE R (N) AS (SELECT 1 FROM RDB$DATABASE UNION ALL SELECT N + 1 FROM R WHERE N "
             "< 450) SELECT :E, 'NF', 1, N, 1, 1, DATE '2024-06-01', DATE '2024-07-01', N, N, 'NF' FROM R",
             {{"E", EmpresaAtual}});
    Tfrmcons_historico_contas_receber tela;
    tela.show();
    // Column 1 shows number and instalment separated by a slash; only the part before the slash is
    // kept.
    const auto ultimoNumero = [&] {
        return tela.dbreceber->item(tela.dbreceber->rowCount() - 1, 1)->text().section(QLatin1Char('/'), 0, 0).trimmed();
    };
    for (int caixa : {1, 0}) { // number, then the name all 450 share
        tela.cbmodos[caixa]->setChecked(true);
        tela.modoClicado(caixa);
        // The step limit ends the loop if paging stops bringing rows. The test then fails on the
        // counts below and doesn't hang.
        int passos = 0;
        while (tela.dbreceber->currentRow() < 449 && passos++ < 10) {
            // Jumps to the last loaded row and presses Down there, which is what makes the screen
            // read the next window.
            tela.dbreceber->setCurrentCell(tela.dbreceber->rowCount() - 1, 0);
            QTest::keyClick(tela.dbreceber, Qt::Key_Down);
        }
        // Exactly 450 rows means that the windows join without a gap or an overlap. In the name
        // search each row ties on the name, so the name alone could not tell where the next window
        // starts.
        EXPECT_EQ(tela.dbreceber->rowCount(), 450) << caixa;
        EXPECT_EQ(tela.dbreceber->currentRow(), 449) << caixa;
        EXPECT_EQ(ultimoNumero(), QStringLiteral("450")) << caixa;
    }
    // Backwards from the last title's value: every title before it.
    tela.cbmodos[4]->setChecked(true);
    tela.modoClicado(4);
    // Typing a digit in the grid opens the search dialog. The script puts the text in the global
    // TextoPesquisa, where the screen reads it, and accepts.
    d.onDialog([](QDialog&) {
        TextoPesquisa = QStringLiteral("450,00");
        return int(QDialog::Accepted);
    });
    QTest::keyClick(tela.dbreceber, Qt::Key_4);
    // Only title 450 is worth 450,00 or more, so the forward window holds a single row.
    ASSERT_EQ(tela.dbreceber->rowCount(), 1);
    // Up on the first row turns the list backwards from that row's value. The bound is excluded,
    // so the list can grow to titles 1 to 449 and no further; title 450 itself drops out.
    for (int passos = 0; passos < 10 && tela.dbreceber->rowCount() < 449; ++passos) {
        tela.dbreceber->setCurrentCell(0, 0);
        QTest::keyClick(tela.dbreceber, Qt::Key_Up);
    }
    EXPECT_FALSE(tela.crescente());
    EXPECT_EQ(tela.dbreceber->rowCount(), 449);
    // The backward list is still shown in ascending order, with the earliest title on top.
    EXPECT_EQ(tela.dbreceber->item(0, 1)->text().section(QLatin1Char('/'), 0, 0).trimmed(), QStringLiteral("1"));
    tela.close();
}

KELMARIS_ON_BOTH_ENGINES(TelaHistoricoReceber);
