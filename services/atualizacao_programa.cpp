#include "services/atualizacao_programa.h"

#include "services/chave_atualizacao.h"
#include "services/funcoes_arquivo.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "platform/os/process.h"
#include "platform/os/release_manifest.h"
#include "platform/os/signature.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <exception>

namespace {

FinalizacaoSistema& finalizacao()
{
    static FinalizacaoSistema f;
    return f;
}

QString pastaUpgrade()
{
    return PastaServidor + QLatin1Char('/') + PastaUpgrade;
}

QByteArray& chaveDefinida()
{
    static QByteArray chave;
    return chave;
}

QByteArray chavePublica()
{
    return chaveDefinida().isEmpty() ? LerChavePublicaAtualizacao(os::programDirectory()) : chaveDefinida();
}

void avisarNaoInstalado(const QString& arquivo, const QString& motivo)
{
    MensagemAtencao(QStringLiteral("O arquivo de atualização < %1 > não será instalado: %2\n\n"
                                   "Somente arquivos assinados pela chave do sistema são instalados. Avise o "
                                   "responsável pelo sistema.")
                        .arg(QDir::toNativeSeparators(arquivo), motivo));
}

// The version of this program: what a station without a manifest of its
// own has, and never less than what it has.
QString versaoCompilada()
{
    return QStringLiteral(KELMARIS_VERSAO);
}

// executavel: the program file the compiled version belongs to.
os::ReleaseCheck verificarPublicados(const QString& pastaPublicada, const QString& pastaEstacao,
                                     const QStringList& nomes, const QString& executavel)
{
    return os::checkRelease(pastaPublicada, pastaEstacao, nomes, chavePublica(), versaoCompilada(),
                            QFileInfo(executavel).fileName());
}

bool perguntarAtualizacao()
{
    return Confirmar(QStringLiteral("O sistema detectou uma nova versão do Sistema Kelmaris\n"
                                    "Desejas que o sistema faça a atualização automatica agora ?"));
}

// Puts the share's updater in the station's folder when the release names
// it with its bytes and a version not older than the station's: the bytes
// checked are the bytes written, so a copy changed meanwhile in the share is
// never installed (an old signed updater would take old files).
bool instalarAtualizador(const QString& destino)
{
    const os::ReleaseCheck versao = verificarPublicados(pastaUpgrade(), QFileInfo(destino).absolutePath(),
                                                        {ProgramaAtualizador}, ObterCaminhoPrograma());
    const QString publicado = pastaUpgrade() + QLatin1Char('/') + ProgramaAtualizador;
    if (!versao.refusals.isEmpty()) {
        avisarNaoInstalado(publicado, versao.refusals.join(QLatin1Char('\n')));
        return false;
    }
    const os::ReleaseCopy* copia = versao.find(ProgramaAtualizador);
    QString erro;
    if (copia && !os::installCopy(*copia, &erro)) {
        MensagemAtencao(erro);
        // Told now: the next start goes on without offering this release.
        os::FailedRelease falha;
        falha.manifestSha256 = os::sha256Hex(versao.manifestText);
        falha.version = os::manifestVersion(versao.manifestText, QFileInfo(ObterCaminhoPrograma()).fileName());
        falha.reason = erro;
        falha.told = true;
        os::writeFailedRelease(QFileInfo(destino).absolutePath(), falha);
        return false;
    }
    return true;
}

// This station failed to install the release it is offered (the updater
// kept why): told once, and the program goes on without the question until
// the share publishes another release.
bool versaoQueFalhouAqui(const os::ReleaseCheck& versao, const QString& pastaEstacao)
{
    std::optional<os::FailedRelease> falha = os::readFailedRelease(pastaEstacao);
    if (!falha || versao.manifestText.isEmpty() || falha->manifestSha256 != os::sha256Hex(versao.manifestText))
        return false;
    if (!falha->told) {
        MensagemAtencao(QStringLiteral("A atualização do Sistema Kelmaris%1 não pôde ser instalada nesta estação:\n\n"
                                       "%2\n\nO sistema continua com a versão instalada e não oferece esta "
                                       "atualização de novo. Avise o responsável pelo sistema.")
                            .arg(falha->version.isEmpty() ? QString() : QStringLiteral(" ") + falha->version,
                                 falha->reason));
        falha->told = true;
        os::writeFailedRelease(pastaEstacao, *falha);
    }
    return true;
}

QString executavelOuPrograma(const QString& caminhoExecutavel)
{
    return caminhoExecutavel.isEmpty() ? ObterCaminhoPrograma() : caminhoExecutavel;
}

} // namespace

