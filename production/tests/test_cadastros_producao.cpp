// The production registers: sectors and drawings with text codes, processes
// and machines numbered by the system; what each refuses and what a drawing
// saved naming a lot changes in that lot's list.
#include "frames/protocolo_pesquisa.h"
#include "frames/uselecao_cadastro_novo.h"
#include "production/telas_production.h"
#include "production/ucad_desenho_producao.h"
#include "production/ucad_maquina.h"
#include "production/ucad_processo_producao.h"
#include "production/ucad_setor_producao.h"
#include "production/ucons_desenho_producao.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/scripted_dialogs.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::ScriptedDialogs;

namespace {

// Fixture for the register screens: its set-up gives them a user, a company, their registered
// forms and access rights, and digitarCodigo takes a code through the code edit as a user would.
class CadastrosProducao : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        UsuarioAtual = 1;
        // The parameters copy the company code as it stands after the base set-up, so a test that
        // changed EmpresaAtual later would still query the old company through e.
        e = {{"E", EmpresaAtual}};
        RegistrarTelasProduction();
        // The out-of-sequence question is registered by name with a factory that makes a new form
        // on each call and keeps no pointer to it. The machine test casts the dialog it receives
        // to this type.
        RegistrarFormulario(QStringLiteral("Tfrmselecao_cadastro_novo"), [] { return new Tfrmselecao_cadastro_novo; });
        concederAcesso({"frmcad_setor_producao", "frmcad_processo_producao", "frmcad_desenho_producao",
                        "frmcad_maquina"});
    }
    // Goes through the code edit in the user's order: enter, type, leave. The handlers are called
    // directly, so the result does not hang on where the window system puts the focus.
    void digitarCodigo(TfrmCadastroBase& t, const QString& codigo)
    {
        t.entrouCodigo();
        // A new record already shows a proposed number; selecting it makes the keys replace it, so
        // 20 typed over 1 gives 20 and not 120 or 201.
        t.edtCadastro->selectAll();
        QTest::keyClicks(t.edtCadastro, codigo);
        t.digitouCodigo();
        t.saiuCodigo();
    }
    QVariantMap e;
};

// The sequence proposed for a new sector is the highest stored one plus one, and a sector that a
// drawing names is refused deletion.
TEST_P(CadastrosProducao, SectorsGoLastInTheSequenceAndStayWhileNamed)
{
    ScriptedDialogs d;
    {
        Tfrmcad_setor_producao t;
        t.show();
        EXPECT_EQ(t.query1->field("ORDEM").asInt(), 1);
    }
    // The gap between 2 and 7 tells the two ways of numbering apart: highest plus one gives 8,
    // while a count of rows plus one would give 4.
    for (auto [codigo, ordem] : {std::pair{"CT", 1}, std::pair{"MT", 2}, std::pair{"PT", 7}})
        executar("INSERT INTO SETOR (EMPRESA, CADASTRO, DESCRICAO, ORDEM) VALUES (:E, :C, 'SETOR', :O)",
                 {{"E", EmpresaAtual}, {"C", codigo}, {"O", ordem}});
    // This drawing is what holds sector MT; CT and PT are named by none.
    executar("INSERT INTO DESENHO (EMPRESA, CADASTRO, DESCRICAO, SETOR) VALUES (:E, 'D1', 'TAMPA', 'MT')", e);
    Tfrmcad_setor_producao t;
    t.show();
    EXPECT_EQ(t.query1->field("ORDEM").asInt(), 8);
    digitarCodigo(t, "MT");
    // The answer has to be in place before the call, because excluir opens its message and waits
    // for it inside the call.
    d.answerOk();
    t.excluir();
    EXPECT_EQ(d.lastText(), QStringLiteral("Exclusão não permitida. O registro está sendo utilizado em: Cadastro dos Desenhos. Verifique..."));
    // One no drawing names goes.
    d.answer(ui::Button::Yes);
    digitarCodigo(t, "PT");
    t.excluir();
    // MT is still there after the refusal and PT is gone after the confirmed delete.
    EXPECT_EQ(ler("SELECT LIST(CADASTRO) FROM (SELECT CADASTRO FROM SETOR WHERE EMPRESA = :E ORDER BY CADASTRO)", e),
              "CT,MT");
}

