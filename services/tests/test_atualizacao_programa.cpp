/*
 * Tests the check a station makes at start for a newer release, and the handing over to the
 * updater. Each test gets a temporary station folder and a server folder with its Upgrade share,
 * real signatures made with a throwaway key pair, scripted answers to the dialogs and a shell
 * script standing as the updater. Publishing a file signs it and rewrites the share's signed
 * manifest; the tests then look at the dialogs shown, the arguments the script wrote down, the
 * files left in the station and the recorded requests to end the program.
 */
#include "tests/support/texto_teste.h"
#include "services/atualizacao_programa.h"
#include "services/globais.h"
#include "platform/os/release_manifest.h"
#include "platform/os/signature.h"
#include "tests/support/arquivos_teste.h"
#include "tests/support/scripted_dialogs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using testsupport::ScriptedDialogs;

namespace {

// Compared whole with the dialog's text, so its spelling and line break must match the program's
// to the letter.
const char* const kPerguntaNovaVersao =
    "O sistema detectou uma nova versão do Sistema Kelmaris\nDesejas que o sistema faça a atualização automatica agora ?";

using testetexto::s;

using testearquivos::aguardarArquivo;
using testearquivos::escrever;
using testearquivos::ler;

// The date installed files start from; published ones are given offsets of it. Its one-digit day,
// month and hour also show the zero padding that DataDoArquivo expects.
const QDateTime kVersao(QDate(2024, 3, 5), QTime(9, 7, 30));

// VerificarAtualizacao answers true when the installed program may go on starting and false when
// it must not. The tests read that answer together with finalizacoes and the dialogs.
class AtualizacaoPrograma : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(raiz.isValid());
        // The globals are reset before PastaServidor, itself a global, is pointed at this test's
        // folder.
        ReiniciarGlobais();
        estacao = raiz.filePath(QStringLiteral("estacao"));
        PastaServidor = raiz.filePath(QStringLiteral("servidor"));
        upgrade = PastaServidor + QStringLiteral("/Upgrade");
        QDir().mkpath(upgrade);
        executavel = estacao + QStringLiteral("/kelmaris");
        instalarNaEstacao(QStringLiteral("kelmaris"), kVersao);
        // Replaces the real end of the program, which would take the test process with it, by a
        // record of each request. The function captures this, so TearDown has to remove it before
        // the fixture is gone.
        DefinirFinalizacaoSistema([this](bool encerrarProcessos) { finalizacoes.push_back(encerrarProcessos); });
        // The tests' own key pair: the release's key is never used here.
        chaves = os::generateKeyPair();
        // Without a key pair every signature check below would fail for the wrong reason, so the
        // test stops here.
        ASSERT_FALSE(chaves.publicPem.isEmpty());
        DefinirChavePublicaAtualizacao(chaves.publicPem);
    }
    void TearDown() override
    {
        DefinirChavePublicaAtualizacao({});
        DefinirFinalizacaoSistema(nullptr);
        ReiniciarGlobais();
    }

    // The content is the fixed text "local"; the station manifests below name its SHA-256 where
    // the file must count as the listed one. The date is set after the writing, which would
    // otherwise leave today's.
    void instalarNaEstacao(const QString& nome, const QDateTime& versao)
    {
        escrever(estacao + QLatin1Char('/') + nome, "local");
        ASSERT_TRUE(DefinirDataArquivo(estacao + QLatin1Char('/') + nome, versao));
    }
    // The states a signature can be in: made by the accepted key, absent, made by a foreign key,
    // or made before the file's bytes changed.
    enum class Assinatura { Valida, Nenhuma, OutraChave, AlteradaDepois };
    void assinar(const QString& arquivo, Assinatura assinatura)
    {
        if (assinatura == Assinatura::Nenhuma)
            return;
        // The signature covers the bytes the file has at this moment, so the file must be written
        // before assinar is called.
        const QByteArray conteudo = ler(arquivo);
        const QByteArray chave =
            assinatura == Assinatura::OutraChave ? os::generateKeyPair().privatePem : chaves.privatePem;
        escrever(arquivo + QStringLiteral(".sig"), os::signData(conteudo, chave));
        if (assinatura == Assinatura::AlteradaDepois)
            escrever(arquivo, conteudo + "\necho plantado\n", true);
    }
    // A file of the release in the Upgrade folder as the publisher puts it
    // there: its own signature beside it and the release's signed manifest
    // naming it with its version (data: its modification date).
    void publicar(const QString& nome, const QDateTime& data, const QString& versao = QStringLiteral("9.0.0"),
                  const QByteArray& conteudo = "servidor")
    {
        // The order matters: the content first, since the signature and the hash are taken from
        // it, then the manifest, and the date last, because writing the file changes it.
        escrever(upgrade + QLatin1Char('/') + nome, conteudo, true);
        assinar(upgrade + QLatin1Char('/') + nome, Assinatura::Valida);
        // Publishing a name again replaces its entry, while names published earlier stay in the
        // next manifest. A test that removes a file from the share without touching publicados
        // therefore leaves it listed.
        publicados[nome] = {versao, os::sha256Hex(conteudo)};
        assinarManifestoPublicado();
        ASSERT_TRUE(DefinirDataArquivo(upgrade + QLatin1Char('/') + nome, data));
    }
    // An empty key means the fixture's own; a test passes another one to get a well-formed
    // manifest with a signature the station does not accept.
    void assinarManifestoPublicado(const QByteArray& chavePrivada = {})
    {
        QList<os::ManifestEntry> entradas;
        // The map runs in name order, so the manifest's text does not depend on the order of
        // publishing.
        for (const auto& [nome, p] : publicados)
            entradas.append({nome, p.first, p.second});
        manifesto(upgrade, entradas, chavePrivada);
    }
    // An updater that writes down the folder it runs in, the Upgrade folder
    // it was handed and its arguments, one a line, beside itself.
    static QByteArray atualizadorQueAnota()
    {
        // The lines go to args.tmp and are renamed at the end, so a test that waits for
        // argumentos.txt never reads a half-written list.
        return "#!/bin/sh\nd=\"$(dirname \"$0\")\"\n"
               "{ pwd; printf '%s\\n' \"$KELMARIS_PASTA_UPGRADE\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; }"
               " > \"$d/args.tmp\"\n"
               "mv \"$d/args.tmp\" \"$d/argumentos.txt\"\n";
    }
    void publicarAtualizador(const QString& versao = QStringLiteral("9.0.0"))
    {
        publicar(ProgramaAtualizador, kVersao.addDays(1), versao, atualizadorQueAnota());
    }
    // The release's signed manifest in a folder.
    void manifesto(const QString& pasta, const QList<os::ManifestEntry>& entradas, const QByteArray& chavePrivada = {})
    {
        // The same bytes are written and signed; building the text twice could give a signature
        // for something else.
        const QByteArray texto = os::manifestText(entradas);
        escrever(pasta + QLatin1Char('/') + os::ManifestFileName, texto);
        escrever(pasta + QLatin1Char('/') + os::ManifestFileName + os::SignatureSuffix,
                 os::signData(texto, chavePrivada.isEmpty() ? chaves.privatePem : chavePrivada));
    }
    QStringList argumentosRecebidos()
    {
        // The updater is a separate process, so its file has to be waited for. When it never
        // comes, the answer is a text that makes the failed comparison say why.
        if (!aguardarArquivo(estacao + QStringLiteral("/argumentos.txt")))
            return {QStringLiteral("<o atualizador não foi iniciado>")};
        // Empty lines are skipped to drop the one after the last line break. An empty argument
        // would vanish the same way, and these lists cannot show it.
        return QString::fromUtf8(ler(estacao + QStringLiteral("/argumentos.txt"))).split(QLatin1Char('\n'),
                                                                                         Qt::SkipEmptyParts);
    }
    QStringList argumentosEsperados(const QStringList& argumentos)
    {
        // The script's first line is its working folder, expected here with links resolved, since
        // the temporary folder may itself lie behind one.
        return QStringList{QFileInfo(estacao).canonicalFilePath(), upgrade} + argumentos;
    }

    QTemporaryDir raiz;
    QString estacao;
    QString upgrade;
    QString executavel;
    // One entry for each request to end the program. In these tests it is true when the updater
    // was started and false when the program ends without one; an empty list means that the
    // program goes on.
    std::vector<bool> finalizacoes;
    // The private half signs what the tests publish; the public half is what SetUp makes the
    // station accept.
    os::KeyPair chaves;
    // Name: version and SHA-256 the published manifest gives it.
    std::map<QString, std::pair<QString, QByteArray>> publicados;
};

