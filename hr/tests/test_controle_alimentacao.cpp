// Meals of a date: the record stored before its first line, lines typed by
// keyboard with the employee's cost centre and the company's share, lines
// checked before they are stored (kept on screen when refused), deletion.
#include "hr/tests/telas_rh_teste.h"
#include "hr/umov_controle_alimentacao.h"

#include <QApplication>
#include <QTest>
#include <QPushButton>

using testsupport::ScriptedDialogs;

class ControleAlimentacao : public TelasRH {
protected:
    void SetUp() override
    {
        TelasRH::SetUp();
        concederAcesso({"frmmov_controle_alimentacao"});
        executar("UPDATE PARSIS SET PERCENTUAL_PAGO_FUNC_REFEICAO = 20 WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        for (int c : {5, 6})
            executar("INSERT INTO CENTRO_CUSTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, :C, :D)",
                     {{"E", EmpresaAtual}, {"C", c}, {"D", QStringLiteral("CENTRO %1").arg(c)}});
        funcionario(1, QStringLiteral("ANA"), {{"CENTRO_CUSTO", 5}});
        funcionario(2, QStringLiteral("BIA"));
    }
    std::unique_ptr<Tfrmmov_controle_alimentacao> abrir()
    {
        auto t = std::make_unique<Tfrmmov_controle_alimentacao>();
        telasteste::mostrar(*t);
        return t;
    }
    static void tecla(int k) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(k)); }
    static void teclar(const QString& texto)
    {
        for (QChar c : texto)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
    QStringList itens()
    {
        return linhas("SELECT NUMERO, SEQ, FUNCIONARIO, CENTRO_CUSTO, VALOR, PERCENTUAL_PAGO_FUNCIONARIO "
                      "FROM IT_CONTROLE_ALIMENTACAO WHERE EMPRESA = :E ORDER BY NUMERO, SEQ",
                      {{"E", EmpresaAtual}});
    }
};

TEST_P(ControleAlimentacao, LinesTypedByKeyboardTakeTheEmployeesCentreAndTheCompanyShare)
{
    ScriptedDialogs d;
    auto t = abrir();
    EXPECT_EQ(t->windowTitle(), "Controle das Refeições...");
    EXPECT_EQ(t->edtCadastro->text(), "1");
    EXPECT_EQ(t->edtdata->text(), "15/03/2024");
    // An emptied date comes back as today when the field is entered again.
    telasteste::digitar(t->edtdata, "");
    t->edtCadastro->setFocus();
    t->edtdata->setFocus();
    EXPECT_EQ(t->edtdata->text(), "15/03/2024");

    // Entering the grid stores the record first.
    t->dbitens->setFocus();
    EXPECT_EQ(linhas("SELECT NUMERO, DATA FROM CONTROLE_ALIMENTACAO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
              QStringList{"1|15/03/2024"});
    EXPECT_EQ(historico(), QStringList{"Inclusão|Nr. Controle Alimentação 1"});
    auto& dados = t->dbitens->dados;
    EXPECT_EQ(dados.field("PERCENTUAL_PAGO_FUNCIONARIO").asDouble(), 20.0);

    teclar("1");
    tecla(Qt::Key_Return);
    EXPECT_EQ(dados.field("NOME_FUNCIONARIO").asString(), "ANA");
    EXPECT_EQ(dados.field("CENTRO_CUSTO").asInt(), 5);
    EXPECT_EQ(dados.field("DESCRICAO_CENTRO").asString(), "CENTRO 5");
    EXPECT_EQ(t->dbitens->modelo->column(t->dbitens->currentIndex().column()).field, "CENTRO_CUSTO");
    tecla(Qt::Key_Return);
    EXPECT_EQ(t->dbitens->modelo->column(t->dbitens->currentIndex().column()).field, "VALOR");
    teclar("12.5");
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Return);
    EXPECT_EQ(itens(), QStringList{"1|1|1|5|12.5|20"});
    EXPECT_TRUE(d.shown().empty());

    // An employee without a cost centre keeps the line's; the share typed wins.
    dados.append();
    dados.field("CENTRO_CUSTO").setText("6");
    dados.field("FUNCIONARIO").setText("2");
    dados.field("VALOR").setText("10");
    dados.field("PERCENTUAL_PAGO_FUNCIONARIO").setText("0");
    EXPECT_TRUE(t->gravarItem());
    EXPECT_EQ(itens().value(1), "1|2|2|6|10|0");

    // Saved again: a change of the record, then a new record.
    t->btnGravar->setFocus();
    t->btnGravar->click();
    EXPECT_EQ(historico().value(1), "Alteração|Nr. Controle Alimentação 1");
    EXPECT_EQ(t->edtCadastro->text(), "2");
    EXPECT_EQ(dados.recordCount(), 0);
    t->close();
}

