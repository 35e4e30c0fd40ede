// The lists of human resources (positions, application statuses, schedules)
// on the registration frame: numbering, the required description, history
// rows, deletes refused while other rows name the code; the schedule's time
// fields; the status lookup's searches.
#include "frames/consulta_base.h"
#include "frames/uconsulta.h"
#include "hr/tests/telas_rh_teste.h"
#include "hr/ucad_horario_trabalho.h"
#include "hr/ucad_situacao_solicitacao_emprego.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QLineEdit>

using testsupport::ScriptedDialogs;

namespace {

const QString naoInformadoLista = QStringLiteral(" não informado. Preencha o campo para poder salvar o registro...");

struct MembroListaRH {
    const char* classe;
    const char* titulo;
    const char* tabela;
    const char* exigencia;
    // A row of another table that names code 1 (nullptr: none exists yet).
    const char* uso;
};

const MembroListaRH membros[] = {
    {"Tfrmcad_departamento", "Cadastro dos Deparamentos da Empresa...", "DEPARTAMENTO", "Descrição do Departamento",
     "INSERT INTO FUNCIONARIO (EMPRESA, CADASTRO, NOME, DEPARTAMENTO) VALUES (:E, 1, 'ANA', 1)"},
    {"Tfrmcad_cargo", "Cadastro dos Cargos da Empresa...", "CARGO", "Descrição do Cargo",
     "INSERT INTO FUNCIONARIO (EMPRESA, CADASTRO, NOME, CARGO) VALUES (:E, 1, 'ANA', 1)"},
    {"Tfrmcad_situacao_solicitacao_emprego", "Cadastro das Situações das Solicitações de Emprego...",
     "SITUACAO_SOLICITACAO_EMPREGO", "Descrição da Situação", nullptr},
    {"Tfrmcad_horario_trabalho", "Cadastro dos Horários de Trabalho...", "HORARIO_TRABALHO",
     "Descrição do Horário de Trabalho",
     "INSERT INTO FUNCIONARIO (EMPRESA, CADASTRO, NOME, HORARIO) VALUES (:E, 1, 'ANA', 1)"},
};

} // namespace

class ListasRH : public TelasRH {
protected:
    std::unique_ptr<TfrmCadastroBase> abrir(const char* classe)
    {
        std::unique_ptr<TfrmCadastroBase> t(
            qobject_cast<TfrmCadastroBase*>(CriarFormulario(QString::fromLatin1(classe))));
        EXPECT_NE(t, nullptr);
        t->show();
        return t;
    }
};