// The program itself comes first, then its three companions, each paired with the file of the same
// name in Upgrade. Without a server folder there is nothing to compare.
TEST_F(AtualizacaoPrograma, ParesComparadosEmOrdem)
{
    const auto pares = ParesAtualizacao(executavel, PastaServidor);
    // Stops the test before the loop indexes past the four names.
    ASSERT_EQ(pares.size(), 4u);
    const char* const nomes[] = {"kelmaris", "NFe", "CTe", "MDFe"};
    for (size_t i = 0; i < pares.size(); ++i) {
        EXPECT_EQ(pares[i].local, estacao + QLatin1Char('/') + QLatin1String(nomes[i]));
        EXPECT_EQ(pares[i].servidor, upgrade + QLatin1Char('/') + QLatin1String(nomes[i]));
    }
    EXPECT_TRUE(ParesAtualizacao(executavel, QString()).empty());
}

// Three starts that must stay silent: an empty share, a share whose files carry the station's
// dates, and a share whose program has another date but the version the station already lists. No
// answers are scripted, and shown() must stay empty to the end.
TEST_F(AtualizacaoPrograma, UpgradeSemArquivosOuComAsMesmasVersoesNaoPergunta)
{
    ScriptedDialogs dialogos;
    EXPECT_TRUE(VerificarAtualizacao(executavel));

    for (const char* nome : {"NFe", "CTe", "MDFe"})
        instalarNaEstacao(QString::fromLatin1(nome), kVersao.addDays(-3));
    // Dates differ between the files but are equal within each pair, so a comparison across pairs
    // would be noticed.
    for (const char* nome : {"kelmaris", "NFe", "CTe", "MDFe"})
        publicar(QString::fromLatin1(nome), QString::fromLatin1(nome) == QLatin1String("kelmaris") ? kVersao
                                                                                                 : kVersao.addDays(-3));
    EXPECT_TRUE(VerificarAtualizacao(executavel));
    // The station already has that release: a copy touched in the share
    // (another date, the same version) is not a new one.
    manifesto(estacao, {{QStringLiteral("kelmaris"), QStringLiteral("9.0.0"), os::sha256Hex("local")}});
    // The station's list names 9.0.0 and the hash of "local", which is what the installed file
    // holds, so the release counts as installed although the share's copy holds other bytes.
    ASSERT_TRUE(DefinirDataArquivo(upgrade + QStringLiteral("/kelmaris"), kVersao.addDays(2)));
    EXPECT_TRUE(VerificarAtualizacao(executavel));
    EXPECT_TRUE(dialogos.shown().empty());
    EXPECT_TRUE(finalizacoes.empty());
}

