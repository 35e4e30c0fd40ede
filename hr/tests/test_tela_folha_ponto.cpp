// The time-sheet screen: the sheet stored before its days, the days the
// grid proposes with the schedule's times, absences, reasons, times typed,
// the required employee, deletion, the printed sheet (twice, the same
// totals), the lookup, and two stations typing sheets at once.
#include "frames/dialogos.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uconsulta.h"
#include "hr/tests/telas_rh_teste.h"
#include "hr/ucons_folha_ponto.h"
#include "hr/umov_folha_ponto.h"
#include "services/mensagem_programas.h"
#include "tests/support/relatorios_teste.h"

#include <QApplication>
#include <QCheckBox>
#include <QMainWindow>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using testsupport::ScriptedDialogs;

class TelaFolhaPonto : public TelasRH {
protected:
    void SetUp() override
    {
        TelasRH::SetUp();
        concederAcesso({"frmmov_folha_ponto", "frmcons_folha_ponto"});
        executar("INSERT INTO HORARIO_TRABALHO (EMPRESA, CADASTRO, DESCRICAO, ENTRADA_01_SEGUNDA_A_SEXTA, "
                 "SAIDA_01_SEGUNDA_A_SEXTA, ENTRADA_CAFE_01_SEGUNDA_A_SEXTA, SAIDA_CAFE_01_SEGUNDA_A_SEXTA, "
                 "ENTRADA_02_SEGUNDA_A_SEXTA, SAIDA_02_SEGUNDA_A_SEXTA, ENTRADA_CAFE_02_SEGUNDA_A_SEXTA, "
                 "SAIDA_CAFE_02_SEGUNDA_A_SEXTA, ENTRADA_SABADO, SAIDA_SABADO, ENTRADA_CAFE_SABADO, SAIDA_CAFE_SABADO, "
                 "MINUTOS_TOLERADOS, DSR) VALUES (:E, 1, 'COMERCIAL', '08:00', '12:00', '09:00', '09:15', '13:00', "
                 "'17:00', '15:00', '15:15', '08:00', '12:00', '10:00', '10:15', '00:10', '07:20')",
                 {{"E", EmpresaAtual}});
        funcionario(1, QStringLiteral("ANA COSTA"), {{"HORARIO", 1}});
        funcionario(2, QStringLiteral("BRUNO LIMA"));
    }
    std::unique_ptr<Tfrmmov_folha_ponto> abrir()
    {
        auto t = std::make_unique<Tfrmmov_folha_ponto>();
        telasteste::mostrar(*t);
        return t;
    }
    static void cabecalho(Tfrmmov_folha_ponto& t, const QString& funcionario, const QString& inicio,
                          const QString& fim)
    {
        // Typed and left, as the user goes on to the period.
        t.edtfuncionario->codeEdit()->setFocus();
        telasteste::digitar(t.edtfuncionario->codeEdit(), funcionario);
        QTest::keyClick(t.edtfuncionario->codeEdit(), Qt::Key_Tab);
        telasteste::digitar(t.edtperiodo_inicial, inicio);
        telasteste::digitar(t.edtperiodo_final, fim);
        t.dsquery->storeAll();
    }
    // A new day row: the date proposed, left (the schedule's times come),
    // then what the test types.
    static QString novoDia(Tfrmmov_folha_ponto& t, const QVariantMap& digitado = {})
    {
        auto& d = t.dbitens->dados;
        d.append();
        const QString proposto = d.field("DIA").asDate().toString("dd/MM/yyyy");
        if (digitado.contains("DIA"))
            d.field("DIA").setText(digitado.value("DIA").toString());
        for (const char* c : {"ENTRADA_01", "SAIDA_01", "ENTRADA_02", "SAIDA_02"})
            if (digitado.contains(c))
                d.field(c).setText(digitado.value(c).toString());
        t.saiuDia();
        if (digitado.contains("MOTIVO"))
            d.field("MOTIVO").setText(digitado.value("MOTIVO").toString());
        return proposto;
    }
    QStringList dias(int numero = 1)
    {
        return linhas("SELECT SEQ, DIA, DIA_SEMANA, ENTRADA_01, SAIDA_01, ENTRADA_02, SAIDA_02, "
                      "COALESCE(MOTIVO, '<null>') FROM IT_FOLHA_PONTO WHERE EMPRESA = :E AND NUMERO = :N ORDER BY SEQ",
                      {{"E", EmpresaAtual}, {"N", numero}});
    }
};

