// Countries and cities: the state table and the IBGE state code, the
// country a city needs, and the lookups between the two screens.
#include "parties/estados.h"
#include "parties/tests/telas_parties_teste.h"
#include "parties/ucad_cidade.h"
#include "parties/ucad_pais.h"
#include "tests/support/consulta_roteirizada.h"
#include "tests/support/scripted_dialogs.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <functional>

using testsupport::ScriptedDialogs;

namespace {

// Tail shared by the refusals of an empty required field: the screen puts the field's own label in
// front, so the tests compare label plus this text in full.
const QString faltaGeografia = QStringLiteral(" não informado. Preencha o campo para poder salvar o registro...");

// Expected values are written out here rather than taken from EstadosIbge(), so an error in the
// real table can't confirm itself.
struct TriploEstado {
    const char* sigla;
    int ibge;
    const char* nome;
};

// The state table, in the order of the state boxes.
const TriploEstado triplosEstados[] = {
    {"AC", 12, "ACRE"},           {"AL", 27, "ALAGOAS"},
    {"AM", 13, "AMAZONAS"},       {"AP", 16, "AMAPA"},
    {"BA", 29, "BAHIA"},          {"CE", 23, "CEARA"},
    {"DF", 53, "DISTRITO FEDERAL"}, {"ES", 32, "ESPIRITO SANTO"},
    {"EX", 99, "EXTERIOR"},       {"GO", 52, "GOIAS"},
    {"MA", 21, "MARANHAO"},       {"MG", 31, "MINAS GERAIS"},
    {"MS", 50, "MATO GROSSO DO SUL"}, {"MT", 51, "MATO GROSSO"},
    {"PA", 15, "PARA"},           {"PB", 25, "PARAIBA"},
    {"PE", 26, "PERNAMBUCO"},     {"PI", 22, "PIAUI"},
    {"PR", 41, "PARANA"},         {"RJ", 33, "RIO DE JANEIRO"},
    {"RN", 24, "RIO GRANDE DO NORTE"}, {"RO", 11, "RONDONIA"},
    {"RR", 14, "RORAIMA"},        {"RS", 43, "RIO GRANDE DO SUL"},
    {"SC", 42, "SANTA CATARINA"}, {"SE", 28, "SERGIPE"},
    {"SP", 35, "SAO PAULO"},      {"TO", 17, "TOCANTINS"},
};

// Picks the state in the box by typing it, as the user does, and leaves the box.
void escolherEstado(Tfrmcad_cidade& t, const QString& sigla)
{
    telasparties::focarCampo(t, t.cbestado);
    // A pause longer than the box's typing interval starts a new search; the
    // letters typed at once stay one search whatever the interval, so a short
    // one spares the test the usual wait.
    const int intervalo = QApplication::keyboardInputInterval();
    QApplication::setKeyboardInputInterval(100);
    // After "EX", an "AC" typed too soon would be searched as "EXAC"; 150 ms outlasts the 100 ms
    // set above.
    QTest::qWait(150);
    QTest::keyClicks(t.cbestado, sigla);
    // The interval belongs to the whole application, so it is put back as soon as the letters are
    // in.
    QApplication::setKeyboardInputInterval(intervalo);
    // Moving the focus away is part of the job: the IBGE code is set when the box is left, not
    // while the letters are typed.
    telasparties::focarCampo(t, t.edtpais->codeEdit());
}

} // namespace

class Geografia : public TelasParties {
protected:
    void SetUp() override
    {
        TelasParties::SetUp();
        // MATCHING (CADASTRO) overwrites a row already there, so both names are back to BRASIL and
        // ESTADOS UNIDOS even after a test renamed one.
        executar("UPDATE OR INSERT INTO PAIS (CADASTRO, NOME) VALUES (1058, 'BRASIL') MATCHING (CADASTRO)");
        executar("UPDATE OR INSERT INTO PAIS (CADASTRO, NOME) VALUES (2496, 'ESTADOS UNIDOS') MATCHING (CADASTRO)");
    }
};