// Two files are newer, yet one question is asked: the first Yes starts the updater for the whole
// release, and VerificarAtualizacao answers false because the program must end to be replaced.
TEST_F(AtualizacaoPrograma, ProgramaNovoAceitoIniciaOAtualizadorEEncerra)
{
    publicar(QStringLiteral("kelmaris"), kVersao.addDays(1));
    publicar(QStringLiteral("NFe"), kVersao.addDays(1));
    // The question depends on an updater being available in the station or in the release; without
    // one the release is only announced as not installable.
    publicarAtualizador();
    ScriptedDialogs dialogos;
    dialogos.answer(ui::Button::Yes);

    EXPECT_FALSE(VerificarAtualizacao(executavel));

    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_EQ(s(dialogos.shown()[0].text), kPerguntaNovaVersao);
    // The share's signed updater is installed in the station's folder and runs from there.
    EXPECT_EQ(argumentosRecebidos(), argumentosEsperados({QStringLiteral("Atualizar"), executavel}));
    // The station had no updater before, so these bytes can only have come from the share.
    EXPECT_EQ(ler(estacao + QStringLiteral("/atualizar")), atualizadorQueAnota());
    EXPECT_EQ(finalizacoes, std::vector<bool>{true});
}

// A share the station may not take from is said once and the installed
// program starts: no question whose answer would end it, no updater that
// would refuse and start it again to be asked again.
TEST_F(AtualizacaoPrograma, VersaoQueAEstacaoNaoPodeInstalarEAvisadaUmaVezEOProgramaSegue)
{
    // Each case spoils one thing in a release that could otherwise be installed, and names the
    // part of the message that must tell the reason.
    struct Caso {
        const char* nome;
        std::function<void()> preparar;
        const char* motivo;
    };
    // Newer than the installed files, so a refusal in these cases cannot be put down to an old
    // date.
    const QDateTime nova = kVersao.addDays(1);
    const Caso casos[] = {
        {"no manifest", [&] { QFile::remove(upgrade + QLatin1Char('/') + os::ManifestFileName); },
         "Versão publicada recusada: manifesto atualizacao.manifesto não encontrado."},
        {"manifest signed by another key", [&] { assinarManifestoPublicado(os::generateKeyPair().privatePem); },
         "Versão publicada recusada: a assinatura do manifesto atualizacao.manifesto não confere."},
        {"copy changed after signing",
         [&] {
             // The manifest and the signature beside the file still speak of the earlier bytes.
             // The date is put back to the published one, so the content alone gives the change
             // away.
             escrever(upgrade + QStringLiteral("/kelmaris"), "plantado", true);
             ASSERT_TRUE(DefinirDataArquivo(upgrade + QStringLiteral("/kelmaris"), nova));
         },
         "Arquivo kelmaris não atualizado: o conteúdo não confere com o manifesto da versão (SHA-256)."},
        {"copy the manifest does not name",
         [&] {
             // The manifest is signed again and valid, but the share still holds an NFe that it no
             // longer lists.
             publicados.erase(QStringLiteral("NFe"));
             assinarManifestoPublicado();
         },
         "Arquivo NFe não atualizado: não consta do manifesto da versão."},
        // A station that never took a release has the version it was built with.
        {"older than the program's own version",
         [&] { publicar(QStringLiteral("kelmaris"), nova, QStringLiteral("0.0.1")); },
         "Arquivo kelmaris não atualizado: a versão publicada 0.0.1 é anterior à versão instalada "},
        // A release is taken whole: the share lacks a file of it the station has.
        {"a file of the release missing from the share",
         [&] {
             // publicados is left alone, so the manifest goes on naming NFe after the file is
             // gone.
             instalarNaEstacao(QStringLiteral("NFe"), kVersao);
             QFile::remove(upgrade + QStringLiteral("/NFe"));
         },
         "Arquivo NFe não atualizado: consta do manifesto da versão, mas não está na pasta publicada."},
        // Program files the station's user may not replace: it is not asked
        // at every start a question whose answer cannot be carried out.
        {"program file the station may not replace (a link)",
         [&] {
             // The program's name becomes a link to a file with the usual content; reading it
             // still gives "local", so the check at the end of the loop holds here too.
             QFile::remove(executavel);
             escrever(estacao + QStringLiteral("/kelmaris.real"), "local");
             ASSERT_TRUE(QFile::link(estacao + QStringLiteral("/kelmaris.real"), executavel));
         },
         "Arquivo kelmaris não atualizado: esta estação não pode substituí-lo."},
        // The previous release put back after the station took 9.1.0.
        {"withdrawn release",
         [&] {
             // The station lists 9.1.0 for both files while the share offers 9.0.5. The share's
             // later dates do not make up for the lower version.
             manifesto(estacao, {{QStringLiteral("kelmaris"), QStringLiteral("9.1.0"), os::sha256Hex("local")},
                                 {QStringLiteral("NFe"), QStringLiteral("9.1.0"), os::sha256Hex("local")}});
         },
         "Arquivo kelmaris não atualizado: a versão publicada 9.0.5 é anterior à versão instalada 9.1.0."},
    };
    // A copy that can grow: the case that changes a file's owner needs root and is added only
    // then.
    std::vector<Caso> todos(std::begin(casos), std::end(casos));
    // Installed by an administrator under another user.
    if (::geteuid() == 0)
        todos.push_back({"program file of another user",
                         [&] { ASSERT_EQ(::chown(QFile::encodeName(executavel).constData(), 65534, 65534), 0); },
                         "Arquivo kelmaris não atualizado: esta estação não pode substituí-lo."});
    for (const Caso& c : todos) {
        SCOPED_TRACE(c.nome);
        // All cases share one fixture, so whatever an earlier one left in the share, the station
        // and publicados is cleared before a complete release is published again.
        QDir(upgrade).removeRecursively();
        QFile::remove(estacao + QLatin1Char('/') + os::ManifestFileName);
        // Removed by name and not just rewritten, because an earlier case may have left a link or
        // a file of another owner there.
        QFile::remove(executavel);
        QFile::remove(estacao + QStringLiteral("/NFe"));
        instalarNaEstacao(QStringLiteral("kelmaris"), kVersao);
        publicados.clear();
        for (const char* nome : {"kelmaris", "NFe"})
            publicar(QString::fromLatin1(nome), nova, QStringLiteral("9.0.5"));
        publicarAtualizador(QStringLiteral("9.0.5"));
        // Runs last, on a finished release; any publishing after it would write a new manifest and
        // could undo the damage.
        c.preparar();

        // Every start says it once and goes on.
        for (int inicio = 1; inicio <= 2; ++inicio) {
            // New dialogs with a single OK for each start: the second start must say the same
            // again, which shows that this refusal is not remembered as a failed installation is.
            ScriptedDialogs dialogos;
            dialogos.answerOk();
            EXPECT_TRUE(VerificarAtualizacao(executavel));
            ASSERT_EQ(dialogos.shown().size(), 1u);
            const QString texto = dialogos.shown()[0].text;
            EXPECT_TRUE(texto.startsWith(QStringLiteral("A atualização do Sistema Kelmaris publicada em < ") + upgrade
                                         + QStringLiteral(" > não será instalada:\n\n")))
                << texto.toStdString();
            EXPECT_TRUE(texto.contains(QString::fromUtf8(c.motivo))) << texto.toStdString();
            EXPECT_TRUE(texto.endsWith(QStringLiteral("\n\nO sistema continua com a versão instalada. Avise o "
                                                      "responsável pelo sistema.")))
                << texto.toStdString();
        }
        // Never cleared between cases, so a request to end the program in any earlier one would
        // show here as well.
        EXPECT_TRUE(finalizacoes.empty());
        EXPECT_EQ(ler(executavel), QByteArray("local"));
        // A release that is refused must not even leave its updater in the station.
        EXPECT_FALSE(QFileInfo::exists(estacao + QStringLiteral("/atualizar")));
    }
}

