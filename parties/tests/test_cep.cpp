// Postal codes: the ways address screens open the registration, the copy of
// the city at every save, stepping by text, and the lookup's answer.
#include "parties/tests/telas_parties_teste.h"
#include "parties/ucad_cep.h"
#include "parties/ucons_cep.h"
#include "frames/uconsulta.h"
#include "services/erros.h"
#include "tests/support/consulta_roteirizada.h"
#include "tests/support/scripted_dialogs.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableView>

using testsupport::ScriptedDialogs;


class Ceps : public TelasParties {
protected:
    void SetUp() override
    {
        TelasParties::SetUp();
        executar("UPDATE OR INSERT INTO CIDADE (CADASTRO, NOME, ESTADO, CODIGO_ESTADO_IBGE, PAIS) "
                 "VALUES (9900001, 'CIDADE DO CEP', 'SP', 35, 1058) MATCHING (CADASTRO)");
        executar("DELETE FROM CEP WHERE CADASTRO STARTING WITH '77.7'");
    }
    void cep(const QString& codigo)
    {
        executar("INSERT INTO CEP (CADASTRO, CODIGO_CIDADE, CIDADE, ESTADO) VALUES (:C, 9900001, 'CIDADE DO CEP', 'SP')",
                 {{"C", codigo}});
    }
};

TEST_P(Ceps, AddressScreensOpenItOnTheirPostalCode)
{
    ScriptedDialogs d;
    // Not stored yet: a new row that keeps the code until it is saved.
    telasteste::aoAbrirModal([](QWidget* janela) {
        auto& t = dynamic_cast<Tfrmcad_cep&>(*janela);
        EXPECT_EQ(t.edtCadastro->text(), "77.701-000");
        EXPECT_EQ(t.query1->state(), db::DatasetState::Insert);
        EXPECT_EQ(t.ModoCadastro, 1);
        t.entrouCodigo();
        t.saiuCodigo(); // left without a change: still the new row
        EXPECT_EQ(t.query1->state(), db::DatasetState::Insert);
        EXPECT_EQ(t.edtCadastro->text(), "77.701-000");
        telasteste::digitar(t.edtcodigo_cidade->codeEdit(), "9900001");
        t.gravar(ui::Trigger::Button);
        t.close();
    });
    EXPECT_EQ(AbrirCadastroCep(" 77.701-000 ", AberturaCep::Incluir), "77.701-000");
    EXPECT_FALSE(IncluirCepInformado);
    EXPECT_EQ(linhas("SELECT CODIGO_CIDADE, CIDADE, ESTADO FROM CEP WHERE CADASTRO = '77.701-000'"),
              QStringList{"9900001|CIDADE DO CEP|SP"});
    EXPECT_EQ(historico().value(0), "Inclusão|CIDADE DO CEP ( 77.701-000 )");

    // Stored: its row, to complete; the state box shows the city's state.
    telasteste::aoAbrirModal([](QWidget* janela) {
        auto& t = dynamic_cast<Tfrmcad_cep&>(*janela);
        EXPECT_EQ(t.query1->state(), db::DatasetState::Edit);
        EXPECT_EQ(t.ModoCadastro, 0);
        EXPECT_EQ(t.edtcodigo_cidade->descriptionText(), "CIDADE DO CEP");
        EXPECT_EQ(t.cbestado->currentText(), "SP");
        t.close();
    });
    EXPECT_EQ(AbrirCadastroCep("77.701-000", AberturaCep::Alterar), "77.701-000");
    EXPECT_FALSE(AlterarCepInformado);

    // Both flags: as a new one.
    CepInformado = QStringLiteral("77.702-000");
    IncluirCepInformado = AlterarCepInformado = true;
    telasteste::aoAbrirModal([](QWidget* janela) {
        auto& t = dynamic_cast<Tfrmcad_cep&>(*janela);
        EXPECT_EQ(t.edtCadastro->text(), "77.702-000");
        EXPECT_EQ(t.query1->state(), db::DatasetState::Insert);
        t.close();
    });
    AbrirFormulario(QStringLiteral("Tfrmcad_cep"), nullptr, true);
    IncluirCepInformado = AlterarCepInformado = false;

    // To complete, but not stored: told so, and an empty new row.
    d.answerOk();
    telasteste::aoAbrirModal([](QWidget* janela) {
        auto& t = dynamic_cast<Tfrmcad_cep&>(*janela);
        EXPECT_EQ(t.textoCodigo(), "");
        EXPECT_EQ(t.query1->state(), db::DatasetState::Insert);
        t.close();
    });
    EXPECT_EQ(AbrirCadastroCep("77.709-999", AberturaCep::Alterar), "");
    EXPECT_EQ(d.lastText(), "O Sistema Não Conseguiu Localizar o Cadastro do CEP 77.709-999");

    // Neither (F3 of a postal-code field): an empty new row.
    telasteste::aoAbrirModal([](QWidget* janela) {
        auto& t = dynamic_cast<Tfrmcad_cep&>(*janela);
        EXPECT_EQ(t.textoCodigo(), "");
        EXPECT_EQ(t.query1->state(), db::DatasetState::Insert);
        t.close();
    });
    EXPECT_EQ(AbrirCadastroCep("77.709-999", AberturaCep::Cadastro), "");
}