// Follows one machine from its proposed number through each refusal to the stored row, then checks
// that a process in use is kept. The steps share one open record, so each starts from the field
// values the one before left.
TEST_P(CadastrosProducao, ProcessesAndMachinesNumberedWithTheOutOfSequenceQuestion)
{
    ScriptedDialogs d;
    executar("INSERT INTO CENTRO_CUSTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 3, 'USINAGEM')", e);
    Tfrmcad_maquina t;
    t.show();
    ASSERT_EQ(t.edtCadastro->text(), "1");
    // A new machine is available no hour of any day.
    for (ui::DataLineEdit* hora : t.edthoras)
        EXPECT_EQ(hora->text(), "00:00") << hora->objectName().toStdString();
    // 20 while the next is 1: "&Não" keeps the sequence.
    d.onDialog([](QDialog& dlg) {
        // The cast to a reference throws if another dialog opens here, so a wrong question cannot
        // pass for this one.
        dynamic_cast<Tfrmselecao_cadastro_novo&>(dlg).btnNao->click();
        return dlg.result();
    });
    digitarCodigo(t, "20");
    t.edtdescricao->setText("TORNO CNC");
    t.query1->field("DESCRICAO").setValue("TORNO CNC");
    // An unknown cost centre is refused naming the field; emptied, the save
    // asks for one.
    t.query1->field("CENTRO_CUSTO").setValue(99);
    // Counting the dialogs before and after shows that leaving the field opened exactly one
    // message, which the last text alone would not prove.
    const size_t antesCodigo = d.shown().size();
    d.answerOk();
    emit t.edtcentro_custo->left();
    ASSERT_EQ(d.shown().size(), antesCodigo + 1);
    EXPECT_TRUE(d.lastText().startsWith(QString::fromUtf8("O código 99 não está cadastrado em Centro")))
        << d.lastText().toStdString();
    // The refusal leaves the wrong code in the field for the user to correct; the test empties it
    // itself on the next line.
    EXPECT_EQ(t.query1->field("CENTRO_CUSTO").asInt(), 99);
    t.query1->field("CENTRO_CUSTO").setNull();
    emit t.edtcentro_custo->left();
    // Leaving the field empty opens no message, so the count stands; the missing cost centre is
    // reported by the save instead.
    EXPECT_EQ(d.shown().size(), antesCodigo + 1);
    d.answerOk();
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(d.lastText(),
              QStringLiteral("Centro de Custo não informado. Preencha o campo para poder salvar o registro..."));
    // A time typed that is no time of day is refused and the field emptied.
    t.query1->field("CENTRO_CUSTO").setValue(3);
    d.answerOk();
    // A half-filled mask, as left by typing a single digit. The message comes from setting the
    // text, before any save.
    t.query1->field("HORA_DISPONIVEL_TERCA").setText("8_:__");
    EXPECT_EQ(d.lastText(), QStringLiteral("Horas Disponíveis na Terça Inválido. Verifique..."));
    EXPECT_TRUE(t.query1->field("HORA_DISPONIVEL_TERCA").isNull());
    // The save names the first wrong day, Monday to Sunday.
    t.query1->field("HORA_DISPONIVEL_SABADO").setValue("25:00");
    // Two days are wrong at this save: Tuesday, still null from the refusal above, and Saturday
    // with 25:00. The message names Tuesday, so an empty time is refused like an impossible one.
    d.answerOk();
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(d.lastText(), QStringLiteral("Horas Disponíveis na Terça Inválido. Verifique..."));
    t.query1->field("HORA_DISPONIVEL_TERCA").setText("08:30");
    t.query1->field("HORA_DISPONIVEL_SABADO").setText("23:59");
    t.gravar(ui::Trigger::Button);
    // The row is stored under 1 although 20 was typed, since the question was answered with No.
    // Monday was not touched and keeps the 00:00 of a new machine, and 23:59 passes as the last
    // minute of a day.
    EXPECT_EQ(linhas("SELECT CADASTRO, DESCRICAO, CENTRO_CUSTO, HORA_DISPONIVEL_SEGUNDA, HORA_DISPONIVEL_TERCA, "
                     "HORA_DISPONIVEL_SABADO FROM MAQUINA WHERE EMPRESA = :E",
                     e),
              (QStringList{"1|TORNO CNC|3|00:00|08:30|23:59"}));

    // A process a product lists is not deleted.
    executar("INSERT INTO PROCESSO_PRODUCAO (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 4, 'SOLDA')", e);
    // The product's list names process 4 by its code, and that row alone is enough to block the
    // delete.
    executar("INSERT INTO PRODUTO_PROCESSOS (EMPRESA, PRODUTO, SEQ, PROCESSO) VALUES (:E, 10, 1, 4)", e);
    Tfrmcad_processo_producao p;
    p.show();
    // The next number follows the highest stored one: 4 gives 5.
    EXPECT_EQ(p.edtCadastro->text(), "5");
    digitarCodigo(p, "4");
    d.answerOk();
    p.excluir();
    EXPECT_EQ(d.lastText(),
              QStringLiteral("Exclusão não permitida. O registro está sendo utilizado em: Processos do Produto. Verifique..."));
}

