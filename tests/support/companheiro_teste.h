#pragma once
// The electronic-document stand-in in a folder of its own, beside the
// program's settings, started with the program's command line. It attaches
// on its own, beside the test's connection, as a companion installed beside
// the program does: on the server engine as a client station (the server's
// path in the settings, its credentials in the installation's file); on the
// embedded engine as a stand-alone station, whose "dados" folder (the
// server's marker and DADOS.FDB) is the test's database file itself, shared
// by the engine's lock files as the program's embedded engine shares it.
#include "platform/db/client_config.h"
#include "services/inicializacao.h"
#include "services/programas_companheiros.h"
#include "services/udm.h"
#include "tests/support/test_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

class CompanheiroTeste {
public:
    // executavel: the stand-in's path relative to the test's folder; nome:
    // the companion it stands for ("NFe", "CTe").
    CompanheiroTeste(const QString& executavel, testsupport::Engine engine, const QString& nome = QStringLiteral("NFe"))
        : nome_(nome)
    {
        if (engine == testsupport::Engine::Embedded && db::embeddedAccess() == db::EmbeddedAccess::Exclusive)
            ADD_FAILURE() << "the stand-in opens the embedded database beside this test process, which holds it "
                             "alone: declare SHARED_FILES in the executable's kelmaris_add_test";
        EXPECT_TRUE(pasta.isValid());
        EXPECT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + QLatin1Char('/') + executavel,
                                pasta.filePath(nome_)));
        if (engine == testsupport::Engine::Embedded) {
            // The station's database: the very file the test attached.
            EXPECT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("dados")));
            escrever(QStringLiteral("dados/") + ArquivoMarcadorServidor, QString());
            EXPECT_TRUE(QFile::link(QFileInfo(testsupport::connectionString(engine)).absoluteFilePath(),
                                    pasta.filePath(QStringLiteral("dados/DADOS.FDB"))));
            escrever(ArquivoIni, QStringLiteral("[%1]\nCliente=Não\nEmpresa=1\n").arg(SecaoIni));
            return;
        }
        escrever(ArquivoIni, QStringLiteral("[%1]\nCliente=Sim\nServidor=\nServidor_Linux=%2\nEmpresa=1\n")
                                 .arg(SecaoIni, testsupport::connectionString(engine)));
        const db::Credentials c = testsupport::credentials(engine);
        escrever(ArquivoCredenciaisBanco,
                 QStringLiteral("[%1]\nUsuario=%2\nSenha=%3\n").arg(SecaoCredenciaisBanco, c.user, c.password));
    }

    void escrever(const QString& nome, const QString& texto)
    {
        QFile f(pasta.filePath(nome));
        // Closed to others, as the installer leaves it (the credentials' file is refused otherwise).
        ASSERT_TRUE(f.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        f.write(texto.toUtf8());
    }

    // "Gerar_XML" of an invoice of series 1, waited for; the exit code.
    int gerar(int numero)
    {
        QProcess p;
        p.setProgram(pasta.filePath(nome_));
        p.setArguments(ArgumentosProgramaCompanheiro(QStringLiteral("Gerar_XML"), QStringLiteral("1"),
                                                     QString::number(numero), QString()));
        p.start();
        EXPECT_TRUE(p.waitForFinished(30000));
        // What the stand-in reported of a failure goes with the test's output.
        const QByteArray erro = p.readAllStandardError();
        if (!erro.isEmpty())
            std::fprintf(stderr, "%s: %s", qPrintable(nome_), erro.constData());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    QTemporaryDir pasta;

private:
    QString nome_;
};
