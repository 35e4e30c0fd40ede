// Carriers: the save's checks, the supplier link through the supplier
// screen, the driver and vehicle grids, deletion, the carrier lookup with a
// line per vehicle and the lookups of carriers' plates, vehicles and drivers.
#include "frames/uconsulta.h"
#include "parties/pesquisa_transportadora.h"
#include "parties/placa_veiculo.h"
#include "parties/tests/fornecedores_teste.h"
#include "parties/ucad_transportadora.h"
#include "parties/ucons_transportadora.h"
#include "parties/ucons_transportadora_motorista.h"
#include "parties/ucons_transportadora_placa.h"
#include "parties/ucons_veiculo_transportadora.h"
#include "parties/vinculo_fornecedor.h"
#include "services/mensagem_programas.h"
#include "services/repeticao.h"
#include "platform/db/transaction.h"
#include "platform/db/query.h"
#include "tests/support/confirmacao_atrasada.h"
#include "tests/support/scripted_dialogs.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QLineEdit>

#include <chrono>
#include <thread>

using testsupport::ScriptedDialogs;
using namespace fornecedoresteste;

namespace {

// Drives the carrier screen and its lookups against a real database, with scripted answers for the
// messages and callbacks for the windows that open modally. Most tests fill a complete carrier,
// change one thing, save or leave a field, and then compare the stored rows, the history, the
// focus and the row's state. Answers and callbacks are queued before the action that needs them,
// because the save, the deletion and the lookups ask while they run. Company parameters, search
// texts and the current carrier are shared globals, so tests set them before a screen reads them.
const QString faltaTransportadora = QStringLiteral(" não informado. Preencha o campo para poder salvar o registro...");

// Puts a value straight on the screen's row, without focus or keys, so the checks a field makes
// when it is left do not run here.
void valorTransportadora(Tfrmcad_transportadora& t, const char* coluna, const QVariant& v)
{
    t.query1->field(QString::fromLatin1(coluna)).setValue(v);
}

} // namespace

// Adds carriers, their vehicles and their drivers to the supplier fixture. The rows go in by SQL
// for the current company, as if stored elsewhere, and the screens then have to find them.
class Transportadoras : public Fornecedores {
protected:
    // The flag is stored as "2" for yes and "1" for no. The parameters are opened again after the
    // update, so that the screens work with the new value.
    void nfe(bool utilizaNfe)
    {
        executar("UPDATE PARSIS SET UTILIZA_NFE = :N WHERE EMPRESA = :E",
                 {{"N", utilizaNfe ? "2" : "1"}, {"E", EmpresaAtual}});
        dm->AbrirParametrosEmpresa();
    }

    // A carrier with everything the link compares, on the screen's row.
    static void preencherTransportadora(Tfrmcad_transportadora& t, const QVariant& fornecedor = QVariant())
    {
        // FORNECEDOR is null unless a code is given: without it the save has to look for the
        // supplier by CNPJ_CPF, with it the save asks nothing.
        const QVariantMap valores{
            {"NOME", "TRANSPORTES RAPIDO"}, {"FANTASIA", "RAPIDO"},       {"CNPJ_CPF", CnpjValido},
            {"IE_RG", IeSc},                {"ENDERECO", "RUA DO PORTO"}, {"NUMERO_ENDERECO", "7"},
            {"BAIRRO", "CENTRO"},           {"CEP", CepBlumenau},         {"CIDADE", "BLUMENAU"},
            {"ESTADO", "SC"},               {"FONE", "(047)32222-1111"},  {"EMAIL", "frete@rapido.com.br"},
            {"FORNECEDOR", fornecedor},
        };
        // QVariantMap goes by key and not by the order written above, so CEP is set before CIDADE
        // and ESTADO, and FORNECEDOR before NOME.
        for (auto it = valores.begin(); it != valores.end(); ++it)
            t.query1->field(it.key()).setValue(it.value());
    }

    // A carrier stored by another station.
    void gravarTransportadora(int codigo, const QString& nome, const QString& placa = QString(),
                              const QString& inativo = QStringLiteral("1"))
    {
        // The supplier is fixed at 1, which is why a listing of such a carrier ends in "|1". An
        // empty plate is stored as null, and CNPJ_CPF is left out, so a test that needs it updates
        // the row.
        executar("INSERT INTO TRANSPORTADORA (EMPRESA, CADASTRO, NOME, CIDADE, ESTADO, PLACA, INATIVO, FORNECEDOR) "
                 "VALUES (:E, :C, :N, 'BLUMENAU', 'SC', :P, :I, 1)",
                 {{"E", EmpresaAtual}, {"C", codigo}, {"N", nome}, {"P", placa.isEmpty() ? QVariant() : placa},
                  {"I", inativo}});
    }
    // The number is chosen by the caller and counts within the carrier, so two carriers can both
    // have a vehicle 1.
    void gravarVeiculo(int transportadora, int numero, const QString& tipo, const QString& placa)
    {
        executar("INSERT INTO IT_TRANSPORTADORA_VEICULO (EMPRESA, CADASTRO, CODIGO_INTERNO, TIPO, PLACA) "
                 "VALUES (:E, :C, :N, :T, :P)",
                 {{"E", EmpresaAtual}, {"C", transportadora}, {"N", numero}, {"T", tipo}, {"P", placa}});
    }
    // The sequence is passed in, which lets a test take a number that the screen has just drawn.
    void gravarMotorista(int transportadora, int seq, const QString& nome, const QString& cpf)
    {
        executar("INSERT INTO IT_TRANSPORTADORA_MOTORISTA (EMPRESA, CADASTRO, SEQ, NOME, CNPJ_CPF) "
                 "VALUES (:E, :C, :S, :N, :CPF)",
                 {{"E", EmpresaAtual}, {"C", transportadora}, {"S", seq}, {"N", nome}, {"CPF", cpf}});
    }
    // Reads the table and not the screen: an empty list proves that a refused save stored nothing.
    QStringList transportadoras()
    {
        return linhas("SELECT CADASTRO, NOME, FORNECEDOR FROM TRANSPORTADORA WHERE EMPRESA = :E ORDER BY CADASTRO",
                      {{"E", EmpresaAtual}});
    }
};

// Starts each case from a carrier that can be stored and changes only what the case is about, so
// the message names the first check that fails.
TEST_P(Transportadoras, TheSaveChecksInTheirOrder)
{
    struct Caso {
        const char* caso;
        std::function<void(Tfrmcad_transportadora&)> alterar;
        bool utilizaNfe;
        QString mensagem; // empty: stored
        // Set only for a refused case; the loop below uses its presence to tell a refusal from a
        // store.
        std::function<QWidget*(Tfrmcad_transportadora&)> foco;
    };
    const Caso casos[] = {
        {"complete", [](auto&) {}, true, {}, {}},
        {"no name", [](auto& t) { valorTransportadora(t, "NOME", " "); }, false,
         "Nome da Transportadora" + faltaTransportadora, [](auto& t) { return t.edtnome; }},
        {"a blank city", [](auto& t) { valorTransportadora(t, "CIDADE", " "); }, false,
         "Cidade da Transportadora" + faltaTransportadora, [](auto& t) { return t.edtcidade; }},
        {"no state", [](auto& t) { valorTransportadora(t, "ESTADO", " "); }, false,
         "Estado da Transportadora" + faltaTransportadora, [](auto& t) { return t.cbestado; }},
        {"plate without state, NF-e", [](auto& t) { valorTransportadora(t, "PLACA", "ABC-1234"); }, true,
         "Estado da Placa" + faltaTransportadora, [](auto& t) { return t.cbestado_placa; }},
        {"plate without state, no NF-e", [](auto& t) { valorTransportadora(t, "PLACA", "ABC-1234"); }, false, {}, {}},
        {"trailer plate without state, NF-e",
         [](auto& t) {
             // The first plate gets its state, so that the check passes it and stops at the
             // trailer's.
             valorTransportadora(t, "PLACA", "ABC-1234");
             valorTransportadora(t, "ESTADO_PLACA", "SC");
             valorTransportadora(t, "PLACA_REBOQUE", "ABC-1D23");
         },
         true, "Estado da Placa do Reboque" + faltaTransportadora, [](auto& t) { return t.cbestado_placa_reboque; }},
        {"notices without their address", [](auto& t) { valorTransportadora(t, "ENVIAR_COMUNICADO_NFE", "2"); }, false,
         "E-mail da NFe da Transportadora" + faltaTransportadora, [](auto& t) { return t.edtemail_nfe; }},
        {"notices with their address",
         [](auto& t) {
             valorTransportadora(t, "ENVIAR_COMUNICADO_NFE", "2");
             valorTransportadora(t, "EMAIL_NFE", "nfe@rapido.com.br");
         },
         false, {}, {}},
    };
    // The supplier's code goes on each row, so no question about the supplier comes between the
    // checks.
    const int fornecedor = gravarFornecedor(50, "TRANSPORTES RAPIDO", CnpjValido);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        nfe(c.utilizaNfe);
        // Rows stored by an earlier case would upset the list of carriers compared below.
        executar("DELETE FROM TRANSPORTADORA WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        ScriptedDialogs d;
        if (!c.mensagem.isEmpty())
            d.answerOk();
        Tfrmcad_transportadora t;
        t.show();
        const int codigo = t.edtCadastro->text().toInt();
        preencherTransportadora(t, fornecedor);
        c.alterar(t);
        t.gravar(ui::Trigger::Button);
        // For a stored case the expected text is empty, which means that no message was shown at
        // all.
        EXPECT_EQ(d.lastText(), c.mensagem);
        if (c.foco) {
            EXPECT_TRUE(transportadoras().isEmpty());
            EXPECT_EQ(t.focusWidget(), c.foco(t));
            // The refused row is still being inserted, so the user can correct it and save again.
            EXPECT_EQ(t.query1->state(), db::DatasetState::Insert);
        } else {
            EXPECT_EQ(transportadoras(), QStringList{QStringLiteral("%1|TRANSPORTES RAPIDO|%2").arg(codigo).arg(fornecedor)});
            EXPECT_EQ(historico().value(0), QStringLiteral("Inclusão|TRANSPORTES RAPIDO ( %1 )").arg(codigo));
            // "&Gravar" moves on to a new carrier.
            EXPECT_EQ(t.query1->state(), db::DatasetState::Insert);
            EXPECT_EQ(t.edtCadastro->text().toInt(), codigo + 1);
        }
        t.close();
    }
}

