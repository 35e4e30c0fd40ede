// Stand-in for the electronic-document companions (NFe, CTe, MDFe): one
// program under three names. It appends the argument vector it was started
// with to "<name>.log" beside itself, one JSON array per start. While a file
// "<name>.manter" lies beside it, it stays open like the real companion's
// window, until it is asked to close. As CTe, "Gerar_XML" of a transport
// bill writes its status and file name, "Enviar_XML_CC" authorises a
// correction letter (cte_conhecimento.h); as MDFe, "Gerar_XML" of a manifest
// writes its status, file and batch (mdfe_manifesto.h). As NFe,
// "Gerar_XML" of a sales invoice
// writes its status and access key into the program's database, and
// "Gerenciar_NFE" cancels the invoices a marker lists (nfe_venda.h);
// a failure is told on the standard error and in the exit code.
#include "cte_conhecimento.h"
#include "mdfe_manifesto.h"
#include "nfe_venda.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSocketNotifier>
#include <QStringList>
#include <QThread>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int sinalEncerrar[2] = {-1, -1};

void aoEncerrar(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(sinalEncerrar[0], &c, 1);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QFileInfo programa(QCoreApplication::applicationFilePath());
    const QString nome = programa.fileName();
    const QDir pasta = programa.absoluteDir();

    const bool manterAberto = QFileInfo::exists(pasta.filePath(nome + QStringLiteral(".manter")));
    // The closing request may come as soon as the start is logged: listen
    // first. A request that comes while a document is being sent waits for
    // the sending to end, as a close message waits for the window's work.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, sinalEncerrar) != 0)
        return 3;
    struct sigaction acao {};
    acao.sa_handler = aoEncerrar;
    sigemptyset(&acao.sa_mask);
    ::sigaction(SIGTERM, &acao, nullptr);

    QJsonArray argumentos;
    const QStringList lista = QCoreApplication::arguments();
    for (qsizetype i = 1; i < lista.size(); ++i)
        argumentos.append(lista.at(i));
    QFile log(pasta.filePath(nome + QStringLiteral(".log")));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append))
        return 2;
    log.write(QJsonDocument(argumentos).toJson(QJsonDocument::Compact) + '\n');
    log.close();
    int resultado = 0;
    // <name>.demora: the milliseconds the sending takes (tests of a busy companion).
    QFile demora(pasta.filePath(nome + QStringLiteral(".demora")));
    if (demora.open(QIODevice::ReadOnly)) {
        QThread::msleep(static_cast<unsigned long>(demora.readAll().trimmed().toInt()));
        QFile concluido(pasta.filePath(nome + QStringLiteral(".log")));
        if (concluido.open(QIODevice::WriteOnly | QIODevice::Append))
            concluido.write("concluido\n");
    }
    if (nome == QLatin1String("NFe") || nome == QLatin1String("CTe") || nome == QLatin1String("MDFe")) {
        const QString falha = nome == QLatin1String("NFe")
                                  ? ExecutarNotaVendaCompanheiro(lista.mid(1), pasta.absolutePath())
                              : nome == QLatin1String("CTe")
                                  ? ExecutarConhecimentoCompanheiro(lista.mid(1), pasta.absolutePath())
                                  : ExecutarManifestoCompanheiro(lista.mid(1), pasta.absolutePath());
        if (!falha.isEmpty()) {
            QTextStream(stderr) << falha << '\n';
            resultado = 4;
        }
    }
    if (!manterAberto)
        return resultado;

    QSocketNotifier notificador(sinalEncerrar[1], QSocketNotifier::Read);
    QObject::connect(&notificador, &QSocketNotifier::activated, &app, [&] {
        QFile fechado(pasta.filePath(nome + QStringLiteral(".log")));
        if (fechado.open(QIODevice::WriteOnly | QIODevice::Append))
            fechado.write("fechado\n");
        app.quit();
    });
    return app.exec();
}
