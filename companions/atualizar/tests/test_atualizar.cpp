// Runs the real updater from a temporary program folder, with the tests' own
// public key installed beside it and the new files in a temporary Upgrade folder.
#include "platform/os/release_manifest.h"
#include "platform/os/signature.h"
#include "services/chave_atualizacao.h"
#include "tests/support/arquivos_teste.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include <csignal>
#include <optional>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testearquivos::aguardarArquivo;
using testearquivos::escrever;
using testearquivos::ler;

// How a published copy stands in the release's signed manifest: listed, left
// out, the manifest signed by another key, or the copy swapped after signing.
enum class Assinatura { Valida, Nenhuma, OutraChave, AlteradaDepois };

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
        // The updater runs from the station's own folder.
        atualizador = programa + QStringLiteral("/atualizar");
        ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/" ATUALIZAR_PROGRAMA), atualizador));
        chaves = os::generateKeyPair();
        escrever(programa + QLatin1Char('/') + ArquivoChavePublicaAtualizacao, chaves.publicPem);
        executavel = programa + QStringLiteral("/kelmaris");
        escrever(executavel, programaQueMarca("antigo_iniciado"), true);
        envelhecer(executavel);
    }

    // The new release of a file in the Upgrade folder, and the release's
    // manifest signed again with it.
    void publicar(const QString& nome, const QByteArray& conteudo, Assinatura assinatura = Assinatura::Valida,
                  const QString& versao = QStringLiteral("9.0.0"))
    {
        const QString arquivo = upgrade + QLatin1Char('/') + nome;
        escrever(arquivo, conteudo, true);
        publicados[nome] = {os::sha256Hex(conteudo), versao, assinatura != Assinatura::Nenhuma};
        QList<os::ManifestEntry> entradas;
        for (const auto& [n, p] : publicados)
            if (p.listado)
                entradas.append({n, p.versao, p.hash});
        const QByteArray texto = os::manifestText(entradas);
        const QByteArray chave =
            assinatura == Assinatura::OutraChave ? os::generateKeyPair().privatePem : chaves.privatePem;
        escrever(upgrade + QLatin1Char('/') + os::ManifestFileName, texto);
        const QByteArray sig = os::signData(texto, chave);
        ASSERT_EQ(sig.size(), 64);
        escrever(upgrade + QLatin1Char('/') + os::ManifestFileName + os::SignatureSuffix, sig);
        if (assinatura == Assinatura::AlteradaDepois)
            escrever(arquivo, conteudo + "echo plantado\n", true);
    }

    Execucao executar(const QStringList& argumentos, int esperaMs = -1)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KELMARIS_PASTA_UPGRADE"), upgrade);
        if (esperaMs >= 0)
            env.insert(QStringLiteral("KELMARIS_ATUALIZAR_ESPERA_MS"), QString::number(esperaMs));
        p.setProcessEnvironment(env);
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
    os::KeyPair chaves;
    struct Publicado {
        QByteArray hash;
        QString versao;
        bool listado;
    };
    std::map<QString, Publicado> publicados;
};

