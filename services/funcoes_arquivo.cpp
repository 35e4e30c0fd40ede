#include "services/funcoes_arquivo.h"

#include "services/udm.h"
#include "platform/os/replace_file.h"

#include "services/funcoes_texto.h"
#include "platform/os/cp1252.h"
#include "platform/os/desktop.h"
#include "platform/os/process.h"
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <QFileInfo>
#include <QMainWindow>
#include <QSaveFile>
#include <QWidget>

#include <malloc.h>
#include <sys/stat.h>
#include <stdexcept>

namespace {

QString semBarraFinal(const QString& pasta)
{
    return pasta.size() > 1 && pasta.endsWith(QLatin1Char('/')) ? pasta.chopped(1) : pasta;
}

// Last part of a path, after "/" or "\".
QString ultimaParte(const QString& caminho)
{
    const qsizetype barra = std::max(caminho.lastIndexOf(QLatin1Char('/')), caminho.lastIndexOf(QLatin1Char('\\')));
    return caminho.mid(barra + 1);
}

} // namespace

// ---- Program location ----

QString ObterCaminhoPrograma()
{
    return os::programFilePath();
}

QString ObterNomePrograma()
{
    return QFileInfo(ObterCaminhoPrograma()).fileName();
}

QString ObterDiretorioPrograma()
{
    return IncluirDelimitadorFinal(os::programDirectory());
}

QString ObterDiretorioTemporario()
{
    const QString pasta = ObterDiretorioPrograma() + QStringLiteral("Temp/");
    QDir().mkdir(pasta);
    return pasta;
}

QString ObterPastaProgramas()
{
    return ObterDiretorioPrograma();
}

bool IdeEmExecucao()
{
    return false;
}

// ---- Folders and files ----

bool VerificarCaminhoSemExtensao(const QString& caminho)
{
    return !ultimaParte(caminho).contains(QLatin1Char('.'));
}

bool CriarDiretorio(const QString& caminho)
{
    const QString c = caminho.trimmed();
    if (c.isEmpty())
        return false;
    const QString pasta = VerificarCaminhoSemExtensao(c) ? c : QFileInfo(c).path();
    QDir().mkpath(pasta);
    return QFileInfo(pasta).isDir();
}

QString IncluirBarraFinal(const QString& texto)
{
    return texto.endsWith(QLatin1Char('\\')) ? texto : texto + QLatin1Char('\\');
}

QString IncluirDelimitadorFinal(const QString& texto)
{
    return texto.endsWith(QLatin1Char('/')) ? texto : texto + QLatin1Char('/');
}

QString PastaDaEmpresa(const QString& pasta, int empresa)
{
    return QDir(pasta).filePath(QStringLiteral("Empresa_") + QString::number(empresa).rightJustified(3, QLatin1Char('0')));
}

QString GravarArquivoTexto(const QString& texto, const QString& caminho)
{
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QString erro;
    if (!os::replaceFile(caminho, os::toCp1252(texto + ObterQuebraLinha()), 0600, &erro))
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(caminho, erro).toStdString());
    return caminho;
}

bool AbrirArquivoPessoal(QSaveFile& arquivo)
{
    if (!arquivo.open(QIODevice::WriteOnly))
        return false;
    // The temporary file takes the mode; the rename carries it over.
    if (::fchmod(arquivo.handle(), S_IRUSR | S_IWUSR) == 0)
        return true;
    arquivo.cancelWriting();
    return false;
}