TEST_P(Transportadoras, NoSupplierOffersItsRegistration)
{
    // Only an inactive one has the number: it is not found.
    gravarFornecedor(70, "INATIVO", CnpjValido, QStringLiteral("2"));
    ScriptedDialogs d;
    Tfrmcad_transportadora t;
    t.show();
    const int codigo = t.edtCadastro->text().toInt();
    preencherTransportadora(t);
    // "&Não": the save stops at the missing supplier, the carrier as typed.
    d.answer(ui::Button::No).answerOk();
    // Two dialogs in a row: the offer to register a supplier, answered with No, and then the
    // message about the missing supplier, which takes the OK.
    t.gravar(ui::Trigger::Button);
    ASSERT_EQ(d.shown().size(), 2u);
    EXPECT_EQ(d.shown()[0].text, PerguntaCadastroFornecedorTransportadora("TRANSPORTES RAPIDO"));
    EXPECT_EQ(d.lastText(), "Fornecedor da Transportadora" + faltaTransportadora);
    EXPECT_EQ(t.focusWidget(), t.edtfornecedor->codeEdit());
    EXPECT_TRUE(transportadoras().isEmpty());

    // "&Sim": the supplier screen opens on a new supplier with the carrier's
    // data; once it is saved the carrier takes its code and is stored.
    d.clear();
    // Only the inactive supplier is there; with it gone, the number is free for the one registered
    // below.
    executar("DELETE FROM FORNECEDOR WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    d.answer(ui::Button::Yes);
    int novo = 0;
    // Registered before the save, since the supplier screen opens while gravar is still running.
    telasteste::aoAbrirModal([&novo](QWidget* janela) {
        // A cast to a reference throws if another window opens, so the wrong screen cannot pass
        // unnoticed.
        auto& f = dynamic_cast<Tfrmcad_fornecedor&>(*janela);
        EXPECT_EQ(f.query1->state(), db::DatasetState::Insert);
        EXPECT_EQ(f.query1->field("CNPJ_CPF").asString(), CnpjValido);
        EXPECT_EQ(f.query1->field("NOME").asString(), "TRANSPORTES RAPIDO");
        // The carrier holds the city as a name and the supplier as a code: "BLUMENAU" has to
        // arrive as the code of Blumenau.
        EXPECT_EQ(f.query1->field("CIDADE").asInt(), Blumenau);
        // The carrier has no such value to hand over, so it is filled in here.
        f.query1->field("TIPO_FORNECEDOR").setInt(1);
        // The name is changed on purpose: finding "LTDA" on the carrier afterwards proves that the
        // data came back from the supplier.
        f.query1->field("NOME").setString("TRANSPORTES RAPIDO LTDA");
        novo = f.edtCadastro->text().toInt();
        f.gravar(ui::Trigger::Button);
        f.close();
    });
    t.gravar(ui::Trigger::Button);
    // Only the offer was shown; the save went through without a message about the supplier.
    EXPECT_EQ(d.shown().size(), 1u);
    ASSERT_GT(novo, 0);
    // The supplier just registered gives the carrier its data.
    EXPECT_EQ(transportadoras(), QStringList{QStringLiteral("%1|TRANSPORTES RAPIDO LTDA|%2").arg(codigo).arg(novo)});
    // The flag for automatic registration must be down again, or the next supplier screen could
    // start in that mode.
    EXPECT_FALSE(CadastroAutomaticoNovo);
}

TEST_P(Transportadoras, ASupplierThatDiffersIsOfferedTheCarriersData)
{
    const int fornecedor = gravarFornecedor(60, "OUTRO NOME", CnpjValido);
    // Changes the registration, address and postal code as well, so that each line of the question
    // below has a difference behind it.
    executar("UPDATE FORNECEDOR SET IE_RG = '251.040.853', ENDERECO = 'RUA B', NUMERO_ENDERECO = '8', "
             "BAIRRO = 'VILA', CEP = '89.010-001' WHERE EMPRESA = :E AND CADASTRO = :C",
             {{"E", EmpresaAtual}, {"C", fornecedor}});
    ScriptedDialogs d;
    Tfrmcad_transportadora t;
    t.show();
    const int codigo = t.edtCadastro->text().toInt();
    preencherTransportadora(t);
    // Every line differs; "&Não" leaves the supplier alone, and the carrier still
    // takes the supplier's data, keeping its own trade name and state.
    d.answer(ui::Button::No);
    // Saved by the program instead of the button: the screen stays on this carrier, which the
    // check of the supplier's description further down relies on.
    t.gravar(ui::Trigger::Program);
    ASSERT_EQ(d.shown().size(), 1u);
    // The whole text is compared, so the order of the nine lines and their line ends count too.
    EXPECT_EQ(d.lastText(), PerguntaAlteracaoFornecedorTransportadora(
                                "TRANSPORTES RAPIDO",
                                "- Nome do Fornecedor;\r\n- Fantasia do Fornecedor;\r\n"
                                "- Inscrição Estadual do Fornecedor;\r\n- Endereço do Fornecedor;\r\n"
                                "- Número de Endereço do Fornecedor;\r\n- Bairro do Fornecedor;\r\n"
                                "- Cep do Fornecedor;\r\n- Fone do Fornecedor;\r\n- Email do Fornecedor;\r\n"));
    EXPECT_EQ(transportadoras(), QStringList{QStringLiteral("%1|OUTRO NOME|%2").arg(codigo).arg(fornecedor)});
    // RAPIDO and SC are the carrier's own; the other seven values are the supplier's, among them
    // the phone and e-mail that differed from what was typed.
    EXPECT_EQ(linhas("SELECT FANTASIA, ESTADO, IE_RG, ENDERECO, NUMERO_ENDERECO, BAIRRO, CEP, FONE, EMAIL "
                     "FROM TRANSPORTADORA WHERE EMPRESA = :E AND CADASTRO = :C",
                     {{"E", EmpresaAtual}, {"C", codigo}}),
              QStringList{"RAPIDO|SC|251.040.853|RUA B|8|VILA|89.010-001|(047)11111-1111|x@y.com"});
    EXPECT_EQ(t.edtfornecedor->descriptionText(), "OUTRO NOME");

    // Without a phone on the carrier, the phone is no difference; "&Sim"
    // updates the supplier through its screen.
    t.limpar();
    preencherTransportadora(t);
    // The bare punctuation of the phone mask, with no digit in it, has to count as no phone.
    valorTransportadora(t, "FONE", "(   )     -    ");
    d.clear();
    // The supplier screen then asks for the phone the carrier lacks: "&Não".
    d.answer(ui::Button::Yes).answer(ui::Button::No);
    // The screen opens on the existing supplier with the carrier's name already in place; only the
    // type is added before saving.
    telasteste::aoAbrirModal([fornecedor](QWidget* janela) {
        auto& f = dynamic_cast<Tfrmcad_fornecedor&>(*janela);
        EXPECT_EQ(f.edtCadastro->text().toInt(), fornecedor);
        EXPECT_EQ(f.query1->field("NOME").asString(), "TRANSPORTES RAPIDO");
        f.query1->field("TIPO_FORNECEDOR").setInt(1);
        f.gravar(ui::Trigger::Button);
        f.close();
    });
    t.gravar(ui::Trigger::Program);
    ASSERT_GE(d.shown().size(), 1u);
    // Only the first dialog is looked at, since the supplier screen adds a question of its own
    // after it.
    EXPECT_FALSE(d.shown()[0].text.contains("Fone do Fornecedor")) << d.shown()[0].text.toStdString();
    EXPECT_TRUE(d.shown()[0].text.contains("- Nome do Fornecedor;"));
    EXPECT_EQ(ler("SELECT NOME FROM FORNECEDOR WHERE EMPRESA = :E AND CADASTRO = :C",
                  {{"E", EmpresaAtual}, {"C", fornecedor}}),
              "TRANSPORTES RAPIDO");
}

// A supplier with the longest name its register holds and a list of
// addresses: the carrier tied to it on save takes both whole and is stored.
TEST_P(Transportadoras, TheCarrierTakesItsSuppliersLongestNameAndAddressListWhole)
{
    // The name has 70 characters and the address list 82, two addresses joined by a semicolon.
    // Shortening either would take away what the test is for.
    const QString nome = QStringLiteral("TRANSPORTES RODOVIARIOS DE CARGAS SAO CRISTOVAO LTDA - FILIAL BLUMENAU");
    const QString emails = QStringLiteral("frete@transportes-sao-cristovao.com.br;financeiro@transportes-sao-cristovao.com.br");
    const int fornecedor = gravarFornecedor(60, nome, CnpjValido);
    executar("UPDATE FORNECEDOR SET EMAIL = :M WHERE EMPRESA = :E AND CADASTRO = :C",
             {{"E", EmpresaAtual}, {"C", fornecedor}, {"M", emails}});
    ScriptedDialogs d;
    Tfrmcad_transportadora t;
    t.show();
    const int codigo = t.edtCadastro->text().toInt();
    preencherTransportadora(t);
    d.answer(ui::Button::No); // the supplier stays as it is
    t.gravar(ui::Trigger::Program);
    // The supplier's code in the last column shows that the save tied the two, and the full texts
    // that nothing was cut on the way.
    EXPECT_EQ(linhas("SELECT NOME, EMAIL, FORNECEDOR FROM TRANSPORTADORA WHERE EMPRESA = :E AND CADASTRO = :C",
                     {{"E", EmpresaAtual}, {"C", codigo}}),
              QStringList{nome + QLatin1Char('|') + emails + QStringLiteral("|%1").arg(fornecedor)});
}

TEST_P(Transportadoras, AnInvalidNumberKeepsTheRow)
{
    // Covers an empty number and one wrong check digit of each kind: 11.222.333/0001-81 and
    // 111.444.777-35 are valid, and the last digit here is one higher. The number of digits
    // decides between the CNPJ and the CPF message.
    const struct {
        const char* numero;
        const char* mensagem;
    } casos[] = {
        {"", "CNPJ/CPF do Fornecedor Inválido."},
        {"11.222.333/0001-82", "CNPJ do Fornecedor Inválido."},
        {"111.444.777-36", "CPF do Fornecedor Inválido."},
    };
    ScriptedDialogs d;
    Tfrmcad_transportadora t;
    t.show();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.numero);
        t.limpar();
        preencherTransportadora(t);
        // The empty case is set as null, not as an empty text.
        valorTransportadora(t, "CNPJ_CPF", *c.numero ? QVariant(c.numero) : QVariant());
        d.answerOk();
        t.gravar(ui::Trigger::Button);
        EXPECT_EQ(d.lastText(), QString::fromUtf8(c.mensagem));
        // The refusal leads back to the number and leaves the rest of the row as it was filled.
        EXPECT_EQ(t.focusWidget(), t.edtcnpj_cpf);
        EXPECT_EQ(t.query1->state(), db::DatasetState::Insert);
        EXPECT_EQ(t.query1->field("NOME").asString(), "TRANSPORTES RAPIDO");
    }
    // Checked once after the loop: none of the three attempts left a carrier behind.
    EXPECT_TRUE(transportadoras().isEmpty());
}

