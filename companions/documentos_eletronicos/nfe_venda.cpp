#include "nfe_venda.h"

#include "banco_companheiro.h"

#include "invoice/chave_acesso_nfe.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "services/estoque_nota_autorizada.h"
#include "services/globais.h"
#include "services/parsis.h"
#include "services/inicializacao.h"
#include "services/udm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <exception>

namespace {

// The management window where the user cancels authorised invoices: each
// "series number" line of the marker stands for one cancellation the
// authority accepted.
QString cancelarNotasCompanheiro(int empresa, const QString& pasta)
{
    QFile marcador(QDir(pasta).filePath(QStringLiteral("NFe.cancelar")));
    if (!marcador.open(QIODevice::ReadOnly))
        return QString();
    const QStringList linhas = QString::fromUtf8(marcador.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return TrabalharNoBancoCompanheiro(pasta, [&](db::Transaction& tr) -> QString {
        for (const QString& linha : linhas) {
            const QStringList campos = linha.simplified().split(QLatin1Char(' '));
            const int serie = campos.value(0).toInt(), numero = campos.value(1).toInt();
            db::Query cancelada(tr, QStringLiteral("UPDATE VIEW_NOTA SET STATUS = 'NFE Cancelada' WHERE EMPRESA = :E "
                                                   "AND SERIE = :S AND NUMERO = :N AND STATUS = 'NFE Autorizada'"));
            ChaveDocumentoCompanheiro(cancelada, empresa, serie, numero);
            cancelada.execute();
            if (cancelada.rowsAffected() != 1)
                return QStringLiteral("Nota Fiscal %1 não autorizada").arg(numero);
        }
        return QString();
    });
}

} // namespace

QString ExecutarNotaVendaCompanheiro(const QStringList& argumentos, const QString& pasta)
{
    if (argumentos.value(0) == QLatin1String("Gerenciar_NFE"))
        return cancelarNotasCompanheiro(argumentos.value(1).toInt(), pasta);
    // The invoice is read and written through the views the program prepares for it.
    const DocumentoCompanheiro nota{
        QStringLiteral("VIEW_NOTA"),
        QStringLiteral("FORMA_EMISSAO_NFE"),
        QStringLiteral("55"),
        {QStringLiteral("Pendente"), QStringLiteral("NFE Pendente"), QStringLiteral("NFE Gerada")},
        TipoEmissaoNfe,
        QStringLiteral("Nota Fiscal %1 não encontrada"),
        QStringLiteral("Nota Fiscal %1 com situação %2"),
        QStringLiteral("Dados insuficientes para a chave de acesso da Nota Fiscal %1")};
    return GerarDocumentoCompanheiro(argumentos, pasta, nota, [&](db::Transaction& tr, const DocumentoLido& nfe) {
        const int empresa = nfe.empresa, serie = nfe.dados.serie, numero = nfe.dados.numero;
        // The key carries the numeric code; the view stores the key.
        db::Query gerada(tr, QStringLiteral("UPDATE VIEW_NOTA SET STATUS = 'NFE Gerada', IDENTIFICACAO_XML = :CHAVE "
                                            "WHERE EMPRESA = :E AND SERIE = :S AND NUMERO = :N AND STATUS = :STATUS"));
        ChaveDocumentoCompanheiro(gerada, empresa, serie, numero);
        gerada.setString(QStringLiteral("CHAVE"), nfe.chave);
        gerada.setString(QStringLiteral("STATUS"), nfe.status);
        gerada.execute();
        if (gerada.rowsAffected() != 1)
            return QStringLiteral("Nota Fiscal %1 alterada por outro usuário").arg(numero);

        // The marker stands for the authority's answer: authorised.
        if (QFileInfo::exists(QDir(pasta).filePath(QStringLiteral("NFe.autorizar")))) {
            db::Query lote(tr, QStringLiteral("SELECT COALESCE(MAX(LOTE_NFE), 0) + 1 FROM VIEW_NOTA WHERE EMPRESA = :E"));
            lote.setInt(QStringLiteral("E"), empresa);
            lote.open();
            const int numeroLote = lote.field(0).asInt();
            const QString protocolo = ProtocoloCompanheiro(nfe.dados, numeroLote);
            db::Query autorizada(tr, QStringLiteral("UPDATE VIEW_NOTA SET STATUS = 'NFE Autorizada', "
                                                    "PROTOCOLO_ENVIO_NFE = :P, LOTE_NFE = :L WHERE EMPRESA = :E AND "
                                                    "SERIE = :S AND NUMERO = :N"));
            ChaveDocumentoCompanheiro(autorizada, empresa, serie, numero);
            autorizada.setString(QStringLiteral("P"), protocolo);
            autorizada.setInt(QStringLiteral("L"), numeroLote);
            autorizada.execute();
            // A company that moves stock only at authorisation moves it now,
            // through the program's own postings, which keep the ledger.
            db::Query parametros(tr, QStringLiteral("SELECT * FROM PARSIS WHERE EMPRESA = :E"));
            parametros.setInt(QStringLiteral("E"), empresa);
            parametros.open();
            EmpresaAtual = empresa;
            ParsisEmpresaAtual().carregar(parametros);
            LancarEstoqueNotaAutorizada(tr, serie, numero);
        }
        return QString();
    });
}