// A file counts as installed only when its bytes are the ones the station's
// list names: a companion an earlier installation left behind is offered
// again under the same version.
// A release the updater could not install here (its copies could not be
// written: a full disk) is offered once; the next start tells why once and
// goes on, and the starts after it go on without a word, until the share
// publishes another release, which is offered again.
TEST_F(AtualizacaoPrograma, VersaoQueAEstacaoNaoConseguiuInstalarEContadaUmaVezEOProgramaSegue)
{
    // Four starts in a row: the release is offered and accepted, its failure is told once, the
    // next start is silent, and a different release brings the question back.
    publicar(QStringLiteral("kelmaris"), kVersao.addDays(1));
    publicarAtualizador();
    ScriptedDialogs dialogos;
    dialogos.answer(ui::Button::Yes);
    EXPECT_FALSE(VerificarAtualizacao(executavel));
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_EQ(s(dialogos.shown()[0].text), kPerguntaNovaVersao);
    EXPECT_EQ(finalizacoes, std::vector<bool>{true});
    // Called for its wait alone: the updater started above must finish writing before the
    // station's folder is changed again.
    argumentosRecebidos();
    // What the updater leaves when its staging fails.
    os::FailedRelease falha;
    // The failure is tied to the SHA-256 of the share's manifest, not just to a version number, so
    // any change to the manifest makes it another release.
    falha.manifestSha256 = os::sha256Hex(ler(upgrade + QLatin1Char('/') + os::ManifestFileName));
    falha.version = QStringLiteral("9.0.0");
    falha.reason = QStringLiteral("Não foi possível gravar o arquivo /estacao/kelmaris.");
    ASSERT_TRUE(os::writeFailedRelease(estacao, falha));

    finalizacoes.clear();
    // Empties the list of dialogs shown, so that the counts below start from zero.
    dialogos.clear();
    dialogos.answerOk();
    EXPECT_TRUE(VerificarAtualizacao(executavel));
    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_EQ(s(dialogos.shown()[0].text),
              "A atualização do Sistema Kelmaris 9.0.0 não pôde ser instalada nesta estação:\n\n"
              "Não foi possível gravar o arquivo /estacao/kelmaris.\n\nO sistema continua com a versão instalada e "
              "não oferece esta atualização de novo. Avise o responsável pelo sistema.");
    EXPECT_TRUE(VerificarAtualizacao(executavel));
    // Still the one dialog of the start before: this one added none, and no answer was scripted
    // for it.
    EXPECT_EQ(dialogos.shown().size(), 1u);
    EXPECT_TRUE(finalizacoes.empty());

    // Another release on the share: offered again.
    publicar(QStringLiteral("kelmaris"), kVersao.addDays(2), QStringLiteral("9.0.1"), "servidor 2");
    // Version 9.0.1 gave the manifest new bytes, so the recorded hash no longer matches. The list
    // of dialogs was not cleared, which is why the question is now the second one.
    dialogos.answer(ui::Button::Yes);
    EXPECT_FALSE(VerificarAtualizacao(executavel));
    ASSERT_EQ(dialogos.shown().size(), 2u);
    EXPECT_EQ(s(dialogos.shown()[1].text), kPerguntaNovaVersao);
}

