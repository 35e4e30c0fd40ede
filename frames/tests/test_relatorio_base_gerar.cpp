// The report screens that compute their rows first: "&Gerar" fills the
// read-only grid, its keys, printing what it holds, an empty table, and a
// failing computation that leaves neither the progress window nor old rows.
#include "frames/relatorio_base_gerar.h"
#include "frames/relatorio_filtros.h"
#include "frames/uprogresso.h"
#include "tests/support/relatorios_teste.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <stdexcept>

using relatoriosteste::RelatorioTeste;

namespace {

// One row per day of the period, its value the day of the month; a day
// given in `falharNoDia` fails the computation half-way.
class RelatorioDias : public TRelatorioGerarBase {
public:
    // Filters, layout and grid columns are declared first and concluirGerar comes last, the same
    // order as in the other screen below.
    RelatorioDias() : TRelatorioGerarBase(QStringLiteral("frmrel_mapa_dias_teste"), QStringLiteral("Mapa dos Dias..."))
    {
        periodo = adicionarPeriodo();
        adicionarCaixa(QStringLiteral("cbopcao"), QStringLiteral("Uma Opção"), false);
        auto& l = adicionarLayout(QStringLiteral("qr_windows")).relatorio.layout();
        MontarCabecalhoPadrao(l);
        l.detail.height = report::px(14);
        // The layout and the grid name their fields by text before any table exists, so these
        // names must match the ones gerarTabela adds to tbtemp at each run.
        l.detail.addField({0, 0, report::px(80), report::px(14)}, QStringLiteral("DIA"));
        l.detail.addField({report::px(90), 0, report::px(60), report::px(14)}, QStringLiteral("VALOR"),
                          QStringLiteral(",0.00"), Qt::AlignRight);
        MontarRodapePadrao(l);
        definirColunasGrade({{QStringLiteral("DIA"), QStringLiteral("Dia"), 90},
                             {QStringLiteral("VALOR"), QStringLiteral("Valor"), 80, {}, QStringLiteral(",0.00")}});
        definirCampoAoSubir(periodo.final->edit);
        concluirGerar();
    }
    PeriodoRelatorio periodo;
    // Null by default, and a null date equals no day of the period, so the computation fails only
    // when a test sets this.
    QDate falharNoDia;
    // Noted inside gerarTabela because the progress window is gone again by the time the click
    // that started the run returns.
    bool janelaDuranteCalculo = false;

protected:
    // Reads the period as typed at that moment. The first test changes the period after generating
    // and still expects the old title on paper, so the title must be that of the run.
    QString montarTitulo() override
    {
        return QStringLiteral("Mapa dos Dias de ") + periodo.inicial->texto() + QStringLiteral(" à ")
               + periodo.final->texto();
    }
    // Builds the table from nothing at each run: fields, open, rows, then the index. Both dates
    // are dereferenced without a check, which relies on the screen refusing an invalid date before
    // it calls this.
    void gerarTabela(EscopoProgresso& progresso) override
    {
        janelaDuranteCalculo = frmbarra_progresso;
        tbtemp->addField(QStringLiteral("DIA"), db::FieldType::Date);
        tbtemp->addField(QStringLiteral("VALOR"), db::FieldType::Double);
        tbtemp->open();
        const QDate de = *periodo.inicial->data(), ate = *periodo.final->data();
        // daysTo leaves out the first day, so one is added: 1 to 3 March gives 2 + 1 = 3 steps,
        // one for each avancar below.
        progresso.contar(static_cast<int>(de.daysTo(ate)) + 1);
        for (QDate d = de; d <= ate; d = d.addDays(1)) {
            // Thrown before the day is appended: with 15 March set and a period from the 1st,
            // fourteen rows are already in the table when the run breaks off.
            if (d == falharNoDia)
                throw std::runtime_error("Falha ao calcular o dia.");
            // 1, 2 and 3 March give 1.5, 3.0 and 4.5, which the grid and the paper show as "1,50",
            // "3,00" and "4,50".
            tbtemp->appendRecord({d, d.day() * 1.5});
            progresso.avancar();
        }
        progresso.concluir();
        // Rows go in by date, so their values rise. With this index current they read from the
        // highest value down, an order that cannot be mistaken for the order of insertion.
        tbtemp->addIndex(QStringLiteral("IDXVALOR"), QStringLiteral("VALOR"), QStringLiteral("VALOR"));
        tbtemp->setIndexName(QStringLiteral("IDXVALOR"));
    }
};

// A user filter over the same kind of screen; counts its runs.
class RelatorioDoUsuario : public TRelatorioGerarBase {
public:
    // Uses the same screen name as RelatorioDias, so the one permission granted in SetUp covers
    // both. The flag chooses whether F10 prints or, left alone, generates.
    explicit RelatorioDoUsuario(bool f10Imprime)
        : TRelatorioGerarBase(QStringLiteral("frmrel_mapa_dias_teste"), QStringLiteral("Mapa do Usuário..."))
    {
        usuario = adicionarCodigo(QStringLiteral("usuario"), QStringLiteral("nome_usuario"),
                                  cadastros::usuarioSistema(), QStringLiteral("Usuário"));
        auto& l = adicionarLayout(QStringLiteral("qr_windows")).relatorio.layout();
        MontarCabecalhoPadrao(l);
        l.detail.height = report::px(14);
        l.detail.addField({0, 0, report::px(80), report::px(14)}, QStringLiteral("USUARIO"));
        MontarRodapePadrao(l);
        definirColunasGrade({{QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 90}});
        if (f10Imprime)
            definirF10Imprime();
        concluirGerar();
    }
    CampoCodigoRelatorio* usuario = nullptr;
    // Counted on entry to gerarTabela, so zero shows that a refusal came before any computing and
    // not after a run whose rows were thrown away.
    int execucoes = 0;

protected:
    QString montarTitulo() override { return QStringLiteral("Mapa do Usuário"); }
    void gerarTabela(EscopoProgresso& progresso) override
    {
        ++execucoes;
        tbtemp->addField(QStringLiteral("USUARIO"), db::FieldType::Integer);
        tbtemp->open();
        // A single row holding the code typed in the filter; the tests here expect it never to be
        // reached, because code 77 is refused.
        tbtemp->appendRecord({usuario->valor()});
        progresso.concluir();
    }
};

class RelatorioGerar : public RelatorioTeste {
protected:
    void SetUp() override
    {
        RelatorioTeste::SetUp();
        permitir(QStringLiteral("frmrel_mapa_dias_teste"), 38911);
    }
};

// Collects the display text of one column from top to bottom, so a comparison covers both the
// number format and the row order the user sees.
QStringList coluna(const QTableView* grade, int c)
{
    QStringList r;
    for (int i = 0; i < grade->model()->rowCount(); ++i)
        r << grade->model()->index(i, c).data().toString();
    return r;
}

} // namespace

