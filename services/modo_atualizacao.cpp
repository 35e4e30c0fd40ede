#include "services/modo_atualizacao.h"

#include "services/atualizacao_programa.h"
#include "services/erros.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <cstdlib>

namespace {

const QString ligadoValor = QStringLiteral("2");
const QString desligadoValor = QStringLiteral("1");

// The replaceable steps and the station name set for this process.
struct Ganchos {
    TelaModoAtualizacao tela;
    SenhaSuporteModoAtualizacao senhaSuporte;
    EncerramentoPrograma encerramento;
    QString estacao;
};

Ganchos& ganchos()
{
    static Ganchos g;
    return g;
}

void encerrarPadrao(bool /*encerrarProcessos*/)
{
    // Only this process is ever ended, whatever the flag asks: another copy
    // of the program on this station may hold typed work not yet saved, and
    // in update mode it leaves by its own watch, after its countdown.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        std::exit(0);
    }
    QCoreApplication::processEvents();
    if (QThread::currentThread()->loopLevel() == 0)
        std::exit(0);
    QCoreApplication::exit(0);
    // Leaving the loops may only end a dialog shown before the main loop;
    // the next loop that runs ends the program then.
    QTimer::singleShot(0, [] { std::exit(0); });
}

// Adds the update-mode columns a database of an older version lacks.
// True when something was added.
bool adicionarColunasModoAtualizacao()
{
    bool adicionou = false;
    auto executar = [](const QString& sql) {
        db::Transaction tr(dm->Interbase);
        tr.start();
        db::Query q(tr, sql);
        q.execute();
        tr.commit();
    };
    if (!CampoExiste(QStringLiteral("PARSIS"), QStringLiteral("MODO_ATUALIZACAO"))) {
        executar(QStringLiteral("ALTER TABLE PARSIS ADD MODO_ATUALIZACAO VARCHAR(1)"));
        executar(QStringLiteral("UPDATE PARSIS SET MODO_ATUALIZACAO = '1'"));
        adicionou = true;
    }
    if (!CampoExiste(QStringLiteral("PARSIS"), QStringLiteral("MODO_ATUALIZACAO_ESTACAO"))) {
        executar(QStringLiteral("ALTER TABLE PARSIS ADD MODO_ATUALIZACAO_ESTACAO VARCHAR(60)"));
        adicionou = true;
    }
    return adicionou;
}

