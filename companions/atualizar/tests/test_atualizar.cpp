// Runs the real updater from a temporary Upgrade folder over a temporary
// program folder.
#include "tests/support/arquivos_teste.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testearquivos::aguardarArquivo;
using testearquivos::escrever;
using testearquivos::ler;

QString sha256(const QByteArray& conteudo)
{
    return QString::fromLatin1(QCryptographicHash::hash(conteudo, QCryptographicHash::Sha256).toHex());
}

// Files written within the same second carry the same version date.
void envelhecer(const QString& caminho)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
}

// A program that leaves a mark beside itself when started.
QByteArray programaQueMarca(const char* marca)
{
    return QByteArray("#!/bin/sh\ntouch \"$(dirname \"$0\")/") + marca + "\"\n";
}

struct Execucao {
    int codigo = -1;
    QString erro;
};

class Atualizador : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(raiz.isValid());
        programa = raiz.filePath(QStringLiteral("estacao"));
        upgrade = raiz.filePath(QStringLiteral("servidor/Upgrade"));
        ASSERT_TRUE(QDir().mkpath(programa));
        ASSERT_TRUE(QDir().mkpath(upgrade));
        atualizador = upgrade + QStringLiteral("/atualizar");
        ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/" ATUALIZAR_PROGRAMA), atualizador));
        executavel = programa + QStringLiteral("/kelmaris");
        escrever(executavel, programaQueMarca("antigo_iniciado"), true);
        envelhecer(executavel);
    }

    // The new release of a file in the Upgrade folder, with its checksum file.
    void publicar(const QString& nome, const QByteArray& conteudo, const QString& linhaSoma)
    {
        escrever(upgrade + QLatin1Char('/') + nome, conteudo, true);
        if (!linhaSoma.isNull())
            escrever(upgrade + QLatin1Char('/') + nome + QStringLiteral(".sha256"), linhaSoma.toUtf8());
    }

    Execucao executar(const QStringList& argumentos, int esperaMs = -1)
    {
        QProcess p;
        if (esperaMs >= 0) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("KELMARIS_ATUALIZAR_ESPERA_MS"), QString::number(esperaMs));
            p.setProcessEnvironment(env);
        }
        p.start(atualizador, argumentos);
        Execucao e;
        if (!p.waitForFinished(60000))
            return e;
        e.codigo = p.exitCode();
        e.erro = QString::fromLocal8Bit(p.readAllStandardError());
        return e;
    }

    QString log() const { return QString::fromLatin1(ler(upgrade + QStringLiteral("/atualizar.log"))); }

    QTemporaryDir raiz;
    QString programa;
    QString upgrade;
    QString atualizador;
    QString executavel;
};

TEST_F(Atualizador, ChecksumQueConfereSubstituiOProgramaEOReinicia)
{
    const QByteArray novo = programaQueMarca("novo_iniciado");
    publicar(QStringLiteral("kelmaris"), novo, sha256(novo) + QStringLiteral("  kelmaris\n"));
    const QDateTime publicado = QFileInfo(upgrade + QStringLiteral("/kelmaris")).lastModified();

    const Execucao e = executar({QStringLiteral("Atualizar"), executavel});

    EXPECT_EQ(e.codigo, 0) << e.erro.toStdString();
    EXPECT_EQ(ler(executavel), novo);
    const QFileInfo instalado(executavel);
    EXPECT_TRUE(instalado.isExecutable());
    // Same date as the published copy, or the next start would offer it again.
    EXPECT_EQ(instalado.lastModified().toSecsSinceEpoch(), publicado.toSecsSinceEpoch());
    EXPECT_TRUE(aguardarArquivo(programa + QStringLiteral("/novo_iniciado")));
    EXPECT_FALSE(QFileInfo::exists(programa + QStringLiteral("/antigo_iniciado")));
    EXPECT_TRUE(log().contains(QStringLiteral("Arquivo kelmaris atualizado.")));
}

TEST_F(Atualizador, ChecksumErradoOuAusenteNaoSubstitui)
{
    const QByteArray antigo = ler(executavel);
    const QByteArray novo = programaQueMarca("novo_iniciado");
    const QByteArray nfe = QByteArray("#!/bin/sh\nexit 0\n");
    publicar(QStringLiteral("kelmaris"), novo, sha256("outro conteúdo") + QStringLiteral("  kelmaris\n"));
    publicar(QStringLiteral("NFe"), nfe, QString());

    const Execucao e = executar({QStringLiteral("Atualizar"), executavel});

    EXPECT_EQ(e.codigo, 1);
    EXPECT_EQ(ler(executavel), antigo);
    EXPECT_FALSE(QFileInfo::exists(programa + QStringLiteral("/NFe")));
    EXPECT_FALSE(QFileInfo::exists(executavel + QStringLiteral(".atualizando")));
    EXPECT_TRUE(e.erro.contains(QStringLiteral("não confere"))) << e.erro.toStdString();
    EXPECT_TRUE(e.erro.contains(QStringLiteral("NFe.sha256 não encontrada"))) << e.erro.toStdString();
    EXPECT_TRUE(log().contains(QStringLiteral("Arquivo kelmaris não atualizado")));
    EXPECT_TRUE(log().contains(QStringLiteral("Arquivo NFe não atualizado")));
    // The station still gets its program back.
    EXPECT_TRUE(aguardarArquivo(programa + QStringLiteral("/antigo_iniciado")));
}