TEST_P(Transportadoras, DriversAndVehiclesOfACarrier)
{
    const int fornecedor = gravarFornecedor(50, "TRANSPORTES RAPIDO", CnpjValido);
    // Gives another carrier a driver whose CPF is typed again further down.
    gravarTransportadora(900, "OUTRA TRANSPORTADORA");
    gravarMotorista(900, 1, "JOAO DA OUTRA", "111.444.777-35");
    ScriptedDialogs d;
    Tfrmcad_transportadora t;
    t.show();
    const int codigo = t.edtCadastro->text().toInt();
    preencherTransportadora(t, fornecedor);
    // Entering a grid stores the new carrier and keeps it; unchanged, again nothing.
    ASSERT_TRUE(t.entrarGrade());
    EXPECT_EQ(historico().value(0), QStringLiteral("Inclusão|TRANSPORTES RAPIDO ( %1 )").arg(codigo));
    EXPECT_EQ(t.edtCadastro->text().toInt(), codigo);
    EXPECT_TRUE(t.entrarGrade());
    // The second entry added no history line, so an unchanged carrier is not stored again.
    EXPECT_EQ(historico().size(), 1);

    auto& motoristas = t.dbtransportadora_motorista->dados;
    // Adds a driver as if typed: setText lets the field shape the text, so "joão" becomes "JOÃO"
    // and 11144477735 gets its punctuation. An empty CPF leaves the field untouched, and post then
    // throws, with the row still open.
    const auto motorista = [&](const QString& nome, const QString& cpf) {
        motoristas.append();
        motoristas.field("NOME").setText(nome);
        if (!cpf.isEmpty())
            motoristas.field("CNPJ_CPF").setText(cpf);
        motoristas.post();
    };
    // Reads the database, so it also shows a driver stored by another station that this grid has
    // not loaded.
    const auto listaMotoristas = [&] {
        return linhas("SELECT SEQ, NOME, CNPJ_CPF FROM IT_TRANSPORTADORA_MOTORISTA WHERE EMPRESA = :E AND CADASTRO = :C "
                      "ORDER BY SEQ",
                      {{"E", EmpresaAtual}, {"C", codigo}});
    };
    // The CPF of another carrier's driver: a warning naming it, and stored.
    d.answerOk();
    // Typed without punctuation, the number still matches the stored 111.444.777-35.
    motorista("joão", "11144477735");
    EXPECT_EQ(d.lastText(), "O motorista selecionado já se encontra cadastrado\r\nna transportadora "
                            "OUTRA TRANSPORTADORA (900).");
    // A CNPJ is accepted for a driver as well, not just a CPF.
    motorista("pedro", "11.222.333/0001-81");
    motorista("paulo", "529.982.247-25");
    EXPECT_EQ(listaMotoristas(), (QStringList{"1|JOÃO|111.444.777-35", "2|PEDRO|11.222.333/0001-81",
                                              "3|PAULO|529.982.247-25"}));
    // The highest number deleted is given again.
    motoristas.last();
    // The answer is queued before the deletion, because excluirLinha asks while it runs.
    d.answer(ui::Button::Yes);
    t.dbtransportadora_motorista->excluirLinha();
    EXPECT_EQ(d.lastText(), "Confirma a exclusão permanente do Motorista da Transportadora ?");
    t.dbtransportadora_motorista->cancelar();
    // With number 3 deleted the highest stored is 2, so the new driver gets 3 again.
    motorista("tiago", "529.982.247-25");
    EXPECT_EQ(listaMotoristas().value(2), "3|TIAGO|529.982.247-25");
    // Another station adds a driver right after this screen read the number: the next is drawn.
    const auto proximo = motoristas.proximoNumero;
    bool antecipou = false;
    // Lets the other station win once: the screen draws 4, the lambda stores 4 for the other
    // station, the screen's insert meets the duplicate and draws again, now 5.
    motoristas.proximoNumero = [&] {
        const int n = proximo();
        // Without the flag the other station would take every number drawn, and the row could not
        // be stored.
        if (!antecipou) {
            antecipou = true;
            gravarMotorista(codigo, n, "DA OUTRA ESTACAO", "111.444.777-35");
        }
        return n;
    };
    motorista("mateus", "529.982.247-25");
    // The replacement refers to local variables, so the original function goes back as soon as the
    // row is stored.
    motoristas.proximoNumero = proximo;
    // Skips the three drivers already checked; both new ones are there and neither was
    // overwritten.
    EXPECT_EQ(listaMotoristas().mid(3), (QStringList{"4|DA OUTRA ESTACAO|111.444.777-35", "5|MATEUS|529.982.247-25"}));
    // A name without a CPF waits to be completed.
    d.answerOk();
    // The message has been shown by then; the exception only ends the post, and the row stays open
    // for the CPF.
    EXPECT_THROW(motorista("sem cpf", ""), ui::SilentAbort);
    EXPECT_EQ(d.lastText(), "C.P.F. do Motorista" + faltaTransportadora);
    EXPECT_EQ(motoristas.state(), db::DatasetState::Insert);
    EXPECT_EQ(listaMotoristas().size(), 5);
    // A number of the wrong length is refused as typed.
    d.answerOk();
    // Five digits fit neither a CPF nor a CNPJ, so the field is emptied instead of keeping half a
    // number.
    motoristas.field("CNPJ_CPF").setText("12345");
    EXPECT_EQ(d.lastText(), "C.N.P.J.  ou  C.P.F.  inválido.  Verifique...");
    EXPECT_TRUE(motoristas.field("CNPJ_CPF").isNull());
    // Drops the unfinished driver, so that work on the vehicles does not try to store it.
    t.dbtransportadora_motorista->cancelar();

    auto& veiculos = t.dbtransportadora_veiculo->dados;
    const auto listaVeiculos = [&] {
        return linhas("SELECT CODIGO_INTERNO, TIPO, PLACA, ESTADO_PLACA, MOTORISTA, CAPACIDADE_KG "
                      "FROM IT_TRANSPORTADORA_VEICULO WHERE EMPRESA = :E AND CADASTRO = :C ORDER BY CODIGO_INTERNO",
                      {{"E", EmpresaAtual}, {"C", codigo}});
    };
    veiculos.append();
    // A single letter is enough for the type: "t" is stored as "Tração" and "R" as "Reboque".
    veiculos.field("TIPO").setText("t");
    veiculos.field("PLACA").setText("abc1234");
    veiculos.field("ESTADO_PLACA").setText("sc");
    veiculos.field("ESTADO_PLACA").setText("XX"); // not a state: the previous stays
    // The driver is entered by his number within the carrier; 2 is PEDRO, and his name is filled
    // in beside it.
    veiculos.field("MOTORISTA").setText("2");
    EXPECT_EQ(veiculos.field("NOME_MOTORISTA").asString(), "PEDRO");
    // Typed with a decimal comma, stored as the number 1.5.
    veiculos.field("CAPACIDADE_KG").setText("1,5");
    veiculos.post();
    veiculos.append();
    veiculos.field("TIPO").setText("R");
    // The newer form of plate gets its hyphen like the older one: abc1d23 becomes ABC-1D23.
    veiculos.field("PLACA").setText("abc1d23");
    veiculos.field("MOTORISTA").setText("9"); // no such driver
    EXPECT_TRUE(veiculos.field("NOME_MOTORISTA").isNull());
    veiculos.post();
    // The unknown driver 9 was not stored: the second vehicle has its state, driver and capacity
    // empty.
    EXPECT_EQ(listaVeiculos(), (QStringList{"1|Tração|ABC-1234|SC|2|1.5", "2|Reboque|ABC-1D23|||"}));
    // The same plate again on this carrier: told, the row stays to be corrected.
    veiculos.append();
    // Typed without cedilla and tilde, the word is still recognised, as the check of "Tração"
    // below shows.
    veiculos.field("TIPO").setText("tracao");
    veiculos.field("PLACA").setText("ABC-1234");
    d.answerOk();
    // The first vehicle already holds this plate on the same carrier, so post shows the message
    // and aborts.
    EXPECT_THROW(veiculos.post(), ui::SilentAbort);
    EXPECT_EQ(d.lastText(),
              QStringLiteral("Placa já cadastrada na transportadora TRANSPORTES RAPIDO ( %1 ). Verifique...").arg(codigo));
    EXPECT_EQ(veiculos.state(), db::DatasetState::Insert);
    EXPECT_EQ(veiculos.field("TIPO").asString(), "Tração");
    // A plate of six characters is refused and kept in the cell.
    d.answerOk();
    // Unlike the driver's document, a refused plate stays in the field in capitals, where it can
    // be completed.
    veiculos.field("PLACA").setText("abc123");
    EXPECT_EQ(d.lastText(), "Placa inválida. Informe as 7 letras e números da placa.");
    EXPECT_EQ(veiculos.field("PLACA").asString(), "ABC123");
    // A row without a type is not stored.
    veiculos.field("PLACA").setText("xyz9876");
    // The plate is complete by now, so the type is the only thing left to refuse; "x" matches
    // neither kind and empties the field.
    veiculos.field("TIPO").setText("x");
    EXPECT_TRUE(veiculos.field("TIPO").isNull());
    d.answerOk();
    EXPECT_THROW(veiculos.post(), ui::SilentAbort);
    EXPECT_EQ(d.lastText(), "Tipo do Veículo" + faltaTransportadora);
    t.dbtransportadora_veiculo->cancelar();
    EXPECT_EQ(listaVeiculos().size(), 2);

    // Read again with the carrier; a new carrier shows none.
    t.limpar();
    EXPECT_EQ(motoristas.recordCount(), 0);
    EXPECT_EQ(veiculos.recordCount(), 0);
    telasparties::digitarCodigo(t, QString::number(codigo));
    // Four drivers were stored here and one by the other station; the reload shows all five.
    EXPECT_EQ(motoristas.recordCount(), 5);
    EXPECT_EQ(veiculos.recordCount(), 2);
}

