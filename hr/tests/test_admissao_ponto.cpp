// From applicant to time sheet, by keyboard: an application typed on its
// screen with its photo and two former jobs, the employee made from it with
// "Criar Funcionário", a month of days typed on the time-sheet screen and
// the printed sheet's totals against the amounts of the days typed.
#include "frames/dialogos.h"
#include "hr/tests/telas_rh_teste.h"
#include "hr/ucad_solicitacao_emprego.h"
#include "hr/umov_folha_ponto.h"
#include "tests/support/pdf_teste.h"
#include "tests/support/relatorios_teste.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

using testsupport::ScriptedDialogs;

namespace admissaoponto {

void tecla(Qt::Key k)
{
    QTest::keyClick(QApplication::focusWidget(), k);
}

// The current cell of the grid: its editor opened, the text typed in place
// of what it held, and Enter; an empty text is Enter alone.
void celula(QTableView* grade, const QString& texto)
{
    if (!texto.isEmpty()) {
        grade->edit(grade->currentIndex());
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, grade) << "no editor for the cell";
        if (auto* linha = qobject_cast<QLineEdit*>(editor)) {
            linha->selectAll();
            QTest::keyClicks(linha, texto);
        } else if (auto* lista = qobject_cast<QComboBox*>(editor)) {
            QTest::keyClicks(lista, texto);
            ASSERT_EQ(lista->currentText(), texto);
        } else {
            QTest::keyClicks(editor, texto);
        }
    }
    tecla(Qt::Key_Return);
    QCoreApplication::processEvents();
}

// "hh:mm" in minutes (empty: none).
int minutos(const QString& hora)
{
    return hora.isEmpty() ? 0 : hora.left(2).toInt() * 60 + hora.mid(3, 2).toInt();
}

QString hhmm(int m)
{
    return QStringLiteral("%1:%2").arg(m / 60, 2, 10, QLatin1Char('0')).arg(m % 60, 2, 10, QLatin1Char('0'));
}

} // namespace admissaoponto

class AdmissaoPonto : public TelasRH {
protected:
    void SetUp() override
    {
        TelasRH::SetUp();
        concederAcesso({"frmmov_folha_ponto"});
        referencias();
        // The company's schedule: 08-12 and 13-17 on weekdays, 08-12 on
        // Saturdays, ten minutes tolerated, 7h20 of weekly rest.
        executar("UPDATE HORARIO_TRABALHO SET ENTRADA_01_SEGUNDA_A_SEXTA = '08:00', SAIDA_01_SEGUNDA_A_SEXTA = '12:00', "
                 "ENTRADA_02_SEGUNDA_A_SEXTA = '13:00', SAIDA_02_SEGUNDA_A_SEXTA = '17:00', ENTRADA_SABADO = '08:00', "
                 "SAIDA_SABADO = '12:00', MINUTOS_TOLERADOS = '00:10', DSR = '07:20' WHERE EMPRESA = :E AND CADASTRO = 1",
                 {{"E", EmpresaAtual}});
    }
};