// The station's list claims NFe 9.1.0 but its file holds "local", not the listed "nfe nova". The
// share has the same version, so only the comparison of hashes can bring the question.
TEST_F(AtualizacaoPrograma, CompanheiroQueNaoFoiInstaladoEOferecidoDeNovo)
{
    manifesto(estacao, {{QStringLiteral("kelmaris"), QStringLiteral("9.1.0"), os::sha256Hex("local")},
                        {QStringLiteral("NFe"), QStringLiteral("9.1.0"), os::sha256Hex("nfe nova")}});
    instalarNaEstacao(QStringLiteral("NFe"), kVersao.addDays(-5));
    // Same version, date and bytes as the installed program, so this pair cannot be what brings
    // the question.
    publicar(QStringLiteral("kelmaris"), kVersao, QStringLiteral("9.1.0"), "local");
    publicar(QStringLiteral("NFe"), kVersao.addDays(1), QStringLiteral("9.1.0"), "nfe nova");
    publicarAtualizador(QStringLiteral("9.1.0"));
    ScriptedDialogs dialogos;
    dialogos.answer(ui::Button::Yes);

    EXPECT_FALSE(VerificarAtualizacao(executavel));

    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_EQ(s(dialogos.shown()[0].text), kPerguntaNovaVersao);
    EXPECT_EQ(argumentosRecebidos(), argumentosEsperados({QStringLiteral("Atualizar"), executavel}));

    // Its bytes the listed ones: nothing is offered.
    finalizacoes.clear();
    QFile::remove(estacao + QStringLiteral("/argumentos.txt"));
    // The listed bytes with a date five days before kVersao, while the share's copy is a day after
    // it: the silence that follows shows that the content decides.
    escrever(estacao + QStringLiteral("/NFe"), "nfe nova");
    ASSERT_TRUE(DefinirDataArquivo(estacao + QStringLiteral("/NFe"), kVersao.addDays(-5)));
    ScriptedDialogs nada;
    EXPECT_TRUE(VerificarAtualizacao(executavel));
    EXPECT_TRUE(finalizacoes.empty());
}

