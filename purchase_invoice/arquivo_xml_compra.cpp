#include "purchase_invoice/arquivo_xml_compra.h"

#include "purchase_invoice/exclusao_nota_compra.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

PastaXmlCompra PrepararPastaXmlCompra(const QString& pastaServidor, int empresa)
{
    const QString acima = QDir(pastaServidor).filePath(QStringLiteral("Arquivo_XML_Compra"));
    const QString pasta = QDir(acima).filePath(QStringLiteral("Empresa_%1").arg(empresa, 3, 10, QLatin1Char('0')));
    for (const QString& p : {acima, pasta}) {
        if (!QFileInfo(p).isDir() && !QDir().mkdir(p) && !QFileInfo(p).isDir())
            return {QString(), p};
    }
    return {pasta, QString()};
}

CopiaXmlCompra CopiarArquivoXmlCompra(const QString& pastaServidor, int empresa, const QString& identificacaoXml,
                                      bool guardaTextoXml, const QString& arquivoImportado, bool apagarOriginal)
{
    CopiaXmlCompra c;
    if (!guardaTextoXml || arquivoImportado.isEmpty() || !QFileInfo(arquivoImportado).isFile())
        return c;
    c.destino = ArquivoXmlNotaCompra(pastaServidor, empresa, identificacaoXml);
    if (c.destino.isEmpty())
        return c;
    const PastaXmlCompra pasta = PrepararPastaXmlCompra(pastaServidor, empresa);
    if (pasta.pasta.isEmpty()) {
        c.mensagem = QStringLiteral("O Sistema não Conseguiu criar o Diretório %1").arg(QDir::toNativeSeparators(pasta.falha));
        return c;
    }
    // The file read may already be the entry's own file.
    if (QFileInfo(arquivoImportado).canonicalFilePath() == QFileInfo(c.destino).canonicalFilePath()) {
        c.copiado = true;
        return c;
    }
    if (QFile::exists(c.destino))
        QFile::remove(c.destino);
    c.copiado = QFile::copy(arquivoImportado, c.destino);
    if (!c.copiado) {
        c.mensagem = QStringLiteral("O Sistema não Conseguiu Copiar o Arquivo XML do Fornecedor para o Diretório %1. "
                                    "Verifique...")
                         .arg(QDir::toNativeSeparators(pasta.pasta));
        return c;
    }
    if (apagarOriginal && QFile::exists(c.destino))
        c.originalApagado = QFile::remove(arquivoImportado);
    return c;
}
