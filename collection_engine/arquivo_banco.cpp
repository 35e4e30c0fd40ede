#include "collection_engine/arquivo_banco.h"

#include "collection_engine/vqCobranca.h"

#include "platform/os/cp1252.h"

#include <QSaveFile>

QByteArray TextoParaArquivoBanco(const QString& texto) { return os::toCp1252(texto); }

void GravarArquivoBanco(const QString& nomeArquivo, const QStringList& registros)
{
    QByteArray conteudo;
    for (const QString& registro : registros) {
        conteudo += TextoParaArquivoBanco(registro);
        conteudo += "\r\n";
    }
    QSaveFile arquivo(nomeArquivo);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size() || !arquivo.commit())
        throw EvqCobranca(QStringLiteral("Não foi possível gravar o arquivo remessa %1: %2")
                              .arg(nomeArquivo, arquivo.errorString()));
}
