#include "cte_conhecimento.h"

#include "banco_companheiro.h"
#include "invoice/chave_acesso_nfe.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

namespace {

int tipoEmissaoCte(const QString& forma)
{
    return forma.trimmed() == QStringLiteral("Contingência") ? 5 : 1;
}

} // namespace

namespace {

// A correction letter sent: authorised at once, with the event's file name
// (the event kind, the CT-e's key and the letter's sequence), protocol and batch.
QString EnviarCartaCorrecao(const QStringList& argumentos, const QString& pasta)
{
    const int empresa = argumentos.value(1).toInt(), serie = argumentos.value(2).toInt(),
              numero = argumentos.value(3).toInt(), seq = argumentos.value(4).toInt();
    return TrabalharNoBancoCompanheiro(pasta, [&](db::Transaction& tr) -> QString {
        db::Query carta(tr, QStringLiteral("SELECT C.EMISSAO, K.IDENTIFICACAO_ARQUIVO_XML_CTE, K.CODIGO_NUMERICO, "
                                           "C.STATUS, P.ESTADO, P.CNPJ FROM CARTA_CORRECAO_CTE C JOIN "
                                           "CONHECIMENTO_TRANSPORTE K ON K.EMPRESA = C.EMPRESA AND K.SERIE = C.SERIE "
                                           "AND K.NUMERO = C.NUMERO LEFT JOIN VIEW_EMPRESA P ON P.EMPRESA = C.EMPRESA "
                                           "WHERE C.EMPRESA = :E AND C.SERIE = :S AND C.NUMERO = :N AND C.SEQ = :Q"));
        ChaveDocumentoCompanheiro(carta, empresa, serie, numero);
        carta.setInt(QStringLiteral("Q"), seq);
        carta.open();
        if (carta.isEmpty())
            return QStringLiteral("Carta de Correção %1 do Conhecimento %2 não encontrada").arg(seq).arg(numero);
        const QString status = carta.field(3).asString().trimmed();
        if (status != QLatin1String("Pendente"))
            return QStringLiteral("Carta de Correção %1 com situação %2").arg(seq).arg(status);
        const QString chaveCte = carta.field(1).asString().trimmed().left(44);
        db::Query lote(tr, QStringLiteral("SELECT COALESCE(MAX(LOTE_CCE), 0) + 1 FROM CARTA_CORRECAO_CTE "
                                          "WHERE EMPRESA = :E"));
        lote.setInt(QStringLiteral("E"), empresa);
        lote.open();
        const int numeroLote = lote.field(0).asInt();
        const DadosChaveAcessoNfe d = DadosChaveCompanheiro(carta, QStringLiteral("57"), serie, numero, 1);
        db::Query autorizada(tr, QStringLiteral("UPDATE CARTA_CORRECAO_CTE SET STATUS = 'CCE Autorizada', "
                                                "IDENTIFICACAO_XML = :ARQUIVO, PROTOCOLO_ENVIO_CCE = :P, "
                                                "LOTE_CCE = :L WHERE EMPRESA = :E AND SERIE = :S AND NUMERO = :N "
                                                "AND SEQ = :Q AND STATUS = 'Pendente'"));
        ChaveDocumentoCompanheiro(autorizada, empresa, serie, numero);
        autorizada.setInt(QStringLiteral("Q"), seq);
        autorizada.setString(QStringLiteral("ARQUIVO"),
                             QStringLiteral("110110") + chaveCte + QString::number(seq).rightJustified(2, '0'));
        autorizada.setString(QStringLiteral("P"), ProtocoloCompanheiro(d, numeroLote));
        autorizada.setInt(QStringLiteral("L"), numeroLote);
        autorizada.execute();
        if (autorizada.rowsAffected() != 1)
            return QStringLiteral("Carta de Correção %1 alterada por outro usuário").arg(seq);
        return QString();
    });
}

} // namespace

QString ExecutarConhecimentoCompanheiro(const QStringList& argumentos, const QString& pasta)
{
    // "Imprimir_XML_CC" is only recorded, as every start is.
    if (argumentos.value(0) == QLatin1String("Enviar_XML_CC"))
        return EnviarCartaCorrecao(argumentos, pasta);
    const DocumentoCompanheiro conhecimento{
        QStringLiteral("CONHECIMENTO_TRANSPORTE"),
        QStringLiteral("FORMA_EMISSAO_CTE"),
        QStringLiteral("57"),
        {QStringLiteral("CTE Pendente"), QStringLiteral("CTE Gerada")},
        tipoEmissaoCte,
        QStringLiteral("Conhecimento de Transporte %1 não encontrado"),
        QStringLiteral("Conhecimento de Transporte %1 com situação %2"),
        QStringLiteral("Dados insuficientes para a chave de acesso do Conhecimento %1")};
    return GerarDocumentoCompanheiro(argumentos, pasta, conhecimento, [&](db::Transaction& tr, const DocumentoLido& cte) {
        const int empresa = cte.empresa, serie = cte.dados.serie, numero = cte.dados.numero;
        // Guarded by the status read: a change meanwhile is not overwritten.
        db::Query gerada(tr, QStringLiteral("UPDATE CONHECIMENTO_TRANSPORTE SET STATUS = 'CTE Gerada', "
                                            "IDENTIFICACAO_ARQUIVO_XML_CTE = :ARQUIVO WHERE EMPRESA = :E AND "
                                            "SERIE = :S AND NUMERO = :N AND STATUS = :STATUS"));
        ChaveDocumentoCompanheiro(gerada, empresa, serie, numero);
        gerada.setString(QStringLiteral("ARQUIVO"), cte.chave + QStringLiteral("-cte.xml"));
        gerada.setString(QStringLiteral("STATUS"), cte.status);
        gerada.execute();
        if (gerada.rowsAffected() != 1)
            return QStringLiteral("Conhecimento de Transporte %1 alterado por outro usuário").arg(numero);

        if (QFileInfo::exists(QDir(pasta).filePath(QStringLiteral("CTe.autorizar")))) {
            db::Query lote(tr, QStringLiteral("SELECT COALESCE(MAX(NUMERO_LOTE_CTE), 0) + 1 FROM "
                                              "CONHECIMENTO_TRANSPORTE WHERE EMPRESA = :E"));
            lote.setInt(QStringLiteral("E"), empresa);
            lote.open();
            const int numeroLote = lote.field(0).asInt();
            const QString protocolo = ProtocoloCompanheiro(cte.dados, numeroLote);
            db::Query autorizada(tr, QStringLiteral("UPDATE CONHECIMENTO_TRANSPORTE SET STATUS = 'CTE Autorizada', "
                                                    "PROTOCOLO_ENVIO_CTE = :P, NUMERO_LOTE_CTE = :L WHERE EMPRESA = :E "
                                                    "AND SERIE = :S AND NUMERO = :N AND STATUS = 'CTE Gerada'"));
            ChaveDocumentoCompanheiro(autorizada, empresa, serie, numero);
            autorizada.setString(QStringLiteral("P"), protocolo);
            autorizada.setInt(QStringLiteral("L"), numeroLote);
            autorizada.execute();
        }
        return QString();
    });
}
