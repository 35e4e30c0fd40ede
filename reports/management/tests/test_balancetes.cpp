// The financial balances and the income statement against figures the test
// computes from its own titles.
#include "reports/management/telas_management.h"
#include "reports/management/urel_mapa_balancete_financeiro_detalhado.h"
#include "reports/management/urel_mapa_balancete_financeiro_mensal.h"
#include "reports/management/urel_mapa_balancete_financeiro_mensal_detalhado.h"
#include "reports/management/urel_mapa_demonstrativo_resultado.h"

#include "frames/formularios.h"
#include "platform/report/format.h"
#include "tests/support/relatorios_teste.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using relatoriosteste::RelatorioTeste;
using relatoriosteste::textos;
using testsupport::ScriptedDialogs;

namespace {

// Five groups of 2, 2, 2, 2 and 3 digits, 15 characters in all. Encargos gets no title in the
// set-up, so it stands for an account without amounts.
const QString Produtos = QStringLiteral("01.01.01.01.001");
const QString Folha = QStringLiteral("02.01.01.01.001");
const QString Encargos = QStringLiteral("02.01.01.01.002");
const QString Maquinas = QStringLiteral("03.01.01.01.001");

// The named widgets Tab visits, in order, once round the screen from the
// first one named.
QStringList ordemTab(QWidget& tela, const QString& primeiro)
{
    // Qt's focus chain is a ring, so starting from the screen and stopping on it again visits each
    // widget once. Hidden, disabled and unnamed widgets are passed over, as are those that Tab
    // does not reach.
    QStringList nomes;
    QWidget* w = &tela;
    do {
        w = w->nextInFocusChain();
        if (w != &tela && tela.isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(&tela) &&
            w->isEnabled() && !w->objectName().isEmpty())
            nomes << w->objectName();
    } while (w != &tela);
    // Turns the ring so that the named widget comes first. If it is not found, the list is
    // returned unturned and the comparison fails with the whole order in view.
    const qsizetype i = nomes.indexOf(primeiro);
    return i < 0 ? nomes : nomes.mid(i) + nomes.mid(0, i);
}

// Every test starts from the same small chart and titles, and the expected figures are worked out
// from them by hand. The helpers below insert rows directly, without going through a screen, so a
// change of an amount in SetUp has to be followed through all the tests.
class Balancetes : public RelatorioTeste {
protected:
    void SetUp() override
    {
        // First, because the inserts below need what the base class prepares.
        RelatorioTeste::SetUp();
        RegistrarTelasManagement();
        permitir(QStringLiteral("frmrel_mapa_balancete_financeiro_mensal"), 39006);
        permitir(QStringLiteral("frmrel_mapa_balancete_financeiro_detalhado"), 39005);
        permitir(QStringLiteral("frmrel_mapa_demonstrativo_resultado"), 39008);
        permitir(QStringLiteral("frmrel_mapa_balancete_financeiro_mensal_detalhado"), 39007);
        // Blank groups in a code mark a synthetic account. The last column chooses the accounts
        // the income statement lists: 01.01.01 and 02.01.01 here. Nothing above Maquinas is
        // listed, so its 70 never shows in that statement.
        const struct {
            const char *codigo, *descricao, *tipo, *lancamento;
            bool demonstrativo;
        } plano[] = {{"01.  .  .  .   ", "RECEITAS", "Sintético", "", false},
                     {"01.01.  .  .   ", "VENDAS", "Sintético", "", false},
                     {"01.01.01.  .   ", "VENDAS INTERNAS", "Sintético", "", true},
                     {"01.01.01.01.001", "PRODUTOS", "Analítico", "Receita", false},
                     {"02.  .  .  .   ", "DESPESAS", "Sintético", "", false},
                     {"02.01.  .  .   ", "PESSOAL", "Sintético", "", false},
                     {"02.01.01.  .   ", "SALARIOS", "Sintético", "", true},
                     {"02.01.01.01.001", "FOLHA", "Analítico", "Despesa", false},
                     {"02.01.01.01.002", "ENCARGOS", "Analítico", "Despesa", false},
                     {"03.01.01.01.001", "MAQUINAS", "Analítico", "Investimento", false}};
        for (const auto& c : plano)
            inserir(QStringLiteral("PLANO_CONTAS"),
                    {{"EMPRESA", EmpresaAtual}, {"CADASTRO", QString::fromUtf8(c.codigo)},
                     {"DESCRICAO", QString::fromUtf8(c.descricao)}, {"TIPO", QString::fromUtf8(c.tipo)},
                     {"TIPO_LANCAMENTO_FINANCEIRO", QString::fromUtf8(c.lancamento)},
                     {"LISTA_DEMONSTRATIVO_RESULTADO", c.demonstrativo ? QStringLiteral("2") : QStringLiteral("1")}});
        inserir(QStringLiteral("CLIENTE"), {{"EMPRESA", EmpresaAtual}, {"CADASTRO", 1}, {"NOME", QStringLiteral("CLIENTE UM")}});
        inserir(QStringLiteral("FORNECEDOR"), {{"EMPRESA", EmpresaAtual}, {"CADASTRO", 1}, {"NOME", QStringLiteral("FORNECEDOR UM")}});
        // Title 12 below uses this situation. The monthly balance leaves its 999 out, while the
        // detailed balance and the income statement are expected to count it.
        inserir(QStringLiteral("SITUACAO_TITULO"),
                {{"EMPRESA", EmpresaAtual}, {"CADASTRO", 9}, {"DESCRICAO", QStringLiteral("FORA")}, {"NAO_LISTAR_REL_FINANCEIROS", QStringLiteral("2")}});
        // Revenue title 10 in two instalments of one date; title 11 settled twice.
        receber(QStringLiteral("RT"), 10, 1, {2024, 1, 10}, 500, Produtos);
        receber(QStringLiteral("RT"), 10, 2, {2024, 1, 10}, 300, Produtos);
        receber(QStringLiteral("NF"), 11, 1, {2024, 3, 5}, 1000, Produtos);
        // The two settlements add up to the title's 1000 and fall in the same month, so by
        // settlement March shows the same 1000.
        itemReceber(11, 1, {2024, 3, 10}, 400);
        itemReceber(11, 2, {2024, 3, 20}, 600);
        // A situation kept out of the financial reports.
        receber(QStringLiteral("NF"), 12, 1, {2024, 3, 6}, 999, Produtos, 9);
        // No settlement is inserted for the payables, so they vanish from each report run by
        // settlement.
        pagar(20, {2024, 3, 2}, 250, Folha);
        pagar(21, {2024, 3, 8}, 100, Produtos);  // the same account fed by payables
        pagar(22, {2024, 2, 15}, 70, Maquinas);
    }