TEST_P(Transportadoras, DeletingACarrier)
{
    gravarTransportadora(901, "COM DETALHES");
    gravarMotorista(901, 1, "JOAO", "111.444.777-35");
    gravarVeiculo(901, 1, "Tração", "ABC-1234");
    gravarTransportadora(902, "DE UM CLIENTE");
    // The customer names carrier 902 in REDESPACHO, which is the reference that blocks its
    // deletion.
    executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, REDESPACHO) VALUES (:E, 1, 'CLIENTE', 902)",
             {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    Tfrmcad_transportadora t;
    t.show();
    // Named by a customer: refused.
    telasparties::digitarCodigo(t, "902");
    d.answerOk();
    // The only answer queued is an OK: the refusal comes without the question that confirms a
    // deletion.
    t.excluir();
    EXPECT_EQ(d.lastText(), "O registro esta referenciado nas movimentações que utilizam o mesmo. Favor Inativar o registro.");
    EXPECT_EQ(transportadoras().size(), 2);
    // Its drivers and vehicles go with it.
    telasparties::digitarCodigo(t, "901");
    // Makes sure that the details are loaded before the deletion, so that their absence afterwards
    // means something.
    EXPECT_EQ(t.dbtransportadora_veiculo->dados.recordCount(), 1);
    d.answer(ui::Button::Yes);
    t.excluir();
    // Only 902 is left, the carrier refused above.
    EXPECT_EQ(transportadoras(), QStringList{"902|DE UM CLIENTE|1"});
    for (const char* tabela : {"IT_TRANSPORTADORA_MOTORISTA", "IT_TRANSPORTADORA_VEICULO"})
        EXPECT_EQ(ler(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :E").arg(QString::fromLatin1(tabela)),
                      {{"E", EmpresaAtual}}),
                  "0")
            << tabela;
    EXPECT_EQ(historico().value(0), "Exclusão|COM DETALHES ( 901 )");
}

