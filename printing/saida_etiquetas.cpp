/*
 * Decides where label bytes may go and sends them there. ValidarPortaEtiqueta turns a model's port
 * into a destination for SaidaImpressora or throws, holding file names to the folder
 * PastaEtiquetas returns. EnviarTirasEtiqueta builds the strips, checks the port, opens it and
 * then writes strip by strip with a pause, while EnviarBytesEtiqueta writes ready bytes at once.
 * The globals PastaSaidaEtiquetas and PausaEntreTiras change the folder and the pause.
 */
#include "printing/saida_etiquetas.h"

#include "services/globais.h"
#include "services/impressao_texto.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>


// Cleaned because dentroDe compares paths as text: a doubled or trailing slash would break the
// prefix test.
QString PastaEtiquetas()
{
    if (!PastaSaidaEtiquetas.trimmed().isEmpty())
        return QDir::cleanPath(PastaSaidaEtiquetas.trimmed());
    return QDir::cleanPath(PastaServidor + QStringLiteral("/etiquetas"));
}

namespace {

[[noreturn]] void invalida(const QString& porta)
{
    throw std::runtime_error(
        QStringLiteral("Porta de comunicação inválida...\n\"%1\" não é um dispositivo, uma porta serial, uma fila "
                       "(lpr:<fila>), uma porta mapeada nesta estação nem um arquivo da pasta de etiquetas (%2).")
            .arg(porta, PastaEtiquetas())
            .toStdString());
}

// The added slash keeps "/srv/etiquetas2/x" from counting as inside "/srv/etiquetas". The folder
// itself does not count as inside either.
bool dentroDe(const QString& caminho, const QString& pasta)
{
    return caminho.startsWith(pasta + QLatin1Char('/'));
}

} // namespace

QString ValidarPortaEtiqueta(const QString& porta)
{
    const QString p = porta.trimmed();
    if (p.isEmpty())
        throw std::runtime_error("A porta de comunicação do modelo de etiqueta não foi informada. Verifique...");
    static const QRegularExpression windows(QStringLiteral("^(LPT\\d+|COM\\d+|PRN|AUX)(:)?$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // A Windows name goes through the station's own mapping (refused there when it has none).
    if (windows.match(p).hasMatch()) {
        // Called for its check; the caller gets the trimmed name, not what it maps to.
        ResolverPortaImpressora(p);
        return p;
    }
    if (p.startsWith(QLatin1String("lpr:"), Qt::CaseInsensitive)
        || p.startsWith(QLatin1String("serial:"), Qt::CaseInsensitive) || p.startsWith(QLatin1String("/dev/"))) {
        // An empty answer means the device is refused.
        const QString dispositivo = PortaDispositivoPermitida(p);
        if (dispositivo.isEmpty())
            invalida(p);
        return dispositivo;
    }
    const QString pasta = PastaEtiquetas();
    // An absolute name stays as it is and a relative one is joined to the folder. Cleaning
    // resolves "..", so "../x" ends up outside and is refused below.
    const QString caminho = QDir::cleanPath(QDir(pasta).absoluteFilePath(p));
    if (!dentroDe(caminho, pasta))
        invalida(p);
    // A link inside the folder must not lead out of it.
    const QFileInfo info(caminho);
    // The folder may itself be reached through a link, so real path is compared with real path.
    // canonicalFilePath is empty for a missing folder, hence the fallback.
    const QString pastaReal = QFileInfo(pasta).exists() ? QFileInfo(pasta).canonicalFilePath() : pasta;
    if (info.isSymLink() || info.isDir()
        || (info.exists() && !dentroDe(info.canonicalFilePath(), pastaReal)))
        invalida(p);
    // Created only once the name is accepted, so a refused port leaves no folder behind.
    QDir().mkpath(pasta);
    return caminho;
}

namespace {

void pausar(int ms)
{
    if (PausaEntreTiras) {
        PausaEntreTiras(ms);
        return;
    }
    // The screen keeps painting while the printer works.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        // User input is held back, so a click cannot start another action in the middle of a job.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
        QThread::msleep(20);
    }
}

} // namespace

void EnviarTirasEtiqueta(const std::vector<ppla::Tira>& tiras, const QString& porta,
                         const std::function<void(int)>& progresso)
{
    std::vector<QByteArray> bytes;
    bytes.reserve(tiras.size());
    for (const ppla::Tira& t : tiras)
        bytes.push_back(ppla::MontarTira(t));
    const QString destino = ValidarPortaEtiqueta(porta);
    SaidaImpressora saida;
    int enviadas = 0;
    try {
        saida.abrir(destino);
        for (const QByteArray& b : bytes) {
            saida.escrever(b);
            saida.descarregar();
            // Counted after both calls return, so a strip that fails in either is not reported as
            // sent.
            ++enviadas;
            if (progresso)
                progresso(enviadas);
            pausar(2000);
        }
        saida.fechar();
    } catch (const std::exception& e) {
        // Nothing went out, so the first error passes unchanged. Later the count is added: a
        // failure on the third of five strips says "2 de 5".
        if (enviadas == 0)
            throw;
        throw std::runtime_error(QStringLiteral("%1\n%2 de %3 tiras de etiquetas foram enviadas à impressora.")
                                     .arg(QString::fromStdString(e.what()))
                                     .arg(enviadas)
                                     .arg(bytes.size())
                                     .toStdString());
    }
}

void EnviarBytesEtiqueta(const QByteArray& bytes, const QString& porta)
{
    SaidaImpressora saida;
    // The port is checked before abrir runs, so a refused one throws with nothing opened.
    saida.abrir(ValidarPortaEtiqueta(porta));
    saida.escrever(bytes);
    saida.fechar();
}