    // The due date is 30 days after issue, which often puts it in another month: title 11, issued
    // on 5 March, falls due on 4 April. A report that took the wrong date would thus miss its
    // expected month. A situacao of 0 is stored as null.
    void receber(const QString& documento, int numero, int seq, const QDate& emissao, double valor, const QString& plano,
                 int situacao = 0)
    {
        inserir(QStringLiteral("RECEBER"),
                {{"EMPRESA", EmpresaAtual}, {"DOCUMENTO", documento}, {"CLIENTE", 1}, {"NUMERO", numero}, {"SERIE", QStringLiteral("1")},
                 {"SEQ", seq}, {"EMISSAO", QDateTime(emissao, QTime(0, 0))}, {"VENCIMENTO", QDateTime(emissao.addDays(30), QTime(0, 0))},
                 {"VALOR", valor}, {"SALDO", valor}, {"PLANO_CONTAS", plano},
                 {"SITUACAO_TITULO", situacao ? QVariant(situacao) : QVariant()}});
    }
    // Belongs to an "NF" title of series 1, instalment 1, the key receber gives title 11. The time
    // of 15:00 makes sure a settlement is not matched by midnight alone.
    void itemReceber(int numero, int item, const QDate& data, double valor)
    {
        inserir(QStringLiteral("IT_RECEBER"),
                {{"EMPRESA", EmpresaAtual}, {"DOCUMENTO", QStringLiteral("NF")}, {"CLIENTE", 1}, {"NUMERO", numero},
                 {"SERIE", QStringLiteral("1")}, {"SEQ", 1}, {"ITEM", item}, {"DATA", QDateTime(data, QTime(15, 0))}, {"VALOR", valor}});
    }
    // Built like receber, with the same 30 days, but without a situation.
    void pagar(int numero, const QDate& emissao, double valor, const QString& plano)
    {
        inserir(QStringLiteral("PAGAR"),
                {{"EMPRESA", EmpresaAtual}, {"DOCUMENTO", QStringLiteral("NF")}, {"FORNECEDOR", 1}, {"NUMERO", numero},
                 {"SERIE", QStringLiteral("1")}, {"SEQ", 1}, {"EMISSAO", QDateTime(emissao, QTime(0, 0))},
                 {"VENCIMENTO", QDateTime(emissao.addDays(30), QTime(0, 0))}, {"VALOR", valor}, {"SALDO", valor},
                 {"PLANO_CONTAS", plano}});
    }

