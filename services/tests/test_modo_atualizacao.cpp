#include "services/atualizacao_programa.h"
#include "services/modo_atualizacao.h"
#include "services/parsis.h"
#include "tests/support/estacoes_modo_atualizacao.h"
#include "platform/db/script.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <vector>

using testemodo::Estacao;
using testemodo::criarEmpresa;
using testemodo::lerLinha;
using testsupport::DatabaseTest;

namespace {

using testsupport::novaEmpresa;

struct Contagem {
    QString estacao;
    bool notaLocal; // the notice of the switching station ("[ X ]")
};

struct Encerramento {
    QString estacao;
    bool encerrarProcessos;
    testemodo::LinhaModo linhaNoFim; // the row as it stood when the program ended
};

class ModoAtualizacao : public DatabaseTest {
protected:
    void SetUp() override
    {
        ReiniciarGlobais();
        ReiniciarModoAtualizacao();
        empresa = novaEmpresa();
        outraEmpresa = novaEmpresa();
        observador = open();
        criarEmpresa(observador, empresa);
        criarEmpresa(observador, outraEmpresa);

        DefinirSenhaSuporteModoAtualizacao([this](const QString& login) {
            loginsPedidos.push_back(login);
            return senhaAceita;
        });
        DefinirTelaModoAtualizacao([this] {
            contagens.push_back({EstacaoModoAtualizacao(), ModoAtualizacaoLigado});
        });
        DefinirEncerramentoPrograma([this](bool encerrarProcessos) {
            encerramentos.push_back({EstacaoModoAtualizacao(), encerrarProcessos, lerLinha(observador, EmpresaAtual)});
        });
    }
    void TearDown() override
    {
        DefinirSenhaSuporteModoAtualizacao({});
        DefinirTelaModoAtualizacao({});
        DefinirEncerramentoPrograma({});
        DefinirEstacaoModoAtualizacao({});
        DefinirFinalizacaoSistema({});
        dm = nullptr;
        ReiniciarModoAtualizacao();
        ParsisEmpresaAtual().limpar();
        ReiniciarGlobais();
    }

    testemodo::LinhaModo linha(int e) const { return lerLinha(observador, e); }