TEST_P(ControleAlimentacao, RefusedLinesAreToldInOrderAndStayOnScreen)
{
    ScriptedDialogs d;
    auto t = abrir();
    ASSERT_TRUE(GravarAntesDaGrade(*t));
    auto& dados = t->dbitens->dados;
    const struct {
        const char* funcionario;
        const char* centro;
        const char* valor;
        const char* mensagem;
    } casos[] = {
        // (A code not on file is refused where it is typed, in its cell.)
        {"", "5", "10", "Funcionário não informado. Verifique..."},
        // The cost centre is told before the value is looked at.
        {"2", "", "0", "Centro de Custo não informado. Verifique..."},
        {"2", "5", "0", "Valor da Refeição não informado. Verifique..."},
        {"2", "5", "-3", "Valor da Refeição não informado. Verifique..."},
    };
    for (const auto& c : casos) {
        dados.cancel();
        dados.append();
        dados.field("FUNCIONARIO").setText(QString::fromLatin1(c.funcionario));
        dados.field("CENTRO_CUSTO").setText(QString::fromLatin1(c.centro));
        dados.field("VALOR").setText(QString::fromLatin1(c.valor));
        d.answerOk();
        EXPECT_FALSE(t->gravarItem()) << c.mensagem;
        EXPECT_EQ(d.lastText(), QString::fromUtf8(c.mensagem));
        // The line typed stays to be mended.
        EXPECT_TRUE(dados.isEditing()) << c.mensagem;
        EXPECT_EQ(dados.field("VALOR").asString(), QString::fromLatin1(c.valor).replace('.', ','))
            << c.mensagem;
    }
    EXPECT_EQ(itens(), QStringList{});
    dados.field("VALOR").setText("7,5");
    EXPECT_TRUE(t->gravarItem());
    EXPECT_EQ(itens(), QStringList{"1|1|2|5|7.5|20"});
    t->close();
}

TEST_P(ControleAlimentacao, DeletingARecordTakesItsLinesAndLogsTheDate)
{
    ScriptedDialogs d;
    auto t = abrir();
    ASSERT_TRUE(GravarAntesDaGrade(*t));
    auto& dados = t->dbitens->dados;
    for (const char* f : {"1", "2"}) {
        dados.append();
        dados.field("FUNCIONARIO").setText(QString::fromLatin1(f));
        dados.field("CENTRO_CUSTO").setText("5");
        dados.field("VALOR").setText("9");
        ASSERT_TRUE(t->gravarItem());
    }
    // Another record of the same date stays.
    executar("INSERT INTO CONTROLE_ALIMENTACAO (EMPRESA, NUMERO, DATA) VALUES (:E, 2, '2024-03-15')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_CONTROLE_ALIMENTACAO (EMPRESA, NUMERO, SEQ, FUNCIONARIO, CENTRO_CUSTO, VALOR) "
             "VALUES (:E, 2, 1, 1, 5, 3)",
             {{"E", EmpresaAtual}});
    d.answer(ui::Button::Yes);
    t->excluir();
    EXPECT_EQ(d.lastText(), "Confirma a exclusão permanente do registro?");
    EXPECT_EQ(linhas("SELECT NUMERO FROM CONTROLE_ALIMENTACAO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}),
              QStringList{"2"});
    EXPECT_EQ(itens(), QStringList{"2|1|1|5|3|"});
    EXPECT_EQ(linhas("SELECT STATUS, REFERENCIA, OBSERVACAO FROM LOG_SISTEMA WHERE EMPRESA = :E ORDER BY NUMERO DESC "
                     "ROWS 1",
                     {{"E", EmpresaAtual}}),
              QStringList{"Exclusão|Nr. Controle Alimentação 1|Data: 15/03/2024"});
    // An unsaved record: nothing to delete.
    d.answerOk();
    t->excluir();
    EXPECT_EQ(d.lastText(), "Registro a excluir não definido. Pressione F4 para consultar");
    t->close();
}

KELMARIS_ON_BOTH_ENGINES(ControleAlimentacao);