    // The rows of a work table: the named columns of each, "|" between them.
    static QStringList linhas(db::RecordSet& rs, const QStringList& nomes)
    {
        QStringList r;
        for (rs.first(); !rs.eof(); rs.next()) {
            QStringList l;
            for (const QString& n : nomes) {
                // A null gives nothing between the bars and a zero gives 0, so "|||||0" tells
                // blank months from a total of zero. Trimming also takes the trailing blanks off
                // synthetic codes: "01.  .  .  .   " is compared as "01.  .  .  .".
                const db::Field f = rs.field(n);
                l << (f.isNull() ? QString() : f.asString().trimmed());
            }
            r << l.join(QLatin1Char('|'));
        }
        return r;
    }
    static QString v(double x) { return report::formatValue(x, QStringLiteral(",0.00")); }

    static void tecla(QWidget* w, int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(w, Qt::Key(k), m);
    }
};

} // namespace

TEST_P(Balancetes, MonthlyBalanceAddsBothSourcesPerAccountAndMonth)
{
    ScriptedDialogs dialogos;
    Tfrmrel_mapa_balancete_financeiro_mensal r;
    r.show();
    // Qt gives keyboard focus only within the active window, and the steps below drive the screen
    // by keys.
    QApplication::setActiveWindow(&r);
    // Year and month are expected to be filled on opening; the test chooses neither. The list of
    // years runs one past the current choice.
    EXPECT_EQ(r.cbano->currentText(), QStringLiteral("2024"));
    EXPECT_EQ(r.cbano->itemText(r.cbano->count() - 1), QStringLiteral("2025"));
    EXPECT_EQ(r.cbmes->currentText(), QStringLiteral("Março"));
    // Tab: company, year, month, the buttons, the grid, the date kind last.
    EXPECT_EQ(ordemTab(r, QStringLiteral("edtempresa")).join(QLatin1Char(' ')),
              QStringLiteral("edtempresa cbano cbmes btngerar btnImprimir btnlimpar btnSair dbgrid cbfiltro"));
    r.cbmes->setFocus();
    // F10 on the month takes the place of the generate button: the title checked next is set
    // without a click.
    QTest::keyClick(r.cbmes, Qt::Key_F10);
    EXPECT_EQ(TituloRelatorio, QStringLiteral("Mapa do Balancete Financeiro Mensal do Ano de 2024"));
    // The window runs backwards from the chosen month and stops at January, so the fourth caption
    // is empty rather than December of 2023.
    EXPECT_EQ(r.titulosMeses.mid(0, 4), (QStringList{QStringLiteral("Março"), QStringLiteral("Fevereiro"),
                                                     QStringLiteral("Janeiro"), QString()}));
    // The grid's headers: the window's months, the rest blank.
    const auto cabecalho = [&r](int coluna) {
        return r.dbgrid->model()->headerData(coluna, Qt::Horizontal, Qt::DisplayRole).toString();
    };
    // The months start at column 2, which makes January column 4 and column 5 the first without a
    // month.
    EXPECT_EQ(cabecalho(2), QStringLiteral("Março"));
    EXPECT_EQ(cabecalho(4), QStringLiteral("Janeiro"));
    EXPECT_EQ(cabecalho(5).trimmed(), QString());
    // The grid's keys: arrows move, Enter stays, Ctrl+Del deletes nothing,
    // Up on the first row goes back to the month.
    ASSERT_EQ(r.focusWidget(), r.dbgrid);
    // Kept to show after Ctrl+Del that no row has gone.
    const int quantas = r.dbgrid->model()->rowCount();
    EXPECT_EQ(r.dbgrid->currentIndex().row(), 0);
    tecla(r.dbgrid, Qt::Key_Down);
    EXPECT_EQ(r.dbgrid->currentIndex().row(), 1);
    tecla(r.dbgrid, Qt::Key_Return);
    EXPECT_EQ(r.focusWidget(), r.dbgrid);
    tecla(r.dbgrid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(r.dbgrid->model()->rowCount(), quantas);
    // Two presses: the grid is on row 1, so the first goes to row 0 and the second leaves the
    // grid.
    tecla(r.dbgrid, Qt::Key_Up);
    tecla(r.dbgrid, Qt::Key_Up);
    EXPECT_EQ(r.focusWidget(), r.cbmes);
    // TOTAL_01 is the chosen month and the numbers go back in time: 01 is March, 02 February and
    // 03 January.
    const QStringList colunas{QStringLiteral("PLANO_CONTAS"), QStringLiteral("TOTAL_01"), QStringLiteral("TOTAL_02"),
                              QStringLiteral("TOTAL_03"), QStringLiteral("TOTAL_04"), QStringLiteral("TOTAL")};
    // March: the receivable 1000 and the payable 100 of one account added;
    // the title kept out by its situation not counted; January the two
    // instalments; an analytic account without amounts left out.
    EXPECT_EQ(linhas(*r.tbtemp, colunas),
              (QStringList{QStringLiteral("01.  .  .  .|||||0"), QStringLiteral("01.01.  .  .|||||0"),
                           QStringLiteral("01.01.01.  .|||||0"), Produtos + QStringLiteral("|1100||800||1900"),
                           QStringLiteral("02.  .  .  .|||||0"), QStringLiteral("02.01.  .  .|||||0"),
                           QStringLiteral("02.01.01.  .|||||0"), Folha + QStringLiteral("|250||||250"),
                           Maquinas + QStringLiteral("||70|||70")}));
    // Printed: the month captions and the line totals.
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("mensal.pdf"));
    ASSERT_TRUE(r.layoutRelatorio(QStringLiteral("qr_windows"))->relatorio.savePdf(pdf));
    const QString texto = relatoriosteste::textoPdf(pdf);
    // The captions and amounts are matched with any run of blanks between them, since the text
    // taken from a PDF does not keep the column spacing.
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("Março\\s+Fevereiro\\s+Janeiro"))));
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("PRODUTOS\\s+1\\.100,00\\s+800,00\\s+1\\.900,00"))))
        << texto.toStdString();

    // By settlement: each settlement in its month; titles without one count nothing.
    r.cbfiltro->setCurrentIndex(1);
    // The 1000 is 400 of 10 March plus 600 of 20 March. The payable of 100 on the same account no
    // longer adds to it, and January's unsettled instalments are gone as well.
    r.btngerar->click();
    EXPECT_TRUE(linhas(*r.tbtemp, colunas).contains(Produtos + QStringLiteral("|1000||||1000")));
    EXPECT_FALSE(linhas(*r.tbtemp, colunas).join(' ').contains(Folha));
}