EstadoModoAtualizacao lerModoAtualizacao()
{
    dm->trgeral->ensureActive();
    db::Query q(*dm->trgeral, QStringLiteral("SELECT EMPRESA, MODO_ATUALIZACAO, MODO_ATUALIZACAO_ESTACAO "
                                             "FROM PARSIS WHERE EMPRESA = :EMPRESA"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.open();
    EstadoModoAtualizacao estado;
    if (!q.isEmpty()) {
        estado.ligado = q.field("MODO_ATUALIZACAO").asString() == ligadoValor;
        estado.estacao = q.field("MODO_ATUALIZACAO_ESTACAO").asString();
    }
    return estado;
}

// Clears the mode only while this station is still the one recorded, so a
// station ending late never switches off what another station switched on.
void liberarModoAtualizacaoEstacao(int empresa)
{
    dm->trgeral->ensureActive();
    db::Query q(*dm->trgeral, QStringLiteral("UPDATE PARSIS SET MODO_ATUALIZACAO = :MODO, "
                                             "MODO_ATUALIZACAO_ESTACAO = NULL "
                                             "WHERE EMPRESA = :EMPRESA AND MODO_ATUALIZACAO_ESTACAO = :ESTACAO"));
    q.setString("MODO", desligadoValor);
    q.setInt("EMPRESA", empresa);
    q.setString("ESTACAO", EstacaoModoAtualizacao());
    q.execute();
    dm->trgeral->commitRetaining();
}

void mostrarContagem()
{
    if (ganchos().tela) {
        ganchos().tela();
        return;
    }
    // Without the countdown form a station that does not hold the mode
    // still has to leave.
    if (!ModoAtualizacaoLigado)
        FinalizarSistema(false);
}

} // namespace

void ReiniciarModoAtualizacao()
{
    ModoAtualizacaoLigado = false;
    ModoAtualizacaoLocal = false;
    EmpresaModoAtualizacao = 0;
}

void LiberarModoAtualizacaoDeOutraEmpresa()
{
    if (!ModoAtualizacaoLocal || EmpresaModoAtualizacao == 0 || EmpresaModoAtualizacao == EmpresaAtual || !dm)
        return;
    const int empresa = EmpresaModoAtualizacao;
    ReiniciarModoAtualizacao();
    liberarModoAtualizacaoEstacao(empresa);
}

EstadoModoAtualizacao AbrirModoAtualizacao()
{
    if (!dm)
        return {};
    try {
        return lerModoAtualizacao();
    } catch (const db::Error&) {
        // A database of an older version: add the columns and read again.
    } catch (const std::exception&) {
        return {};
    }
    try {
        if (adicionarColunasModoAtualizacao())
            return lerModoAtualizacao();
    } catch (const std::exception& e) {
        GravarLogErro(QStringLiteral("Modo atualização: ") + QString::fromUtf8(e.what()));
    }
    return {};
}

bool ModoAtualizacaoAtivo() { return AbrirModoAtualizacao().ligado; }

void VerificarModoAtualizacao()
{
    const EstadoModoAtualizacao estado = AbrirModoAtualizacao();
    if (!estado.ligado)
        return;
    if (!ModoAtualizacaoLocal && !estado.estacao.isEmpty() && estado.estacao == EstacaoModoAtualizacao()) {
        // This station switched the mode on in a run that never ended
        // properly: it clears the mode instead of locking itself out.
        try {
            liberarModoAtualizacaoEstacao(EmpresaAtual);
            return;
        } catch (const std::exception& e) {
            GravarLogErro(QStringLiteral("Modo atualização: ") + QString::fromUtf8(e.what()));
        }
    }
    mostrarContagem();
}

void MonitorarModoAtualizacao()
{
    if (ModoAtualizacaoLocal)
        return;
    if (ModoAtualizacaoAtivo())
        mostrarContagem();
}

bool GravarModoAtualizacao(bool ligar)
{
    if (!dm)
        return false;
    AbrirModoAtualizacao();
    try {
        dm->trgeral->ensureActive();
        db::Query q(*dm->trgeral);
        if (ligar) {
            q.setSql(QStringLiteral("UPDATE PARSIS SET MODO_ATUALIZACAO = :MODO, MODO_ATUALIZACAO_ESTACAO = :ESTACAO "
                                    "WHERE EMPRESA = :EMPRESA AND (MODO_ATUALIZACAO IS DISTINCT FROM :MODO "
                                    "OR MODO_ATUALIZACAO_ESTACAO = :ESTACAO)"));
            q.setString("MODO", ligadoValor);
            q.setString("ESTACAO", EstacaoModoAtualizacao());
        } else {
            q.setSql(QStringLiteral("UPDATE PARSIS SET MODO_ATUALIZACAO = :MODO, MODO_ATUALIZACAO_ESTACAO = NULL "
                                    "WHERE EMPRESA = :EMPRESA"));
            q.setString("MODO", desligadoValor);
        }
        q.setInt("EMPRESA", EmpresaAtual);
        const qint64 linhas = q.execute();
        dm->trgeral->commitRetaining();
        if (linhas == 0) {
            if (ligar) {
                const EstadoModoAtualizacao estado = AbrirModoAtualizacao();
                if (estado.ligado) {
                    MensagemAtencao(QStringLiteral("O Modo Atualização já foi ativado pela estação ")
                                    + estado.estacao + QStringLiteral("."));
                    return false;
                }
            }
            MensagemAtencao(QStringLiteral("Parâmetros da empresa ") + QString::number(EmpresaAtual)
                            + QStringLiteral(" não encontrados. O Modo Atualização não foi alterado."));
            return false;
        }
    } catch (const std::exception& e) {
        TraduzirErroBanco(e);
        return false;
    }
    AbrirModoAtualizacao();
    return true;
}

ResultadoModoAtualizacao AlternarModoAtualizacao(const std::function<void(bool ligado)>& mostrarEstado)
{
    ResultadoModoAtualizacao resultado;
    resultado.ligado = ModoAtualizacaoLigado;
    if (!ganchos().senhaSuporte || !ganchos().senhaSuporte(LoginIntervencaoTecnica))
        return resultado;

    const bool anteriorLigado = ModoAtualizacaoLigado;
    const bool anteriorLocal = ModoAtualizacaoLocal;
    ModoAtualizacaoLocal = true;
    // The opposite of what the database holds: on the switching station the
    // same as inverting its own state, and any station can switch off a mode
    // that another one left on.
    ModoAtualizacaoLigado = !ModoAtualizacaoAtivo();
    if (!GravarModoAtualizacao(ModoAtualizacaoLigado)) {
        // Nothing was written: the station stays as it was.
        ModoAtualizacaoLigado = anteriorLigado;
        ModoAtualizacaoLocal = anteriorLocal;
        return resultado;
    }
    resultado.alterado = true;
    resultado.ligado = ModoAtualizacaoLigado;
    EmpresaModoAtualizacao = ModoAtualizacaoLigado ? EmpresaAtual : 0;
    if (mostrarEstado)
        mostrarEstado(ModoAtualizacaoLigado);
    if (ModoAtualizacaoLigado)
        VerificarModoAtualizacao();
    // Switching off makes the station watch the mode again.
    ModoAtualizacaoLocal = ModoAtualizacaoLigado;
    return resultado;
}

QString LegendaMenuModoAtualizacao(bool ligado)
{
    return (ligado ? QStringLiteral("Desativar") : QStringLiteral("Ativar")) + QStringLiteral(" Modo Atualização");
}

void FinalizarSistema(bool encerrarProcessos)
{
    if (ModoAtualizacaoLocal && dm) {
        try {
            liberarModoAtualizacaoEstacao(EmpresaModoAtualizacao > 0 ? EmpresaModoAtualizacao : EmpresaAtual);
        } catch (const std::exception& e) {
            // The program ends all the same; the next start of this station
            // clears the mode.
            GravarLogErro(QStringLiteral("Modo atualização: ") + QString::fromUtf8(e.what()));
        }
        ReiniciarModoAtualizacao();
    }
    if (dm)
        dm->FecharParametros();
    if (ganchos().encerramento)
        ganchos().encerramento(encerrarProcessos);
    else
        encerrarPadrao(encerrarProcessos);
}

void InstalarFinalizacaoSistema() { DefinirFinalizacaoSistema(&FinalizarSistema); }

void DefinirTelaModoAtualizacao(TelaModoAtualizacao f) { ganchos().tela = std::move(f); }

void DefinirSenhaSuporteModoAtualizacao(SenhaSuporteModoAtualizacao f) { ganchos().senhaSuporte = std::move(f); }

void DefinirEncerramentoPrograma(EncerramentoPrograma f) { ganchos().encerramento = std::move(f); }

QString EstacaoModoAtualizacao()
{
    // The column holds 60 characters.
    return (ganchos().estacao.isEmpty() ? ObterNomeComputador() : ganchos().estacao).left(60);
}

void DefinirEstacaoModoAtualizacao(const QString& nome) { ganchos().estacao = nome; }