// A question that could not be carried out is not asked: the lack of an updater is told with an
// OK, and the installed program goes on.
TEST_F(AtualizacaoPrograma, SemAtualizadorNaEstacaoNemNaVersaoPublicadaNadaEOferecido)
{
    publicar(QStringLiteral("kelmaris"), kVersao.addDays(1));
    ScriptedDialogs dialogos;
    dialogos.answerOk();

    EXPECT_TRUE(VerificarAtualizacao(executavel));

    ASSERT_EQ(dialogos.shown().size(), 1u);
    EXPECT_TRUE(dialogos.shown()[0].text.contains(
        QStringLiteral("O atualizador atualizar não está nesta estação nem na versão publicada.")))
        << dialogos.shown()[0].text.toStdString();
    EXPECT_TRUE(finalizacoes.empty());
}

// Calls ExecutarAtualizacao directly, past the question. The share's updater would leave a mark
// beside itself if it ran; being signed by another key, it must be neither copied nor started.
TEST_F(AtualizacaoPrograma, AtualizadorDoServidorNuncaRodaDeLa)
{
    // A station updater already installed; the share's copy is newer but
    // not signed by the release's key.
    escrever(estacao + QStringLiteral("/atualizar"), atualizadorQueAnota(), true);
    ASSERT_TRUE(DefinirDataArquivo(estacao + QStringLiteral("/atualizar"), kVersao));
    escrever(upgrade + QStringLiteral("/atualizar"),
             "#!/bin/sh\ntouch \"$(dirname \"$0\")/plantado_rodou\"\n", true);
    assinar(upgrade + QStringLiteral("/atualizar"), Assinatura::OutraChave);
    ScriptedDialogs dialogos;
    dialogos.answerOk();

    EXPECT_FALSE(ExecutarAtualizacao(QStringLiteral("Atualizar"), QString(), executavel));

    EXPECT_TRUE(dialogos.lastText().startsWith(QStringLiteral("O arquivo de atualização < ") + upgrade
                                               + QStringLiteral("/atualizar > não será instalado")))
        << dialogos.lastText().toStdString();
    // The program is asked to end even though no updater was started, here with false.
    EXPECT_EQ(finalizacoes, std::vector<bool>{false});
    // A process started by mistake runs in the background; the pause gives it time to leave its
    // mark before its absence is checked.
    QThread::msleep(300);
    // The mark falls in the folder the script runs from, so both the share and the station are
    // looked at.
    EXPECT_FALSE(QFileInfo::exists(upgrade + QStringLiteral("/plantado_rodou")));
    EXPECT_FALSE(QFileInfo::exists(estacao + QStringLiteral("/plantado_rodou")));
    // The station's own updater was not started in place of the refused one either.
    EXPECT_FALSE(QFileInfo::exists(estacao + QStringLiteral("/argumentos.txt")));
    // The station's updater was not replaced.
    EXPECT_EQ(ler(estacao + QStringLiteral("/atualizar")), atualizadorQueAnota());
}