namespace {

const QString naoInformado = QStringLiteral(" não informado. Preencha o campo para poder salvar o registro...");

} // namespace

TEST_P(TelaFolhaPonto, DaysProposedFromThePeriodAndTheScheduleAbsencesAndReasons)
{
    ScriptedDialogs d;
    auto t = abrir();
    EXPECT_EQ(t->windowTitle(), "Lançamento da Folha Ponto...");
    EXPECT_EQ(t->edtCadastro->text(), "1");
    cabecalho(*t, "1", "01/03/2024", "31/03/2024");
    EXPECT_EQ(t->edtfuncionario->descriptionEdit()->text(), "ANA COSTA");
    ASSERT_TRUE(GravarAntesDaGrade(*t));
    EXPECT_EQ(linhas("SELECT NUMERO, FUNCIONARIO, PERIODO_INICIAL, PERIODO_FINAL FROM FOLHA_PONTO WHERE EMPRESA = :E",
                     {{"E", EmpresaAtual}}),
              QStringList{"1|1|01/03/2024|31/03/2024"});
    EXPECT_EQ(historico(), QStringList{"Inclusão|Nr. Folha Ponto 1"});

    // Friday, Saturday and Sunday: each its own times from the schedule.
    EXPECT_EQ(novoDia(*t), "01/03/2024");
    ASSERT_TRUE(t->gravarItem());
    EXPECT_EQ(novoDia(*t), "02/03/2024");
    ASSERT_TRUE(t->gravarItem());
    EXPECT_EQ(novoDia(*t), "03/03/2024");
    ASSERT_TRUE(t->gravarItem());
    // A time typed is not replaced; an absence stores no time worked.
    novoDia(*t, {{"ENTRADA_01", "07:30"}});
    ASSERT_TRUE(t->gravarItem());
    novoDia(*t, {{"MOTIVO", "FALTA"}});
    ASSERT_TRUE(t->gravarItem());
    EXPECT_EQ(dias(), (QStringList{
                          "1|01/03/2024|Sex|08:00|12:00|13:00|17:00|",
                          "2|02/03/2024|Sab|08:00|12:00|00:00|00:00|",
                          "3|03/03/2024|Dom|00:00|00:00|00:00|00:00|",
                          "4|04/03/2024|Seg|07:30||||",
                          "5|05/03/2024|Ter|00:00|00:00|00:00|00:00|FALTA",
                      }));
    EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();

    // Back on a stored day: the reason stays while its date is unchanged,
    // and goes with a new date.
    auto& g = t->dbitens->dados;
    g.last();
    g.edit();
    g.field("DIA").setText("05/03/2024");
    t->saiuDia();
    EXPECT_EQ(g.field("MOTIVO").asString(), "FALTA");
    g.field("DIA").setText("06/03/2024");
    t->saiuDia();
    EXPECT_EQ(g.field("MOTIVO").asString(), "");
    EXPECT_EQ(g.field("DIA_SEMANA").asString(), "Qua");
    ASSERT_TRUE(t->gravarItem());
    EXPECT_EQ(dias().value(4), "5|06/03/2024|Qua|00:00|00:00|00:00|00:00|");

    // A wrong time is told and changes nothing; a day outside the period
    // or entered twice is told and kept.
    d.answerOk();
    g.edit();
    g.field("SAIDA_02").setText("25:00");
    EXPECT_EQ(d.lastText(), "Horário Inválido. Verifique...");
    EXPECT_EQ(g.field("SAIDA_02").asString(), "00:00");
    g.cancel();
    d.answerOk();
    novoDia(*t, {{"DIA", "01/04/2024"}});
    EXPECT_EQ(d.lastText(), "O dia 01/04/2024 está fora do período da Folha Ponto. Verifique...");
    ASSERT_TRUE(t->gravarItem());
    d.answerOk();
    novoDia(*t, {{"DIA", "01/03/2024"}});
    EXPECT_EQ(d.lastText(), "O dia 01/03/2024 já foi lançado nesta Folha Ponto. Verifique...");
    ASSERT_TRUE(t->gravarItem());
    EXPECT_EQ(dias().size(), 7);
    t->close();
}