TEST(EstadosIbge, TheTwentyEightStatesWithTheirCodesAndNames)
{
    const auto estados = EstadosIbge();
    // Must stop here on a mismatch: the loop runs to the size of estados and indexes
    // triplosEstados with it, so a longer list would read past the array.
    ASSERT_EQ(estados.size(), std::size(triplosEstados));
    for (size_t i = 0; i < estados.size(); ++i) {
        EXPECT_STREQ(estados[i].sigla, triplosEstados[i].sigla);
        EXPECT_EQ(estados[i].codigoIbge, triplosEstados[i].ibge) << triplosEstados[i].sigla;
        EXPECT_STREQ(estados[i].nome, triplosEstados[i].nome);
    }
    // The search ignores surrounding spaces and letter case; a sigla outside the table, or an
    // empty one, gives an empty optional. EX is a real entry with code 99, so it is found.
    EXPECT_EQ(EstadoPorSigla(" sp ")->codigoIbge, 35);
    EXPECT_FALSE(EstadoPorSigla("XX").has_value());
    EXPECT_FALSE(EstadoPorSigla("").has_value());
}

TEST_P(Geografia, LeavingTheStateBoxSetsItsIbgeCode)
{
    ScriptedDialogs d;
    Tfrmcad_cidade t;
    t.show();
    ASSERT_EQ(t.cbestado->count(), 28);
    // Counted from zero in the order AC, AL, AM, AP, BA, CE, DF, ES, EX: the exterior sits among
    // the states, not at the end of the box.
    EXPECT_EQ(t.cbestado->itemText(8), "EX");
    telasteste::digitar(t.edtdescricao, "cidade dos estados");
    // Enter goes through the screen's own fields before the buttons.
    telasparties::focarCampo(t, t.edtdescricao);
    telasparties::pressionar(t, Qt::Key_Return);
    EXPECT_EQ(t.focusWidget(), static_cast<QWidget*>(t.cbestado));
    telasparties::pressionar(t, Qt::Key_Return);
    EXPECT_EQ(t.focusWidget(), static_cast<QWidget*>(t.edtpais->codeEdit()));
    telasparties::pressionar(t, Qt::Key_Return);
    // The IBGE code box is disabled, so Enter goes from the country straight to the save button,
    // and an empty country doesn't hold the focus back.
    EXPECT_EQ(t.focusWidget(), static_cast<QWidget*>(t.btnGravar));
    // EX sits inside the list, AC is its first entry and TO its last. Going from one to the next
    // also shows that the code of the earlier choice doesn't linger.
    const std::pair<const char*, int> casos[] = {{"EX", 99}, {"AC", 12}, {"TO", 17}};
    for (const auto& [sigla, ibge] : casos) {
        SCOPED_TRACE(sigla);
        escolherEstado(t, QString::fromLatin1(sigla));
        EXPECT_EQ(t.query1->field("ESTADO").asString(), sigla);
        EXPECT_EQ(t.query1->field("CODIGO_ESTADO_IBGE").asInt(), ibge);
        EXPECT_EQ(t.edtcodigo_estado_ibge->text(), QString::number(ibge));
    }
    EXPECT_FALSE(t.edtcodigo_estado_ibge->isEnabled());
}

