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
    if (argumentos.value(0) != QLatin1String("Gerar_XML"))
        return QString();
    const int empresa = argumentos.value(1).toInt(), serie = argumentos.value(2).toInt(),
              numero = argumentos.value(3).toInt();
    return TrabalharNoBancoCompanheiro(pasta, [&](db::Transaction& tr) -> QString {
        db::Query mdfe(tr, QStringLiteral("SELECT M.EMISSAO, M.FORMA_EMISSAO, M.CODIGO_NUMERICO, M.STATUS, P.ESTADO, "
                                          "P.CNPJ FROM MANIFESTO_DOC_ELETRONICO M LEFT JOIN VIEW_EMPRESA P ON "
                                          "P.EMPRESA = M.EMPRESA WHERE M.EMPRESA = :E AND M.SERIE = :S AND "
                                          "M.NUMERO = :N"));
        ChaveDocumentoCompanheiro(mdfe, empresa, serie, numero);
        mdfe.open();
        if (mdfe.isEmpty())
            return QStringLiteral("Manifesto %1 não encontrado").arg(numero);
        const QString status = mdfe.field(3).asString();
        if (status != QLatin1String("MDFE Pendente") && status != QLatin1String("MDFE Gerado"))
            return QStringLiteral("Manifesto %1 com situação %2").arg(numero).arg(status);
        const int forma = mdfe.field(1).asString().trimmed() == QStringLiteral("Contingência") ? 2 : 1;
        const DadosChaveAcessoNfe d = DadosChaveCompanheiro(mdfe, QStringLiteral("58"), serie, numero, forma);
        const QString chave = ChaveAcessoNfe(d);
        if (chave.isEmpty())
            return QStringLiteral("Dados insuficientes para a chave de acesso do Manifesto %1").arg(numero);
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
        gerado.setString(QStringLiteral("ARQUIVO"), chave + QStringLiteral("-mdfe.xml"));
        gerado.setInt(QStringLiteral("L"), numeroLote);
        gerado.setString(QStringLiteral("STATUS"), status);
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