QString ObterDataModificacaoArquivo(const QString& caminho)
{
    const QFileInfo info(caminho);
    if (!info.isFile())
        return QString();
    return info.lastModified().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

bool ExcluirArquivo(const QString& caminho)
{
    return QFile::remove(caminho);
}

bool VerificarPastaVazia(const QString& pasta)
{
    return QDir(pasta).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

void ExcluirPasta(const QString& pasta)
{
    QDir dir(pasta);
    const QFileInfoList entradas =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& e : entradas) {
        if (e.isDir() && !e.isSymLink()) {
            ExcluirPasta(e.absoluteFilePath());
        } else if (e.isSymLink() || e.permission(QFileDevice::WriteOwner)) {
            // The owner's write permission stands for the archive attribute:
            // a read-only file is kept.
            QFile::remove(e.absoluteFilePath());
        }
    }
    QDir().rmdir(pasta);
}

bool CopiarArquivoParaPasta(const QString& origem, const QString& destino, bool excluirOrigem,
                            bool excluirPastaOrigemVazia)
{
    QString alvo = destino;
    if (VerificarCaminhoSemExtensao(destino)) {
        QDir().mkpath(destino);
        alvo = IncluirDelimitadorFinal(destino) + QFileInfo(origem).fileName();
    } else {
        QDir().mkpath(QFileInfo(destino).absolutePath());
    }
    const bool copiado = CopiarArquivo(origem, alvo) && QFile::exists(alvo);
    if (copiado && excluirOrigem && QFileInfo(origem) != QFileInfo(alvo)) {
        QFile::remove(origem);
        const QString pastaOrigem = QFileInfo(origem).absolutePath();
        if (excluirPastaOrigemVazia && VerificarPastaVazia(pastaOrigem))
            QDir().rmdir(pastaOrigem);
    }
    return copiado;
}

bool CopiarArquivo(const QString& origem, const QString& destino)
{
    if (!QFileInfo(origem).isFile())
        return false;
    // Removing the target first would destroy a file copied onto itself.
    if (QFileInfo(origem) == QFileInfo(destino))
        return true;
    // Copied beside the target and renamed over it: a copy that fails leaves
    // the target as it was.
    const QString parcial = destino + QStringLiteral(".copiando");
    QFile::remove(parcial);
    if (!QFile::copy(origem, parcial))
        return false;
    if (std::rename(QFile::encodeName(parcial).constData(), QFile::encodeName(destino).constData()) != 0) {
        QFile::remove(parcial);
        return false;
    }
    return true;
}

// ---- Processes, forms and the desktop ----

bool EncerrarProcesso(const QString& programa)
{
    return os::terminateOwnProcesses(programa);
}

void LiberarMemoriaProcesso()
{
    malloc_trim(0);
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void FecharFormulariosAbertos()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && !qobject_cast<QMainWindow*>(w))
            w->close();
    }
}

void AbrirArquivoLink(const QString& alvo)
{
    const QString t = alvo.trimmed();
    if (t.isEmpty())
        return;
    QString texto;
    switch (os::openWithDesktop(t)) {
    case os::OpenOk:
        return;
    case os::OpenFileNotFound:
        texto = QStringLiteral("Arquivo não encontrado... Verifique.");
        break;
    case os::OpenPathNotFound:
        texto = QStringLiteral("Diretorio não encontrado... Verifique.");
        break;
    case os::OpenAccessDenied:
        texto = QStringLiteral("Windows 95 only: The operating system denied access to the specified file.");
        break;
    case os::OpenNoAssociation:
        texto = QStringLiteral("There is no application associated with the given filename extension.");
        break;
    default:
        return; // an outcome without a text of its own is not told
    }
    ui::MessageRequest r;
    r.caption = QStringLiteral("Arquivo/Link");
    r.text = texto;
    r.icon = ui::Icon::Error;
    ui::dialogService().message(r);
}

void AbrirTopicoAjuda(int topico)
{
    AbrirArquivoLink(ObterDiretorioPrograma() + QStringLiteral("ajuda/%1.html").arg(topico));
}

bool ContemBits(quint64 valor, quint64 mascara)
{
    return (valor & mascara) == mascara;
}

QString MontarLinkConversa(const QString& telefone)
{
    const QString digitos = ExtrairDigitos(telefone);
    if (digitos.isEmpty())
        return QString();
    return semBarraFinal(HostLinkConversa) + QStringLiteral("/send?phone=55") + digitos;
}

// ---- Base64 ----

QString CodificarBase64(const QString& texto)
{
    return QString::fromLatin1(os::toCp1252(texto).toBase64());
}

QString DecodificarBase64(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.size() % 4 != 0)
        return QString();
    for (QChar c : t) {
        if (c.unicode() > 127)
            return QString();
    }
    const auto r = QByteArray::fromBase64Encoding(t.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!r)
        return QString();
    return os::fromCp1252(*r);
}

QString MontarLinkConversaSuporte()
{
    if (!dm || !dm->qrsoftware_house->isActive() || dm->qrsoftware_house->isEmpty())
        return {};
    return MontarLinkConversa(dm->qrsoftware_house->field("CELULAR").asString());
}
