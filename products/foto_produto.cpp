#include "products/foto_produto.h"

#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "platform/os/replace_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {

const char* const extensoesFotoProduto[] = {".jpg", ".bmp"};

} // namespace

QString PastaFotosProduto()
{
    return QDir(PastaServidor).filePath(QStringLiteral("Foto/Produto"));
}

QString BaseFotoProduto(int empresa, int produto)
{
    return QDir(PastaFotosProduto())
        .filePath(QStringLiteral("Produto_") + CompletarZerosEsquerda(QString::number(empresa), 2) +
                  QLatin1Char('_') + QString::number(produto));
}

QString ArquivoFotoProduto(int empresa, int produto)
{
    const QString base = BaseFotoProduto(empresa, produto);
    for (const char* extensao : extensoesFotoProduto)
        if (QFileInfo::exists(base + QLatin1String(extensao)))
            return base + QLatin1String(extensao);
    return {};
}

QString GuardarFotoProduto(const QString& origem, int empresa, int produto)
{
    QString extensao = QFileInfo(origem).suffix().toLower();
    if (extensao == QLatin1String("jpeg"))
        extensao = QStringLiteral("jpg");
    if (extensao != QLatin1String("jpg") && extensao != QLatin1String("bmp"))
        return QStringLiteral("Somente fotos JPG ou BMP podem ser usadas como foto do produto. Verifique...");
    const QString pasta = PastaFotosProduto();
    if (!QDir().mkpath(pasta))
        return QStringLiteral("O Sistema não conseguiu criar o Diretório ") + QDir::toNativeSeparators(pasta) +
               QStringLiteral(". Verifique...");
    const QString base = BaseFotoProduto(empresa, produto);
    const QString destino = base + QLatin1Char('.') + extensao;
    // Written beside the stored photo and renamed over it: a copy that fails
    // leaves the item's photo as it was.
    QFile arquivo(origem);
    if (!QFileInfo(origem).isFile() || !arquivo.open(QIODevice::ReadOnly) ||
        !os::replaceFile(destino, arquivo.readAll(), -1))
        return QStringLiteral("Erro ao copiar a foto do produto. Verifique...");
    // The other kind goes then: the photo is the file just chosen.
    for (const char* outra : extensoesFotoProduto)
        if (base + QLatin1String(outra) != destino && QFileInfo::exists(base + QLatin1String(outra)) &&
            !QFile::remove(base + QLatin1String(outra)))
            return QStringLiteral("Erro ao copiar a foto do produto. Verifique...");
    return {};
}

void RemoverFotosProduto(int empresa, int produto)
{
    const QString base = BaseFotoProduto(empresa, produto);
    for (const char* extensao : extensoesFotoProduto)
        QFile::remove(base + QLatin1String(extensao));
}

QPixmap CarregarFotoProduto(const QString& arquivo, QString* erro)
{
    QImageReader leitor(arquivo);
    const QImage imagem = leitor.read();
    if (imagem.isNull() && erro)
        *erro = leitor.errorString();
    return QPixmap::fromImage(imagem);
}
