// The companions' channel to the main window: a socket in the user's own
// folder, spoken to only when it is the user's.
#include "services/mensagem_programas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class AmbienteRuntime {
public:
    explicit AmbienteRuntime(const QString& valor) : anterior_(qgetenv("XDG_RUNTIME_DIR")), tinha_(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
    {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(valor));
    }
    ~AmbienteRuntime()
    {
        if (tinha_)
            qputenv("XDG_RUNTIME_DIR", anterior_);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }

private:
    QByteArray anterior_;
    bool tinha_;
};

// Sends from another thread while the event loop here answers.
int enviar(const QString& canal)
{
    std::atomic<int> resposta{-2};
    std::thread t([&] { resposta = EnviarMensagemPrograma(QStringLiteral("NFe.exe;1;5;VENDA;"), canal, 3000); });
    while (resposta == -2)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    t.join();
    return resposta;
}

} // namespace

TEST(CanalMensagens, TheUsersOwnRuntimeFolderOrAPrivateOneNeverAnOpenFolder)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    ASSERT_TRUE(QFile(runtime.path()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    {
        AmbienteRuntime ambiente(runtime.path());
        EXPECT_EQ(NomeCanalMensagemProgramas(), runtime.path() + QStringLiteral("/kelmaris-principal"));

        ServidorMensagemProgramas servidor;
        QStringList recebidas;
        QObject::connect(&servidor, &ServidorMensagemProgramas::recebida,
                         [&recebidas](const QString& t) { recebidas << t; });
        QString erro;
        ASSERT_TRUE(servidor.Iniciar(NomeCanalMensagemProgramas(), &erro)) << erro.toStdString();
        EXPECT_EQ(enviar(NomeCanalMensagemProgramas()), 1);
        QCoreApplication::processEvents();
        EXPECT_EQ(recebidas, QStringList{QStringLiteral("NFe.exe;1;5;VENDA;")});

        // Something else at that path, or a socket of another user, is not spoken to.
        servidor.Parar();
        QFile::remove(NomeCanalMensagemProgramas());
        QFile impostor(NomeCanalMensagemProgramas());
        ASSERT_TRUE(impostor.open(QIODevice::WriteOnly));
        impostor.close();
        EXPECT_EQ(EnviarMensagemPrograma(QStringLiteral("NFe.exe;1;5;VENDA;"), NomeCanalMensagemProgramas(), 500), -1);
        QFile::remove(NomeCanalMensagemProgramas());
        if (::getuid() == 0) {
            ASSERT_TRUE(servidor.Iniciar(NomeCanalMensagemProgramas(), &erro)) << erro.toStdString();
            ASSERT_EQ(::chown(QFile::encodeName(NomeCanalMensagemProgramas()).constData(), 65534, 65534), 0);
            EXPECT_EQ(EnviarMensagemPrograma(QStringLiteral("NFe.exe;1;5;VENDA;"), NomeCanalMensagemProgramas(), 500), -1);
            servidor.Parar();
        }
    }
    // A runtime folder others may enter is not used: a private one of the user's instead.
    ASSERT_TRUE(QFile(runtime.path()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                     | QFileDevice::ReadOther | QFileDevice::ExeOther));
    AmbienteRuntime aberto(runtime.path());
    const QString pasta = PastaCanalMensagemProgramas();
    EXPECT_EQ(pasta, QDir::tempPath() + QStringLiteral("/kelmaris-") + QString::number(::getuid()));
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(pasta).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, ::getuid());
    EXPECT_EQ(st.st_mode & 077, 0u);
}