void DefinirFinalizacaoSistema(FinalizacaoSistema finalizar)
{
    finalizacao() = std::move(finalizar);
}

void ChamarFinalizacaoSistema(bool encerrarProcessos)
{
    if (finalizacao()) {
        finalizacao()(encerrarProcessos);
        return;
    }
    QCoreApplication::exit(0);
}

std::vector<ParArquivoAtualizacao> ParesAtualizacao(const QString& caminhoExecutavel, const QString& pastaServidor)
{
    // Without a server folder there is no Upgrade folder to compare with.
    if (pastaServidor.isEmpty())
        return {};
    const QFileInfo executavel(caminhoExecutavel);
    const QString local = executavel.absolutePath() + QLatin1Char('/');
    const QString servidor = pastaServidor + QLatin1Char('/') + PastaUpgrade + QLatin1Char('/');
    std::vector<ParArquivoAtualizacao> pares{{executavel.absoluteFilePath(), servidor + executavel.fileName()}};
    for (const char* companheiro : {"NFe", "CTe", "MDFe"}) {
        const QString nome = QString::fromLatin1(companheiro);
        pares.push_back({local + nome, servidor + nome});
    }
    return pares;
}

void DefinirChavePublicaAtualizacao(const QByteArray& chavePem)
{
    chaveDefinida() = chavePem;
}

bool ChavePublicaAtualizacaoInstalada()
{
    return !chavePublica().isEmpty();
}

bool AssinaturaAtualizacaoDadosValida(const QByteArray& dados, const QByteArray& assinatura)
{
    const QByteArray chave = chavePublica();
    return !chave.isEmpty() && os::verifySignature(dados, assinatura, chave);
}

bool VerificarAtualizacao(const QString& caminhoExecutavel)
{
    const QString executavel = executavelOuPrograma(caminhoExecutavel);
    QStringList nomes;
    for (const ParArquivoAtualizacao& par : ParesAtualizacao(executavel, PastaServidor))
        nomes << QFileInfo(par.servidor).fileName();
    if (nomes.isEmpty())
        return true;
    // The updater that would install them is checked as they are.
    nomes << ProgramaAtualizador;
    const os::ReleaseCheck versao =
        verificarPublicados(pastaUpgrade(), QFileInfo(executavel).absolutePath(), nomes, executavel);
    QStringList motivos = versao.refusals;
    const bool nova = std::any_of(versao.copies.cbegin(), versao.copies.cend(), [](const os::ReleaseCopy& c) {
        return c.newer && c.name != ProgramaAtualizador;
    });
    if (motivos.isEmpty() && nova && !versao.find(ProgramaAtualizador)
        && !QFileInfo(CaminhoAtualizadorEstacao(executavel)).isFile())
        motivos << QStringLiteral("O atualizador %1 não está nesta estação nem na versão publicada.")
                       .arg(ProgramaAtualizador);
    // A release the station may not take is told once, and the installed
    // program goes on: asking would only end it, and the next start would
    // ask again.
    if (!motivos.isEmpty()) {
        MensagemAtencao(QStringLiteral("A atualização do Sistema Kelmaris publicada em < %1 > não será instalada:\n\n"
                                       "%2\n\nO sistema continua com a versão instalada. Avise o responsável pelo "
                                       "sistema.")
                            .arg(QDir::toNativeSeparators(pastaUpgrade()), motivos.join(QLatin1Char('\n'))));
        return true;
    }
    if (!nova || versaoQueFalhouAqui(versao, QFileInfo(executavel).absolutePath()))
        return true;
    if (perguntarAtualizacao()) {
        ExecutarAtualizacao(QStringLiteral("Atualizar"), QString(), executavel);
        return false;
    }
    MensagemAtencao(QStringLiteral(
        "Atualização automática do sistema abortado pelo usuário. O sistema só executará após a atualização "
        "automática do Sistema Kelmaris ter sido executado. O sistema será encerrado..."));
    ChamarFinalizacaoSistema(false);
    return false;
}