TEST_P(Geografia, BrazilianCitiesNeedAStateOthersDoNot)
{
    ScriptedDialogs d;
    Tfrmcad_cidade t;
    t.show();
    EXPECT_EQ(t.windowTitle(), "Cadastro das Cidades...");
    telasteste::digitar(t.edtdescricao, "sem estado");
    // A country that does not exist is refused naming the field, the typing
    // kept; emptied, the save stops at the country.
    telasparties::focarCampo(t, t.edtpais->codeEdit());
    telasteste::digitar(t.edtpais->codeEdit(), "7");
    // shown() keeps growing during the test, so the checks count from here. The answer is queued
    // before the focus moves because the dialog opens during that move.
    const size_t antesCodigo = d.shown().size();
    d.answerOk();
    telasparties::focarCampo(t, t.edtdescricao);
    ASSERT_EQ(d.shown().size(), antesCodigo + 1);
    EXPECT_TRUE(d.lastText().startsWith(QString::fromUtf8("O código 7 não está cadastrado em Pais")))
        << d.lastText().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), t.edtpais->codeEdit());
    EXPECT_EQ(t.edtpais->codeEdit()->text(), "7");
    telasteste::digitar(t.edtpais->codeEdit(), "");
    telasparties::focarCampo(t, t.edtdescricao);
    // An emptied code is left without a second dialog, and the row then holds NULL, not 0, which
    // is what lets the save report the country as missing.
    EXPECT_EQ(d.shown().size(), antesCodigo + 1);
    EXPECT_TRUE(t.query1->field("PAIS").isNull());
    d.answerOk();
    t.gravar();
    EXPECT_EQ(d.lastText(), "Pais da Cidade" + faltaGeografia);

    telasparties::focarCampo(t, t.edtpais->codeEdit());
    telasteste::digitar(t.edtpais->codeEdit(), "1058");
    telasparties::focarCampo(t, t.edtdescricao);
    EXPECT_EQ(t.edtpais->descriptionText(), "BRASIL");
    // With Brazil (1058) as country the same save gets one field further and stops at the state,
    // putting the focus there.
    d.answerOk();
    t.gravar();
    EXPECT_EQ(d.lastText(), "Estado da Cidade" + faltaGeografia);
    EXPECT_EQ(t.focusWidget(), static_cast<QWidget*>(t.cbestado));
    // The screen turns the typed name into capitals, so the queries look for SEM ESTADO. Neither
    // refused save may have left a row.
    EXPECT_EQ(linhas("SELECT COUNT(*) FROM CIDADE WHERE NOME = 'SEM ESTADO'"), QStringList{"0"});

    telasparties::focarCampo(t, t.edtpais->codeEdit());
    telasteste::digitar(t.edtpais->codeEdit(), "2496");
    telasparties::focarCampo(t, t.edtdescricao);
    t.gravar();
    // The "-" stands for NULL: a state stored as an empty string would come back empty and fail
    // here.
    EXPECT_EQ(linhas("SELECT PAIS, COALESCE(ESTADO, '-') FROM CIDADE WHERE NOME = 'SEM ESTADO'"),
              QStringList{"2496|-"});
    EXPECT_TRUE(historico().value(0).startsWith("Inclusão|SEM ESTADO ( "));
    executar("DELETE FROM CIDADE WHERE NOME = 'SEM ESTADO'");
}

TEST_P(Geografia, TheCountryLookupHandsTheCityIndexBack)
{
    ScriptedDialogs d;
    // The scripted lookup takes the place of the country one under its class name and hands back
    // escolher, so both must be set before F4 is pressed.
    RegistrarFormulario(QStringLiteral("Tfrmcons_pais"), [] { return new ConsultaRoteirizada; });
    ConsultaRoteirizada::escolher = 2496;
    Tfrmcad_cidade t;
    t.show();
    telasparties::focarCampo(t, t.edtpais->codeEdit());
    telasparties::pressionar(t, Qt::Key_F4);
    // IndicePesquisaNome is shared between screens: the lookup has to receive the country's index,
    // and once it closes the city's index and title must be back, or the city's next search by
    // name would use the wrong index.
    EXPECT_EQ(ConsultaRoteirizada::indiceRecebido, "IDXNOME_PAIS");
    EXPECT_EQ(t.query1->field("PAIS").asInt(), 2496);
    EXPECT_EQ(t.edtpais->descriptionText(), "ESTADOS UNIDOS");
    EXPECT_EQ(IndicePesquisaNome, "IDXNOME_CIDADE");
    EXPECT_EQ(TituloTelaAtiva, t.windowTitle());
}

TEST_P(Geografia, CountryScreenKeepsTheNameInCapitals)
{
    ScriptedDialogs d;
    Tfrmcad_pais t;
    t.show();
    EXPECT_EQ(t.windowTitle(), "Cadastro dos Paises...");
    d.answerOk();
    t.gravar();
    EXPECT_EQ(d.lastText(), "Nome do Pais" + faltaGeografia);
    telasteste::digitar(t.edtdescricao, "argentina");
    // Taken before the save, while the box still shows this row's code; the query and the delete
    // below depend on it.
    const int codigo = t.edtCadastro->text().toInt();
    t.gravar();
    EXPECT_EQ(linhas("SELECT NOME FROM PAIS WHERE CADASTRO = :C", {{"C", codigo}}), QStringList{"ARGENTINA"});
    executar("DELETE FROM PAIS WHERE CADASTRO = :C", {{"C", codigo}});
}