TEST_F(Atualizador, CopiaAssinadaSubstituiOProgramaEOReinicia)
{
    const QByteArray novo = programaQueMarca("novo_iniciado");
    const QByteArray mdfe = QByteArray("#!/bin/sh\necho mdfe\n");
    publicar(QStringLiteral("kelmaris"), novo);
    publicar(QStringLiteral("MDFe"), mdfe);
    const QDateTime publicado = QFileInfo(upgrade + QStringLiteral("/kelmaris")).lastModified();
    // Whatever mode the share gives its copy, the program is installed 0755.
    ASSERT_TRUE(QFile::setPermissions(upgrade + QStringLiteral("/kelmaris"), QFileDevice::Permissions(0x7777)));

    const Execucao e = executar({QStringLiteral("Atualizar"), executavel});

    EXPECT_EQ(e.codigo, 0) << e.erro.toStdString();
    EXPECT_EQ(ler(executavel), novo);
    // A companion the station lacked is installed too.
    EXPECT_EQ(ler(programa + QStringLiteral("/MDFe")), mdfe);
    const QFileInfo instalado(executavel);
    EXPECT_EQ(instalado.permissions() & ~QFileDevice::Permissions(0x0F00),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                  | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    // Same date as the published copy, or the next start would offer it again.
    EXPECT_EQ(instalado.lastModified().toSecsSinceEpoch(), publicado.toSecsSinceEpoch());
    EXPECT_TRUE(aguardarArquivo(programa + QStringLiteral("/novo_iniciado")));
    EXPECT_FALSE(QFileInfo::exists(programa + QStringLiteral("/antigo_iniciado")));
    EXPECT_TRUE(log().contains(QStringLiteral("Arquivo kelmaris atualizado.")));
}

TEST_F(Atualizador, CopiaSemAssinaturaValidaNaoSubstituiNada)
{
    struct Caso {
        Assinatura assinatura;
        const char* motivo;
    };
    const Caso casos[] = {
        {Assinatura::Nenhuma, "Arquivo NFe não atualizado: não consta do manifesto da versão."},
        {Assinatura::OutraChave, "Versão publicada recusada: a assinatura do manifesto atualizacao.manifesto não "
                                 "confere."},
        {Assinatura::AlteradaDepois, "Arquivo NFe não atualizado: o conteúdo não confere com o manifesto da versão "
                                     "(SHA-256)."},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.motivo);
        const QByteArray antigo = ler(executavel);
        // The program itself is signed; the refused companion keeps it back too.
        publicar(QStringLiteral("kelmaris"), programaQueMarca("novo_iniciado"));
        publicar(QStringLiteral("NFe"), QByteArray("#!/bin/sh\nexit 0\n"), caso.assinatura);
        QFile::remove(programa + QStringLiteral("/antigo_iniciado"));

        const Execucao e = executar({QStringLiteral("Atualizar"), executavel});

        EXPECT_EQ(e.codigo, 1);
        EXPECT_TRUE(e.erro.contains(QString::fromUtf8(caso.motivo))) << e.erro.toStdString();
        EXPECT_TRUE(e.erro.contains(QStringLiteral("Nenhum arquivo foi substituído."))) << e.erro.toStdString();
        EXPECT_EQ(ler(executavel), antigo);
        EXPECT_FALSE(QFileInfo::exists(programa + QStringLiteral("/NFe")));
        EXPECT_FALSE(QFileInfo::exists(executavel + QStringLiteral(".atualizando")));
        EXPECT_TRUE(log().contains(QString::fromUtf8(caso.motivo)));
        // The station still gets its program back.
        EXPECT_TRUE(aguardarArquivo(programa + QStringLiteral("/antigo_iniciado")));
    }
}

TEST_F(Atualizador, VersaoAnteriorAInstaladaERecusadaNomeandoAsDuas)
{
    // A station that never took a release has the updater's own version.
    publicar(QStringLiteral("kelmaris"), programaQueMarca("velho_iniciado"), Assinatura::Valida,
             QStringLiteral("0.0.1"));
    const QByteArray antigo = ler(executavel);
    Execucao e = executar({QStringLiteral("Atualizar"), executavel});
    EXPECT_EQ(e.codigo, 1);
    EXPECT_TRUE(e.erro.contains(QStringLiteral("a versão publicada 0.0.1 é anterior à versão instalada ")))
        << e.erro.toStdString();
    EXPECT_EQ(ler(executavel), antigo);
    EXPECT_TRUE(aguardarArquivo(programa + QStringLiteral("/antigo_iniciado")));

    // Version 9.1.0 installed, then the older signed 9.0.5 published again.
    const QByteArray novo = programaQueMarca("novo_iniciado");
    publicar(QStringLiteral("kelmaris"), novo, Assinatura::Valida, QStringLiteral("9.1.0"));
    e = executar({QStringLiteral("Atualizar"), executavel});
    ASSERT_EQ(e.codigo, 0) << e.erro.toStdString();
    ASSERT_EQ(ler(executavel), novo);
    envelhecer(executavel);
    publicar(QStringLiteral("kelmaris"), programaQueMarca("velho_iniciado"), Assinatura::Valida,
             QStringLiteral("9.0.5"));
    e = executar({QStringLiteral("Atualizar"), executavel});
    EXPECT_EQ(e.codigo, 1);
    const QString motivo =
        QStringLiteral("Arquivo kelmaris não atualizado: a versão publicada 9.0.5 é anterior à versão instalada 9.1.0.");
    EXPECT_TRUE(e.erro.contains(motivo)) << e.erro.toStdString();
    EXPECT_TRUE(log().contains(motivo));
    EXPECT_EQ(ler(executavel), novo);
    EXPECT_FALSE(QFileInfo::exists(programa + QStringLiteral("/velho_iniciado")));
}