// Covers the order of the lines under an account, the refusal of a synthetic account and the
// narrowing to a single analytic one.
TEST_P(Balancetes, DetailedBalancePayablesThenReceivablesUnderEachAccount)
{
    ScriptedDialogs dialogos;
    Tfrmrel_mapa_balancete_financeiro_detalhado r;
    r.show();
    r.periodo.inicial->definir(QDate(2024, 1, 1));
    r.periodo.final->definir(QDate(2024, 3, 31));
    r.btngerar->click();
    EXPECT_EQ(TituloRelatorio, QStringLiteral("Mapa do Balancete Financeiro Detalhado de 01/01/2024 à 31/03/2024"));
    const QStringList colunas{QStringLiteral("PLANO_CONTAS"), QStringLiteral("CODIGO"), QStringLiteral("NUMERO"),
                              QStringLiteral("NOME_CLIENTE_FORNECEDOR"), QStringLiteral("VALOR")};
    const QStringList l = linhas(*r.tbtemp, colunas);
    // An account's own line carries its code twice, as PLANO_CONTAS and as CODIGO, with the rest
    // blank; its title lines leave CODIGO empty. That makes this search find the heading and not a
    // title.
    const int produtos = l.indexOf(Produtos + QLatin1Char('|') + Produtos + QStringLiteral("|||"));
    // The slice below counts from this index, so the test stops here if the heading is missing and
    // prints the lines it did find.
    ASSERT_GE(produtos, 0) << l.join('\n').toStdString();
    // Two instalments of title 10 of one date make one line.
    EXPECT_EQ(l.mid(produtos + 1, 6),
              (QStringList{Produtos + QStringLiteral("||21|FORNECEDOR UM|100"),
                           Produtos + QStringLiteral("|||T.O.T.A.L. ==>|100"), Produtos + QStringLiteral("||10|CLIENTE UM|800"),
                           Produtos + QStringLiteral("||11|CLIENTE UM|1000"), Produtos + QStringLiteral("||12|CLIENTE UM|999"),
                           Produtos + QStringLiteral("|||T.O.T.A.L. ==>|2799")}));
    // An account without titles: its line alone.
    const int encargos = l.indexOf(Encargos + QLatin1Char('|') + Encargos + QStringLiteral("|||"));
    // The next line already belonging to group 03 proves that Encargos has neither titles nor a
    // total line.
    ASSERT_GE(encargos, 0);
    EXPECT_TRUE(l.at(encargos + 1).startsWith(QStringLiteral("03.")));

    // A synthetic account is refused before anything runs.
    r.edtplano_contas->buscarTexto(QStringLiteral("01.01.  .  .   "));
    // The answer is queued before the click, because the click does not return until the dialog is
    // closed.
    dialogos.answerOk();
    r.btngerar->click();
    EXPECT_TRUE(dialogos.lastText().endsWith(
        QStringLiteral("é do Tipo Sintético\rSomente é permitido lançar Plano de Contas do Tipo Analítico. Verifique...")))
        << dialogos.lastText().toStdString();
    // One analytic account: its line, its titles and their totals.
    r.edtplano_contas->buscarTexto(Folha);
    // Comparing the whole table, not a part, also shows that the lines of the earlier run were
    // cleared.
    r.btngerar->click();
    EXPECT_EQ(linhas(*r.tbtemp, colunas),
              (QStringList{Folha + QLatin1Char('|') + Folha + QStringLiteral("|||"),
                           Folha + QStringLiteral("||20|FORNECEDOR UM|250"),
                           Folha + QStringLiteral("|||T.O.T.A.L. ==>|250")}));
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("detalhado.pdf"));
    ASSERT_TRUE(r.layoutRelatorio(QStringLiteral("qr_windows"))->relatorio.savePdf(pdf));
    EXPECT_TRUE(relatoriosteste::textoPdf(pdf).contains(QRegularExpression(QStringLiteral("T\\.O\\.T\\.A\\.L\\. ==>\\s+250,00"))));
}

