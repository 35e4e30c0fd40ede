#include "services/atualizacao_programa.h"

#include "services/funcoes_arquivo.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "platform/os/process.h"

#include <QCoreApplication>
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

bool VerificarAtualizacao(const QString& caminhoExecutavel)
{
    const QString executavel = executavelOuPrograma(caminhoExecutavel);
    for (const ParArquivoAtualizacao& par : ParesAtualizacao(executavel, PastaServidor)) {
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

bool ExecutarAtualizacao(const QString& modo, const QString& pastaFtp, const QString& caminhoExecutavel)
{
    const QString atualizador = pastaUpgrade() + QLatin1Char('/') + ProgramaAtualizador;
    if (!QFileInfo(atualizador).isFile()) {
        MensagemAtencao(QStringLiteral("O sistema não localizou o arquivo de atualização do Sistema Kelmaris\n\n"
                                       "Arquivo.: ")
                        + ProgramaAtualizador + QStringLiteral("\nLocal...: ") + pastaUpgrade());
        ChamarFinalizacaoSistema(false);
        return false;
    }
    QString erro;
    const qint64 pid = os::startProgram(
        atualizador, ArgumentosAtualizador(modo, executavelOuPrograma(caminhoExecutavel), pastaFtp), pastaUpgrade(),
        &erro);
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