// The signature beside the file is valid in both cases, so the refusal has to come from the
// manifest: once 9.0.5 against the installed 9.1.0, once 9.2.0 with a hash of other content.
TEST_F(AtualizacaoPrograma, AtualizadorDeVersaoAnteriorOuForaDoManifestoNaoEInstalado)
{
    // The station runs version 9.1.0 of the updater.
    escrever(estacao + QStringLiteral("/atualizar"), atualizadorQueAnota(), true);
    ASSERT_TRUE(DefinirDataArquivo(estacao + QStringLiteral("/atualizar"), kVersao));
    manifesto(estacao, {{QStringLiteral("atualizar"), QStringLiteral("9.1.0"), os::sha256Hex(atualizadorQueAnota())}});
    const QByteArray antigo = "#!/bin/sh\ntouch \"$(dirname \"$0\")/antigo_rodou\"\n";
    struct Caso {
        QString versao;
        QByteArray hash;
        const char* motivo;
    };
    const Caso casos[] = {
        {QStringLiteral("9.0.5"), os::sha256Hex(antigo), "a versão publicada 9.0.5 é anterior à versão instalada 9.1.0"},
        {QStringLiteral("9.2.0"), os::sha256Hex("outro conteúdo"), "o conteúdo não confere com o manifesto"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.motivo);
        // Signed by the release's key, as an old release was.
        escrever(upgrade + QStringLiteral("/atualizar"), antigo, true);
        assinar(upgrade + QStringLiteral("/atualizar"), Assinatura::Valida);
        manifesto(upgrade, {{QStringLiteral("atualizar"), c.versao, c.hash}});
        ScriptedDialogs dialogos;
        dialogos.answerOk();
        // Cleared for each case, since the check below expects exactly one request.
        finalizacoes.clear();
        EXPECT_FALSE(ExecutarAtualizacao(QStringLiteral("Atualizar"), QString(), executavel));
        EXPECT_TRUE(dialogos.lastText().contains(QString::fromUtf8(c.motivo))) << dialogos.lastText().toStdString();
        EXPECT_EQ(finalizacoes, std::vector<bool>{false});
        EXPECT_EQ(ler(estacao + QStringLiteral("/atualizar")), atualizadorQueAnota());
    }
    // One pause after the loop serves both cases, because they would leave the same mark.
    QThread::msleep(300);
    EXPECT_FALSE(QFileInfo::exists(estacao + QStringLiteral("/antigo_rodou")));
}

// The program has the same date on both sides and raises no question; NFe is sixty seconds newer
// and does. CTe is waiting too, but after the No just the closing notice follows, so there are two
// dialogs and not three.
TEST_F(AtualizacaoPrograma, RecusarOSegundoParEncerraOPrograma)
{
    publicar(QStringLiteral("kelmaris"), kVersao);
    instalarNaEstacao(QStringLiteral("NFe"), kVersao);
    publicar(QStringLiteral("NFe"), kVersao.addSecs(60));
    publicar(QStringLiteral("CTe"), kVersao.addSecs(60));
    publicarAtualizador();
    ScriptedDialogs dialogos;
    dialogos.answer(ui::Button::No).answerOk();

    EXPECT_FALSE(VerificarAtualizacao(executavel));

    ASSERT_EQ(dialogos.shown().size(), 2u);
    EXPECT_EQ(s(dialogos.shown()[0].text), kPerguntaNovaVersao);
    EXPECT_EQ(s(dialogos.shown()[1].text),
              "Atualização automática do sistema abortado pelo usuário. O sistema só executará após a atualização "
              "automática do Sistema Kelmaris ter sido executado. O sistema será encerrado...");
    EXPECT_EQ(finalizacoes, std::vector<bool>{false});
}

// A companion the station lacks counts as new, even though the share's copy is no later than
// kVersao. A No comes back as "Cancelar", and ending the program is left to the caller.
TEST_F(AtualizacaoPrograma, CompanheiroAusenteNaEstacaoPergunta)
{
    publicar(QStringLiteral("MDFe"), kVersao);
    ScriptedDialogs dialogos;
    dialogos.answer(ui::Button::No);
    EXPECT_EQ(s(CompararVersaoArquivo(estacao + QStringLiteral("/MDFe"), upgrade + QStringLiteral("/MDFe"))),
              "Cancelar");
    EXPECT_EQ(s(dialogos.lastText()), kPerguntaNovaVersao);
}

// The versions of the manifests decide, not the files' dates.
TEST_F(AtualizacaoPrograma, CopiaMaisAntigaNoServidorNaoEOferecida)
{
    // The station holds 9.1.0. Version 9.0.5 is passed over whether its date is ten days earlier
    // or ten days later, and 9.2.0 is offered although its date is ten days earlier.
    manifesto(estacao, {{QStringLiteral("kelmaris"), QStringLiteral("9.1.0"), os::sha256Hex("local")}});
    const QString servidor = upgrade + QStringLiteral("/kelmaris");
    struct Caso {
        QDateTime data;
        const char* versao;
        const char* resposta;
    };
    for (const Caso& c : {Caso{kVersao.addDays(-10), "9.0.5", ""}, Caso{kVersao.addDays(10), "9.0.5", ""},
                          Caso{kVersao.addDays(-10), "9.2.0", "Atualizar"}}) {
        SCOPED_TRACE(c.versao);
        publicar(QStringLiteral("kelmaris"), c.data, QString::fromLatin1(c.versao));
        ScriptedDialogs dialogos;
        // An answer is scripted only where a question is expected; for the other cases the empty
        // result is what must come back.
        if (*c.resposta)
            dialogos.answer(ui::Button::Yes);
        EXPECT_EQ(s(CompararVersaoArquivo(executavel, servidor)), c.resposta);
    }
    // Without a server copy there is nothing to do.
    EXPECT_EQ(s(CompararVersaoArquivo(executavel, upgrade + QStringLiteral("/CTe"))), "");
}