// Another country brought by the lookup (F4) or by its code typed and left,
// while the one shown has a name typed: the question comes first. "Cancelar"
// keeps the country, its code and the name typed (a save then stores it
// under its own code), "Não" brings the other one, "Sim" stores the name
// first. With nothing typed there is nothing to ask.
TEST_P(Geografia, AnotherCountryLoadedOverATypedNameAsksFirst)
{
    RegistrarFormulario(QStringLiteral("Tfrmcons_pais"), [] { return new ConsultaRoteirizada; });
    ConsultaRoteirizada::escolher = 2496;
    // Both ways start with a click on the code box: F4 has to be pressed there, and a typed code
    // loads when that box is left.
    const auto porLookup = [](Tfrmcad_pais& t) {
        QTest::mouseClick(t.edtCadastro, Qt::LeftButton);
        telasparties::pressionar(t, Qt::Key_F4);
    };
    const auto porCodigo = [](Tfrmcad_pais& t) {
        QTest::mouseClick(t.edtCadastro, Qt::LeftButton);
        telasteste::digitar(t.edtCadastro, "2496");
        QTest::keyClick(t.edtCadastro, Qt::Key_Tab);
    };
    const struct {
        const char* caminho;
        std::function<void(Tfrmcad_pais&)> sair;
        ui::Button resposta;
    } casos[] = {
        {"code", porCodigo, ui::Button::Cancel},
        {"code", porCodigo, ui::Button::No},
        {"code", porCodigo, ui::Button::Yes},
        {"F4", porLookup, ui::Button::Yes},
    };
    const auto nomes = [this] { return linhas("SELECT CADASTRO, NOME FROM PAIS WHERE CADASTRO IN (1058, 2496) ORDER BY 1"); };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.caminho) + " " + std::to_string(int(c.resposta)));
        // The Cancel and Yes rounds end with BRASIL NOVO stored, so the name is reset before the
        // next round opens the screen.
        executar("UPDATE PAIS SET NOME = 'BRASIL' WHERE CADASTRO = 1058");
        ScriptedDialogs d;
        Tfrmcad_pais t;
        telasteste::mostrar(t);
        telasteste::digitarESair(t.edtCadastro, "1058", telasteste::Saida::Tab);
        ASSERT_EQ(t.edtdescricao->text().trimmed(), "BRASIL");
        // Nothing typed yet: the lookup brings the other country without a word.
        porLookup(t);
        QApplication::processEvents();
        EXPECT_EQ(t.edtCadastro->text().toInt(), 2496);
        EXPECT_TRUE(d.shown().empty()) << d.lastText().toStdString();
        // Back to 1058 with nothing typed, so again no question: the count of one dialog checked
        // further down covers this step too.
        telasteste::digitarESair(t.edtCadastro, "1058", telasteste::Saida::Tab);
        ASSERT_EQ(t.focusWidget(), static_cast<QWidget*>(t.edtdescricao));
        telasteste::digitar(t.edtdescricao, "BRASIL NOVO");

        d.answer(c.resposta);
        c.sair(t);
        QApplication::processEvents();
        ASSERT_EQ(d.shown().size(), 1u);
        EXPECT_TRUE(d.lastText().startsWith(QStringLiteral("O sistema detectou que campos foram alterados.")))
            << d.lastText().toStdString();
        if (c.resposta == ui::Button::Cancel) {
            EXPECT_EQ(t.edtCadastro->text().toInt(), 1058);
            EXPECT_EQ(t.edtdescricao->text().trimmed().toUpper(), "BRASIL NOVO");
            EXPECT_EQ(nomes(), (QStringList{"1058|BRASIL", "2496|ESTADOS UNIDOS"}));
            // Cancel must leave the screen tied to 1058: had code 2496 stayed beside the typed
            // name, this save would rename ESTADOS UNIDOS.
            QTest::mouseClick(t.btnGravar, Qt::LeftButton);
            QApplication::processEvents();
            EXPECT_EQ(nomes(), (QStringList{"1058|BRASIL NOVO", "2496|ESTADOS UNIDOS"}));
        } else {
            EXPECT_EQ(t.edtCadastro->text().toInt(), 2496);
            EXPECT_EQ(t.edtdescricao->text().trimmed(), "ESTADOS UNIDOS");
            // Yes saves BRASIL NOVO under 1058 before 2496 loads and No drops it; either way 2496
            // keeps its own name.
            EXPECT_EQ(nomes(), (QStringList{c.resposta == ui::Button::Yes ? "1058|BRASIL NOVO" : "1058|BRASIL",
                                            "2496|ESTADOS UNIDOS"}));
        }
    }
}

// gtest runs a TEST_P body only for a suite instantiated with parameters; the plain EstadosIbge
// test needs no such line.
KELMARIS_ON_BOTH_ENGINES(Geografia);