// The station keeps the manifest it checked, and its versions never go
// below the updater's own: a list left lower (or forged) does not let an
// older release in.
TEST_F(Atualizador, EstacaoGuardaOManifestoConferidoEOPisoDaPropriaVersao)
{
    const QByteArray novo = programaQueMarca("novo_iniciado");
    publicar(QStringLiteral("kelmaris"), novo, Assinatura::Valida, QStringLiteral("9.1.0"));
    Execucao e = executar({QStringLiteral("Atualizar"), executavel});
    ASSERT_EQ(e.codigo, 0) << e.erro.toStdString();
    const QString manifesto = QLatin1Char('/') + os::ManifestFileName;
    EXPECT_EQ(ler(programa + manifesto), ler(upgrade + manifesto));
    EXPECT_EQ(ler(programa + manifesto + os::SignatureSuffix), ler(upgrade + manifesto + os::SignatureSuffix));

    // A list naming a version below the updater's own.
    const QByteArray baixo = os::manifestText({{QStringLiteral("kelmaris"), QStringLiteral("0.0.1"), os::sha256Hex(novo)}});
    escrever(programa + manifesto, baixo);
    escrever(programa + manifesto + os::SignatureSuffix, os::signData(baixo, chaves.privatePem));
    envelhecer(executavel);
    publicar(QStringLiteral("kelmaris"), programaQueMarca("velho_iniciado"), Assinatura::Valida, QStringLiteral("0.0.2"));
    e = executar({QStringLiteral("Atualizar"), executavel});
    EXPECT_EQ(e.codigo, 1);
    EXPECT_TRUE(e.erro.contains(QStringLiteral("a versão publicada 0.0.2 é anterior à versão instalada ")))
        << e.erro.toStdString();
    EXPECT_EQ(ler(executavel), novo);
}

// Nothing published differs from the station's: nothing to refuse, whatever
// the share lacks, and the program starts again.
TEST_F(Atualizador, NadaDiferenteNadaRecusado)
{
    publicar(QStringLiteral("kelmaris"), ler(executavel));
    {
        // The station's copy as it was published: the same date.
        QFile publicado(upgrade + QStringLiteral("/kelmaris"));
        ASSERT_TRUE(publicado.open(QIODevice::Append));
        ASSERT_TRUE(publicado.setFileTime(QFileInfo(executavel).lastModified(), QFileDevice::FileModificationTime));
    }
    QFile::remove(upgrade + QLatin1Char('/') + os::ManifestFileName);

    const Execucao e = executar({QStringLiteral("Atualizar"), executavel});

    EXPECT_EQ(e.codigo, 0) << e.erro.toStdString();
    EXPECT_FALSE(log().contains(QStringLiteral("recusada"))) << log().toStdString();
    EXPECT_TRUE(aguardarArquivo(programa + QStringLiteral("/antigo_iniciado")));
}

