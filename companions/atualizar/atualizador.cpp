#include "companions/atualizar/atualizador.h"

#include "platform/os/cp1252.h"
#include "platform/os/log_file.h"
#include "platform/os/release_manifest.h"
#include "platform/os/signature.h"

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

bool mesmaData(const QFileInfo& a, const QFileInfo& b)
{
    return a.lastModified().toSecsSinceEpoch() == b.lastModified().toSecsSinceEpoch();
}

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

// A published copy read once: the bytes whose hash the signed manifest
// names are the bytes installed, whatever happens to the share meanwhile.
struct CopiaConferida {
    QString nome;
    QString origem;
    QString destino;
    QByteArray conteudo;
};

// The version the station has of a file: the one its installed manifest
// names, else the version this updater was built with.
QString versaoInstalada(const os::ReleaseManifest& instalado, const QString& nome)
{
    const os::ManifestEntry* e = instalado.find(nome);
    return e ? e->version : QStringLiteral(KELMARIS_VERSAO_PROGRAMA);
}

// Empty text when the release's signed manifest names the copy with these
// bytes and a version not older than the station's; else why not.
QString conferir(const QString& origem, const QString& nome, const os::ReleaseManifest& publicado,
                 const os::ReleaseManifest& instalado, QByteArray* conteudo)
{
    QFile f(origem);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("Arquivo %1 não atualizado: não foi possível lê-lo.").arg(nome);
    *conteudo = f.readAll();
    return os::manifestRefusal(publicado, nome, *conteudo, versaoInstalada(instalado, nome));
}

// The signed manifest kept beside the program after an installation: what
// the station has, for the next release's version check.
void guardarManifesto(const QString& pastaUpgrade, const QString& pastaPrograma, Registro& registro)
{
    for (const QString& nome : {os::ManifestFileName, os::ManifestFileName + os::SignatureSuffix}) {
        const QString destino = pastaPrograma + QLatin1Char('/') + nome;
        QFile::remove(destino + QStringLiteral(".atualizando"));
        if (!QFile::copy(pastaUpgrade + QLatin1Char('/') + nome, destino + QStringLiteral(".atualizando"))
            || std::rename(QFile::encodeName(destino + QStringLiteral(".atualizando")).constData(),
                           QFile::encodeName(destino).constData())
                   != 0) {
            QFile::remove(destino + QStringLiteral(".atualizando"));
            registro.escrever(QStringLiteral("Manifesto %1 não guardado em %2.").arg(nome, pastaPrograma));
        }
    }
}

// Writes the checked bytes under a temporary name first and only then
// renames them over the program's file.
bool instalar(const CopiaConferida& c, Registro& registro)
{
    const QString temporario = c.destino + QStringLiteral(".atualizando");
    QFile::remove(temporario);
    QFile copia(temporario);
    if (!copia.open(QIODevice::WriteOnly | QIODevice::Truncate) || copia.write(c.conteudo) != c.conteudo.size()
        || !copia.flush()) {
        QFile::remove(temporario);
        registro.escrever(QStringLiteral("Arquivo %1 não atualizado: não foi possível copiá-lo para %2.")
                              .arg(c.nome, QFileInfo(c.destino).absolutePath()));
        return false;
    }
    // The same date as the published copy, so the program's check finds them equal.
    copia.setFileTime(QFileInfo(c.origem).lastModified(), QFileDevice::FileModificationTime);
    copia.close();
    // A program runs for everyone and is changed by its owner only, whatever mode the share's copy has.
    copia.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                         | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                         | QFileDevice::ExeOther);
    if (std::rename(QFile::encodeName(temporario).constData(), QFile::encodeName(c.destino).constData()) != 0) {
        QFile::remove(temporario);
        registro.escrever(
            QStringLiteral("Arquivo %1 não atualizado: não foi possível substituir %2.").arg(c.nome, c.destino));
        return false;
    }
    registro.escrever(QStringLiteral("Arquivo %1 atualizado.").arg(c.nome));
    return true;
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
    if (copiar && pedido.chavePublica.isEmpty()) {
        // Without the release's key no copy can be told genuine.
        registro.escrever(QStringLiteral("Chave pública de atualização não instalada nesta estação; nenhum arquivo "
                                         "foi substituído."));
        copiar = false;
        ++falhas;
    }
    os::ReleaseManifest publicado, instalado;
    if (copiar) {
        QString motivo;
        if (!os::readSignedManifest(pedido.pastaUpgrade, pedido.chavePublica, &publicado, &motivo)) {
            registro.escrever(QStringLiteral("Versão publicada recusada: %1. Nenhum arquivo foi substituído.")
                                  .arg(motivo));
            copiar = false;
            ++falhas;
        }
        // Without a manifest of its own the station has the version this updater came with.
        os::readSignedManifest(programa.absolutePath(), pedido.chavePublica, &instalado, nullptr);
    }
    if (copiar) {
        QStringList nomes{programa.fileName()};
        for (const char* c : kCompanheiros)
            nomes << QString::fromLatin1(c);
        QList<CopiaConferida> copias;
        for (const QString& nome : nomes) {
            const QFileInfo origem(pedido.pastaUpgrade + QLatin1Char('/') + nome);
            const QFileInfo destino(programa.absolutePath() + QLatin1Char('/') + nome);
            if (!origem.isFile() || (destino.isFile() && mesmaData(origem, destino)))
                continue;
            CopiaConferida c{nome, origem.absoluteFilePath(), destino.absoluteFilePath(), {}};
            const QString recusa = conferir(c.origem, nome, publicado, instalado, &c.conteudo);
            if (!recusa.isEmpty()) {
                registro.escrever(recusa);
                ++falhas;
                continue;
            }
            copias << c;
        }
        // One refused copy and the station keeps all its files: a release
        // is never installed in part.
        if (falhas > 0) {
            registro.escrever(QStringLiteral("Nenhum arquivo foi substituído."));
        } else {
            for (const CopiaConferida& c : copias)
                if (!instalar(c, registro))
                    ++falhas;
            if (falhas == 0 && !copias.isEmpty())
                guardarManifesto(pedido.pastaUpgrade, programa.absolutePath(), registro);
        }
    }

    if (!QProcess::startDetached(programa.absoluteFilePath(), {}, programa.absolutePath())) {
        registro.escrever(QStringLiteral("Não foi possível iniciar o programa %1.").arg(programa.absoluteFilePath()));
        return 1;
    }
    return falhas == 0 ? 0 : 1;
}

} // namespace atualizar
