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

QString motivoAssinatura(os::SignatureCheck resultado, const QString& nome)
{
    switch (resultado) {
    case os::SignatureCheck::Missing:
        return QStringLiteral("a assinatura %1.sig não foi encontrada").arg(nome);
    case os::SignatureCheck::Invalid:
        return QStringLiteral("a assinatura %1.sig não confere (arquivo alterado depois de assinado ou assinado "
                              "por outra chave)").arg(nome);
    default:
        return QStringLiteral("não foi possível lê-lo");
    }
}

QString motivoSemChave()
{
    return QStringLiteral("a chave pública de atualização não está instalada nesta estação");
}

void avisarNaoAssinado(const QString& arquivo, const QString& motivo)
{
    MensagemAtencao(QStringLiteral("O arquivo de atualização < %1 > não será instalado: %2.\n\n"
                                   "Somente arquivos assinados pela chave do sistema são instalados. Avise o "
                                   "responsável pelo sistema.")
                        .arg(QDir::toNativeSeparators(arquivo), motivo));
}

// Puts a signed copy of the share's updater in the station's folder: the
// bytes checked are the bytes written, so a copy changed meanwhile in the
// share is never installed.
bool instalarAtualizador(const QString& origem, const QString& destino)
{
    QFile f(origem);
    QFile assinatura(origem + os::SignatureSuffix);
    if (!assinatura.exists()) {
        avisarNaoAssinado(origem, motivoAssinatura(os::SignatureCheck::Missing, QFileInfo(origem).fileName()));
        return false;
    }
    if (!f.open(QIODevice::ReadOnly) || !assinatura.open(QIODevice::ReadOnly)) {
        avisarNaoAssinado(origem, motivoAssinatura(os::SignatureCheck::Unreadable, QFileInfo(origem).fileName()));
        return false;
    }
    const QByteArray conteudo = f.readAll();
    const QByteArray chave = chavePublica();
    if (chave.isEmpty()) {
        avisarNaoAssinado(origem, motivoSemChave());
        return false;
    }
    if (!os::verifySignature(conteudo, assinatura.read(65), chave)) {
        avisarNaoAssinado(origem, motivoAssinatura(os::SignatureCheck::Invalid, QFileInfo(origem).fileName()));
        return false;
    }
    // The release's manifest names it with these bytes, and never an older
    // version than the station's (an old signed updater would take old files).
    os::ReleaseManifest publicado, instalado;
    QString motivo;
    if (!os::readSignedManifest(QFileInfo(origem).absolutePath(), chave, &publicado, &motivo)) {
        avisarNaoAssinado(origem, motivo);
        return false;
    }
    os::readSignedManifest(QFileInfo(destino).absolutePath(), chave, &instalado, nullptr);
    const os::ManifestEntry* atual = instalado.find(QFileInfo(origem).fileName());
    motivo = os::manifestRefusal(publicado, QFileInfo(origem).fileName(), conteudo, atual ? atual->version : QString());
    if (!motivo.isEmpty()) {
        avisarNaoAssinado(origem, motivo);
        return false;
    }
    const QString temporario = destino + QStringLiteral(".atualizando");
    QFile::remove(temporario);
    QFile copia(temporario);
    if (!copia.open(QIODevice::WriteOnly | QIODevice::Truncate) || copia.write(conteudo) != conteudo.size()
        || !copia.flush()) {
        QFile::remove(temporario);
        return false;
    }
    copia.setFileTime(QFileInfo(origem).lastModified(), QFileDevice::FileModificationTime);
    copia.close();
    copia.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                         | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                         | QFileDevice::ExeOther);
    QFile::remove(destino);
    return QFile::rename(temporario, destino);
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

bool AssinaturaAtualizacaoValida(const QString& arquivo, bool avisar)
{
    const QByteArray chave = chavePublica();
    if (chave.isEmpty()) {
        if (avisar)
            avisarNaoAssinado(arquivo, motivoSemChave());
        return false;
    }
    const os::SignatureCheck r = os::verifyFileSignature(arquivo, chave);
    if (r == os::SignatureCheck::Valid)
        return true;
    if (avisar)
        avisarNaoAssinado(arquivo, motivoAssinatura(r, QFileInfo(arquivo).fileName()));
    return false;
}

bool AssinaturaAtualizacaoDadosValida(const QByteArray& dados, const QByteArray& assinatura)
{
    const QByteArray chave = chavePublica();
    return !chave.isEmpty() && os::verifySignature(dados, assinatura, chave);
}

bool VerificarAtualizacao(const QString& caminhoExecutavel)
{
    const QString executavel = executavelOuPrograma(caminhoExecutavel);
    for (const ParArquivoAtualizacao& par : ParesAtualizacao(executavel, PastaServidor)) {
        const QString versaoServidor = ObterDataArquivo(par.servidor);
        if (versaoServidor.isEmpty() || versaoServidor == ObterDataArquivo(par.local))
            continue;
        // A file every station could have put there is not offered unsigned.
        if (!AssinaturaAtualizacaoValida(par.servidor, true))
            continue;
        const QString resposta = CompararVersaoArquivo(par.local, par.servidor);
        if (resposta == QLatin1String("Atualizar")) {
            ExecutarAtualizacao(QStringLiteral("Atualizar"), QString(), executavel);
            return false;
        }
        if (resposta == QLatin1String("Cancelar")) {
            MensagemAtencao(QStringLiteral(
                "Atualização automática do sistema abortado pelo usuário. O sistema só executará após a atualização "
                "automática do Sistema Kelmaris ter sido executado. O sistema será encerrado..."));
            ChamarFinalizacaoSistema(false);
            return false;
        }
    }
    return true;
}

QString CompararVersaoArquivo(const QString& arquivoLocal, const QString& arquivoServidor)
{
    try {
        const QString versaoLocal = ObterDataArquivo(arquivoLocal);
        const QString versaoServidor = ObterDataArquivo(arquivoServidor);
        // Any difference counts, also an older server copy (a withdrawn release).
        if (versaoServidor.isEmpty() || versaoLocal == versaoServidor)
            return QString();
        return Confirmar(QStringLiteral("O sistema detectou uma nova versão do Sistema Kelmaris\n"
                                        "Desejas que o sistema faça a atualização automatica agora ?"))
            ? QStringLiteral("Atualizar")
            : QStringLiteral("Cancelar");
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

QString CaminhoAtualizadorEstacao(const QString& caminhoExecutavel)
{
    return QFileInfo(executavelOuPrograma(caminhoExecutavel)).absolutePath() + QLatin1Char('/') + ProgramaAtualizador;
}

bool ExecutarAtualizacao(const QString& modo, const QString& pastaFtp, const QString& caminhoExecutavel)
{
    // The updater runs from the station's own folder, never from the share
    // every station writes; a newer copy there is installed first, signed.
    const QString atualizador = CaminhoAtualizadorEstacao(caminhoExecutavel);
    const QString publicado = pastaUpgrade() + QLatin1Char('/') + ProgramaAtualizador;
    const QString versaoPublicada = ObterDataArquivo(publicado);
    if (!versaoPublicada.isEmpty() && versaoPublicada != ObterDataArquivo(atualizador)
        && !instalarAtualizador(publicado, atualizador)) {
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