TEST_P(ListasRH, EachListNumbersRequiresItsDescriptionAndKeepsCodesInUse)
{
    for (const MembroListaRH& m : membros) {
        SCOPED_TRACE(m.classe);
        const QString tabela = QString::fromLatin1(m.tabela);
        ScriptedDialogs d;
        auto t = abrir(m.classe);
        EXPECT_EQ(t->windowTitle(), QString::fromUtf8(m.titulo));
        EXPECT_EQ(t->edtCadastro->text(), "1");

        telasteste::digitar(t->edtdescricao, "   ");
        d.answerOk();
        t->gravar();
        EXPECT_EQ(d.lastText(), QString::fromUtf8(m.exigencia) + naoInformadoLista);
        EXPECT_EQ(linhas(QStringLiteral("SELECT CADASTRO FROM %1 WHERE EMPRESA = :E").arg(tabela),
                         {{"E", EmpresaAtual}}),
                  QStringList{});

        telasteste::digitar(t->edtdescricao, "turno um");
        t->gravar(ui::Trigger::Button);
        EXPECT_EQ(linhas(QStringLiteral("SELECT CADASTRO, DESCRICAO FROM %1 WHERE EMPRESA = :E").arg(tabela),
                         {{"E", EmpresaAtual}}),
                  QStringList{"1|TURNO UM"});
        EXPECT_EQ(historico().value(0), "Inclusão|TURNO UM ( 1 )");
        EXPECT_EQ(t->edtCadastro->text(), "2");

        if (m.uso) {
            executar(QString::fromLatin1(m.uso), {{"E", EmpresaAtual}});
            t->edtCadastro->setText("1");
            t->procurar();
            d.answerOk();
            t->excluir();
            EXPECT_EQ(d.lastText(),
                      "Exclusão não permitida. O registro está sendo utilizado em: Cadastro dos Funcionários. Verifique...");
            executar("DELETE FROM FUNCIONARIO WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        }
        // Unused, it goes.
        t->edtCadastro->setText("1");
        t->procurar();
        d.answer(ui::Button::Yes);
        t->excluir();
        EXPECT_EQ(linhas(QStringLiteral("SELECT CADASTRO FROM %1 WHERE EMPRESA = :E").arg(tabela),
                         {{"E", EmpresaAtual}}),
                  QStringList{});
        executar("DELETE FROM LOG_SISTEMA WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    }
}

TEST_P(ListasRH, ScheduleTimesAreNormalisedAsTypedAndCheckedOnSave)
{
    ScriptedDialogs d;
    Tfrmcad_horario_trabalho t;
    t.show();
    // A new schedule shows every time as 00:00 and DSR empty, and saves so.
    EXPECT_EQ(t.campos.value("ENTRADA_01_SEGUNDA_A_SEXTA")->text(), "00:00");
    EXPECT_EQ(t.campos.value("DSR")->text().trimmed(), ":");
    telasteste::digitar(t.edtdescricao, "comercial");

    ui::DataLineEdit* entrada = t.campos.value("ENTRADA_01_SEGUNDA_A_SEXTA");
    ui::DataLineEdit* saida = t.campos.value("SAIDA_01_SEGUNDA_A_SEXTA");
    entrada->setFocus();
    entrada->selectAll();
    QTest::keyClicks(entrada, " 745");
    t.dsquery->storeAll();
    EXPECT_EQ(t.query1->field("ENTRADA_01_SEGUNDA_A_SEXTA").asString(), "07:45");

    for (const char* errado : {"2500", "1275"}) {
        saida->setFocus();
        saida->selectAll();
        QTest::keyClicks(saida, errado);
        d.answerOk();
        t.dsquery->storeAll();
        EXPECT_EQ(d.lastText(), "Horário de Saída 01 do Trabalho de Segunda à Sexta Inválido. Verifique...") << errado;
        EXPECT_TRUE(t.query1->field("SAIDA_01_SEGUNDA_A_SEXTA").isNull()) << errado;
    }
    // The emptied exit stops the save with the save's own text.
    d.answerOk();
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(d.lastText(), "Horário da Saída 01 do Trabalho de Segunda à Sexta Inválido. Verifique...");
    EXPECT_EQ(linhas("SELECT CADASTRO FROM HORARIO_TRABALHO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), QStringList{});

    // An exit before its entry is refused too.
    t.query1->field("SAIDA_01_SEGUNDA_A_SEXTA").setString("07:00");
    d.answerOk();
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(d.lastText(), "Horário da Saída 01 do Trabalho de Segunda à Sexta Inválido. Verifique...");

    t.query1->field("SAIDA_01_SEGUNDA_A_SEXTA").setString("11:45");
    t.query1->field("DSR").setString("07:33");
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(linhas("SELECT DESCRICAO, ENTRADA_01_SEGUNDA_A_SEXTA, SAIDA_01_SEGUNDA_A_SEXTA, ENTRADA_SABADO, "
                     "MINUTOS_TOLERADOS, DSR FROM HORARIO_TRABALHO WHERE EMPRESA = :E",
                     {{"E", EmpresaAtual}}),
              QStringList{"COMERCIAL|07:45|11:45|00:00|00:00|07:33"});
    EXPECT_EQ(historico(), QStringList{"Inclusão|COMERCIAL ( 1 )"});
}

namespace {

// Answers the value prompt with the keys after the one that opened it.
ScriptedDialogs::DialogHandler valor(const QString& teclas)
{
    return [=](QDialog& dlg) {
        auto& p = dynamic_cast<TfrmConsulta&>(dlg);
        p.show();
        QTest::keyClicks(p.edtprocura, teclas);
        QTest::keyClick(p.edtprocura, Qt::Key_Return);
        return p.result();
    };
}

QList<int> codigos(TfrmConsultaBase& c)
{
    QList<int> r;
    for (int i = 0; i < c.janela().rowCount(); ++i)
        r << c.janela().codigo(i);
    return r;
}

} // namespace

TEST_P(ListasRH, StatusLookupSearchesByContainedTextBound)
{
    lista("SITUACAO_SOLICITACAO_EMPREGO", 1, QStringLiteral("APROVADA"));
    lista("SITUACAO_SOLICITACAO_EMPREGO", 2, QStringLiteral("EM ANALISE"));
    lista("SITUACAO_SOLICITACAO_EMPREGO", 3, QStringLiteral("REPROVADA D'AGUA"));
    lista("SITUACAO_SOLICITACAO_EMPREGO", 4, QStringLiteral("ARQUIVADA"));
    ScriptedDialogs d;
    Tfrmcons_situacao_solicitacao_emprego c;
    c.show();
    EXPECT_EQ(c.windowTitle(), "Consulta das Situações das Solicitações de Emprego...");
    EXPECT_TRUE(c.cbordem->isChecked());
    EXPECT_EQ(c.cbordem->text(), "Consultar pela Descrição");
    EXPECT_EQ(codigos(c), (QList<int>{1, 4, 2, 3}));

    d.onDialog(valor("ROVADA"));
    QTest::keyClick(c.DBGrid1, Qt::Key_Asterisk);
    EXPECT_EQ(codigos(c), (QList<int>{1, 3}));
    // An apostrophe is a character like any other.
    d.onDialog(valor("D'AG"));
    QTest::keyClick(c.DBGrid1, Qt::Key_Asterisk);
    EXPECT_EQ(codigos(c), (QList<int>{3}));
    // A digit: the code order from the typed code.
    d.onDialog(valor(""));
    QTest::keyClick(c.DBGrid1, Qt::Key_2);
    EXPECT_FALSE(c.cbordem->isChecked());
    EXPECT_EQ(c.janela().codigoAtual(), 2);
    c.btnVoltar->click();
    EXPECT_EQ(CodigoSelecionado, 2);
}

KELMARIS_ON_BOTH_ENGINES(ListasRH);
