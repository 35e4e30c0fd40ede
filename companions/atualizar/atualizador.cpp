#include "companions/atualizar/atualizador.h"

#include "platform/os/cp1252.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <cstdio>
#include <unistd.h>

namespace atualizar {

namespace {

const char* const kCompanheiros[] = {"NFe", "CTe", "MDFe"};

// Each message goes to stderr and, as one line, to the log in the Upgrade folder.
class Registro {
public:
    explicit Registro(const QString& pastaUpgrade) : arquivo_(pastaUpgrade + QStringLiteral("/atualizar.log")) {}

    void escrever(const QString& mensagem)
    {
        std::fprintf(stderr, "%s\n", mensagem.toLocal8Bit().constData());
        QFile f(arquivo_);
        if (f.open(QIODevice::WriteOnly | QIODevice::Append))
            f.write(os::toCp1252(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss "))
                                 + mensagem + QStringLiteral("\r\n")));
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

// Installs the copy under a temporary name first, checks what was written
// and only then renames it over the program's file.
bool instalar(const QString& origem, const QString& destino, const QString& somaEsperada, Registro& registro)
{
    const QString nome = QFileInfo(origem).fileName();
    const QString temporario = destino + QStringLiteral(".atualizando");
    QFile::remove(temporario);
    if (!QFile::copy(origem, temporario)) {
        registro.escrever(QStringLiteral("Arquivo %1 não atualizado: não foi possível copiá-lo para %2.")
                              .arg(nome, QFileInfo(destino).absolutePath()));
        return false;
    }
    if (CalcularSoma(temporario).compare(somaEsperada, Qt::CaseInsensitive) != 0) {
        QFile::remove(temporario);
        registro.escrever(
            QStringLiteral("Arquivo %1 não atualizado: a soma de verificação SHA-256 não confere com %1.sha256.")
                .arg(nome));
        return false;
    }
    QFile copia(temporario);
    copia.setPermissions(QFileInfo(origem).permissions());
    // The same date as the published copy, so the program's check finds them equal.
    if (copia.open(QIODevice::WriteOnly | QIODevice::Append)) {
        copia.setFileTime(QFileInfo(origem).lastModified(), QFileDevice::FileModificationTime);
        copia.close();
    }
    if (std::rename(QFile::encodeName(temporario).constData(), QFile::encodeName(destino).constData()) != 0) {
        QFile::remove(temporario);
        registro.escrever(QStringLiteral("Arquivo %1 não atualizado: não foi possível substituir %2.").arg(nome, destino));
        return false;
    }
    registro.escrever(QStringLiteral("Arquivo %1 atualizado.").arg(nome));
    return true;
}

} // namespace

QString LerSomaPublicada(const QString& arquivoSoma, const QString& nomeArquivo)
{
    QFile f(arquivoSoma);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    static const QRegularExpression linha(QStringLiteral("^([0-9A-Fa-f]{64})(?:\\s+\\*?(.*?))?\\s*$"));
    const QStringList linhas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (const QString& texto : linhas) {
        const QRegularExpressionMatch m = linha.match(texto.trimmed());
        if (!m.hasMatch())
            continue;
        const QString nome = QFileInfo(m.captured(2)).fileName();
        if (nome.isEmpty() || nome == nomeArquivo)
            return m.captured(1).toLower();
    }
    return QString();
}

QString CalcularSoma(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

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
        for (const QString& nome : nomes) {
            const QFileInfo origem(pedido.pastaUpgrade + QLatin1Char('/') + nome);
            const QFileInfo destino(programa.absolutePath() + QLatin1Char('/') + nome);
            if (!origem.isFile() || (destino.isFile() && mesmaData(origem, destino)))
                continue;
            const QString soma = LerSomaPublicada(origem.absoluteFilePath() + QStringLiteral(".sha256"), nome);
            if (soma.isEmpty()) {
                registro.escrever(
                    QStringLiteral("Arquivo %1 não atualizado: soma de verificação %1.sha256 não encontrada.").arg(nome));
                ++falhas;
                continue;
            }
            if (!instalar(origem.absoluteFilePath(), destino.absoluteFilePath(), soma, registro))
                ++falhas;
        }
    }

    if (!QProcess::startDetached(programa.absoluteFilePath(), {}, programa.absolutePath())) {
        registro.escrever(QStringLiteral("Não foi possível iniciar o programa %1.").arg(programa.absoluteFilePath()));
        return 1;
    }
    return falhas == 0 ? 0 : 1;
}

} // namespace atualizar