// Neither the share nor the station has an updater. The notice names the file and the station's
// folder, and the program is asked to end with false.
TEST_F(AtualizacaoPrograma, AtualizadorAusenteAvisaEEncerra)
{
    ScriptedDialogs dialogos;
    dialogos.answerOk();

    EXPECT_FALSE(ExecutarAtualizacao(QStringLiteral("Atualizar"), QString(), executavel));

    EXPECT_EQ(dialogos.lastText(), QStringLiteral("O sistema não localizou o arquivo de atualização do Sistema "
                                                  "Kelmaris\n\nArquivo.: atualizar\nLocal...: ")
                                       + estacao);
    EXPECT_EQ(finalizacoes, std::vector<bool>{false});
}

// No question is asked in this mode. The FTP folder follows the program's path as the last
// argument, and here ExecutarAtualizacao answers true because the updater was started.
TEST_F(AtualizacaoPrograma, ModoDownloadPassaAPastaFtp)
{
    publicarAtualizador();
    ScriptedDialogs dialogos;

    EXPECT_TRUE(ExecutarAtualizacao(QStringLiteral("Download"), QStringLiteral("/ftp/Duzadora/Upgrade"), executavel));

    EXPECT_EQ(argumentosRecebidos(), argumentosEsperados({QStringLiteral("Download"), executavel,
                                                          QStringLiteral("/ftp/Duzadora/Upgrade")}));
    EXPECT_EQ(finalizacoes, std::vector<bool>{true});
}

// Setting a date must leave the content alone and must not create a missing file; the date of a
// missing file reads as an empty text.
TEST_F(AtualizacaoPrograma, DataDoArquivo)
{
    const QString arquivo = estacao + QStringLiteral("/CTe");
    escrever(arquivo, "conteúdo");
    EXPECT_TRUE(DefinirDataArquivo(arquivo, kVersao));
    EXPECT_EQ(s(ObterDataArquivo(arquivo)), "05/03/2024 09:07:30");
    EXPECT_EQ(ler(arquivo), QByteArray("conteúdo"));

    EXPECT_FALSE(DefinirDataArquivo(estacao + QStringLiteral("/nenhum"), kVersao));
    EXPECT_FALSE(QFileInfo::exists(estacao + QStringLiteral("/nenhum")));
    EXPECT_EQ(s(ObterDataArquivo(estacao + QStringLiteral("/nenhum"))), "");
}

TEST_F(AtualizacaoPrograma, ExecutarOcultoAguardaOFim)
{
    // The shell receives marca as $0 and creates it after 0.3 seconds, so finding it right after
    // the call proves that the call waited.
    const QString marca = estacao + QStringLiteral("/feito");
    EXPECT_TRUE(ExecutarOcultoAguardar(QStringLiteral("/bin/sh"),
                                       {QStringLiteral("-c"), QStringLiteral("sleep 0.3; touch \"$0\""), marca}));
    EXPECT_TRUE(QFileInfo::exists(marca));
    // A program that cannot be started answers false.
    EXPECT_FALSE(ExecutarOcultoAguardar(estacao + QStringLiteral("/inexistente"), {}));

    // A command line is split into arguments; nothing in it reaches a shell.
    const QString alvo = estacao + QStringLiteral("/alvo");
    escrever(alvo, "x");
    // Through a shell this would delete alvo.
    EXPECT_TRUE(ExecutarOcultoAguardar(QStringLiteral("touch ") + estacao + QStringLiteral("/x;rm -f ") + alvo));
    // The line was cut at its blanks, so touch received "x;rm", "-f" and alvo as three arguments:
    // the semicolon became part of a file name and alvo was merely touched.
    EXPECT_TRUE(QFileInfo::exists(estacao + QStringLiteral("/x;rm")));
    EXPECT_TRUE(QFileInfo::exists(alvo));
    // Quotes keep an argument with blanks together.
    const QString nome = estacao + QStringLiteral("/com espaço");
    EXPECT_TRUE(ExecutarOcultoAguardar(QStringLiteral("touch \"") + nome + QLatin1Char('"')));
    EXPECT_TRUE(QFileInfo::exists(nome));
    // A line of blanks holds no program to start and answers false.
    EXPECT_FALSE(ExecutarOcultoAguardar(QStringLiteral("   ")));
}

} // namespace