// A release is installed whole or not at all: a file of it the station has
// that the share lacks, or a file the station may not replace, keeps every
// file as it was (the program starts again, the station's list unchanged);
// once the release is complete and the file the station's own, all of it is
// installed.
TEST_F(Atualizador, UmaVersaoEInstaladaInteiraOuNada)
{
    struct Caso {
        const char* nome;
        std::function<void(const QString& nfe)> impedir;
        std::function<void(const QString& nfe)> liberar;
        QString motivo;
    };
    const QByteArray nfeNova("#!/bin/sh\necho nfe nova\n");
    std::vector<Caso> casos = {
        {"a file of the release missing from the share",
         [&](const QString&) { QFile::remove(upgrade + QStringLiteral("/NFe")); },
         [&](const QString&) { publicar(QStringLiteral("NFe"), nfeNova, Assinatura::Valida, QStringLiteral("9.1.0")); },
         QStringLiteral("Arquivo NFe não atualizado: consta do manifesto da versão, mas não está na pasta publicada.")},
        {"a file the station may not replace (a link)",
         [&](const QString& nfe) {
             QFile::rename(nfe, nfe + QStringLiteral(".real"));
             ASSERT_TRUE(QFile::link(nfe + QStringLiteral(".real"), nfe));
         },
         [&](const QString& nfe) {
             QFile::remove(nfe);
             QFile::rename(nfe + QStringLiteral(".real"), nfe);
         },
         QStringLiteral("Arquivo NFe não atualizado: esta estação não pode substituí-lo.")},
    };
    // Program files an administrator installed under another user.
    if (::geteuid() == 0)
        casos.push_back({"a file of another user",
                         [](const QString& nfe) { ASSERT_EQ(::chown(QFile::encodeName(nfe).constData(), 65534, 65534), 0); },
                         [](const QString& nfe) { ASSERT_EQ(::chown(QFile::encodeName(nfe).constData(), 0, 0), 0); },
                         QStringLiteral("Arquivo NFe não atualizado: esta estação não pode substituí-lo.")});
    const QString manifesto = programa + QLatin1Char('/') + os::ManifestFileName;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        publicados.clear();
        QFile::remove(manifesto);
        escrever(executavel, programaQueMarca("antigo_iniciado"), true);
        envelhecer(executavel);
        const QString nfe = programa + QStringLiteral("/NFe");
        escrever(nfe, "nfe antiga", true);
        envelhecer(nfe);
        const QByteArray novo = programaQueMarca("novo_iniciado");
        publicar(QStringLiteral("kelmaris"), novo, Assinatura::Valida, QStringLiteral("9.1.0"));
        publicar(QStringLiteral("NFe"), nfeNova, Assinatura::Valida, QStringLiteral("9.1.0"));
        c.impedir(nfe);
        QFile::remove(programa + QStringLiteral("/antigo_iniciado"));

        Execucao e = executar({QStringLiteral("Atualizar"), executavel});
        EXPECT_EQ(e.codigo, 1);
        EXPECT_TRUE(e.erro.contains(c.motivo)) << e.erro.toStdString();
        EXPECT_TRUE(e.erro.contains(QStringLiteral("Nenhum arquivo foi substituído."))) << e.erro.toStdString();
        EXPECT_EQ(ler(executavel), programaQueMarca("antigo_iniciado"));
        EXPECT_EQ(ler(nfe), QByteArray("nfe antiga"));
        EXPECT_FALSE(QFileInfo::exists(manifesto));
        EXPECT_TRUE(aguardarArquivo(programa + QStringLiteral("/antigo_iniciado")));
        // Nothing half-written stays beside the files.
        EXPECT_EQ(QDir(programa).entryList({QStringLiteral("*.novo")}, QDir::Files), QStringList());

        c.liberar(nfe);
        e = executar({QStringLiteral("Atualizar"), executavel});
        EXPECT_EQ(e.codigo, 0) << e.erro.toStdString();
        EXPECT_EQ(ler(executavel), novo);
        EXPECT_EQ(ler(nfe), nfeNova);
        EXPECT_EQ(ler(manifesto), ler(upgrade + QLatin1Char('/') + os::ManifestFileName));
        EXPECT_TRUE(aguardarArquivo(programa + QStringLiteral("/novo_iniciado")));
        QFile::remove(programa + QStringLiteral("/novo_iniciado"));
    }
}

// Copies that cannot be written (the folder's size limit reached, as a full
// disk) replace nothing, and the station keeps which release failed and why;
// installed later, the record goes.
TEST_F(Atualizador, VersaoQueNaoPodeSerGravadaFicaAnotadaNaEstacao)
{
    const QByteArray novo = programaQueMarca("novo_iniciado") + "#" + QByteArray(64 * 1024, 'x') + "\n";
    publicar(QStringLiteral("kelmaris"), novo);
    const QByteArray antigo = ler(executavel);
    {
        rlimit antes{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &antes), 0);
        rlimit limite = antes;
        limite.rlim_cur = 16 * 1024;
        const auto sinal = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limite), 0);
        const Execucao e = executar({QStringLiteral("Atualizar"), executavel});
        ::setrlimit(RLIMIT_FSIZE, &antes);
        std::signal(SIGXFSZ, sinal);
        EXPECT_EQ(e.codigo, 1) << e.erro.toStdString();
    }
    EXPECT_EQ(ler(executavel), antigo);
    EXPECT_TRUE(aguardarArquivo(programa + QStringLiteral("/antigo_iniciado")));
    const std::optional<os::FailedRelease> falha = os::readFailedRelease(programa);
    ASSERT_TRUE(falha.has_value());
    EXPECT_EQ(falha->manifestSha256, os::sha256Hex(ler(upgrade + QLatin1Char('/') + os::ManifestFileName)));
    EXPECT_EQ(falha->version, QStringLiteral("9.0.0"));
    EXPECT_TRUE(falha->reason.startsWith(QStringLiteral("Não foi possível gravar o arquivo"))) << falha->reason.toStdString();
    EXPECT_FALSE(falha->told);

    const Execucao e = executar({QStringLiteral("Atualizar"), executavel});
    EXPECT_EQ(e.codigo, 0) << e.erro.toStdString();
    EXPECT_EQ(ler(executavel), novo);
    EXPECT_FALSE(os::readFailedRelease(programa).has_value());
}