TEST_P(TelaFolhaPonto, EmployeeRequiredTodayWithoutAPeriodAndDeletionTakesTheDays)
{
    ScriptedDialogs d;
    auto t = abrir();
    d.answerOk();
    t->gravar(ui::Trigger::Button);
    EXPECT_EQ(d.lastText(), "Funcionario da Folha Ponto" + naoInformado);
    EXPECT_EQ(ler("SELECT COUNT(*) FROM FOLHA_PONTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
    d.answerOk();
    EXPECT_FALSE(GravarAntesDaGrade(*t));
    EXPECT_EQ(d.lastText(), "Funcionario da Folha Ponto" + naoInformado);

    // Without a period start the first day is today; an employee without a
    // schedule gets no times proposed.
    cabecalho(*t, "2", "", "");
    ASSERT_TRUE(GravarAntesDaGrade(*t));
    EXPECT_EQ(novoDia(*t), "15/03/2024");
    auto& g = t->dbitens->dados;
    EXPECT_TRUE(g.field("ENTRADA_01").isNull());
    g.field("ENTRADA_01").setText(" 8:00");
    g.field("SAIDA_01").setText("12:00");
    ASSERT_TRUE(t->gravarItem());
    EXPECT_EQ(dias(), QStringList{"1|15/03/2024|Sex|08:00|12:00|||"});
    // An employee with a sheet stays.
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_FOLHA_PONTO WHERE EMPRESA = :E AND MOTIVO IS NULL", {{"E", EmpresaAtual}}),
              "0");

    d.answer(ui::Button::Yes);
    t->excluir();
    EXPECT_EQ(ler("SELECT COUNT(*) FROM FOLHA_PONTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_FOLHA_PONTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
    EXPECT_EQ(historico().last(), "Exclusão|Nr. Folha Ponto 1");
    t->close();
}

TEST_P(TelaFolhaPonto, PrintedTwiceWithTheSameTotals)
{
    executar("UPDATE PARSIS SET USA_HORARIO_CAFE_FOLHA_PONTO = '1', CONSIDERA_SABADO_HORA_EXTRA = '1' WHERE EMPRESA = :E",
             {{"E", EmpresaAtual}});
    dm->AbrirParametrosEmpresa();
    executar("INSERT INTO FOLHA_PONTO (EMPRESA, NUMERO, FUNCIONARIO, PERIODO_INICIAL, PERIODO_FINAL) "
             "VALUES (:E, 4, 1, '2024-03-01', '2024-03-31')",
             {{"E", EmpresaAtual}});
    const struct {
        const char* dia;
        const char* semana;
        const char* tempos[4];
        const char* motivo;
    } linhasDia[] = {
        {"2024-03-13", "Qua", {"08:15", "12:00", "13:00", "17:20"}, ""},     // HF 00:15, HE 00:20
        {"2024-03-16", "Sab", {"08:00", "12:00", "00:00", "00:00"}, ""},     // HN 04:00
        {"2024-03-17", "Dom", {"08:00", "12:00", "00:00", "00:00"}, ""},     // HE 04:00, DSR 07:20
        {"2024-03-18", "Seg", {"00:00", "00:00", "00:00", "00:00"}, "FALTA"}, // HF 08:00
        {"2024-03-19", "Ter", {"08:00", "12:00", "", ""}, "FERIADO"},        // HE 100% 04:00, DSR 07:20
    };
    int seq = 0;
    for (const auto& l : linhasDia)
        executar("INSERT INTO IT_FOLHA_PONTO (EMPRESA, NUMERO, SEQ, DIA, DIA_SEMANA, ENTRADA_01, SAIDA_01, ENTRADA_02, "
                 "SAIDA_02, MOTIVO) VALUES (:E, 4, :S, :D, :W, :E1, :S1, :E2, :S2, :M)",
                 {{"E", EmpresaAtual}, {"S", ++seq}, {"D", QString::fromLatin1(l.dia)},
                  {"W", QString::fromLatin1(l.semana)}, {"E1", QString::fromLatin1(l.tempos[0])},
                  {"S1", QString::fromLatin1(l.tempos[1])}, {"E2", QString::fromLatin1(l.tempos[2])},
                  {"S2", QString::fromLatin1(l.tempos[3])}, {"M", QString::fromLatin1(l.motivo)}});

    ScriptedDialogs d;
    auto t = abrir();
    t->carregar(4);
    QTemporaryDir pasta;
    QStringList textos;
    for (int vez = 0; vez < 2; ++vez) {
        const QString pdf = pasta.filePath(QStringLiteral("folha_%1.pdf").arg(vez));
        bool salvo = false;
        d.answer(ui::Button::Yes); // "Confirma a impressão da Folha Ponto?"
        d.onDialog([](QDialog& dlg) {
            dlg.show();
            EXPECT_FALSE(dynamic_cast<TfrmDestino&>(dlg).cbDOS->isEnabled());
            return relatoriosteste::destinoVideo()(dlg);
        });
        relatoriosteste::salvarPdfAoVisualizar(pdf, salvo);
        t->imprimir();
        ASSERT_TRUE(salvo);
        textos << pdfteste::textoPdf(pdf);
    }
    EXPECT_EQ(textos[0], textos[1]);
    const QString& texto = textos[0];
    EXPECT_TRUE(texto.contains("MALHARIA TESTE LTDA"));
    EXPECT_TRUE(texto.contains("Folha Ponto Nº 4"));
    EXPECT_TRUE(texto.contains("1 - ANA COSTA"));
    EXPECT_TRUE(texto.contains("01/03/2024 - 31/03/2024"));
    // HN, HF, HE, HE 100%, DSR of the whole sheet.
    EXPECT_EQ(telasrh::totaisImpressos(texto), (QStringList{"12:00", "08:15", "04:20", "04:00", "14:40"}));
    EXPECT_TRUE(texto.contains("Responsável"));
    // The sheet's own save ran first and logged a change, once per print.
    EXPECT_EQ(historico(), (QStringList{"Alteração|Nr. Folha Ponto 4", "Alteração|Nr. Folha Ponto 4"}));

    // A sheet that is not stored prints nothing.
    t->limpar();
    NumeroDocumento = 99;
    d.answer(ui::Button::Yes);
    d.answerOk();
    t->imprimir(ui::Trigger::Program);
    EXPECT_EQ(d.lastText(), "Não existem dados a serem exibidas no relatório. Verifique...");
    t->close();
}

// From the menu, by keyboard: the employee and period typed, a week of days
// taken as the schedule proposes them with Enter, F10 saves and prints the
// sheet (saved as PDF from the preview) and a new sheet follows.
TEST_P(TelaFolhaPonto, AWeekTypedByKeyboardFromTheMenuSavedAndPrintedByF10)
{
    ScriptedDialogs d;
    QMainWindow janela;
    QPointer<Tfrmmov_folha_ponto> t =
        relatoriosteste::abrirPeloMenu<Tfrmmov_folha_ponto>(janela, QStringLiteral("7.3.1 - Lançamento da Folha Ponto..."));
    ASSERT_FALSE(t.isNull());
    QApplication::setActiveWindow(t);
    ASSERT_TRUE(QTest::qWaitForWindowActive(t));
    const auto tecla = [](int k) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(k)); };
    const auto teclar = [](const char* texto) { QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(texto)); };
    EXPECT_EQ(t->edtCadastro->text(), "1");

    t->edtfuncionario->codeEdit()->setFocus();
    teclar("1");
    tecla(Qt::Key_Return);
    EXPECT_EQ(t->edtfuncionario->descriptionEdit()->text(), "ANA COSTA");
    t->edtperiodo_inicial->setFocus();
    t->edtperiodo_inicial->selectAll();
    teclar("01032024");
    tecla(Qt::Key_Return);
    t->edtperiodo_final->setFocus();
    t->edtperiodo_final->selectAll();
    teclar("07032024");
    tecla(Qt::Key_Return);
    t->dbitens->setFocus();
    ASSERT_EQ(ler("SELECT COUNT(*) FROM FOLHA_PONTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "1");
    // Seven days: Enter from the date through the reason stores each one.
    for (int dia = 0; dia < 7; ++dia)
        for (int i = 0; i < 6; ++i)
            tecla(Qt::Key_Return);
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_FOLHA_PONTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "7");
    EXPECT_EQ(ler("SELECT LIST(DIA_SEMANA, ',') FROM (SELECT DIA_SEMANA FROM IT_FOLHA_PONTO WHERE EMPRESA = :E "
                  "ORDER BY SEQ)",
                  {{"E", EmpresaAtual}}),
              "Sex,Sab,Dom,Seg,Ter,Qua,Qui");
    // Tuesday was an absence.
    auto& g = t->dbitens->dados;
    ASSERT_TRUE(g.locate(QStringLiteral("SEQ"), 5));
    g.edit();
    g.field("MOTIVO").setText("FALTA");
    ASSERT_TRUE(t->gravarItem());

    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("semana.pdf"));
    bool salvo = false;
    d.answer(ui::Button::Yes); // "Confirma a impressão da Folha Ponto?"
    d.onDialog(relatoriosteste::destinoVideo());
    relatoriosteste::salvarPdfAoVisualizar(pdf, salvo);
    t->dbitens->setFocus();
    tecla(Qt::Key_F10);
    ASSERT_TRUE(salvo) << d.lastText().toStdString();
    EXPECT_EQ(d.shown().front().text, "Confirma a impressão da Folha Ponto?");
    const QString texto = pdfteste::textoPdf(pdf);
    // HN 8 + 4 + 8 + 8 + 8, the absent day missing, Sunday's rest.
    EXPECT_EQ(telasrh::totaisImpressos(texto), (QStringList{"36:00", "08:00", "00:00", "00:00", "07:20"}));
    EXPECT_TRUE(texto.contains("01/03/2024 - 07/03/2024"));
    EXPECT_EQ(t->edtCadastro->text(), "2");
    EXPECT_EQ(historico(), (QStringList{"Inclusão|Nr. Folha Ponto 1", "Alteração|Nr. Folha Ponto 1"}));
    t->close();
}

