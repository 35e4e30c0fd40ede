/*
 * Drives the countdown window and the support password prompts as real widgets, first alone and
 * then in a run of two stations sharing one database. A modal window blocks its caller, so the
 * input is scheduled before the call that opens it and acts from inside the window's event loop.
 * Requests to end the program go to a recorder, which lets the tests check them and go on. The
 * code under test works on globals such as dm, ResultadoSenha and ModoAtualizacaoLigado, so the
 * fixtures reset state around the tests and depend on that order.
 */
#include "services/modo_atualizacao.h"
#include "services/senhas.h"
#include "tests/support/estacoes_modo_atualizacao.h"
#include "frames/usenha.h"
#include "maintenance/umodo_atualizacao.h"
#include "maintenance/usenha_suporte.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"
#include "services/globais.h"
#include "platform/db/query.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <functional>
#include <vector>

using testemodo::Estacao;
using testemodo::criarEmpresa;
using testemodo::lerLinha;
using testsupport::DatabaseTest;

namespace {

using testsupport::novaEmpresa;

// Acts on the next modal window of type T as soon as it shows.
template <class T>
void quandoAbrir(std::function<void(T*)> acao)
{
    // On the heap because this function returns before the window exists; the timer disposes of
    // itself once it has acted.
    auto* timer = new QTimer;
    timer->setInterval(1);
    // Checks every millisecond, also inside the event loop of a modal window. Modal windows of
    // other types are passed over and the waiting goes on. The action is kept until then, so
    // whatever it captures by reference must still exist when the window opens.
    QObject::connect(timer, &QTimer::timeout, [timer, acao] {
        if (auto* janela = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopped before the action runs: the action may open another modal window with its
            // own event loop, and a running timer could then act on a window a second time.
            timer->stop();
            // Deleted later and not at once, because the timer is still emitting the signal that
            // runs this lambda, and the lambda holds the action.
            timer->deleteLater();
            acao(janela);
        }
    });
    timer->start();
}

// Records the requests to end the program while it exists. It must be created before the code that
// may make such a request and outlive it.
class Encerramentos {
public:
    Encerramentos()
    {
        // The hook keeps a pointer to this object, so the object has to stay where it was created.
        DefinirEncerramentoPrograma([this](bool encerrar) { pedidos.push_back(encerrar); });
    }
    // Takes the hook out before pedidos is destroyed, so a later request cannot write to a dead
    // vector.
    ~Encerramentos() { DefinirEncerramentoPrograma({}); }
    // One entry per request, in order of arrival, holding the argument it was made with; empty
    // means nobody asked to end.
    std::vector<bool> pedidos;
};

// ---------------------------------------------------------------------------
// The countdown form

TEST(TelaModoAtualizacao, TextsOfTheCountdown)
{
    struct Caso {
        bool local;
        int segundos;
        const char* texto;
    };
    // The flag chooses the sentence and the number goes in unchanged, so the last count reads
    // "0s".
    const Caso casos[] = {
        {true, 30, "Ativando... Aguarde o encerramento das sessões... 30s"},
        {true, 1, "Ativando... Aguarde o encerramento das sessões... 1s"},
        {false, 10, "O sistema será encerrado em: 10s"},
        {false, 0, "O sistema será encerrado em: 0s"},
    };
    // The literals contain accented letters, so they are decoded explicitly as UTF-8 before the
    // comparison.
    for (const Caso& c : casos)
        EXPECT_EQ(TextoContagemModoAtualizacao(c.local, c.segundos), QString::fromUtf8(c.texto));
}

// Needs no database: the window is built directly, and the tests choose the station's role through
// ModoAtualizacaoLigado.
class TelaContagem : public ::testing::Test {
protected:
    // The tests change the mode's global state, which would otherwise decide the role of the
    // window in the next test.
    void TearDown() override
    {
        ReiniciarModoAtualizacao();
        dm = nullptr;
    }
};

// Covers the station that did not switch the mode on: it must be unable to leave the window, and
// the program must be asked to end just once.
TEST_F(TelaContagem, OtherStationCountsTenSecondsCannotLeaveAndEnds)
{
    Encerramentos fim;
    ModoAtualizacaoLigado = false;
    // The second argument is the length of one count in milliseconds, so the ten counts take about
    // 50 ms instead of ten seconds.
    Tfrmmodo_atualizacao tela(nullptr, 5);
    QString textoInicial;
    bool fechaveis = true;
    bool continuouAberta = false;
    // Runs as soon as exec() starts its event loop, when the window is already visible but the
    // first count has not passed.
    QTimer::singleShot(0, [&] {
        textoInicial = tela.lblmensagem->text();
        fechaveis = tela.lblfechar->isVisible();
        tela.reject();  // Esc
        tela.close();   // the window manager
        continuouAberta = tela.isVisible();
    });
    // Returns when the countdown reaches zero; if reject() or close() had worked, the label would
    // not have got to "0s" below.
    tela.exec();

    EXPECT_EQ(tela.windowTitle(), QStringLiteral("ATENÇÃO!!! MODO ATUALIZAÇÃO"));
    EXPECT_TRUE(tela.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(textoInicial, QStringLiteral("O sistema será encerrado em: 10s"));
    EXPECT_FALSE(fechaveis);
    EXPECT_TRUE(continuouAberta);
    EXPECT_EQ(tela.lblmensagem->text(), QStringLiteral("O sistema será encerrado em: 0s"));
    // Exactly one request, with false, so the refused attempts to leave added none.
    EXPECT_EQ(fim.pedidos, std::vector<bool>{false});
}

TEST_F(TelaContagem, SwitchingStationSeesAClosableThirtySecondNotice)
{
    Encerramentos fim;
    // Set before the window is built, to make this the station that switched the mode: thirty
    // counts and a label to close it.
    ModoAtualizacaoLigado = true;
    {
        Tfrmmodo_atualizacao tela(nullptr, 2);
        QString textoInicial;
        QTimer::singleShot(0, [&] {
            textoInicial = tela.lblmensagem->text();
            EXPECT_TRUE(tela.lblfechar->isVisible());
            EXPECT_EQ(tela.lblfechar->text(), QStringLiteral("[ X ]"));
        });
        // Running out of time ends in Accepted, while closing by the label ends in Rejected, so
        // the result tells the two apart.
        EXPECT_EQ(tela.exec(), QDialog::Accepted);
        EXPECT_EQ(textoInicial, QStringLiteral("Ativando... Aguarde o encerramento das sessões... 30s"));
        EXPECT_EQ(tela.SegundosRestantes(), 0);
    }
    {
        // "[ X ]" closes it before the time is up.
        Tfrmmodo_atualizacao tela(nullptr, 1000);
        // At 1000 ms a count the click comes long before the end. More than 25 left means that at
        // most four of the thirty counts had passed.
        QTimer::singleShot(0, [&] { QTest::mouseClick(tela.lblfechar, Qt::LeftButton); });
        EXPECT_EQ(tela.exec(), QDialog::Rejected);
        EXPECT_GT(tela.SegundosRestantes(), 25);
    }
    // Neither the end of the time nor the early closing may end the program on the station that
    // switched the mode.
    EXPECT_TRUE(fim.pedidos.empty());
}

// ---------------------------------------------------------------------------
// The support password prompt

class SenhaSuporte : public DatabaseTest {
protected:
    // The data module needs the open database, and dm must point to it before a prompt is used.
    // The null password then removes whatever an earlier test stored.
    void SetUp() override
    {
        ReiniciarGlobais();
        banco = open();
        modulo = std::make_unique<Tdm>(banco);
        dm = modulo.get();
        gravarArmazenada(QString());
    }
    void TearDown() override
    {
        // The module goes while its database is still open, and dm is cleared so that no later
        // test finds the old pointer.
        modulo.reset();
        dm = nullptr;
        ResultadoSenha.clear();
        ReiniciarGlobais();
    }
    void gravarArmazenada(const QString& valor)
    {
        db::Transaction tr(banco);
        tr.start();
        // Works whether or not the row exists, and leaves a stored row with CADASTRO 1 either way.
        db::Query q(tr, QStringLiteral("UPDATE OR INSERT INTO PARAMETRO_SISTEMA (CADASTRO, SENHA_SUPORTE) "
                                       "VALUES (1, :SENHA) MATCHING (CADASTRO)"));
        // Tests for a null string, not an empty one: a null one stores NULL, meaning no password,
        // while an empty one would be stored as text.
        if (valor.isNull())
            q.setNull("SENHA");
        else
            q.setString("SENHA", valor);
        q.execute();
        // Committed at once, so that the prompt's own reading of the password can see it.
        tr.commit();
    }
    QString armazenada() const
    {
        // A new transaction for each reading, so that it sees what the prompt has committed since
        // the last one.
        db::Transaction tr(banco);
        tr.start();
        db::Query q(tr, QStringLiteral("SELECT SENHA_SUPORTE FROM PARAMETRO_SISTEMA WHERE CADASTRO = 1"));
        q.open();
        return q.field("SENHA_SUPORTE").asString();
    }
    // Types a password into a new prompt and presses "&Ok".
    QString tentar(const QString& senha, int* resultado = nullptr)
    {
        // The prompt is not shown or executed: click() runs the button's handler directly, and the
        // outcome is ready when it returns.
        Tfrmsenha_suporte prompt;
        prompt.edtsenha->setText(senha);
        prompt.btnok->click();
        if (resultado)
            *resultado = prompt.result();
        return ResultadoSenha;
    }

    // Declared before modulo, so it is destroyed after it.
    db::Database banco;
    std::unique_ptr<Tdm> modulo;
};

TEST_P(SenhaSuporte, AcceptsNothingWhileNoPasswordIsDefined)
{
    ResultadoSenha = QStringLiteral("ok"); // left by an earlier prompt
    testsupport::ScriptedDialogs dialogos;
    dialogos.answerOk();
    // -1 is neither Rejected (0) nor Accepted (1), so the value checked below must come from the
    // prompt.
    int resultado = -1;
    EXPECT_TRUE(tentar(QStringLiteral("QUALQUER"), &resultado).isEmpty());
    EXPECT_EQ(resultado, QDialog::Rejected);
    ASSERT_EQ(dialogos.shown().size(), 1u); // no offer to a user who is not an administrator
    EXPECT_EQ(dialogos.shown()[0].text, QStringLiteral("Senha de suporte não configurada..."));
    EXPECT_TRUE(armazenada().isEmpty());
}

TEST_P(SenhaSuporte, AdministratorDefinesItAndOnlyItsHashIsStored)
{
    UsuarioAdministrador = true;
    testsupport::ScriptedDialogs dialogos;
    // The answers are used in the order the dialogs appear: the notice that nothing is configured,
    // the offer to define a password, the mismatch, the empty password and the success.
    dialogos.answerOk().answer(ui::Button::Yes).answerOk().answerOk().answerOk();
    // Arranged before tentar(), because that call does not return until the window for the new
    // password has closed.
    quandoAbrir<Tfrmnova_senha_suporte>([](Tfrmnova_senha_suporte* nova) {
        nova->edtnova_senha->setText(QStringLiteral("Segredo7"));
        nova->edtconfirmacao->setText(QStringLiteral("Segredo8"));
        nova->btnok->click();  // do not match
        nova->edtnova_senha->clear();
        nova->edtconfirmacao->clear();
        nova->btnok->click();  // empty
        nova->edtnova_senha->setText(QStringLiteral("Segredo7"));
        nova->edtconfirmacao->setText(QStringLiteral("Segredo7"));
        nova->btnok->click();
    });
    int resultado = -1;
    // Defining it opens nothing by itself.
    EXPECT_TRUE(tentar(QStringLiteral("x"), &resultado).isEmpty());
    EXPECT_EQ(resultado, QDialog::Rejected);

    // The mismatch and the empty password each showed a message and left the window open for
    // another try; the third try brought the success message and closed it.
    ASSERT_EQ(dialogos.shown().size(), 5u);
    EXPECT_EQ(dialogos.shown()[0].text, QStringLiteral("Senha de suporte não configurada..."));
    EXPECT_EQ(dialogos.shown()[2].text,
              QStringLiteral("A confirmação não confere com a nova senha. Digite a mesma senha nos dois campos..."));
    EXPECT_EQ(dialogos.shown()[3].text, QStringLiteral("Nova senha não informada. Digite a nova senha..."));
    EXPECT_EQ(dialogos.shown()[4].text, QStringLiteral("Senha de suporte definida com sucesso!"));

    const QString hash = armazenada();
    EXPECT_TRUE(SenhaEmHash(hash));
    // Ignores case, because the password is compared in upper case and could have been stored that
    // way.
    EXPECT_FALSE(hash.contains(QStringLiteral("Segredo7"), Qt::CaseInsensitive));
    EXPECT_EQ(ConferirSenha(QStringLiteral("segredo7"), hash), ConferenciaSenha::Aceita);

    // Once defined, defining again never replaces it.
    dialogos.answerOk();
    // Refused although both fields agree. The stored text is then compared whole, so even a new
    // hash of the old password would be noticed.
    EXPECT_FALSE(DefinirSenhaSuporte(QStringLiteral("OUTRA"), QStringLiteral("OUTRA")));
    EXPECT_EQ(armazenada(), hash);
}

TEST_P(SenhaSuporte, RightAndWrongPasswords)
{
    gravarArmazenada(GerarHashSenha(QStringLiteral("Segredo7")));
    testsupport::ScriptedDialogs dialogos;
    int resultado = -1;
    // Compared in upper case, as typed passwords always were.
    EXPECT_EQ(tentar(QStringLiteral("segredo7"), &resultado), QStringLiteral("ok"));
    EXPECT_EQ(resultado, QDialog::Accepted);

    // An answer is queued for the refusal alone; the accepted password before it showed no dialog.
    dialogos.answerOk();
    EXPECT_TRUE(tentar(QStringLiteral("segredo8"), &resultado).isEmpty());
    EXPECT_EQ(resultado, QDialog::Rejected);
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Senha inválida. Tente novamente..."));

    {
        Tfrmsenha_suporte prompt;
        prompt.edtsenha->setText(QStringLiteral("segredo7"));
        // The right password is in the field, but without "&Ok" it must not count.
        prompt.btncancelar->click();
        EXPECT_TRUE(ResultadoSenha.isEmpty());
    }

    // A value kept in clear by hand is accepted once and replaced by its hash.
    gravarArmazenada(QStringLiteral("ANTIGA"));
    // The first try meets the plain text and the second the hash that replaced it, which shows
    // that the hash belongs to the same password.
    EXPECT_EQ(tentar(QStringLiteral("antiga")), QStringLiteral("ok"));
    EXPECT_TRUE(SenhaEmHash(armazenada()));
    EXPECT_EQ(tentar(QStringLiteral("antiga")), QStringLiteral("ok"));
}

TEST_P(SenhaSuporte, FiveRefusalsInARowCloseThePromptEachOnRecord)
{
    gravarArmazenada(GerarHashSenha(QStringLiteral("Segredo7")));
    // A company number of its own keeps log rows of other tests out of the count below.
    EmpresaAtual = novaEmpresa();
    UsuarioAtual = 3;
    testsupport::ScriptedDialogs dialogos;
    // One prompt for the whole series, since tentar() would build a new one each time and the
    // closing could not be watched.
    Tfrmsenha_suporte prompt;
    prompt.edtlogin->setText(QStringLiteral("Intervenção Técnica"));
    int fechamentos = 0;
    QObject::connect(&prompt, &QDialog::finished, [&] { ++fechamentos; });
    // The check at the top of each round makes an early closing fail the test; after the last
    // round exactly one closing is expected.
    for (int tentativa = 1; tentativa <= TentativasSenhaSuporte; ++tentativa) {
        EXPECT_EQ(fechamentos, 0) << tentativa;
        dialogos.answerOk();
        prompt.edtsenha->setText(QStringLiteral("errada%1").arg(tentativa));
        prompt.btnok->click();
        EXPECT_TRUE(ResultadoSenha.isEmpty());
    }
    EXPECT_EQ(fechamentos, 1);
    EXPECT_EQ(prompt.result(), QDialog::Rejected);

    db::Transaction tr(banco);
    tr.start();
    db::Query q(tr, QStringLiteral("SELECT STATUS, OBSERVACAO FROM LOG_SISTEMA WHERE EMPRESA = :E AND "
                                   "REFERENCIA = 'Senha de suporte' ORDER BY NUMERO"));
    q.setInt("E", EmpresaAtual);
    q.open();
    int linhas = 0;
    for (q.first(); !q.eof(); q.next()) {
        ++linhas;
        EXPECT_EQ(q.field("STATUS").asString(), QStringLiteral("Recusada"));
        EXPECT_TRUE(q.field("OBSERVACAO").asString().contains(QStringLiteral("Intervenção Técnica")));
        EXPECT_FALSE(q.field("OBSERVACAO").asString().contains(QStringLiteral("errada"))); // never the text typed
    }
    // Also guards the loop above, which would check nothing if the query returned no rows.
    EXPECT_EQ(linhas, TentativasSenhaSuporte);
}

KELMARIS_ON_BOTH_ENGINES(SenhaSuporte);

// ---------------------------------------------------------------------------
// Two stations with the real screens

class ModoAtualizacaoTelas : public DatabaseTest {
protected:
    void SetUp() override
    {
        ReiniciarGlobais();
        ReiniciarModoAtualizacao();
        observador = open();
        empresa = novaEmpresa();
        criarEmpresa(observador, empresa);
        // Puts the real windows behind the mode's hooks; TearDown takes them out again.
        InstalarTelasModoAtualizacao();
        // Two milliseconds a count: the thirty counts take about 60 ms and the ten about 20 ms.
        IntervaloContagemModoAtualizacaoMs = 2;
        // The installation's support password, defined by an administrator.
        Tdm modulo(open());
        // dm points to a local module just while the password is defined, and is cleared before
        // the module is destroyed.
        dm = &modulo;
        testsupport::ScriptedDialogs dialogos;
        dialogos.answerOk();
        db::Transaction tr(observador);
        tr.start();
        // An existing password is not replaced by DefinirSenhaSuporte, so the column is emptied
        // and committed first.
        db::Query q(tr, QStringLiteral("UPDATE OR INSERT INTO PARAMETRO_SISTEMA (CADASTRO, SENHA_SUPORTE) "
                                       "VALUES (1, NULL) MATCHING (CADASTRO)"));
        q.execute();
        tr.commit();
        ASSERT_TRUE(DefinirSenhaSuporte(QStringLiteral("Suporte1"), QStringLiteral("Suporte1")));
        dm = nullptr;
    }
    // Empties the hooks and puts the count back to one second, as both are global and would carry
    // over into later tests.
    void TearDown() override
    {
        DefinirTelaModoAtualizacao({});
        DefinirSenhaSuporteModoAtualizacao({});
        DefinirEstacaoModoAtualizacao({});
        IntervaloContagemModoAtualizacaoMs = 1000;
        dm = nullptr;
        ReiniciarModoAtualizacao();
        ReiniciarGlobais();
    }

    // A connection apart from those of the stations, so it sees what they have committed and not
    // their open work.
    db::Database observador;
    int empresa = 0;
};

TEST_P(ModoAtualizacaoTelas, SwitchingStationKeepsRunningAndTheOtherCountsDownAndEnds)
{
    Encerramentos fim;
    Estacao a(QStringLiteral("ESTACAO-A"), empresa);
    Estacao b(QStringLiteral("ESTACAO-B"), empresa);
    a.iniciar(open());
    b.iniciar(open());

    QString loginMostrado;
    // The second wait is set up inside the first, after the password is accepted. It does not
    // close the notice, which runs out by itself in about 60 ms.
    quandoAbrir<Tfrmsenha_suporte>([&](Tfrmsenha_suporte* prompt) {
        loginMostrado = prompt->edtlogin->text();
        prompt->edtsenha->setText(QStringLiteral("suporte1"));
        prompt->btnok->click();
        quandoAbrir<Tfrmmodo_atualizacao>([](Tfrmmodo_atualizacao* tela) {
            EXPECT_TRUE(tela->lblfechar->isVisible());
        });
    });
    ResultadoModoAtualizacao r;
    a.agir([&] { r = AlternarModoAtualizacao(); });
    EXPECT_EQ(loginMostrado, QStringLiteral("Intervenção Técnica"));
    EXPECT_TRUE(r.alterado);
    EXPECT_TRUE(a.local());
    EXPECT_EQ(lerLinha(observador, empresa).modo, QStringLiteral("2"));
    EXPECT_TRUE(fim.pedidos.empty());

    // The station that switched the mode finds it on and must not count itself among those that
    // have to end.
    a.agir([] { MonitorarModoAtualizacao(); });
    EXPECT_TRUE(fim.pedidos.empty());

    quandoAbrir<Tfrmmodo_atualizacao>([](Tfrmmodo_atualizacao* tela) {
        EXPECT_FALSE(tela->lblfechar->isVisible());
        EXPECT_EQ(tela->lblmensagem->text(), QStringLiteral("O sistema será encerrado em: 10s"));
    });
    // Station B reads the mode from the database, counts down and asks to end with false; the mode
    // stays on, as the next check of the row shows.
    b.agir([] { MonitorarModoAtualizacao(); });
    EXPECT_EQ(fim.pedidos, std::vector<bool>{false});
    EXPECT_EQ(lerLinha(observador, empresa).modo, QStringLiteral("2"));

    // The switching station ends: the mode goes off first.
    a.agir([] { FinalizarSistema(true); });
    EXPECT_EQ(fim.pedidos, (std::vector<bool>{false, true}));
    EXPECT_EQ(lerLinha(observador, empresa).modo, QStringLiteral("1"));
}

KELMARIS_ON_BOTH_ENGINES(ModoAtualizacaoTelas);

} // namespace