TEST_F(Atualizador, LogDaPastaCompartilhadaNaoSegueLinkNemQuebraLinha)
{
    // Another station put a link in the log's place, pointing at a file of this user.
    const QString alvo = raiz.filePath(QStringLiteral("alvo.txt"));
    escrever(alvo, "intacto");
    ASSERT_TRUE(QFile::link(alvo, upgrade + QStringLiteral("/atualizar.log")));
    const Execucao comLink = executar({QStringLiteral("Download"), executavel, QStringLiteral("/ftp/pasta")});
    EXPECT_EQ(comLink.codigo, 0) << comLink.erro.toStdString();
    EXPECT_EQ(ler(alvo), QByteArray("intacto"));

    // A message quoting what it was handed stays one line.
    QFile::remove(upgrade + QStringLiteral("/atualizar.log"));
    const Execucao e = executar({QStringLiteral("Download"), executavel,
                                 QStringLiteral("/ftp\r\n01/01/2099 00:00:00 Arquivo kelmaris atualizado.")});
    EXPECT_EQ(e.codigo, 0) << e.erro.toStdString();
    for (const QString& linha : log().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        EXPECT_FALSE(linha.startsWith(QStringLiteral("01/01/2099"))) << linha.toStdString();
}

TEST_F(Atualizador, SemChavePublicaInstaladaNaoSubstituiNada)
{
    QFile::remove(programa + QLatin1Char('/') + ArquivoChavePublicaAtualizacao);
    const QByteArray antigo = ler(executavel);
    publicar(QStringLiteral("kelmaris"), programaQueMarca("novo_iniciado"));

    const Execucao e = executar({QStringLiteral("Atualizar"), executavel});

    EXPECT_EQ(e.codigo, 1);
    EXPECT_TRUE(log().contains(QStringLiteral("Chave pública de atualização não instalada"))) << e.erro.toStdString();
    EXPECT_EQ(ler(executavel), antigo);
    // The station still gets its program back.
    EXPECT_TRUE(aguardarArquivo(programa + QStringLiteral("/antigo_iniciado")));
}

TEST_F(Atualizador, SemPastaUpgradeInformadaNaoFazNada)
{
    publicar(QStringLiteral("kelmaris"), programaQueMarca("novo_iniciado"));
    const QByteArray antigo = ler(executavel);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("KELMARIS_PASTA_UPGRADE"));
    p.setProcessEnvironment(env);
    p.start(atualizador, {QStringLiteral("Atualizar"), executavel});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_EQ(ler(executavel), antigo);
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
    publicar(QStringLiteral("kelmaris"), novo);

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
    publicar(QStringLiteral("kelmaris"), novo);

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
    publicar(QStringLiteral("kelmaris"), novo);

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
    publicar(QStringLiteral("kelmaris"), novo);
    escrever(upgrade + QStringLiteral("/Atualizar.rar"), "arquivo");

    const Execucao e = executar({QStringLiteral("Download"), executavel, QStringLiteral("/ftp/pasta")});

    EXPECT_EQ(e.codigo, 0) << e.erro.toStdString();
    EXPECT_EQ(ler(executavel), novo);
}

TEST_F(Atualizador, PedidoInvalidoNaoMexeEmNada)
{
    const QByteArray antigo = ler(executavel);
    const QByteArray novo = programaQueMarca("novo_iniciado");
    publicar(QStringLiteral("kelmaris"), novo);

    EXPECT_EQ(executar({QStringLiteral("Outro"), executavel}).codigo, 2);
    EXPECT_EQ(executar({QStringLiteral("Atualizar")}).codigo, 2);
    EXPECT_EQ(executar({QStringLiteral("Atualizar"), QStringLiteral("kelmaris")}).codigo, 2);
    EXPECT_EQ(ler(executavel), antigo);
    EXPECT_FALSE(QFileInfo::exists(programa + QStringLiteral("/antigo_iniciado")));
}

} // namespace