// A drawing saved with a lot number must find that lot and share its reference; then the new
// revision and its date go to that lot's row and to no other lot's.
TEST_P(CadastrosProducao, DrawingNamingALotGivesOnlyThatLotItsRevision)
{
    executar("INSERT INTO REFERENCIA (EMPRESA, REFERENCIA, DESCRICAO) VALUES (:E, 'REF-A', 'CADEIRA')", e);
    executar("INSERT INTO REFERENCIA (EMPRESA, REFERENCIA, DESCRICAO) VALUES (:E, 'REF-B', 'MESA')", e);
    for (int lote : {11, 12})
        executar("INSERT INTO LOTE (EMPRESA, NUMERO, REFERENCIA, QUANTIDADE) VALUES (:E, :N, 'REF-A', 10)",
                 {{"E", EmpresaAtual}, {"N", lote}});
    executar("INSERT INTO LOTE (EMPRESA, NUMERO, REFERENCIA, QUANTIDADE) VALUES (:E, 13, 'REF-B', 10)", e);
    executar("INSERT INTO DESENHO (EMPRESA, CADASTRO, DESCRICAO, REVISAO, REFERENCIA) "
             "VALUES (:E, 'DS-7A', 'ENCOSTO', 2, 'REF-A')",
             e);
    // Both lots start with the drawing at revision 2, so a change that reached the wrong lot would
    // show.
    for (int lote : {11, 12})
        executar("INSERT INTO IT_LOTE_DESENHO (EMPRESA, NUMERO, DESENHO, REVISAO) VALUES (:E, :N, 'DS-7A', 2)",
                 {{"E", EmpresaAtual}, {"N", lote}});

    ScriptedDialogs d;
    Tfrmcad_desenho_producao t;
    t.show();
    // The code typed in small letters still finds the drawing stored as DS-7A.
    digitarCodigo(t, "ds-7a");
    ASSERT_EQ(t.edtdescricao->text(), "ENCOSTO");
    // One revision as a user makes it: the code typed again, then revision, date and lot set and
    // the record saved. Lot 0 stands for none.
    const auto revisar = [&](int revisao, int lote) {
        digitarCodigo(t, "DS-7A");
        t.query1->field("REVISAO").setValue(revisao);
        t.query1->field("DATA_REVISAO").setValue(QDateTime(QDate(2026, 4, 2), QTime()));
        t.query1->field("LOTE_PRODUCAO").setValue(lote);
        t.gravar(ui::Trigger::Button);
    };
    d.answerOk();
    revisar(3, 99);
    EXPECT_EQ(d.lastText(), QStringLiteral("Não há nenhuma Programação com o Nº do Lote 99. Verifique..."));
    d.answerOk();
    // Lot 13 exists but makes REF-B, while the drawing belongs to REF-A, so this gets past the
    // check that stopped lot 99 and fails on the reference.
    revisar(3, 13);
    EXPECT_EQ(d.lastText(), QStringLiteral("A Programação do Lote Nº 13 possuí a Referência REF-B MESA\r"
                                           "O Desenho DS-7A ENCOSTO utiliza a Referência REF-A CADEIRA. Verifique..."));
    // Both refusals came before anything was written, so the drawing is still at revision 2.
    EXPECT_EQ(ler("SELECT REVISAO FROM DESENHO WHERE EMPRESA = :E", e), "2");
    // No lot: stored with no check and no list touched.
    revisar(3, 0);
    EXPECT_EQ(ler("SELECT REVISAO FROM DESENHO WHERE EMPRESA = :E", e), "3");
    revisar(4, 12);
    // Lot 12 goes from 2 straight to 4, as revision 3 was saved without a lot. Lot 11 has the same
    // reference and drawing and stays at 2.
    EXPECT_EQ(linhas("SELECT NUMERO, REVISAO FROM IT_LOTE_DESENHO WHERE EMPRESA = :E ORDER BY NUMERO", e),
              (QStringList{"11|2", "12|4"}));
    EXPECT_EQ(ler("SELECT DATA_REVISAO FROM IT_LOTE_DESENHO WHERE EMPRESA = :E AND NUMERO = 12", e), "02/04/2026");

    // The lookup answers the chosen text code, and nothing when left without a choice.
    IndicePesquisaNome = "IDXDESCRICAO_DESENHO";
    // The lookup takes its index, mode and starting text from these globals and answers through
    // TextoPesquisa, so they are set before it is made.
    ModoPesquisa = "n";
    TextoPesquisa = "ENC";
    Tfrmcons_desenho_producao c;
    c.show();
    ASSERT_EQ(c.janela().rowCount(), 1);
    // Leaving without a choice clears the text, so the caller cannot take the typed ENC for a
    // chosen code.
    c.reject();
    EXPECT_EQ(TextoPesquisa, "");
    c.janela().setCurrentRow(0);
    c.escolher();
    EXPECT_EQ(TextoPesquisa, "DS-7A");
}

// A TEST_P body runs only once its suite is instantiated, which this does for both engines. It
// stands inside the unnamed namespace because the fixture is declared there.
KELMARIS_ON_BOTH_ENGINES(CadastrosProducao);

} // namespace