TEST_P(RelatorioGerar, GeneratesIntoTheGridThenPrintsItAsOftenAsAsked)
{
    testsupport::ScriptedDialogs d;
    RelatorioDias r;
    r.show();
    // Focus moves as a user would see it only in the active window, and the checks on focusWidget
    // below depend on that.
    QApplication::setActiveWindow(&r);
    ASSERT_TRUE(r.btngerar->isVisible());
    EXPECT_EQ(r.btngerar->text(), "&Gerar");
    // Nothing generated yet: nothing to print.
    d.answerOk();
    // The answer has to be queued before the click, since the message opens and closes inside
    // click().
    r.btnImprimir->click();
    EXPECT_EQ(d.lastText(), MensagemRelatorioSemDados);

    r.periodo.inicial->definir(QDate(2024, 3, 1));
    r.periodo.final->definir(QDate(2024, 3, 3));
    r.periodo.inicial->edit->setFocus();
    // F10 pressed inside a filter field has to do the same as clicking the button.
    QTest::keyClick(r.periodo.inicial->edit, Qt::Key_F10);
    EXPECT_TRUE(r.janelaDuranteCalculo);
    EXPECT_FALSE(frmbarra_progresso);
    // In the table's own order (value, descending), the first row current.
    EXPECT_EQ(coluna(r.dbgrid, 1), (QStringList{"4,50", "3,00", "1,50"}));
    EXPECT_EQ(r.dbgrid->currentIndex().row(), 0);
    EXPECT_EQ(r.focusWidget(), r.dbgrid);
    EXPECT_EQ(TituloRelatorio, "Mapa dos Dias de 01/03/2024 à 03/03/2024");

    // Read-only whole rows; Ctrl+Del deletes nothing; Up from the first row
    // goes back to the declared field.
    EXPECT_EQ(r.dbgrid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(r.dbgrid->selectionBehavior(), QAbstractItemView::SelectRows);
    QTest::keyClick(r.dbgrid, Qt::Key_Delete, Qt::ControlModifier);
    // Still the three rows of 1 to 3 March.
    EXPECT_EQ(r.tbtemp->recordCount(), 3);
    QTest::keyClick(r.dbgrid, Qt::Key_Down);
    EXPECT_EQ(r.dbgrid->currentIndex().row(), 1);
    // Moving in the grid moves the table's current record too: the second row is 2 March, 2 * 1.5
    // = 3.0.
    EXPECT_EQ(r.tbtemp->field("VALOR").asDouble(), 3.0);
    QTest::keyClick(r.dbgrid, Qt::Key_Return);
    EXPECT_EQ(r.focusWidget(), r.dbgrid);
    // The first Up only goes from row 1 to row 0 and keeps the focus; the second, pressed on row
    // 0, leaves the grid for the field given to definirCampoAoSubir.
    QTest::keyClick(r.dbgrid, Qt::Key_Up);
    EXPECT_EQ(r.dbgrid->currentIndex().row(), 0);
    EXPECT_EQ(r.focusWidget(), r.dbgrid);
    QTest::keyClick(r.dbgrid, Qt::Key_Up);
    EXPECT_EQ(r.focusWidget(), r.periodo.final->edit);

    // Printing reads the table as generated, even after the filters changed,
    // with the text-printer choice closed; the screen stays for another run.
    r.periodo.final->definir(QDate(2024, 3, 31));
    // Two passes, because printing must not use up the table or close the screen.
    for (int vez = 0; vez < 2; ++vez) {
        // Starts as true so that the check below also fails when the destination dialog never
        // opens.
        bool textoHabilitado = true;
        d.onDialog([&textoHabilitado](QDialog& dialogo) {
            // A cast to a reference throws if some other dialog turns up, so the handler cannot
            // answer the wrong one.
            auto& destino = dynamic_cast<TfrmDestino&>(dialogo);
            dialogo.show();
            textoHabilitado = destino.cbDOS->isEnabled() || destino.cbDOS->isChecked();
            destino.rbVideo->click();
            destino.btnOk->click();
            return dialogo.result();
        });
        // A new list in each pass, so the second print cannot pass on texts gathered by the first.
        QStringList textos;
        relatoriosteste::aoVisualizar(textos);
        r.btnImprimir->click();
        EXPECT_FALSE(textoHabilitado);
        EXPECT_TRUE(textos.contains("Mapa dos Dias de 01/03/2024 à 03/03/2024"));
        // This must stop the test when a value is missing: indexOf would give -1 for an absent
        // "4,50", and the order check after it would then pass.
        ASSERT_TRUE(textos.contains("4,50") && textos.contains("3,00") && textos.contains("1,50"));
        EXPECT_LT(textos.indexOf("4,50"), textos.indexOf("1,50"));
        // 31 March would give 31 * 1.5 = 46,50, so its absence shows that printing did not compute
        // again with the widened period.
        EXPECT_FALSE(textos.contains("46,50"));
        EXPECT_TRUE(r.isVisible());
    }

    // "&Limpar" restores the defaults and leaves nothing to print.
    r.btnlimpar->click();
    EXPECT_EQ(r.dbgrid->model()->rowCount(), 0);
    d.answerOk();
    r.btnImprimir->click();
    EXPECT_EQ(d.lastText(), MensagemRelatorioSemDados);
}

TEST_P(RelatorioGerar, RefusedOrFailingRunsLeaveNoProgressWindowNorOldRows)
{
    testsupport::ScriptedDialogs d;
    RelatorioDias r;
    r.show();
    QApplication::setActiveWindow(&r);
    r.periodo.inicial->definir(QDate(2024, 3, 1));
    r.periodo.final->definir(QDate(2024, 3, 10));
    r.btngerar->click();
    // Ten rows from 1 to 10 March, a count that differs from the 0 and the 20 expected later.
    ASSERT_EQ(r.dbgrid->model()->rowCount(), 10);

    // A date that is no date: refused before anything is computed; the grid keeps its rows.
    r.periodo.final->edit->setText(QStringLiteral("31/02/2024"));
    d.answerOk();
    r.btngerar->click();
    EXPECT_EQ(d.lastText(), "Data Final não Informada ou Inválido. Verifique...");
    EXPECT_EQ(r.focusWidget(), r.periodo.final->edit);
    EXPECT_EQ(r.dbgrid->model()->rowCount(), 10);

    // A failure half-way: reported, the progress window gone, no rows of the
    // earlier run left to print as if they were these filters'.
    r.periodo.final->definir(QDate(2024, 3, 20));
    r.falharNoDia = QDate(2024, 3, 15);
    d.answerOk();
    r.btngerar->click();
    EXPECT_TRUE(d.lastText().contains("Falha ao calcular o dia.")) << d.lastText().toStdString();
    EXPECT_FALSE(frmbarra_progresso);
    // Neither the ten earlier rows nor the fourteen computed before 15 March may remain.
    EXPECT_EQ(r.dbgrid->model()->rowCount(), 0);
    d.answerOk();
    r.btnImprimir->click();
    EXPECT_EQ(d.lastText(), MensagemRelatorioSemDados);

    // The next run works again on a fresh table.
    r.falharNoDia = QDate();
    r.btngerar->click();
    EXPECT_EQ(r.dbgrid->model()->rowCount(), 20);
    // gerarTabela adds its two fields at every run, so a table that kept its old structure would
    // not come out with exactly two columns.
    EXPECT_EQ(r.dbgrid->model()->columnCount(), 2);
}

TEST_P(RelatorioGerar, GeneratingOrPrintingStraightAfterAnUnknownCodeRefusesIt)
{
    const QString recusa =
        QStringLiteral("O código 77 não está cadastrado em Usuário. Verifique...\r\nF3 - Abre tela de cadastro");
    // One way of asking for a run or a print while the focus is still in the code field.
    struct Caso {
        const char* nome;
        bool f10Imprime;
        std::function<void(RelatorioDoUsuario&)> pedir;
    };
    // The first three ask to generate. The last uses a screen where F10 prints, so it has to be
    // refused before the destination dialog appears.
    const Caso casos[] = {
        {"click on Gerar", false, [](RelatorioDoUsuario& r) { QTest::mouseClick(r.btngerar, Qt::LeftButton); }},
        {"F10 generates", false, [](RelatorioDoUsuario& r) { QTest::keyClick(r.usuario->edit, Qt::Key_F10); }},
        {"Alt+G", false, [](RelatorioDoUsuario& r) { QTest::keyClick(r.usuario->edit, Qt::Key_G, Qt::AltModifier); }},
        {"F10 prints", true, [](RelatorioDoUsuario& r) { QTest::keyClick(r.usuario->edit, Qt::Key_F10); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        RelatorioDoUsuario r(c.f10Imprime);
        r.show();
        QApplication::setActiveWindow(&r);
        r.usuario->edit->setFocus(Qt::OtherFocusReason);
        telasteste::digitar(r.usuario->edit, QStringLiteral("77"));
        {
            // Lives in its own block so that its messages are gone before the next script starts,
            // and the count of one below covers the second refusal alone.
            testsupport::ScriptedDialogs d;
            d.answerOk();
            // Leaving the field is what looks the code up; the refusal brings the focus back and
            // keeps the typed text.
            QTest::keyClick(r.usuario->edit, Qt::Key_Tab);
            QApplication::processEvents();
            EXPECT_EQ(d.lastText().toStdString(), recusa.toStdString());
            EXPECT_EQ(r.focusWidget(), r.usuario->edit);
        }
        // Asked again: refused again, nothing run, no destination asked.
        testsupport::ScriptedDialogs d;
        d.answerOk();
        c.pedir(r);
        // Lets posted events run before counting, so a second message arriving late would be
        // caught.
        QApplication::processEvents();
        // Exactly one message: leaving the field and the command itself must not both complain.
        EXPECT_EQ(d.shown().size(), 1u);
        EXPECT_EQ(d.lastText().toStdString(), recusa.toStdString());
        EXPECT_TRUE(d.dialogsShown().empty());
        EXPECT_EQ(r.execucoes, 0);
        EXPECT_EQ(r.usuario->edit->text(), QStringLiteral("77"));
        EXPECT_EQ(r.focusWidget(), r.usuario->edit);
        r.close();
    }
}

// A TEST_P body is only a pattern until it is instantiated, so without this line none of the tests
// above would run.
KELMARIS_ON_BOTH_ENGINES(RelatorioGerar);
