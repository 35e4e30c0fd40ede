#include "mdfe_manifesto.h"

#include "banco_companheiro.h"
#include "invoice/chave_acesso_nfe.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

QString ExecutarManifestoCompanheiro(const QStringList& argumentos, const QString& pasta)
{
    const DocumentoCompanheiro manifesto{
        QStringLiteral("MANIFESTO_DOC_ELETRONICO"),
        QStringLiteral("FORMA_EMISSAO"),
        QStringLiteral("58"),
        {QStringLiteral("MDFE Pendente"), QStringLiteral("MDFE Gerado")},
        [](const QString& forma) { return forma.trimmed() == QStringLiteral("Contingência") ? 2 : 1; },
        QStringLiteral("Manifesto %1 não encontrado"),
        QStringLiteral("Manifesto %1 com situação %2"),
        QStringLiteral("Dados insuficientes para a chave de acesso do Manifesto %1")};
    return GerarDocumentoCompanheiro(argumentos, pasta, manifesto, [&](db::Transaction& tr, const DocumentoLido& mdfe) {
        const int empresa = mdfe.empresa, serie = mdfe.dados.serie, numero = mdfe.dados.numero;
        db::Query lote(tr, QStringLiteral("SELECT COALESCE(MAX(NUMERO_LOTE), 0) + 1 FROM MANIFESTO_DOC_ELETRONICO "
                                          "WHERE EMPRESA = :E"));
        lote.setInt(QStringLiteral("E"), empresa);
        lote.open();
        const int numeroLote = lote.field(0).asInt();

        // Guarded by the status read: a change meanwhile is not overwritten.
        db::Query gerado(tr, QStringLiteral("UPDATE MANIFESTO_DOC_ELETRONICO SET STATUS = 'MDFE Gerado', "
                                            "IDENTIFICACAO_ARQUIVO_XML = :ARQUIVO, NUMERO_LOTE = :L WHERE "
                                            "EMPRESA = :E AND SERIE = :S AND NUMERO = :N AND STATUS = :STATUS"));
        ChaveDocumentoCompanheiro(gerado, empresa, serie, numero);
        gerado.setString(QStringLiteral("ARQUIVO"), mdfe.chave + QStringLiteral("-mdfe.xml"));
        gerado.setInt(QStringLiteral("L"), numeroLote);
        gerado.setString(QStringLiteral("STATUS"), mdfe.status);
        gerado.execute();
        if (gerado.rowsAffected() != 1)
            return QStringLiteral("Manifesto %1 alterado por outro usuário").arg(numero);
        if (QFileInfo::exists(QDir(pasta).filePath(QStringLiteral("MDFe.autorizar")))) {
            db::Query autorizado(tr, QStringLiteral("UPDATE MANIFESTO_DOC_ELETRONICO SET STATUS = 'MDFE Autorizado' "
                                                    "WHERE EMPRESA = :E AND SERIE = :S AND NUMERO = :N AND "
                                                    "STATUS = 'MDFE Gerado'"));
            ChaveDocumentoCompanheiro(autorizado, empresa, serie, numero);
            autorizado.execute();
        }
        return QString();
    });
}