TEST_P(Transportadoras, TheCarrierLookupListsALinePerVehicle)
{
    // This carrier has a plate of its own as well as three vehicles. Only the vehicles' plates may
    // appear, while carrier 912, without vehicles, has to show its own.
    gravarTransportadora(911, "ALFA CARGAS", QStringLiteral("HHH-9999"));
    gravarVeiculo(911, 1, "Tração", "AAA-1201");
    gravarVeiculo(911, 2, "Reboque", "AAA-1202");
    gravarVeiculo(911, 3, "Reboque", "BBB-0003");
    gravarTransportadora(912, "BETA FRETES", QStringLiteral("CCC-1234"));
    gravarTransportadora(913, "GAMA INATIVA", QStringLiteral("DDD-1200"), QStringLiteral("2"));
    ScriptedDialogs d;
    // Finds the column by name, so the order of the columns in the lookup can change without
    // touching the test.
    const auto coluna = [](Tfrmcons_transportadora& l, const char* nome) {
        QStringList r;
        for (int i = 0; i < l.janela().rowCount(); ++i)
            r << l.janela().value(i, l.janela().columnIndex(QString::fromLatin1(nome))).toString();
        return r;
    };
    PedidoPesquisa pedido;
    pedido.texto = QStringLiteral("ZZZ"); // not used: the list starts at the first name
    RespostaPesquisa r = Pesquisar(pedido, [&] {
        Tfrmcons_transportadora l;
        l.show();
        EXPECT_EQ(l.windowTitle(), "Consulta de Transportadoras...");
        EXPECT_TRUE(l.cbnome->isChecked());
        // Carrier 911 fills three lines, one per vehicle, and the inactive 913 is left out.
        EXPECT_EQ(coluna(l, "CADASTRO"), (QStringList{"911", "911", "911", "912"}));
        EXPECT_EQ(coluna(l, "PLACA"), (QStringList{"AAA-1201", "AAA-1202", "BBB-0003", "CCC-1234"}));
        // The plate order with a contains-search, header plates included.
        QTest::keyClick(l.grade, Qt::Key_F6);
        EXPECT_TRUE(l.cbplaca->isChecked());
        // The star asks for "12" anywhere in the plate: AAA-1201, AAA-1202 and CCC-1234 have it,
        // BBB-0003 does not. The search text is set again before each listing.
        TextoPesquisa = QStringLiteral("*12");
        l.listar();
        EXPECT_EQ(coluna(l, "PLACA"), (QStringList{"AAA-1201", "AAA-1202", "CCC-1234"}));
        // The inactive carrier only with its box.
        QTest::keyClick(l.grade, Qt::Key_F7);
        TextoPesquisa = QStringLiteral("*12");
        l.listar();
        EXPECT_EQ(coluna(l, "PLACA"), (QStringList{"AAA-1201", "AAA-1202", "CCC-1234", "DDD-1200"}));
        EXPECT_EQ(l.modelo().data(l.modelo().index(3, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        l.grade->setCurrentIndex(l.modelo().index(1, 0));
        l.btnVoltar->click();
    });
    EXPECT_EQ(r.codigo, 911);
    EXPECT_EQ(r.texto, "2");
    // A carrier without vehicles answers no vehicle; leaving answers nothing.
    const auto escolher = [](int linha) { // -1: "Sair"
        // Opens the lookup afresh in name order and chooses one line by its index, or leaves
        // without choosing for -1.
        return Pesquisar({}, [linha] {
            Tfrmcons_transportadora l;
            l.show();
            if (linha < 0)
                return l.btnSair->click();
            l.grade->setCurrentIndex(l.modelo().index(linha, 0));
            l.btnVoltar->click();
        });
    };
    r = escolher(3);
    EXPECT_EQ(r.codigo, 912);
    EXPECT_EQ(r.texto, "");
    r = escolher(-1);
    EXPECT_FALSE(r.escolheu());
    EXPECT_EQ(r.texto, "");
}

TEST_P(Transportadoras, PlatesVehiclesAndConductorsOfCarriers)
{
    gravarTransportadora(921, "ALFA CARGAS");
    gravarVeiculo(921, 1, "Tração", "AAA-1111");
    gravarVeiculo(921, 2, "Reboque", "AAA-2222");
    gravarTransportadora(922, "BETA FRETES");
    // The same plate as the first vehicle of 921, on another carrier: both have to be listed.
    gravarVeiculo(922, 1, "Reboque", "AAA-1111");
    gravarMotorista(922, 4, "CONDUTOR BETA", "111.444.777-35");
    ScriptedDialogs d;

    // One carrier's plates: the chosen plate.
    telasteste::aoAbrirModal([](QWidget* janela) {
        auto& l = dynamic_cast<Tfrmcons_transportadora_placa&>(*janela);
        EXPECT_EQ(l.windowTitle(), "Consulta das Placas da Transportadora: ( 921 ) ALFA CARGAS");
        ASSERT_EQ(l.janela().rowCount(), 2);
        l.grade->setCurrentIndex(l.modelo().index(1, 0));
        l.btnVoltar->click();
    });
    // The callback picked the second line, and the answer is the plate itself.
    RespostaPesquisa r = PesquisarPlacaTransportadora(921);
    EXPECT_EQ(r.texto, "AAA-2222");
    // The restriction to one carrier is lifted again, or a later lookup would still show only 921.
    EXPECT_EQ(TransportadoraAtual, 0);

    // Every carrier's vehicles, by the kind word and the restriction.
    const struct {
        TipoVeiculoPesquisa tipo;
        int restrita;
        QStringList linhas; // carrier:number
    } casos[] = {
        {TipoVeiculoPesquisa::Todos, 0, {"921:1", "922:1", "921:2"}},
        {TipoVeiculoPesquisa::Reboque, 0, {"922:1", "921:2"}},
        {TipoVeiculoPesquisa::Tracao, 0, {"921:1"}},
        {TipoVeiculoPesquisa::Todos, 922, {"922:1"}},
    };
    // The order is by plate: AAA-1111 of both carriers comes first, then AAA-2222, which gives
    // 921:1, 922:1 and 921:2. The callback is registered anew for each opening.
    for (const auto& c : casos) {
        QStringList vistas;
        telasteste::aoAbrirModal([&vistas](QWidget* janela) {
            auto& l = dynamic_cast<Tfrmcons_veiculo_transportadora&>(*janela);
            EXPECT_TRUE(l.cbplaca->isChecked());
            for (int i = 0; i < l.janela().rowCount(); ++i)
                vistas << QStringLiteral("%1:%2").arg(l.janela().codigo(i)).arg(
                              l.janela().value(i, l.janela().columnIndex("CODIGO_INTERNO")).toInt());
            // Chooses the last line, so that the answer can be compared with the last expected
            // entry.
            l.grade->setCurrentIndex(l.modelo().index(l.janela().rowCount() - 1, 0));
            l.btnVoltar->click();
        });
        r = PesquisarVeiculoTransportadora(c.restrita, c.tipo);
        EXPECT_EQ(vistas, c.linhas) << c.restrita;
        // Carrier and vehicle number come back together, as the number alone repeats between
        // carriers.
        EXPECT_EQ(QStringLiteral("%1:%2").arg(r.codigo).arg(r.texto), c.linhas.last());
    }
    // No restriction may remain, not even after the case limited to carrier 922.
    EXPECT_EQ(TransportadoraPesquisa, 0);
    // Leaving answers nothing.
    telasteste::aoAbrirModal([](QWidget* janela) {
        dynamic_cast<Tfrmcons_veiculo_transportadora&>(*janela).btnSair->click();
    });
    r = PesquisarVeiculoTransportadora(0, TipoVeiculoPesquisa::Todos);
    EXPECT_FALSE(r.escolheu());
    EXPECT_EQ(r.texto, "");

    // Conductors: the carrier and the driver's number; one carrier's drivers: the number.
    telasteste::aoAbrirModal([](QWidget* janela) {
        auto* l = dynamic_cast<TfrmConsultaBase*>(janela);
        ASSERT_EQ(l->janela().rowCount(), 1);
        l->btnVoltar->click();
    });
    // With 0 every carrier's drivers are listed; there is one, number 4 of carrier 922.
    r = PesquisarCondutorTransportadora(0);
    EXPECT_EQ(r.codigo, 922);
    EXPECT_EQ(r.texto, "4");
    telasteste::aoAbrirModal([](QWidget* janela) {
        auto* l = dynamic_cast<TfrmConsultaBase*>(janela);
        EXPECT_EQ(l->janela().rowCount(), 0); // a carrier without drivers
        l->btnVoltar->click();
    });
    // On an empty list even the button that accepts a line has nothing to answer.
    EXPECT_FALSE(PesquisarMotoristaTransportadora(921).escolheu());
}

TEST_P(Transportadoras, DriverLookupComparesAStarAsTyped)
{
    gravarTransportadora(924, "GAMA LOGISTICA");
    // The drivers go in out of name order, so the sorted list below cannot come from the order of
    // storing.
    gravarMotorista(924, 1, "BRUNO ANA", "111.444.777-35");
    gravarMotorista(924, 2, "ANA SOUZA", "529.982.247-25");
    gravarMotorista(924, 3, "ZECA", "");
    ScriptedDialogs d;
    // Set before the lookup is built, which then lists the drivers of this carrier.
    TransportadoraAtual = 924;
    Tfrmcons_transportadora_motorista l;
    l.show();
    const auto nomes = [&l] {
        QStringList r;
        for (int i = 0; i < l.janela().rowCount(); ++i)
            r << l.janela().value(i, l.janela().columnIndex("NOME")).toString();
        return r;
    };
    ASSERT_TRUE(l.cbnome->isChecked());
    // "*" opens the prompt; what follows it is no contains search: the names
    // from "*ANA" onwards, every one of them.
    d.onDialog([](QDialog& dlg) {
        // The key that opened the prompt is already in it as its first character, so typing ANA
        // makes the text "*ANA".
        auto& prompt = dynamic_cast<TfrmConsulta&>(dlg);
        prompt.show();
        EXPECT_EQ(prompt.edtprocura->text(), "*");
        QTest::keyClicks(prompt.edtprocura, "ANA");
        QTest::keyClick(prompt.edtprocura, Qt::Key_Return);
        return prompt.result();
    });
    QTest::keyClick(l.grade, Qt::Key_Asterisk, Qt::NoModifier);
    // A contains search would have dropped ZECA. Compared as typed, "*ANA" sorts before the
    // letters, so the list starts at the first name and keeps all three.
    EXPECT_EQ(nomes(), (QStringList{"ANA SOUZA", "BRUNO ANA", "ZECA"}));
    l.close();
    // The global outlives the screen and would restrict the next lookup.
    TransportadoraAtual = 0;
}

TEST_P(Transportadoras, EnterLeadsFromTheRemarkThroughTheGrids)
{
    const int fornecedor = gravarFornecedor(50, "TRANSPORTES RAPIDO", CnpjValido);
    ScriptedDialogs d;
    Tfrmcad_transportadora t;
    t.show();
    const int codigo = t.edtCadastro->text().toInt();
    preencherTransportadora(t, fornecedor);
    telasparties::focarCampo(t, t.mmobservacao);
    // Enter, a key, Enter: still in the remark; a second Enter in a row leaves.
    for (Qt::Key tecla : {Qt::Key_Return, Qt::Key_A, Qt::Key_Return})
        telasparties::pressionar(t, tecla);
    // The letter between the two Enters breaks the pair, so the second one is only another line in
    // the remark.
    EXPECT_EQ(t.focusWidget(), t.mmobservacao);
    EXPECT_EQ(t.pc->currentIndex(), 0);
    telasparties::pressionar(t, Qt::Key_Return);
    // Pending events are run before the check, so that a page change or focus move still queued
    // has taken place.
    QApplication::processEvents();
    EXPECT_EQ(t.pc->currentIndex(), 1);
    EXPECT_EQ(t.focusWidget(), t.dbtransportadora_motorista);
    // Entering the drivers stored the carrier.
    EXPECT_EQ(historico().value(0), QStringLiteral("Inclusão|TRANSPORTES RAPIDO ( %1 )").arg(codigo));
    EXPECT_EQ(transportadoras().size(), 1);
    // Gives the column under the cursor by its field name, so the path through a grid can be
    // checked without counting columns.
    const auto campoAtual = [](GradeDetalhe* g) { return g->modelo->column(g->currentIndex().column()).field; };
    EXPECT_EQ(campoAtual(t.dbtransportadora_motorista), "NOME");
    // Through a new driver without a name: on to the vehicles.
    telasparties::pressionar(t, Qt::Key_Return);
    // An empty name does not hold the cursor back; the grid is left only at the next Enter.
    EXPECT_EQ(campoAtual(t.dbtransportadora_motorista), "CNPJ_CPF");
    telasparties::pressionar(t, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(t.pc->currentIndex(), 2);
    EXPECT_EQ(t.focusWidget(), t.dbtransportadora_veiculo);
    EXPECT_EQ(campoAtual(t.dbtransportadora_veiculo), "TIPO");
    // Through a new vehicle without a type: on to "Inativo".
    telasparties::pressionar(t, Qt::Key_Return);
    EXPECT_EQ(campoAtual(t.dbtransportadora_veiculo), "PLACA");
    telasparties::pressionar(t, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(t.focusWidget(), t.cbinativo);
    // The untouched rows were not stored; the carrier was stored once.
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_TRANSPORTADORA_MOTORISTA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
    // Still a single history line: entering the vehicles did not store the carrier a second time.
    EXPECT_EQ(historico().size(), 1);
    EXPECT_TRUE(d.shown().empty());
}

TEST_P(Transportadoras, PrintingDropsWhatWasNotSaved)
{
    gravarTransportadora(905, "TRANSPORTES GRAVADA");
    ScriptedDialogs d;
    Tfrmcad_transportadora t;
    t.show();
    telasparties::digitarCodigo(t, "905");
    // A change not saved is dropped; "&Não" prints nothing.
    valorTransportadora(t, "CONTATO", "MARCOS");
    d.answer(ui::Button::No);
    // The unsaved change goes before the question is asked: CONTATO is empty below although the
    // answer was No.
    t.imprimir();
    EXPECT_EQ(d.lastText(), "Confirma a impressão do registro?");
    EXPECT_TRUE(t.query1->field("CONTATO").isNull());
    // "&Sim" asks the destination of the sheet of the stored carrier.
    valorTransportadora(t, "CONTATO", "MARCOS");
    d.answer(ui::Button::Yes);
    int destinos = 0;
    // Counts the window that asks for the destination and then rejects it, so nothing is printed
    // during the test.
    d.onDialog([&destinos](QDialog& dlg) {
        ++destinos;
        dlg.show();
        dlg.reject();
        return dlg.result();
    });
    t.imprimir();
    EXPECT_EQ(destinos, 1);
    // The carrier's code is left in the shared document number, which tells the sheet which record
    // it is for.
    EXPECT_EQ(NumeroDocumento, 905);
    // Neither of the two printing attempts stored the carrier, so there is no history line.
    EXPECT_TRUE(historico().isEmpty());
    // COALESCE turns a null contact into "-", which tells it from a missing row.
    EXPECT_EQ(ler("SELECT COALESCE(CONTATO, '-') FROM TRANSPORTADORA WHERE EMPRESA = :E AND CADASTRO = 905",
                  {{"E", EmpresaAtual}}),
              "-");
}

TEST_P(Transportadoras, ACarrierNeverSavedHasNoSheet)
{
    const int fornecedor = gravarFornecedor(50, "TRANSPORTES RAPIDO", CnpjValido);
    ScriptedDialogs d;
    Tfrmcad_transportadora t;
    t.show();
    const int codigo = t.edtCadastro->text().toInt();
    preencherTransportadora(t, fornecedor);
    // Returns without a question and without storing, though the row is complete and would pass
    // the save's checks.
    t.imprimir();
    EXPECT_TRUE(d.shown().empty());
    EXPECT_TRUE(historico().isEmpty());
    EXPECT_EQ(ler("SELECT COUNT(*) FROM TRANSPORTADORA WHERE EMPRESA = :E AND CADASTRO = :C",
                  {{"E", EmpresaAtual}, {"C", codigo}}),
              "0");
}

TEST_P(Transportadoras, TheCarrierLookupSlidesOverACarrierWithManyVehicles)
{
    gravarTransportadora(931, "ALFA CARGAS");
    gravarTransportadora(932, "BETA FRETES", QStringLiteral("ZZZ-0001"));
    {
        // All the vehicles go in on one connection and in one transaction, committed before the
        // lookup opens, so that it sees them all.
        db::Database outra = open();
        db::Transaction tr(outra);
        db::Query q(tr, "INSERT INTO IT_TRANSPORTADORA_VEICULO (EMPRESA, CADASTRO, CODIGO_INTERNO, TIPO, PLACA) "
                        "VALUES (:E, 931, :N, 'Tração', :P)");
        for (int n = 1; n <= 150; ++n) {
            q.setInt("E", EmpresaAtual);
            q.setInt("N", n);
            // Padding to four digits makes the order of the text that of the numbers: AAA-0009
            // comes before AAA-0010, while unpadded AAA-10 would come before AAA-9.
            q.setString("P", QStringLiteral("AAA-%1").arg(n, 4, 10, QLatin1Char('0')));
            q.execute();
        }
        tr.commit();
    }
    ScriptedDialogs d;
    Tfrmcons_transportadora l;
    l.show();
    const auto linha = [&l](int i) {
        return QStringLiteral("%1:%2").arg(l.janela().codigo(i)).arg(
            l.janela().value(i, l.janela().columnIndex("PLACA")).toString());
    };
    QStringList vistas;
    for (int i = 0; i < l.janela().rowCount(); ++i)
        vistas << linha(i);
    // 150 vehicles and the one line of carrier 932 make 151 lines. A first window with fewer
    // proves that sliding is needed, without which the loop below would test nothing.
    ASSERT_LT(vistas.size(), 151); // read a window at a time
    // The limit ends the test if the lookup kept sliding without reaching the end.
    for (int janelas = 0; janelas < 10; ++janelas) {
        // The window slides on from its last row, so the cursor is put there first.
        l.janela().setCurrentRow(l.janela().rowCount() - 1);
        if (!l.janela().descer())
            break;
        // Starts at 1 because row 0 of the new window is the last row of the one before; counting
        // it would list that vehicle twice.
        for (int i = 1; i < l.janela().rowCount(); ++i)
            vistas << linha(i);
    }
    QStringList esperadas;
    for (int n = 1; n <= 150; ++n)
        esperadas << QStringLiteral("931:AAA-%1").arg(n, 4, 10, QLatin1Char('0'));
    esperadas << QStringLiteral("932:ZZZ-0001");
    // Comparing the whole list finds a line skipped or repeated where two windows meet, also in
    // the middle of one carrier.
    EXPECT_EQ(vistas, esperadas);
}

TEST_P(Transportadoras, AVehicleTypedInTheGrid)
{
    const int fornecedor = gravarFornecedor(50, "TRANSPORTES RAPIDO", CnpjValido);
    ScriptedDialogs d;
    Tfrmcad_transportadora t;
    t.show();
    const int codigo = t.edtCadastro->text().toInt();
    preencherTransportadora(t, fornecedor);
    // Page 2 holds the vehicles; it is shown first so that its grid can take the focus.
    t.pc->setCurrentIndex(2);
    telasparties::focarCampo(t, t.dbtransportadora_veiculo);
    // Entering the grid stored the carrier, to which the vehicle will belong.
    ASSERT_EQ(transportadoras().size(), 1);
    // Type (the pick list completes "t"), plate, state, no driver, tare, and
    // the capacity with a point for the comma; one key at a time where the focus is.
    for (const char* texto : {"t", "abc1234", "sc", "", "100", "1.5", ""}) {
        // The focus is looked up for each key, because the first key in a cell can open an editor
        // that takes the following ones.
        for (const QChar c : QString::fromLatin1(texto))
            QTest::keyClicks(t.focusWidget(), QString(c));
        telasparties::pressionar(t, Qt::Key_Return);
    }
    QApplication::processEvents();
    // The columns passed over with Enter alone, the driver and the cubic capacity, stay empty;
    // "1.5" is read as one and a half.
    EXPECT_EQ(linhas("SELECT CODIGO_INTERNO, TIPO, PLACA, ESTADO_PLACA, MOTORISTA, TARA, CAPACIDADE_KG, CAPACIDADE_M3 "
                     "FROM IT_TRANSPORTADORA_VEICULO WHERE EMPRESA = :E AND CADASTRO = :C",
                     {{"E", EmpresaAtual}, {"C", codigo}}),
              QStringList{"1|Tração|ABC-1234|SC||100|1.5|"});
    EXPECT_TRUE(d.shown().empty());
}

// Another station stores the same plate on the carrier while this one types
// the row: the plate is looked for again where the row is stored, after the
// other station's store, and refused.
TEST_P(Transportadoras, APlateStoredMeanwhileByAnotherStationIsNotStoredTwice)
{
    const int fornecedor = gravarFornecedor(50, "TRANSPORTES RAPIDO", CnpjValido);
    ScriptedDialogs d;
    Tfrmcad_transportadora t;
    t.show();
    const int codigo = t.edtCadastro->text().toInt();
    preencherTransportadora(t, fornecedor);
    t.pc->setCurrentIndex(2);
    telasparties::focarCampo(t, t.dbtransportadora_veiculo);
    // The carrier has to exist by now, as the other station stores its vehicle under the same
    // code.
    ASSERT_EQ(transportadoras().size(), 1);
    // One key at a time where the focus is, as a user types.
    for (const char* texto : {"t", "abc1234"}) {
        // Only type and plate are typed; the row stays open while the other station works.
        for (const QChar c : QString::fromLatin1(texto))
            QTest::keyClicks(t.focusWidget(), QString(c));
        telasparties::pressionar(t, Qt::Key_Return);
    }

    db::Database outraEstacao = open();
    // With this mode a lock held by someone else is reported at once instead of being waited for.
    db::Transaction trB(outraEstacao, db::readCommittedNoWait());
    // The other station makes the same check before its insert and finds nothing, as the row typed
    // here is not stored yet.
    ASSERT_FALSE(PlacaRepetidaTransportadora(trB, EmpresaAtual, codigo, "ABC-1234", -1, true));
    db::Query insB(trB, QStringLiteral("INSERT INTO IT_TRANSPORTADORA_VEICULO (EMPRESA, CADASTRO, CODIGO_INTERNO, TIPO, "
                                       "PLACA) VALUES (:E, :C, 7, 'Reboque', 'ABC-1234')"));
    insB.setInt(QStringLiteral("E"), EmpresaAtual);
    insB.setInt(QStringLiteral("C"), codigo);
    // The insert is done but not committed, so the plate is still invisible to this screen.
    insB.execute();
    // Takes over the commit of trB, which has no commit of its own here; esperar below waits for
    // it before the results are read.
    testsupport::ConfirmacaoAtrasada commitB(trB);
    d.answerOk();
    // State, driver, tare and capacities passed over: the row is left.
    for (int i = 0; i < 5; ++i)
        telasparties::pressionar(t, Qt::Key_Return);
    QApplication::processEvents();
    commitB.esperar();
    EXPECT_EQ(d.lastText(),
              QStringLiteral("Placa já cadastrada na transportadora TRANSPORTES RAPIDO ( %1 ). Verifique...").arg(codigo));
    // Only vehicle 7 of the other station is there, so the typed row was refused and not added
    // under another number.
    EXPECT_EQ(linhas("SELECT CODIGO_INTERNO, TIPO, PLACA FROM IT_TRANSPORTADORA_VEICULO WHERE EMPRESA = :E AND "
                     "CADASTRO = :C",
                     {{"E", EmpresaAtual}, {"C", codigo}}),
              QStringList{"7|Reboque|ABC-1234"});
}

TEST_P(Transportadoras, TypingTheNumberOfAnotherCarrier)
{
    // The helper stores no CNPJ, so the number is added by the update that follows.
    gravarTransportadora(941, "DONA DO CNPJ");
    executar("UPDATE TRANSPORTADORA SET CNPJ_CPF = :N WHERE EMPRESA = :E AND CADASTRO = 941",
             {{"N", CnpjValido}, {"E", EmpresaAtual}});
    ScriptedDialogs d;
    Tfrmcad_transportadora t;
    t.show();
    // Moving on to the next field is what starts the check, as the number is looked at when its
    // field is left.
    const auto digitarCnpj = [&t](const QString& numero) {
        telasparties::focarCampo(t, t.edtcnpj_cpf);
        telasteste::digitar(t.edtcnpj_cpf, numero);
        telasparties::focarCampo(t, t.edtie_rg);
    };
    // Two carriers may share it: the new row keeps it, punctuated.
    executar("UPDATE PARSIS SET GRAVA_CNPJ_IGUAL_TRANSPORTADORA = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    // The parameter changed in the table takes effect for the screen once the parameters are
    // opened again.
    dm->AbrirParametrosEmpresa();
    const int novo = t.edtCadastro->text().toInt();
    digitarCnpj("11222333000181");
    // The screen stays on the new carrier instead of turning to 941, which has the same number.
    EXPECT_EQ(t.edtCadastro->text().toInt(), novo);
    EXPECT_EQ(t.query1->field("CNPJ_CPF").asString(), CnpjValido);
    // Otherwise the carrier that has it is shown, without a word.
    executar("UPDATE PARSIS SET GRAVA_CNPJ_IGUAL_TRANSPORTADORA = '1' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    dm->AbrirParametrosEmpresa();
    t.limpar();
    digitarCnpj("11222333000181");
    EXPECT_EQ(t.edtCadastro->text().toInt(), 941);
    EXPECT_EQ(t.edtnome->text(), "DONA DO CNPJ");
    // The mode is 0 because a stored carrier is now shown; a save from here would change 941 and
    // not add a row.
    EXPECT_EQ(t.ModoCadastro, 0);
    // A number of the wrong length is refused where it was typed.
    t.limpar();
    d.answerOk();
    digitarCnpj("1234");
    EXPECT_EQ(d.lastText(), "C.N.P.J.  ou  C.P.F.  inválido.  Verifique...");
    // The focus had been sent on to the next field, and the refusal brought it back.
    EXPECT_EQ(t.focusWidget(), t.edtcnpj_cpf);
    // Bringing the focus back must not start the check again, which would show the message a
    // second time.
    EXPECT_EQ(d.shown().size(), 1u);
}

KELMARIS_ON_BOTH_ENGINES(Transportadoras);

// Leaving the postal code: one on file gives its city and state; one typed
// that is not on file empties them, as they were the former postal code's,
// and is refused where it was typed, with F3's hint, the typing kept (the
// save meets the same refusal); one only passed through keeps the city,
// also one stored that is not on file.
TEST_P(Transportadoras, APostalCodeNotOnFileTakesTheFormerCityAway)
{
    const struct {
        const char* gravado;  // the carrier's stored postal code
        const char* digitado; // nullptr: the field passed through
        const char* fica;
        // Null for the cases that must pass without a message.
        const char* recusa = nullptr;
    } casos[] = {
        {"89.010-000", nullptr, "CEP=89.010-000 CIDADE=BLUMENAU ESTADO=SC"},
        {"89.010-000", "01001999", "CEP=01.001-999 CIDADE=<null> ESTADO=<null>",
         "CEP  01.001-999  Inexistente. Verifique...\r\nF3 - Abre tela de cadastro"},
        {"01.001-000", nullptr, "CEP=01.001-000 CIDADE=SAO PAULO ESTADO=SP"},
        {"01.001-999", nullptr, "CEP=01.001-999 CIDADE=SAO PAULO ESTADO=SP"},
        {"01.001-000", "89010000", "CEP=89.010-000 CIDADE=BLUMENAU ESTADO=SC"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.gravado + std::string(" ") + (c.digitado ? c.digitado : "-"));
        executar("DELETE FROM TRANSPORTADORA WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
        // Every code but Blumenau's is stored with SAO PAULO and SP, also 01.001-999, which is not
        // on file. So a carrier can hold a city that its postal code could not supply.
        const bool blumenau = QLatin1String(c.gravado) == CepBlumenau;
        executar("INSERT INTO TRANSPORTADORA (EMPRESA, CADASTRO, NOME, CEP, CIDADE, ESTADO) VALUES (:E, 9, 'RAPIDO', "
                 ":CEP, :CIDADE, :ESTADO)",
                 {{"E", EmpresaAtual}, {"CEP", c.gravado}, {"CIDADE", blumenau ? "BLUMENAU" : "SAO PAULO"},
                  {"ESTADO", blumenau ? "SC" : "SP"}});
        ScriptedDialogs d;
        Tfrmcad_transportadora t;
        telasteste::mostrar(t);
        telasteste::entrar(t.edtCadastro, QStringLiteral("9"));
        ASSERT_EQ(t.query1->field("NOME").asString(), "RAPIDO");
        QLineEdit* cep = t.edtcep->codeEdit();
        // The field has to have the focus first, or the Tab would not count as leaving it.
        telasparties::focarCampo(t, cep);
        if (c.digitado)
            telasteste::digitar(cep, QString::fromLatin1(c.digitado));
        if (c.recusa)
            d.answerOk();
        QTest::keyClick(cep, Qt::Key_Tab);
        QApplication::processEvents();
        // Checks the row and not only the display: a refused code stays in CEP while city and
        // state are null.
        EXPECT_EQ(telasparties::valoresRegistro(*t.query1, {"CEP", "CIDADE", "ESTADO"}), QString::fromLatin1(c.fica));
        if (!c.recusa) {
            EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
            // Without a refusal the Tab has to have moved the focus away.
            EXPECT_NE(QApplication::focusWidget(), cep);
            continue;
        }
        EXPECT_EQ(d.lastText(), QString::fromLatin1(c.recusa));
        EXPECT_EQ(QApplication::focusWidget(), cep);
        // Kept for the second check, which has to find the same text after the save was refused.
        const QString mostrado = cep->displayText();
        EXPECT_EQ(mostrado, QStringLiteral("01.001-999"));
        // The save refuses the code again, so it needs an OK of its own.
        d.answerOk();
        telasteste::clicar(t.btnGravar);
        QApplication::processEvents();
        EXPECT_EQ(d.shown().size(), 2u);
        EXPECT_EQ(d.lastText(), QString::fromLatin1(c.recusa));
        EXPECT_EQ(QApplication::focusWidget(), cep);
        EXPECT_EQ(cep->displayText(), mostrado);
        // The refused code did not reach the table; the carrier still has 89.010-000 there.
        EXPECT_EQ(ler("SELECT CEP FROM TRANSPORTADORA WHERE EMPRESA = :E AND CADASTRO = 9", {{"E", EmpresaAtual}}),
                  QString::fromLatin1(c.gravado));
    }
}

// A plate the field refuses stays unstored when the user leaves it by a
// click on a grid, whose entering stores the carrier first: the focus goes
// back to the plate and the stored carrier keeps its plate.

// A carrier shown by a step button with the caret in the postal code holds
// its own code there: leaving the field untouched keeps its city, also when
// its code is not on file.
TEST_P(Transportadoras, TheNextCarrierShownWithTheCaretInThePostalCodeKeepsItsCity)
{
    // Leaves only carriers 20 and 21, so the step from 20 has one place to go.
    executar("DELETE FROM TRANSPORTADORA WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    for (const auto& [codigo, cep, cidade, estado] :
         {std::tuple{20, "89.010-000", "BLUMENAU", "SC"}, std::tuple{21, "01.001-999", "SAO PAULO", "SP"}})
        executar("INSERT INTO TRANSPORTADORA (EMPRESA, CADASTRO, NOME, CEP, CIDADE, ESTADO) VALUES (:E, :C, 'RAPIDO', "
                 ":CEP, :CIDADE, :ESTADO)",
                 {{"E", EmpresaAtual}, {"C", codigo}, {"CEP", cep}, {"CIDADE", cidade}, {"ESTADO", estado}});
    ScriptedDialogs d;
    Tfrmcad_transportadora t;
    telasteste::mostrar(t);
    telasteste::entrar(t.edtCadastro, QStringLiteral("20"));
    QLineEdit* cep = t.edtcep->codeEdit();
    telasparties::focarCampo(t, cep);
    // The step is made with the caret in the postal code, so the field changes its content without
    // being left.
    telasteste::clicar(t.btnProximo);
    QApplication::processEvents();
    ASSERT_EQ(t.query1->field("CADASTRO").asInt(), 21);
    // If the click had taken the focus away, the Tab below would test nothing, so the test stops
    // here.
    ASSERT_EQ(QApplication::focusWidget(), cep);
    QTest::keyClick(cep, Qt::Key_Tab);
    QApplication::processEvents();
    // If the field still compared with carrier 20's code, 01.001-999 would pass for newly typed,
    // and the city would be emptied.
    EXPECT_EQ(telasparties::valoresRegistro(*t.query1, {"CEP", "CIDADE", "ESTADO"}),
              QStringLiteral("CEP=01.001-999 CIDADE=SAO PAULO ESTADO=SP"));
    EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
}

TEST_P(Transportadoras, ARefusedPlateLeftForAGridIsNotStored)
{
    // The plate is stored without its hyphen, and the check at the end expects it exactly so.
    gravarTransportadora(9, "RAPIDO", "ABC1D23");
    // Fills in what the save asks for, the state of the plate included, so that only the refused
    // plate can stop it.
    executar("UPDATE TRANSPORTADORA SET CNPJ_CPF = :C, IE_RG = :I, ENDERECO = 'RUA DO PORTO', NUMERO_ENDERECO = '7', "
             "BAIRRO = 'CENTRO', CEP = :CEP, ESTADO_PLACA = 'SC' WHERE EMPRESA = :E AND CADASTRO = 9",
             {{"C", CnpjValido}, {"I", IeSc}, {"CEP", CepBlumenau}, {"E", EmpresaAtual}});
    ScriptedDialogs d;
    Tfrmcad_transportadora t;
    telasteste::mostrar(t);
    telasteste::entrar(t.edtCadastro, QStringLiteral("9"));
    ASSERT_EQ(t.query1->field("PLACA").asString(), "ABC1D23");
    telasparties::focarCampo(t, t.edtplaca);
    // Four characters are too few for a plate; the stored one stays in the table until a save goes
    // through.
    telasteste::digitar(t.edtplaca, QStringLiteral("AB12"));
    // The vehicles' page shown, then a click on its grid.
    t.pc->setCurrentWidget(t.dbtransportadora_veiculo->parentWidget());
    QApplication::processEvents();
    d.answerOk();
    // The click goes to the viewport, as that is the part of a grid that receives the mouse.
    QTest::mouseClick(t.dbtransportadora_veiculo->viewport(), Qt::LeftButton, {},
                      t.dbtransportadora_veiculo->viewport()->rect().center());
    // Run twice, so that what the first round queues, such as moving the focus back, is also done
    // before the checks.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(d.lastText(), MensagemPlacaInvalida);
    EXPECT_EQ(ler("SELECT PLACA FROM TRANSPORTADORA WHERE EMPRESA = :E AND CADASTRO = 9", {{"E", EmpresaAtual}}),
              "ABC1D23");
    // The focus is on the plate again, although the click had gone to the vehicles' grid on
    // another page.
    EXPECT_EQ(QApplication::focusWidget(), t.edtplaca);
}