QString CompararVersaoArquivo(const QString& arquivoLocal, const QString& arquivoServidor)
{
    try {
        const QFileInfo servidor(arquivoServidor);
        const os::ReleaseCheck versao = verificarPublicados(servidor.absolutePath(), QFileInfo(arquivoLocal).absolutePath(),
                                                            {servidor.fileName()}, ObterCaminhoPrograma());
        const os::ReleaseCopy* copia = versao.find(servidor.fileName());
        // Only a newer release the station may take is offered.
        if (!versao.refusals.isEmpty() || !copia || !copia->newer)
            return QString();
        return perguntarAtualizacao() ? QStringLiteral("Atualizar") : QStringLiteral("Cancelar");
    } catch (const std::exception&) {
        return QString();
    }
}

QStringList ArgumentosAtualizador(const QString& modo, const QString& caminhoExecutavel, const QString& pastaFtp)
{
    QStringList argumentos{modo, caminhoExecutavel};
    if (modo == QLatin1String("Download"))
        argumentos << pastaFtp;
    return argumentos;
}

bool LerManifestoPublicado(const QString& pasta, os::ReleaseManifest* manifesto, QString* motivo)
{
    const QByteArray chave = chavePublica();
    if (chave.isEmpty()) {
        if (motivo)
            *motivo = QStringLiteral("a chave pública de atualização não está instalada nesta estação");
        return false;
    }
    return os::readSignedManifest(pasta, chave, manifesto, motivo);
}

QString CaminhoAtualizadorEstacao(const QString& caminhoExecutavel)
{
    return QFileInfo(executavelOuPrograma(caminhoExecutavel)).absolutePath() + QLatin1Char('/') + ProgramaAtualizador;
}

bool ExecutarAtualizacao(const QString& modo, const QString& pastaFtp, const QString& caminhoExecutavel)
{
    // The updater runs from the station's own folder, never from the share
    // every station writes; a newer copy there is installed first, signed.
    const QString atualizador = CaminhoAtualizadorEstacao(caminhoExecutavel);
    if (!instalarAtualizador(atualizador)) {
        ChamarFinalizacaoSistema(false);
        return false;
    }
    if (!QFileInfo(atualizador).isFile()) {
        MensagemAtencao(QStringLiteral("O sistema não localizou o arquivo de atualização do Sistema Kelmaris\n\n"
                                       "Arquivo.: ")
                        + ProgramaAtualizador + QStringLiteral("\nLocal...: ")
                        + QDir::toNativeSeparators(QFileInfo(atualizador).absolutePath()));
        ChamarFinalizacaoSistema(false);
        return false;
    }
    // The updater takes the new files from the share's Upgrade folder.
    qputenv("KELMARIS_PASTA_UPGRADE", QFile::encodeName(pastaUpgrade()));
    QString erro;
    const qint64 pid = os::startProgram(
        atualizador, ArgumentosAtualizador(modo, executavelOuPrograma(caminhoExecutavel), pastaFtp),
        QFileInfo(atualizador).absolutePath(), &erro);
    if (pid < 0) {
        // The station must not go on with outdated files either way.
        MensagemAtencao(QStringLiteral("Não foi possível iniciar a atualização do Sistema Kelmaris < ") + atualizador
                        + QStringLiteral(" >: ") + erro);
        ChamarFinalizacaoSistema(false);
        return false;
    }
    ChamarFinalizacaoSistema(true);
    return true;
}

QString ObterDataArquivo(const QString& caminho)
{
    return ObterDataModificacaoArquivo(caminho);
}

bool DefinirDataArquivo(const QString& caminho, const QDateTime& dataHora)
{
    QFile arquivo(caminho);
    // Append keeps the content; only the date changes.
    if (!QFileInfo(caminho).isFile() || !arquivo.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    return arquivo.setFileTime(dataHora, QFileDevice::FileModificationTime);
}

bool ExecutarOcultoAguardar(const QString& programa, const QStringList& argumentos)
{
    return os::runAndWait(programa, argumentos).started;
}

bool ExecutarOcultoAguardar(const QString& linhaComando)
{
    QStringList partes = QProcess::splitCommand(linhaComando);
    if (partes.isEmpty())
        return false;
    const QString programa = partes.takeFirst();
    return ExecutarOcultoAguardar(programa, partes);
}
