#include "companions/atualizar/atualizador.h"

#include "platform/os/cp1252.h"
#include "platform/os/log_file.h"
#include "platform/os/release_manifest.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <unistd.h>

namespace atualizar {

namespace {

const char* const kCompanheiros[] = {"NFe", "CTe", "MDFe"};

// Each message goes to stderr and, as one line, to the log in the Upgrade
// folder: the share is written by every station, so a link put there is not
// followed and what a message quotes cannot break its line.
class Registro {
public:
    explicit Registro(const QString& pastaUpgrade) : arquivo_(pastaUpgrade + QStringLiteral("/atualizar.log")) {}

    void escrever(const QString& mensagem)
    {
        const QString linha = os::oneLogLine(mensagem);
        std::fprintf(stderr, "%s\n", linha.toLocal8Bit().constData());
        os::appendToLog(arquivo_, os::toCp1252(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss "))
                                               + linha + QStringLiteral("\r\n")));
    }

private:
    QString arquivo_;
};

bool programaEmExecucao(const QString& programa)
{
    const QString alvo = QFileInfo(programa).canonicalFilePath().isEmpty() ? QFileInfo(programa).absoluteFilePath()
                                                                            : QFileInfo(programa).canonicalFilePath();
    const QString alvoExcluido = alvo + QStringLiteral(" (deleted)");
    const QString proprio = QString::number(::getpid());
    const QStringList processos = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : processos) {
        if (pid == proprio || pid.isEmpty() || !pid.front().isDigit())
            continue;
        const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/") + pid + QStringLiteral("/exe"));
        if (exe == alvo || exe == alvoExcluido)
            return true;
    }
    return false;
}

// Installs the checked copies whole: every one is written beside its file
// before the first is put in place; false when they could not all be, with
// the reason in *erro.
bool instalar(const os::ReleaseCheck& versao, Registro& registro, QString* erro)
{
    if (!os::installRelease(versao, erro)) {
        registro.escrever(QStringLiteral("Versão não instalada: %1").arg(*erro));
        return false;
    }
    for (const os::ReleaseCopy& c : versao.copies)
        registro.escrever(QStringLiteral("Arquivo %1 atualizado.").arg(c.name));
    return true;
}

// The station keeps the release it could not take and why: its next start
// tells it once and goes on, instead of offering it again at every start.
void anotarNaoInstalada(const QString& pastaEstacao, const QString& nomePrograma, const os::ReleaseCheck& versao,
                        const QString& motivo, Registro& registro)
{
    if (versao.manifestText.isEmpty())
        return; // no release was read: the program's own check tells why
    os::FailedRelease falha;
    falha.manifestSha256 = os::sha256Hex(versao.manifestText);
    falha.version = os::manifestVersion(versao.manifestText, nomePrograma);
    falha.reason = motivo;
    QString erro;
    if (!os::writeFailedRelease(pastaEstacao, falha, &erro))
        registro.escrever(QStringLiteral("Registro da versão não instalada não guardado: %1").arg(erro));
}

} // namespace

bool AguardarFimPrograma(const QString& programa, int esperaMs)
{
    QElapsedTimer relogio;
    relogio.start();
    while (programaEmExecucao(programa)) {
        if (relogio.elapsed() >= esperaMs)
            return false;
        QThread::msleep(200);
    }
    return true;
}

int Executar(const Pedido& pedido)
{
    Registro registro(pedido.pastaUpgrade);
    if (pedido.modo != QLatin1String("Atualizar") && pedido.modo != QLatin1String("Download")) {
        registro.escrever(QStringLiteral("Modo de atualização desconhecido: %1. Use Atualizar ou Download.")
                              .arg(pedido.modo));
        return 2;
    }
    const QFileInfo programa(pedido.programa);
    if (pedido.programa.isEmpty() || programa.isRelative()) {
        registro.escrever(QStringLiteral("Caminho do programa inválido: %1.").arg(pedido.programa));
        return 2;
    }
    if (!AguardarFimPrograma(programa.absoluteFilePath(), pedido.esperaMs)) {
        registro.escrever(QStringLiteral("O programa %1 continua em execução; nenhum arquivo foi substituído.")
                              .arg(programa.absoluteFilePath()));
        return 1;
    }

    int falhas = 0;
    bool copiar = true;
    if (pedido.modo == QLatin1String("Download")) {
        // The download itself (FTP) places the archive and its files here.
        registro.escrever(QStringLiteral("Modo Download, pasta FTP %1.").arg(pedido.pastaFtp));
        if (!QFileInfo::exists(pedido.pastaUpgrade + QStringLiteral("/Atualizar.rar"))) {
            registro.escrever(QStringLiteral("Arquivo Atualizar.rar não encontrado; nada a copiar."));
            copiar = false;
        }
    }
    if (copiar) {
        QStringList nomes{programa.fileName()};
        for (const char* c : kCompanheiros)
            nomes << QString::fromLatin1(c);
        // Without a manifest of its own the station has the version this updater came with.
        const os::ReleaseCheck versao =
            os::checkRelease(pedido.pastaUpgrade, programa.absolutePath(), nomes, pedido.chavePublica,
                             QStringLiteral(KELMARIS_VERSAO_PROGRAMA), programa.fileName());
        // One refused copy and the station keeps all its files: a release
        // is never installed in part.
        QString erro;
        if (!versao.refusals.isEmpty()) {
            for (const QString& motivo : versao.refusals)
                registro.escrever(motivo);
            registro.escrever(QStringLiteral("Nenhum arquivo foi substituído."));
            falhas += versao.refusals.size();
            anotarNaoInstalada(programa.absolutePath(), programa.fileName(), versao,
                               versao.refusals.join(QLatin1Char('\n')), registro);
        } else if (!instalar(versao, registro, &erro)) {
            ++falhas;
            anotarNaoInstalada(programa.absolutePath(), programa.fileName(), versao, erro, registro);
        } else if (!versao.copies.isEmpty()) {
            os::forgetFailedRelease(programa.absolutePath());
            // What the station now has: the manifest as it was checked, not
            // what the share holds by now.
            if (!os::writeStationManifest(programa.absolutePath(), versao.manifestText, versao.manifestSignature,
                                          &erro))
                registro.escrever(QStringLiteral("Manifesto %1 não guardado: %2").arg(os::ManifestFileName, erro));
        }
    }

    if (!QProcess::startDetached(programa.absoluteFilePath(), {}, programa.absolutePath())) {
        registro.escrever(QStringLiteral("Não foi possível iniciar o programa %1.").arg(programa.absoluteFilePath()));
        return 1;
    }
    return falhas == 0 ? 0 : 1;
}

} // namespace atualizar