TEST_P(TelaFolhaPonto, LookupByEmployeeNameFindsHisFirstSheet)
{
    for (const auto& [numero, funcionario] : {std::pair{1, 2}, std::pair{2, 1}, std::pair{3, 1}})
        executar("INSERT INTO FOLHA_PONTO (EMPRESA, NUMERO, FUNCIONARIO) VALUES (:E, :N, :F)",
                 {{"E", EmpresaAtual}, {"N", numero}, {"F", funcionario}});
    ScriptedDialogs d;
    // As the sheet screen asks for it.
    ReiniciarProtocoloPesquisa();
    IndicePesquisaNome = QStringLiteral("IDXNOME_FUNCIONARIO");
    ModoPesquisa = QStringLiteral("n");
    Tfrmcons_folha_ponto c;
    c.show();
    EXPECT_EQ(c.windowTitle(), "Consulta das Folhas Ponto...");
    ASSERT_EQ(c.caixasOrdem.size(), 2);
    EXPECT_TRUE(c.caixasOrdem[0]->isChecked());
    // Listed in number order once shown.
    EXPECT_TRUE(QTest::qWaitFor([&] { return c.janela().value(0, c.janela().columnIndex("NUMERO")).toInt() == 1; }));
    // F3: by employee name; typing the first letters finds that employee's first sheet.
    QTest::keyClick(c.grade, Qt::Key_F3);
    EXPECT_TRUE(c.caixasOrdem[1]->isChecked());
    d.onDialog([](QDialog& dlg) {
        auto& p = dynamic_cast<TfrmConsulta&>(dlg);
        p.show();
        QTest::keyClicks(p.edtprocura, "NA");
        QTest::keyClick(p.edtprocura, Qt::Key_Return);
        return p.result();
    });
    QTest::keyClick(c.grade, Qt::Key_A);
    const int linha = c.janela().currentRow();
    ASSERT_GE(linha, 0);
    EXPECT_EQ(c.janela().value(linha, c.janela().columnIndex("NOME_FUNCIONARIO")).toString(), "ANA COSTA");
    EXPECT_EQ(c.janela().value(linha, c.janela().columnIndex("NUMERO")).toInt(), 2);
    // A name no sheet has is told, and the list stays on the row it was.
    d.onDialog([](QDialog& dlg) {
        auto& p = dynamic_cast<TfrmConsulta&>(dlg);
        p.show();
        QTest::keyClicks(p.edtprocura, "ZZ");
        QTest::keyClick(p.edtprocura, Qt::Key_Return);
        return p.result();
    });
    d.answerOk();
    QTest::keyClick(c.grade, Qt::Key_Z);
    EXPECT_EQ(d.lastText(), QString::fromUtf8("Nome do Funcionário não Encontrado. Verifique..."));
    EXPECT_EQ(c.janela().currentRow(), linha);
    c.escolher();
    EXPECT_EQ(CodigoSelecionado, 2);
}