TEST_P(Ceps, SavesCopyTheCitysCurrentNameAndStepByText)
{
    for (const char* c : {"77.700-001", "77.700-003", "77.700-005"})
        cep(QString::fromLatin1(c));
    ScriptedDialogs d;
    Tfrmcad_cep t;
    t.show();
    EXPECT_EQ(t.windowTitle(), "Cadastro de Cep...");
    telasparties::focarCampo(t, t.edtCadastro);
    telasteste::digitar(t.edtCadastro, "77700004"); // the mask puts the punctuation
    telasparties::pressionar(t, Qt::Key_F9);         // the nearest at or below
    EXPECT_EQ(t.edtCadastro->text(), "77.700-003");
    telasparties::pressionar(t, Qt::Key_F8);
    EXPECT_EQ(t.edtCadastro->text(), "77.700-005");
    telasparties::pressionar(t, Qt::Key_F7);
    telasparties::pressionar(t, Qt::Key_F7);
    EXPECT_EQ(t.edtCadastro->text(), "77.700-001");

    // The city was renamed: the copy follows only when the code is saved again.
    executar("UPDATE CIDADE SET NOME = 'CIDADE NOVA DO CEP', ESTADO = 'RJ' WHERE CADASTRO = 9900001");
    EXPECT_EQ(linhas("SELECT CIDADE FROM CEP WHERE CADASTRO = '77.700-001'"), QStringList{"CIDADE DO CEP"});
    t.gravar(ui::Trigger::Button); // unchanged, as stepped to
    EXPECT_EQ(linhas("SELECT CIDADE, ESTADO FROM CEP WHERE CADASTRO = '77.700-001'"),
              QStringList{"CIDADE NOVA DO CEP|RJ"});
    EXPECT_EQ(historico().value(0), "Alteração|CIDADE NOVA DO CEP ( 77.700-001 )");
    EXPECT_EQ(t.textoCodigo(), ""); // a new empty row follows

    // Without a postal code or a city nothing is stored.
    d.answerOk();
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(d.lastText(), "Código do CEP não informado. Preencha o campo para poder salvar o registro...");
    telasparties::digitarCodigo(t, "77703000");
    telasparties::focarCampo(t, t.edtcodigo_cidade->codeEdit());
    telasteste::digitar(t.edtcodigo_cidade->codeEdit(), "123");
    const size_t antesCodigo = d.shown().size();
    // An unknown city is refused on leaving, naming the field; the typing stays.
    d.answerOk();
    telasparties::focarCampo(t, t.edtCadastro);
    ASSERT_EQ(d.shown().size(), antesCodigo + 1);
    EXPECT_TRUE(d.lastText().startsWith(QString::fromUtf8("O código 123 não está cadastrado em Cidade")))
        << d.lastText().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), t.edtcodigo_cidade->codeEdit());
    EXPECT_EQ(t.edtcodigo_cidade->codeEdit()->text(), "123");
    // Emptied, it is left without a word.
    telasteste::digitar(t.edtcodigo_cidade->codeEdit(), "");
    telasparties::focarCampo(t, t.edtCadastro);
    EXPECT_EQ(d.shown().size(), antesCodigo + 1);
    EXPECT_TRUE(t.query1->field("CODIGO_CIDADE").isNull());
    d.answerOk();
    t.gravar(ui::Trigger::Button);
    EXPECT_EQ(d.lastText(), "Código Cidade não informado. Preencha o campo para poder salvar o registro...");
    EXPECT_EQ(linhas("SELECT COUNT(*) FROM CEP WHERE CADASTRO = '77.703-000'"), QStringList{"0"});
    executar("UPDATE CIDADE SET NOME = 'CIDADE DO CEP', ESTADO = 'SP' WHERE CADASTRO = 9900001");
}