// Runs the same period by issue, by settlement and by month on one screen, so each part starts
// from what the part before left selected.
TEST_P(Balancetes, IncomeStatementByIssueBySettlementAndByMonth)
{
    ScriptedDialogs dialogos;
    Tfrmrel_mapa_demonstrativo_resultado r;
    r.show();
    // The grid in the Tab order, the depths below it, then the buttons.
    EXPECT_EQ(ordemTab(r, QStringLiteral("edtdata_inicial")).join(QLatin1Char(' ')),
              QStringLiteral("edtdata_inicial edtdata_final cbfiltro edtempresa edtcentro_custo dbgrid cbresumido "
                             "cbdetalhado_mes cbdetalhado_documento btngerar btnImprimir btnlimpar btnSair"));
    // The dates are the user's, empty at first.
    EXPECT_TRUE(r.periodo.inicial->data() == std::nullopt);
    // The first click is made with both dates empty, and the initial one is the one complained
    // about.
    dialogos.answerOk();
    r.btngerar->click();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Data Inicial não Informada ou Inválida. Verifique..."));
    r.periodo.inicial->definir(QDate(2024, 1, 1));
    r.periodo.final->definir(QDate(2024, 3, 31));
    r.btngerar->click();
    EXPECT_EQ(TituloRelatorio, QStringLiteral("Mapa do Demonstrativo de Resultados do Período de 01/01/2024 à 31/03/2024"));
    const QStringList colunas{QStringLiteral("TIPO"), QStringLiteral("NIVEL"), QStringLiteral("DESCRICAO_PLANO_CONTAS"),
                              QStringLiteral("TOTAL"), QStringLiteral("PERCENTUAL")};
    // Revenues under 01.01.01: 800 + 1000 + 999; expenses: 250 of 02.01.01
    // and the 100 of payables booked to the revenue account.
    const double receitas = 800 + 1000 + 999, despesas = 250 + 100;
    // Writes a number without trailing zeros, the form in which the table's figures are compared:
    // 100 and not 100.00.
    const auto pct = [](double x) { return QString::number(x); };
    // A title's side comes from its table, not from its account: the payable of 100 on Produtos
    // shows as an expense named VENDAS INTERNAS. The shares are 100 / 350 = 28.57 and 250 / 350 =
    // 71.43, to two decimals; the final line is 2449 / 2799 = 87.496 percent of the revenues, to
    // three.
    EXPECT_EQ(linhas(*r.tbtemp, colunas),
              (QStringList{QStringLiteral("Receita|1|RECEITAS|2799|"),
                           QStringLiteral("Receita|3|( + )  VENDAS INTERNAS|2799|100"), QStringLiteral("Receita|6|||"),
                           QStringLiteral("Despesa|1|DESPESAS|350|"),
                           QStringLiteral("Despesa|3|( - )  VENDAS INTERNAS|100|") + pct(28.57),
                           QStringLiteral("Despesa|3|( - )  SALARIOS|250|") + pct(71.43), QStringLiteral("Total|1|||"),
                           QStringLiteral("Total|2|RESULTADO FINAL|2449|") +
                               pct(std::round((receitas - despesas) / receitas * 100 * 1000) / 1000)}));

    // By settlement: what each settlement paid, the title settled twice counting 1000.
    r.cbfiltro->setCurrentIndex(1);
    // With no payable settled there are no expenses, so the result equals the revenues and is 100
    // percent of them.
    r.btngerar->click();
    EXPECT_TRUE(linhas(*r.tbtemp, colunas).contains(QStringLiteral("Receita|1|RECEITAS|1000|")));
    EXPECT_TRUE(linhas(*r.tbtemp, colunas).contains(QStringLiteral("Total|2|RESULTADO FINAL|1000|100")));

    // By month: the account's months under it; ticking regenerates at once.
    r.cbfiltro->setCurrentIndex(0);
    // No click follows: the tick itself must rebuild the table, and it also clears the summary
    // tick.
    r.cbdetalhado_mes->setChecked(true);
    EXPECT_FALSE(r.cbresumido->isChecked());
    const QStringList porMes = linhas(*r.tbtemp, {QStringLiteral("NIVEL"), QStringLiteral("MES"), QStringLiteral("TOTAL")});
    // Starts at index 1 to pass over the first-level line. March is 1000 + 999 = 1999, title 12
    // included.
    EXPECT_EQ(porMes.mid(1, 4), (QStringList{QStringLiteral("2||"), QStringLiteral("3||2799"),
                                             QStringLiteral("4|01/2024|800"), QStringLiteral("4|03/2024|1999")}));
    // Over more than a year, March of each year is a line of its own.
    receber(QStringLiteral("RT"), 13, 1, {2023, 3, 15}, 40, Produtos);
    // Moving the start back to March 2023 brings in the new 40, and the account goes from 2799 to
    // 2839. The two Marches would merge if months were grouped without their year.
    r.periodo.inicial->definir(QDate(2023, 3, 1));
    r.btngerar->click();
    EXPECT_EQ(linhas(*r.tbtemp, {QStringLiteral("NIVEL"), QStringLiteral("MES"), QStringLiteral("TOTAL")}).mid(2, 4),
              (QStringList{QStringLiteral("3||2839"), QStringLiteral("4|03/2023|40"), QStringLiteral("4|01/2024|800"),
                           QStringLiteral("4|03/2024|1999")}));
    // Puts the first period back, leaving the 40 out again, so that the printed result below is
    // still 2449.
    r.periodo.inicial->definir(QDate(2024, 1, 1));
    r.btngerar->click();
    // One depth always stays ticked.
    r.cbdetalhado_mes->setChecked(false);
    EXPECT_TRUE(r.cbresumido->isChecked());
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("resultado.pdf"));
    ASSERT_TRUE(r.layoutRelatorio(QStringLiteral("qr"))->relatorio.savePdf(pdf));
    // The printed result must match the table's, here with the thousands separator and decimals of
    // the layout.
    EXPECT_TRUE(relatoriosteste::textoPdf(pdf).contains(QRegularExpression(QStringLiteral("RESULTADO FINAL\\s+2\\.449,00"))));

    // A company whose chart lists no account: the statement is emptied.
    sql(QStringLiteral("UPDATE PLANO_CONTAS SET LISTA_DEMONSTRATIVO_RESULTADO = '1' WHERE EMPRESA = %1").arg(EmpresaAtual));
    // The table still holds the lines of the last run at this point, so a count of 0 shows that
    // they were removed and not just left unrefreshed.
    r.btngerar->click();
    EXPECT_EQ(r.tbtemp->recordCount(), 0);
}