TEST_F(Atualizador, ChecksumDeOutroArquivoNaoServe)
{
    const QByteArray novo = programaQueMarca("novo_iniciado");
    publicar(QStringLiteral("kelmaris"), novo, sha256(novo) + QStringLiteral("  MDFe\n"));

    const Execucao e = executar({QStringLiteral("Atualizar"), executavel});

    EXPECT_EQ(e.codigo, 1);
    EXPECT_NE(ler(executavel), novo);
}

TEST_F(Atualizador, CompanheiroAusenteNaEstacaoEInstaladoSoComHex)
{
    const QByteArray mdfe = QByteArray("#!/bin/sh\necho mdfe\n");
    publicar(QStringLiteral("MDFe"), mdfe, sha256(mdfe).toUpper());

    const Execucao e = executar({QStringLiteral("Atualizar"), executavel});

    EXPECT_EQ(e.codigo, 0) << e.erro.toStdString();
    EXPECT_EQ(ler(programa + QStringLiteral("/MDFe")), mdfe);
    // Files other than the program and its companions stay where they are.
    EXPECT_FALSE(QFileInfo::exists(programa + QStringLiteral("/atualizar")));
}

TEST_F(Atualizador, EsperaOProgramaTerminarAntesDeSubstituir)
{
    QFile::remove(executavel);
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), executavel));
    envelhecer(executavel);
    QProcess emExecucao;
    emExecucao.start(executavel, {QStringLiteral("1.5")});
    ASSERT_TRUE(emExecucao.waitForStarted());
    const QByteArray novo = programaQueMarca("novo_iniciado");
    publicar(QStringLiteral("kelmaris"), novo, sha256(novo) + QStringLiteral(" *kelmaris"));

    QElapsedTimer t;
    t.start();
    const Execucao e = executar({QStringLiteral("Atualizar"), executavel});

    EXPECT_EQ(e.codigo, 0) << e.erro.toStdString();
    EXPECT_GE(t.elapsed(), 1000);
    EXPECT_EQ(ler(executavel), novo);
    emExecucao.waitForFinished();
}

TEST_F(Atualizador, ProgramaQueNaoTerminaNaoTemArquivosSubstituidos)
{
    QFile::remove(executavel);
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), executavel));
    envelhecer(executavel);
    const QByteArray antigo = ler(executavel);
    QProcess emExecucao;
    emExecucao.start(executavel, {QStringLiteral("30")});
    ASSERT_TRUE(emExecucao.waitForStarted());
    const QByteArray novo = programaQueMarca("novo_iniciado");
    publicar(QStringLiteral("kelmaris"), novo, sha256(novo));

    const Execucao e = executar({QStringLiteral("Atualizar"), executavel}, 300);
    emExecucao.kill();
    emExecucao.waitForFinished();

    EXPECT_EQ(e.codigo, 1);
    EXPECT_TRUE(e.erro.contains(QStringLiteral("continua em execução"))) << e.erro.toStdString();
    EXPECT_EQ(ler(executavel), antigo);
}

TEST_F(Atualizador, DownloadSemArquivoBaixadoNaoCopiaNada)
{
    const QByteArray antigo = ler(executavel);
    const QByteArray novo = programaQueMarca("novo_iniciado");
    publicar(QStringLiteral("kelmaris"), novo, sha256(novo));

    const Execucao e = executar({QStringLiteral("Download"), executavel, QStringLiteral("/ftp/pasta")});

    EXPECT_EQ(e.codigo, 0) << e.erro.toStdString();
    EXPECT_EQ(ler(executavel), antigo);
    EXPECT_TRUE(log().contains(QStringLiteral("/ftp/pasta")));
    EXPECT_TRUE(log().contains(QStringLiteral("nada a copiar")));
    EXPECT_TRUE(aguardarArquivo(programa + QStringLiteral("/antigo_iniciado")));
}

TEST_F(Atualizador, DownloadComArquivoBaixadoCopiaOsConferidos)
{
    const QByteArray novo = programaQueMarca("novo_iniciado");
    publicar(QStringLiteral("kelmaris"), novo, sha256(novo));
    escrever(upgrade + QStringLiteral("/Atualizar.rar"), "arquivo");

    const Execucao e = executar({QStringLiteral("Download"), executavel, QStringLiteral("/ftp/pasta")});

    EXPECT_EQ(e.codigo, 0) << e.erro.toStdString();
    EXPECT_EQ(ler(executavel), novo);
}

TEST_F(Atualizador, PedidoInvalidoNaoMexeEmNada)
{
    const QByteArray antigo = ler(executavel);
    const QByteArray novo = programaQueMarca("novo_iniciado");
    publicar(QStringLiteral("kelmaris"), novo, sha256(novo));

    EXPECT_EQ(executar({QStringLiteral("Outro"), executavel}).codigo, 2);
    EXPECT_EQ(executar({QStringLiteral("Atualizar")}).codigo, 2);
    EXPECT_EQ(executar({QStringLiteral("Atualizar"), QStringLiteral("kelmaris")}).codigo, 2);
    EXPECT_EQ(ler(executavel), antigo);
    EXPECT_FALSE(QFileInfo::exists(programa + QStringLiteral("/antigo_iniciado")));
}

} // namespace