    db::Database observador;
    int empresa = 0;
    int outraEmpresa = 0;
    bool senhaAceita = true;
    std::vector<QString> loginsPedidos;
    std::vector<Contagem> contagens;
    std::vector<Encerramento> encerramentos;
};

TEST_P(ModoAtualizacao, SwitchingOnInOneCompanyLeavesStationsOfAnotherCompanyAlone)
{
    Estacao a(QStringLiteral("ESTACAO-A"), empresa);
    Estacao b(QStringLiteral("ESTACAO-B"), empresa);
    Estacao c(QStringLiteral("ESTACAO-C"), outraEmpresa);
    a.iniciar(open());
    b.iniciar(open());
    c.iniciar(open());
    ASSERT_TRUE(contagens.empty());

    std::vector<bool> estados;
    ResultadoModoAtualizacao r;
    a.agir([&] { r = AlternarModoAtualizacao([&](bool ligado) { estados.push_back(ligado); }); });

    EXPECT_TRUE(r.alterado);
    EXPECT_TRUE(r.ligado);
    EXPECT_EQ(estados, std::vector<bool>{true});
    EXPECT_EQ(loginsPedidos, std::vector<QString>{QStringLiteral("Intervenção Técnica")});
    EXPECT_TRUE(a.ligado());
    EXPECT_TRUE(a.local());
    EXPECT_EQ(linha(empresa).modo, QStringLiteral("2"));
    EXPECT_EQ(linha(empresa).estacao, QStringLiteral("ESTACAO-A"));
    EXPECT_EQ(linha(outraEmpresa).modo, QStringLiteral("1"));
    // The switching station sees its own closable notice.
    ASSERT_EQ(contagens.size(), 1u);
    EXPECT_EQ(contagens[0].estacao, QStringLiteral("ESTACAO-A"));
    EXPECT_TRUE(contagens[0].notaLocal);

    c.agir([] { MonitorarModoAtualizacao(); });
    EXPECT_EQ(contagens.size(), 1u);
    EXPECT_TRUE(encerramentos.empty());

    b.agir([] { MonitorarModoAtualizacao(); });
    ASSERT_EQ(contagens.size(), 2u);
    EXPECT_EQ(contagens[1].estacao, QStringLiteral("ESTACAO-B"));
    EXPECT_FALSE(contagens[1].notaLocal);
}

TEST_P(ModoAtualizacao, SwitchingStationKeepsRunningWhileOthersCountDownAndEnd)
{
    // No countdown form installed: a station that must leave ends at once.
    DefinirTelaModoAtualizacao({});
    Estacao a(QStringLiteral("ESTACAO-A"), empresa);
    Estacao b(QStringLiteral("ESTACAO-B"), empresa);
    a.iniciar(open());
    b.iniciar(open());
    a.agir([] { AlternarModoAtualizacao(); });
    ASSERT_EQ(linha(empresa).modo, QStringLiteral("2"));

    for (int tick = 0; tick < 3; ++tick)
        a.agir([] { MonitorarModoAtualizacao(); });
    EXPECT_TRUE(encerramentos.empty());

    b.agir([] { MonitorarModoAtualizacao(); });
    ASSERT_EQ(encerramentos.size(), 1u);
    EXPECT_EQ(encerramentos[0].estacao, QStringLiteral("ESTACAO-B"));
    // A station that does not hold the mode leaves it as it is.
    EXPECT_EQ(encerramentos[0].linhaNoFim.modo, QStringLiteral("2"));
    EXPECT_EQ(linha(empresa).estacao, QStringLiteral("ESTACAO-A"));

    // A new station of the company is stopped at start-up.
    Estacao d(QStringLiteral("ESTACAO-D"), empresa);
    d.iniciar(open());
    ASSERT_EQ(encerramentos.size(), 2u);
    EXPECT_EQ(encerramentos[1].estacao, QStringLiteral("ESTACAO-D"));
}

TEST_P(ModoAtualizacao, SwitchingOffAndOnAgainMakesTheStationTheSwitchingOneAgain)
{
    Estacao a(QStringLiteral("ESTACAO-A"), empresa);
    Estacao b(QStringLiteral("ESTACAO-B"), empresa);
    a.iniciar(open());
    b.iniciar(open());

    a.agir([] { AlternarModoAtualizacao(); });
    std::vector<bool> estados;
    ResultadoModoAtualizacao r;
    a.agir([&] { r = AlternarModoAtualizacao([&](bool ligado) { estados.push_back(ligado); }); });
    EXPECT_TRUE(r.alterado);
    EXPECT_FALSE(r.ligado);
    EXPECT_EQ(estados, std::vector<bool>{false});
    EXPECT_FALSE(a.ligado());
    EXPECT_FALSE(a.local()); // watches the mode again
    EXPECT_EQ(linha(empresa).modo, QStringLiteral("1"));
    EXPECT_TRUE(linha(empresa).estacao.isEmpty());
    EXPECT_EQ(contagens.size(), 1u); // no notice when switching off
    b.agir([] { MonitorarModoAtualizacao(); });
    EXPECT_EQ(contagens.size(), 1u);

    a.agir([] { AlternarModoAtualizacao(); });
    ASSERT_EQ(contagens.size(), 2u);
    EXPECT_EQ(contagens[1].estacao, QStringLiteral("ESTACAO-A"));
    EXPECT_TRUE(contagens[1].notaLocal);
    EXPECT_TRUE(a.local());
    EXPECT_EQ(linha(empresa).estacao, QStringLiteral("ESTACAO-A"));
    a.agir([] { MonitorarModoAtualizacao(); });
    EXPECT_EQ(contagens.size(), 2u);
}

TEST_P(ModoAtualizacao, AnotherStationSwitchesOffAModeLeftOnAfterTheSupportPassword)
{
    Estacao a(QStringLiteral("ESTACAO-A"), empresa);
    Estacao b(QStringLiteral("ESTACAO-B"), empresa);
    a.iniciar(open());
    b.iniciar(open());
    a.agir([] { AlternarModoAtualizacao(); });

    ResultadoModoAtualizacao r;
    b.agir([&] { r = AlternarModoAtualizacao(); });
    EXPECT_TRUE(r.alterado);
    EXPECT_FALSE(r.ligado);
    EXPECT_EQ(linha(empresa).modo, QStringLiteral("1"));

    // A's switch stays in its memory; its end must not touch a mode that a
    // third station switched on meanwhile.
    Estacao c(QStringLiteral("ESTACAO-C"), empresa);
    c.iniciar(open());
    c.agir([] { AlternarModoAtualizacao(); });
    ASSERT_EQ(linha(empresa).estacao, QStringLiteral("ESTACAO-C"));
    a.agir([] { FinalizarSistema(false); });
    ASSERT_EQ(encerramentos.size(), 1u);
    EXPECT_EQ(linha(empresa).modo, QStringLiteral("2"));
    EXPECT_EQ(linha(empresa).estacao, QStringLiteral("ESTACAO-C"));
}

TEST_P(ModoAtualizacao, WrongSupportPasswordChangesNothing)
{
    senhaAceita = false;
    Estacao a(QStringLiteral("ESTACAO-A"), empresa);
    a.iniciar(open());
    bool chamado = false;
    ResultadoModoAtualizacao r;
    a.agir([&] { r = AlternarModoAtualizacao([&](bool) { chamado = true; }); });
    EXPECT_FALSE(r.alterado);
    EXPECT_FALSE(r.ligado);
    EXPECT_FALSE(chamado);
    EXPECT_FALSE(a.ligado());
    EXPECT_FALSE(a.local());
    EXPECT_EQ(linha(empresa).modo, QStringLiteral("1"));
    EXPECT_TRUE(contagens.empty());

    // Without any prompt installed the switch is refused as well.
    DefinirSenhaSuporteModoAtualizacao({});
    a.agir([&] { r = AlternarModoAtualizacao(); });
    EXPECT_FALSE(r.alterado);
    EXPECT_EQ(linha(empresa).modo, QStringLiteral("1"));
}

TEST_P(ModoAtualizacao, EndingTheSwitchingStationWritesOffBeforeTheProgramEnds)
{
    Estacao a(QStringLiteral("ESTACAO-A"), empresa);
    a.iniciar(open());
    a.agir([] { AlternarModoAtualizacao(); });
    ASSERT_EQ(linha(empresa).modo, QStringLiteral("2"));

    // The update check ends the program through the same finalisation.
    InstalarFinalizacaoSistema();
    a.agir([] { ChamarFinalizacaoSistema(true); });
    ASSERT_EQ(encerramentos.size(), 1u);
    EXPECT_TRUE(encerramentos[0].encerrarProcessos);
    EXPECT_EQ(encerramentos[0].linhaNoFim.modo, QStringLiteral("1"));
    EXPECT_TRUE(encerramentos[0].linhaNoFim.estacao.isEmpty());
    EXPECT_FALSE(a.local());
    EXPECT_FALSE(a.ligado());
    // The general transaction was ended and the parameters closed.
    EXPECT_FALSE(a.modulo()->trgeral->isActive());
    EXPECT_FALSE(ParsisEmpresaAtual().carregado());
}

TEST_P(ModoAtualizacao, StationThatCrashedWithTheModeOnClearsItAtItsNextStart)
{
    Estacao a(QStringLiteral("ESTACAO-A"), empresa);
    Estacao b(QStringLiteral("ESTACAO-B"), empresa);
    a.iniciar(open());
    a.agir([] { AlternarModoAtualizacao(); });
    a.cair();
    ASSERT_EQ(linha(empresa).modo, QStringLiteral("2"));

    b.iniciar(open());
    ASSERT_EQ(contagens.size(), 2u);
    EXPECT_EQ(contagens[1].estacao, QStringLiteral("ESTACAO-B"));
    EXPECT_EQ(linha(empresa).modo, QStringLiteral("2"));

    a.iniciar(open());
    EXPECT_EQ(contagens.size(), 2u); // no countdown for the station that held it
    EXPECT_EQ(linha(empresa).modo, QStringLiteral("1"));
    EXPECT_TRUE(linha(empresa).estacao.isEmpty());
    EXPECT_FALSE(a.local());

    b.iniciar(open());
    EXPECT_EQ(contagens.size(), 2u);
}

TEST_P(ModoAtualizacao, SecondSwitchWhileAnotherStationHoldsTheModeIsRefused)
{
    Estacao a(QStringLiteral("ESTACAO-A"), empresa);
    Estacao b(QStringLiteral("ESTACAO-B"), empresa);
    a.iniciar(open());
    b.iniciar(open());
    a.agir([] { AlternarModoAtualizacao(); });

    // B still believes the mode is off and writes "on" straight away.
    testsupport::ScriptedDialogs dialogos;
    dialogos.answerOk();
    bool gravou = true;
    b.agir([&] { gravou = GravarModoAtualizacao(true); });
    EXPECT_FALSE(gravou);
    EXPECT_TRUE(dialogos.lastText().contains(QStringLiteral("ESTACAO-A")));
    EXPECT_EQ(linha(empresa).estacao, QStringLiteral("ESTACAO-A"));
}

KELMARIS_ON_BOTH_ENGINES(ModoAtualizacao);

TEST(ModoAtualizacaoMenu, CaptionFollowsTheState)
{
    EXPECT_EQ(LegendaMenuModoAtualizacao(true), QStringLiteral("Desativar Modo Atualização"));
    EXPECT_EQ(LegendaMenuModoAtualizacao(false), QStringLiteral("Ativar Modo Atualização"));
}

// A database of an older version without the update-mode columns.
class ModoAtualizacaoBancoAntigo : public DatabaseTest {};

TEST_P(ModoAtualizacaoBancoAntigo, AddsTheColumnsOnFirstUseAndReadsOff)
{
    const QString arquivo = QStringLiteral("modo_antigo_%1.fdb").arg(engine() == testsupport::Engine::Server ? 1 : 2);
    const QString caminho = testsupport::scratchDatabase(engine(), arquivo);
    QFile::remove(QDir(testsupport::scratchFolder()).filePath(arquivo));
    db::Database banco = db::createDatabase(
        caminho, testsupport::credentials(engine()),
        {{QStringLiteral("antigo"), QStringLiteral("CREATE TABLE PARSIS (EMPRESA INTEGER NOT NULL PRIMARY KEY, "
                                                   "INSTITUICAO VARCHAR(50));"
                                                   "INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (7, 'X');")}});
    {
        ReiniciarGlobais();
        ReiniciarModoAtualizacao();
        Tdm modulo(banco);
        dm = &modulo;
        EmpresaAtual = 7;
        DefinirEstacaoModoAtualizacao(QStringLiteral("ESTACAO-A"));

        EXPECT_FALSE(ModoAtualizacaoAtivo());
        EXPECT_EQ(lerLinha(banco, 7).modo, QStringLiteral("1"));
        EXPECT_TRUE(GravarModoAtualizacao(true));
        EXPECT_TRUE(ModoAtualizacaoAtivo());
        EXPECT_EQ(lerLinha(banco, 7).estacao, QStringLiteral("ESTACAO-A"));
        dm = nullptr;
    }
    DefinirEstacaoModoAtualizacao({});
    banco.drop();
}

KELMARIS_ON_BOTH_ENGINES(ModoAtualizacaoBancoAntigo);

} // namespace