TEST_P(Ceps, OnlyAChoiceInTheLookupIsTakenAsAPostalCode)
{
    cep(QStringLiteral("77.700-001"));
    cep(QStringLiteral("77.700-005"));
    ScriptedDialogs d;
    {
        // A longer answer than a postal code is ignored; a postal code is loaded.
        RegistrarFormulario(QStringLiteral("Tfrmcons_cep"), [] { return new ConsultaRoteirizada; });
        Tfrmcad_cep t;
        t.show();
        ConsultaRoteirizada::escolherTexto = QStringLiteral("77.700-0011");
        t.pesquisar();
        EXPECT_EQ(t.textoCodigo(), "");
        ConsultaRoteirizada::escolherTexto = QStringLiteral("77.700-005");
        t.pesquisar();
        EXPECT_EQ(t.edtCadastro->text(), "77.700-005");
        EXPECT_EQ(t.query1->state(), db::DatasetState::Edit);
        ConsultaRoteirizada::escolherTexto.reset();
        RegistrarTelasParties();
    }
    // The real lookup: a search typed, then Esc: nothing is answered and the
    // screen stays on its postal code.
    Tfrmcad_cep t;
    t.show();
    telasparties::digitarCodigo(t, "77700001");
    ASSERT_EQ(t.query1->state(), db::DatasetState::Edit);
    d.onDialog([](QDialog& dlg) {
        auto& prompt = dynamic_cast<TfrmConsulta&>(dlg);
        EXPECT_EQ(ModoPesquisa, "p");
        EXPECT_EQ(RotuloPesquisa, "C.E.P.");
        prompt.show();
        QTest::keyClicks(prompt.edtprocura, "7700005");
        EXPECT_EQ(prompt.edtprocura->text(), "77.700-005");
        QTest::keyClick(prompt.edtprocura, Qt::Key_Return);
        return prompt.result();
    });
    telasteste::aoAbrirModal([](QWidget* janela) {
        auto& c = dynamic_cast<Tfrmcons_cep&>(*janela);
        EXPECT_EQ(c.windowTitle(), "Consulta de CEP - Código de Endereçamento Postal");
        EXPECT_FALSE(c.btnNovo->isVisible());
        EXPECT_TRUE(c.cbordem->isChecked()); // by city
        QTest::keyClick(c.grade, Qt::Key_7);
        EXPECT_FALSE(c.cbordem->isChecked());
        EXPECT_EQ(c.janela().chaveTextoAtual(), "77.700-005");
        QTest::keyClick(c.grade, Qt::Key_Escape);
    });
    t.pesquisar();
    EXPECT_EQ(TextoPesquisa, "");
    EXPECT_EQ(t.edtCadastro->text(), "77.700-001");
    EXPECT_EQ(t.query1->state(), db::DatasetState::Edit);
}

TEST_P(Ceps, APostalCodeStoredMeanwhileElsewhereKeepsTheRow)
{
    ScriptedDialogs d;
    Tfrmcad_cep t;
    t.show();
    telasparties::digitarCodigo(t, "77704000");
    telasteste::digitar(t.edtcodigo_cidade->codeEdit(), "9900001");
    cep(QStringLiteral("77.704-000")); // another station, committed
    try {
        t.gravar(ui::Trigger::Button);
        ADD_FAILURE() << "the duplicate was not reported";
    } catch (const db::Error& e) {
        EXPECT_EQ(TraduzirExcecao(e).mensagem, "Registros duplicados. O registro já foi cadastrado anteriormente");
    }
    EXPECT_EQ(t.query1->state(), db::DatasetState::Insert);
    EXPECT_EQ(t.edtCadastro->text(), "77.704-000");
    EXPECT_EQ(t.query1->field("CODIGO_CIDADE").asInt(), 9900001);
    EXPECT_EQ(linhas("SELECT COUNT(*) FROM CEP WHERE CADASTRO = '77.704-000'"), QStringList{"1"});
}

KELMARIS_ON_BOTH_ENGINES(Ceps);