TEST_P(AdmissaoPonto, ApplicationTypedHiredAndItsFirstMonthSheetPrinted)
{
    using namespace admissaoponto;
    ScriptedDialogs d;
    QTemporaryDir pasta;
    const QString foto = pasta.filePath(QStringLiteral("foto.jpg"));
    {
        QImage imagem(48, 64, QImage::Format_RGB32);
        imagem.fill(Qt::darkGreen);
        ASSERT_TRUE(imagem.save(foto, "JPG"));
    }

    // ---- The application, typed.
    {
        Tfrmcad_solicitacao_emprego t;
        telasteste::mostrar(t);
        ASSERT_EQ(t.edtCadastro->text(), "1");
        telasteste::entrar(t.edtnome, QStringLiteral("mariana souza"));
        telasteste::entrar(t.edtcpf, QStringLiteral("52998224725"));
        telasteste::entrar(t.edtdata_nascimento, QStringLiteral("20051995"));
        t.edtcep->codeEdit()->setFocus();
        telasteste::digitar(t.edtcep->codeEdit(), QStringLiteral("89010000"));
        telasteste::tecla(t.edtcep->codeEdit(), Qt::Key_Return);
        EXPECT_EQ(t.edtcidade->text(), "BLUMENAU");

        // Entering the former jobs stores the application first.
        t.dbexperiencia->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), t.dbexperiencia);
        ASSERT_EQ(ler("SELECT COUNT(*) FROM SOLICITACAO_EMPREGO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "1");
        const QStringList empregos[] = {
            {"tecelagem sul", "blumenau", "10012019", "15032021", "tecela", "1850,50", "mudanca"},
            {"malharia norte", "gaspar", "01042021", "30062023", "costureira", "2100", "fim do contrato"},
        };
        for (const QStringList& e : empregos)
            for (const QString& texto : e)
                celula(t.dbexperiencia, texto);
        // Enter through the new row left without a company name, up to
        // "Motivo da Saída", leaves the grid for the next page.
        for (int coluna = 0; coluna < 7; ++coluna)
            celula(t.dbexperiencia, QString());
        EXPECT_EQ(QApplication::focusWidget(), t.edtestatura);

        ASSERT_TRUE(t.carregarFoto(foto));
        d.answer(ui::Button::No); // "Deseja imprimir o cadastro do solicitante?"
        t.edtnome->setFocus();
        tecla(Qt::Key_F10);
        EXPECT_EQ(d.lastText(), "Deseja imprimir o cadastro do solicitante?");
        EXPECT_EQ(t.edtCadastro->text(), "2");

        // Back on it, "Criar Funcionário" pressed from the keyboard.
        telasteste::entrar(t.edtCadastro, QStringLiteral("1"));
        ASSERT_EQ(t.edtnome->text(), "MARIANA SOUZA");
        d.answer(ui::Button::Yes).answerOk();
        t.btnvisualizar->setFocus();
        QTest::keyClick(t.btnvisualizar, Qt::Key_Space);
        EXPECT_EQ(d.lastText(), "Cadastro criado com sucesso!");
        EXPECT_TRUE(historico().contains("Inclusão|MARIANA SOUZA ( 1 )")) << historico().join(", ").toStdString();
        t.close();
    }
    EXPECT_EQ(linhas("SELECT S.NOME, S.CPF, S.IDADE, IIF(S.FOTO IS NULL, 'SEM FOTO', 'FOTO'), I.SEQ, I.NOME_EMPRESA, "
                     "I.LOCAL, I.TEMPO_TRABALHANDO, I.CARGO, I.SALARIO, I.MOTIVO_SAIDA FROM SOLICITACAO_EMPREGO S "
                     "JOIN IT_SOLICITACAO_EMPREGO_EXP_PROF I ON I.EMPRESA = S.EMPRESA AND I.CADASTRO = S.CADASTRO "
                     "WHERE S.EMPRESA = :E ORDER BY I.SEQ",
                     {{"E", EmpresaAtual}})
                  .join(QLatin1Char('\n'))
                  .toStdString(),
              "MARIANA SOUZA|529.982.247-25|28|FOTO|1|TECELAGEM SUL|BLUMENAU|2 ANOS, 2 MESES E 5 DIAS|TECELA|1850.5|MUDANCA\n"
              "MARIANA SOUZA|529.982.247-25|28|FOTO|2|MALHARIA NORTE|GASPAR|2 ANOS, 2 MESES E 29 DIAS|COSTUREIRA|2100|"
              "FIM DO CONTRATO");
    EXPECT_EQ(linhas("SELECT CADASTRO, NOME, CPF, CEP FROM FUNCIONARIO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
              QStringList{"1|MARIANA SOUZA|529.982.247-25|89.010-000"});
    // Her schedule, as the employee screen sets it.
    executar("UPDATE FUNCIONARIO SET HORARIO = 1 WHERE EMPRESA = :E AND CADASTRO = 1", {{"E", EmpresaAtual}});

    // ---- February 2024, typed. Days not listed take what the schedule
    // proposes (Enter through the row).
    struct Dia {
        int dia;
        QString e1, s1, e2, s2, motivo;
    };
    const QList<Dia> diferentes{
        {5, "08:30", "", "", "", ""},       // half an hour late
        {6, "", "", "", "17:45", ""},       // three quarters of an hour over
        {7, "08:05", "", "", "17:08", ""},  // within the tolerance
        {13, "", "", "00:00", "00:00", "FERIADO"}, // a holiday morning worked
        {15, "", "", "", "", "FALTA"},
        {17, "08:00", "11:00", "", "", ""}, // Saturday, an hour short
        {18, "08:00", "10:00", "", "", ""}, // Sunday worked
    };
    const QDate inicio(2024, 2, 1), fim(2024, 2, 29);

    QMainWindow janela;
    QPointer<Tfrmmov_folha_ponto> f =
        relatoriosteste::abrirPeloMenu<Tfrmmov_folha_ponto>(janela, QStringLiteral("7.3.1 - Lançamento da Folha Ponto..."));
    ASSERT_FALSE(f.isNull());
    QApplication::setActiveWindow(f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    telasteste::entrar(f->edtfuncionario->codeEdit(), QStringLiteral("1"));
    EXPECT_EQ(f->edtfuncionario->descriptionEdit()->text(), "MARIANA SOUZA");
    telasteste::entrar(f->edtperiodo_inicial, QStringLiteral("01022024"));
    telasteste::entrar(f->edtperiodo_final, QStringLiteral("29022024"));
    f->dbitens->setFocus();
    ASSERT_EQ(ler("SELECT COUNT(*) FROM FOLHA_PONTO WHERE EMPRESA = :E AND FUNCIONARIO = 1", {{"E", EmpresaAtual}}), "1");

    // The amounts the test expects, from its own days: a weekday is owed
    // 4h + 4h, a Saturday 4h, a Sunday or holiday nothing but is paid the
    // weekly rest; a day's missing and extra time count beyond 10 minutes.
    int hn = 0, hf = 0, he = 0, he100 = 0, dsr = 0;
    for (QDate dia = inicio; dia <= fim; dia = dia.addDays(1)) {
        Dia typed{dia.day(), "", "", "", "", ""};
        for (const Dia& x : diferentes)
            if (x.dia == dia.day())
                typed = x;
        for (const QString& texto : {QString(), typed.e1, typed.s1, typed.e2, typed.s2, typed.motivo})
            celula(f->dbitens, texto);

        const int semana = dia.dayOfWeek();
        const bool feriado = typed.motivo == "FERIADO", falta = typed.motivo == "FALTA";
        const bool domingo = semana == 7, sabado = semana == 6;
        // The times as stored: typed, or the schedule's.
        const QString e1 = !typed.e1.isEmpty() ? typed.e1 : domingo ? "00:00" : "08:00";
        const QString s1 = !typed.s1.isEmpty() ? typed.s1 : domingo ? "00:00" : "12:00";
        const QString e2 = !typed.e2.isEmpty() ? typed.e2 : (domingo || sabado) ? "00:00" : "13:00";
        const QString s2 = !typed.s2.isEmpty() ? typed.s2 : (domingo || sabado) ? "00:00" : "17:00";
        int manha = falta ? 0 : minutos(s1) - minutos(e1);
        int tarde = falta ? 0 : minutos(s2) - minutos(e2);
        int devidoManha = 240, devidoTarde = sabado ? 0 : 240;
        if (domingo || feriado) {
            devidoManha = devidoTarde = 0;
            dsr += 440;
        }
        const int falta1 = std::max(0, devidoManha - manha) + std::max(0, devidoTarde - tarde);
        const int extra = std::max(0, manha - devidoManha) + std::max(0, tarde - devidoTarde);
        hf += falta1 > 10 ? falta1 : 0;
        (feriado ? he100 : he) += extra > 10 ? extra : 0;
        if (!(domingo || feriado || falta))
            hn += devidoManha + devidoTarde;
    }
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_FOLHA_PONTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "29");
    EXPECT_EQ(linhas("SELECT DIA, DIA_SEMANA, ENTRADA_01, SAIDA_01, ENTRADA_02, SAIDA_02, MOTIVO FROM IT_FOLHA_PONTO "
                     "WHERE EMPRESA = :E AND EXTRACT(DAY FROM DIA) IN (5, 13, 15, 17, 18) ORDER BY DIA",
                     {{"E", EmpresaAtual}}),
              (QStringList{"05/02/2024|Seg|08:30|12:00|13:00|17:00|", "13/02/2024|Ter|08:00|12:00|00:00|00:00|FERIADO",
                           "15/02/2024|Qui|00:00|00:00|00:00|00:00|FALTA", "17/02/2024|Sab|08:00|11:00|00:00|00:00|",
                           "18/02/2024|Dom|08:00|10:00|00:00|00:00|"}));

    // F10 saves and prints the sheet, kept as PDF from the preview.
    const QString pdf = pasta.filePath(QStringLiteral("fevereiro.pdf"));
    bool salvo = false;
    d.answer(ui::Button::Yes); // "Confirma a impressão da Folha Ponto?"
    d.onDialog(relatoriosteste::destinoVideo());
    relatoriosteste::salvarPdfAoVisualizar(pdf, salvo);
    f->dbitens->setFocus();
    tecla(Qt::Key_F10);
    ASSERT_TRUE(salvo) << d.lastText().toStdString();
    const QString texto = pdfteste::textoPdf(pdf);
    EXPECT_TRUE(texto.contains("1 - MARIANA SOUZA"));
    EXPECT_TRUE(texto.contains("01/02/2024 - 29/02/2024"));
    EXPECT_EQ(telasrh::totaisImpressos(texto),
              (QStringList{hhmm(hn), hhmm(hf), hhmm(he), hhmm(he100), hhmm(dsr)}));
    // The normal hours themselves: 21 weekdays less the absent day and the
    // holiday, and 4 Saturdays.
    EXPECT_EQ(hhmm(hn), "168:00");
    f->close();
}

KELMARIS_ON_BOTH_ENGINES(AdmissaoPonto);