TEST_P(Balancetes, MonthlyDetailedBalanceOverTwelveMonthsWithSubtreeTotals)
{
    // An internal control document of March booked through its product to
    // the account the revenue titles and a payable also feed.
    inserir(QStringLiteral("PRODUTO"), {{"EMPRESA", EmpresaAtual}, {"CADASTRO", 1}, {"DESCRICAO", QStringLiteral("CAMISA")},
                                        {"PLANO_CONTAS", Produtos}});
    // The document has no account of its own in this insert; its two items lead to Produtos
    // through product 1. They are expected as one line of 100 + 50 = 150.
    inserir(QStringLiteral("CONTROLE_INTERNO"), {{"EMPRESA", EmpresaAtual}, {"NUMERO", 30}, {"CLIENTE", 1},
                                                 {"EMISSAO", QDateTime(QDate(2024, 3, 12), QTime(0, 0))}});
    for (int seq : {1, 2})
        inserir(QStringLiteral("IT_CONTROLE_INTERNO"), {{"EMPRESA", EmpresaAtual}, {"NUMERO", 30}, {"SEQ", seq}, {"PRODUTO", 1},
                                                        {"TOTAL", seq == 1 ? 100.0 : 50.0}});
    ScriptedDialogs dialogos;
    // The leading "9.7" of the menu text is looked for again further down, in the printed page.
    QAction menu(QStringLiteral("9.7 - Balancete Financeiro Mensal Detalhado..."));
    // Opened by name, as a menu would, so this also tests the registration. The pointer is null if
    // the name is unknown or gives another class, and the assertion below stops the test then.
    QPointer<Tfrmrel_mapa_balancete_financeiro_mensal_detalhado> r =
        qobject_cast<Tfrmrel_mapa_balancete_financeiro_mensal_detalhado*>(
            AbrirFormulario(QStringLiteral("Tfrmrel_mapa_balancete_financeiro_mensal_detalhado"), &menu, false));
    ASSERT_FALSE(r.isNull());
    // The index counts from 0, so 2 is March.
    EXPECT_EQ(r->cbmes->currentIndex(), 2);
    EXPECT_EQ(r->edtano->text(), QStringLiteral("2024"));
    ASSERT_TRUE(r->PrepararRelatorio());
    EXPECT_EQ(TituloRelatorio, QStringLiteral("Mapa do Balancete Financeiro Mensal Detalhado de Abril de 2023 à Março de 2024"));
    // Twelve months that end with the chosen one, hence April 2023 first. Columns 10, 11 and 12 of
    // the table are January, February and March 2024.
    EXPECT_EQ(r->rotulosMeses.front(), QStringLiteral("Abr/2023"));
    EXPECT_EQ(r->rotulosMeses.back(), QStringLiteral("Mar/2024"));
    const QStringList colunas{QStringLiteral("PLANO_CONTAS"), QStringLiteral("DESCRICAO_PLANO_CONTAS"),
                              QStringLiteral("DOCUMENTO"), QStringLiteral("NUMERO"), QStringLiteral("VALOR"),
                              QStringLiteral("VALOR_MES_10"), QStringLiteral("VALOR_MES_11"), QStringLiteral("VALOR_MES_12"),
                              QStringLiteral("NIVEL"), QStringLiteral("IMPRIME")};
    const QStringList l = linhas(*r->tbtemp, colunas);
    // The account fed by three sources: January's revenue title, March's
    // document and payable; every document line carries the account's final
    // amounts. Only revenue titles "RT" count.
    const QString produtos = Produtos + QStringLiteral("|PRODUTOS|||");
    // January is 500 + 300 = 800 and March is 150 of the document plus 100 of the payable = 250.
    // Title 11 is an "NF" receivable, so its 1000 is absent.
    const int conta = l.indexOf(produtos + QStringLiteral("|800||250||1"));
    ASSERT_GE(conta, 0) << l.join('\n').toStdString();
    // The 15 characters of the code and the bar after it make the 16 kept here.
    EXPECT_EQ(l.mid(conta + 1, 2), (QStringList{produtos.left(16) + QStringLiteral("PRODUTOS|CI|30|150|800||250||1"),
                                                produtos.left(16) + QStringLiteral("PRODUTOS|NF|21|100|800||250||1")}));
    EXPECT_TRUE(l.contains(QStringLiteral("01.01.  .  .|VENDAS|||||||2|0")));
    EXPECT_TRUE(l.contains(QStringLiteral("01.  .  .  .|RECEITAS|||||||1|0")));
    // Subtree totals below the first level, after their subtrees.
    const int total = l.indexOf(QStringLiteral("01.01.99.99.999|T.O.T.A.L.   VENDAS||||800||250||1"));
    // The filler groups 99.99.999 make the total's code sort after the accounts under 01.01, and
    // the assertion checks that it does come later.
    ASSERT_GT(total, conta);
    EXPECT_TRUE(l.contains(QStringLiteral("02.01.99.99.999|T.O.T.A.L.   PESSOAL||||||250||1")));
    EXPECT_FALSE(l.join(' ').contains(QStringLiteral("T.O.T.A.L.   RECEITAS")));
    // The summary by posting type; the result of each column.
    EXPECT_DOUBLE_EQ(r->receitas.at(9), 800);
    // The summary follows the account's posting type, so the payable of 100 on Produtos counts as
    // revenue here, unlike in the income statement: 150 + 100 = 250.
    EXPECT_DOUBLE_EQ(r->receitas.at(11), 250);
    EXPECT_DOUBLE_EQ(r->despesas.at(11), 250);
    EXPECT_DOUBLE_EQ(r->investimentos.at(10), 70);
    // Kept for the run with a customer chosen, which has to take the same number of statements;
    // the counter must start afresh on each run for that to hold.
    const int consultas = r->consultas;
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("mensal_detalhado.pdf"));
    ASSERT_TRUE(r->layoutRelatorio(QStringLiteral("qr"))->relatorio.savePdf(pdf));
    const QString texto = relatoriosteste::textoPdf(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("Tela: 9.7"))) << texto.toStdString();
    // The -70 is February, with an investment of 70 and nothing else; the 0 beside it is March,
    // 250 of revenue less 250 of expense.
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("Resultado ==>.*-70,00\\s+0,00"))))
        << texto.toStdString();

    // A customer narrows the revenues only; the statement count stays.
    inserir(QStringLiteral("CLIENTE"), {{"EMPRESA", EmpresaAtual}, {"CADASTRO", 2}, {"NOME", QStringLiteral("CLIENTE DOIS")}});
    // Customer 2 has no titles, so the account loses January's 800 and the document's 150 and
    // keeps just the payable of 100.
    r->gbfiltro.escolher(1);
    r->edtcadastro->buscar(2);
    ASSERT_TRUE(r->PrepararRelatorio());
    EXPECT_TRUE(linhas(*r->tbtemp, colunas).contains(produtos + QStringLiteral("|||100||1")));
    EXPECT_EQ(r->consultas, consultas);
    // A second-level account: its subtree only.
    r->gbfiltro.escolher(0);
    // The customer filter was taken off in the line before, so this run is narrowed by account
    // alone. Unlike in the detailed balance, a synthetic account is accepted here.
    r->edtplano_contas->buscarTexto(QStringLiteral("02.01.  .  .   "));
    ASSERT_TRUE(r->PrepararRelatorio());
    for (const QString& linha : linhas(*r->tbtemp, colunas))
        EXPECT_TRUE(linha.startsWith(QStringLiteral("02.01."))) << linha.toStdString();
    // AbrirFormulario made this form, so it is not a local that closes at the end of the test like
    // the screens above.
    r->close();
}

// Without this line GoogleTest would have no parameters for the TEST_P bodies above, and none of
// them would run.
KELMARIS_ON_BOTH_ENGINES(Balancetes);