// Two stations enter new sheets at once: each stores its header under its
// own number before its days, and the days stay with their own header.
TEST_P(TelaFolhaPonto, TwoStationsTypingSheetsKeepTheirDaysUnderTheirOwnHeader)
{
    ScriptedDialogs d;
    auto a = abrir();
    std::unique_ptr<Tfrmmov_folha_ponto> b;
    EstacaoComModulo estacao(banco);
    estacao.agir([&] { b = abrir(); });
    EXPECT_EQ(a->edtCadastro->text(), "1");
    estacao.agir([&] { EXPECT_EQ(b->edtCadastro->text(), "1"); });

    cabecalho(*a, "1", "01/03/2024", "");
    d.answerOk(); // told the number taken
    estacao.agir([&] {
        cabecalho(*b, "2", "01/04/2024", "");
        ASSERT_TRUE(GravarAntesDaGrade(*b));
    });
    ASSERT_TRUE(GravarAntesDaGrade(*a));
    EXPECT_EQ(a->edtCadastro->text(), "2");
    novoDia(*a);
    ASSERT_TRUE(a->gravarItem());
    // His employee has no schedule: the times are typed.
    estacao.agir([&] {
        novoDia(*b, {{"ENTRADA_01", " 8:00"}, {"SAIDA_01", "12:00"}});
        EXPECT_TRUE(b->gravarItem());
    });
    EXPECT_EQ(linhas("SELECT FP.NUMERO, FP.FUNCIONARIO, I.DIA FROM FOLHA_PONTO FP JOIN IT_FOLHA_PONTO I ON "
                     "I.EMPRESA = FP.EMPRESA AND I.NUMERO = FP.NUMERO WHERE FP.EMPRESA = :E ORDER BY FP.NUMERO",
                     {{"E", EmpresaAtual}}),
              (QStringList{"1|2|01/04/2024", "2|1|01/03/2024"}));
    a->close();
    estacao.agir([&] { b->close(); });
}

