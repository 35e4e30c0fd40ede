#include "services/mensagem_programas.h"

#include "services/globais.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <QVariant>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

InterpretacaoMensagem InterpretarMensagemPrograma(const QString& texto, const MensagemPrograma& anterior)
{
    InterpretacaoMensagem r;
    r.campos = anterior;
    QString t = texto;
    const int zero = t.indexOf(QChar(0));
    if (zero >= 0)
        t.truncate(zero);
    QStringList pecas = t.split(QLatin1Char(';'));
    pecas.removeLast(); // what follows the last ";" (all of it when there is none)
    if (pecas.size() > 0)
        r.campos.programa = pecas[0];
    if (pecas.size() > 1)
        r.campos.serie = pecas[1];
    if (pecas.size() > 2) {
        bool ok = false;
        const int numero = pecas[2].trimmed().toInt(&ok);
        if (!ok) {
            r.erro = QStringLiteral("O número do documento recebido do programa \"%1\" não é um número válido: \"%2\".")
                         .arg(r.campos.programa, pecas[2]);
            return r;
        }
        r.campos.numero = numero;
    }
    if (pecas.size() > 3)
        r.campos.tipo = pecas[3];
    r.valida = true;
    return r;
}

QString ClasseFormularioMensagem(const MensagemPrograma& mensagem)
{
    if (mensagem.programa == QLatin1String("NFe.exe"))
        return mensagem.tipo == QLatin1String("COMPRA") ? QStringLiteral("Tfrmmov_nota_fiscal_compra")
                                                        : QStringLiteral("Tfrmmov_nota_fiscal_venda");
    if (mensagem.programa == QLatin1String("CTe.exe"))
        return QStringLiteral("Tfrmmov_conhecimento_transporte");
    if (mensagem.programa == QLatin1String("MDFe.exe"))
        return QStringLiteral("Tfrmmov_manifesto_documento_fiscal");
    return {};
}

namespace {

// A folder only this user reaches: his own, not a link, closed to others.
bool pastaPrivada(const QString& pasta)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(pasta).constData(), &st) == 0 && S_ISDIR(st.st_mode)
           && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

// A socket of this user: one another local user put there is not spoken to.
bool canalDoUsuario(const QString& caminho)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(caminho).constData(), &st) == 0 && S_ISSOCK(st.st_mode)
           && st.st_uid == ::getuid();
}

// The peer of a connection runs as this user.
bool parDoUsuario(QLocalSocket* socket)
{
    struct ucred cred {};
    socklen_t tamanho = sizeof cred;
    return ::getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &tamanho) == 0
           && cred.uid == ::getuid();
}

} // namespace

QString PastaCanalMensagemProgramas()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && pastaPrivada(runtime))
        return runtime;
    // Without a runtime folder of his own, the user's private folder under
    // the temporary one, made closed to others and checked when it exists.
    const QString pasta = QDir::tempPath() + QStringLiteral("/kelmaris-") + QString::number(::getuid());
    ::mkdir(QFile::encodeName(pasta).constData(), 0700);
    return pastaPrivada(pasta) ? pasta : QString();
}

QString NomeCanalMensagemProgramas()
{
    const QString pasta = PastaCanalMensagemProgramas();
    return pasta.isEmpty() ? QString() : pasta + QStringLiteral("/kelmaris-principal");
}

ServidorMensagemProgramas::ServidorMensagemProgramas(QObject* parent) : QObject(parent) {}

ServidorMensagemProgramas::~ServidorMensagemProgramas()
{
    Parar();
}

bool ServidorMensagemProgramas::Iniciar(const QString& nome, QString* erro)
{
    Parar();
    if (nome.isEmpty()) {
        if (erro)
            *erro = QStringLiteral("nenhuma pasta do usuário fechada aos outros (XDG_RUNTIME_DIR) para o canal.");
        return false;
    }
    servidor_ = new QLocalServer(this);
    servidor_->setSocketOptions(QLocalServer::UserAccessOption);
    // A channel left behind by a program that ended abnormally.
    QLocalServer::removeServer(nome);
    if (!servidor_->listen(nome)) {
        if (erro)
            *erro = servidor_->errorString();
        delete servidor_;
        servidor_ = nullptr;
        return false;
    }
    connect(servidor_, &QLocalServer::newConnection, this, &ServidorMensagemProgramas::novaConexao);
    return true;
}

void ServidorMensagemProgramas::Parar()
{
    if (servidor_) {
        servidor_->close();
        delete servidor_;
        servidor_ = nullptr;
    }
}

QString ServidorMensagemProgramas::Nome() const
{
    return servidor_ ? servidor_->serverName() : QString();
}

void ServidorMensagemProgramas::novaConexao()
{
    while (QLocalSocket* socket = servidor_->nextPendingConnection()) {
        if (!parDoUsuario(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ler(socket); });
        if (socket->bytesAvailable() > 0)
            ler(socket);
    }
}

void ServidorMensagemProgramas::ler(QLocalSocket* socket)
{
    QByteArray dados = socket->property("dados").toByteArray();
    dados += socket->readAll();
    const int zero = dados.indexOf('\0');
    if (zero < 0 && dados.size() < TamanhoMaximoMensagemPrograma) {
        socket->setProperty("dados", dados);
        return;
    }
    if (zero >= 0)
        dados.truncate(zero);
    dados.truncate(TamanhoMaximoMensagemPrograma);
    socket->setProperty("dados", QVariant());
    socket->write("1", 1);
    socket->flush();
    socket->disconnectFromServer();
    const QString texto = QString::fromUtf8(dados);
    QPointer<ServidorMensagemProgramas> eu(this);
    QTimer::singleShot(0, this, [eu, texto] {
        if (eu)
            emit eu->recebida(texto);
    });
}

int EnviarMensagemPrograma(const QString& texto, const QString& nome, int esperaMs)
{
    if (nome.isEmpty() || (QDir::isAbsolutePath(nome) && !canalDoUsuario(nome)))
        return -1;
    QLocalSocket socket;
    socket.connectToServer(nome);
    if (!socket.waitForConnected(esperaMs))
        return -1;
    QByteArray dados = texto.toUtf8();
    dados.append('\0');
    socket.write(dados);
    socket.flush();
    QByteArray resposta;
    while (resposta.isEmpty()) {
        if (!socket.waitForReadyRead(esperaMs))
            break;
        resposta += socket.readAll();
    }
    bool ok = false;
    const int valor = resposta.trimmed().toInt(&ok);
    return ok ? valor : -1;
}