TEST_P(TelaFolhaPonto, EmployeeWithASheetOrAMealIsNotDeleted)
{
    executar("INSERT INTO FOLHA_PONTO (EMPRESA, NUMERO, FUNCIONARIO) VALUES (:E, 1, 1)", {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_CONTROLE_ALIMENTACAO (EMPRESA, NUMERO, SEQ, FUNCIONARIO) VALUES (:E, 1, 1, 2)",
             {{"E", EmpresaAtual}});
    concederAcesso({"frmcad_funcionario"});
    ScriptedDialogs d;
    std::unique_ptr<TfrmCadastroBase> t(qobject_cast<TfrmCadastroBase*>(CriarFormulario("Tfrmcad_funcionario")));
    ASSERT_NE(t, nullptr);
    t->show();
    for (const auto& [codigo, tabela] : {std::pair{1, "Folha Ponto"}, std::pair{2, "Controle de Alimentação"}}) {
        t->carregar(codigo);
        d.answerOk();
        t->excluir();
        EXPECT_EQ(d.lastText(), QStringLiteral("Exclusão não permitida. O registro está sendo utilizado em: %1. "
                                               "Verifique...")
                                    .arg(QString::fromUtf8(tabela)));
    }
    EXPECT_EQ(ler("SELECT COUNT(*) FROM FUNCIONARIO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "2");
}

KELMARIS_ON_BOTH_ENGINES(TelaFolhaPonto);
