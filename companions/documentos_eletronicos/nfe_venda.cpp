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

void chaveNotaCompanheiro(db::Query& q, int empresa, int serie, int numero)
{
    ChaveDocumentoCompanheiro(q, empresa, serie, numero);
}

} // namespace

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
    try {
        db::Database banco = AbrirBancoDoProgramaCompanheiro(pasta);
        db::Transaction tr(banco, db::readCommittedNoWait());
        for (const QString& linha : linhas) {
            const QStringList campos = linha.simplified().split(QLatin1Char(' '));
            const int serie = campos.value(0).toInt(), numero = campos.value(1).toInt();
            db::Query cancelada(tr, QStringLiteral("UPDATE VIEW_NOTA SET STATUS = 'NFE Cancelada' WHERE EMPRESA = :E "
                                                   "AND SERIE = :S AND NUMERO = :N AND STATUS = 'NFE Autorizada'"));
            chaveNotaCompanheiro(cancelada, empresa, serie, numero);
            cancelada.execute();
            if (cancelada.rowsAffected() != 1)
                return QStringLiteral("Nota Fiscal %1 não autorizada").arg(numero);
        }
        tr.commit();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

} // namespace

QString ExecutarNotaVendaCompanheiro(const QStringList& argumentos, const QString& pasta)
{
    if (argumentos.value(0) == QLatin1String("Gerenciar_NFE"))
        return cancelarNotasCompanheiro(argumentos.value(1).toInt(), pasta);
    if (argumentos.value(0) != QLatin1String("Gerar_XML"))
        return QString();
    const int empresa = argumentos.value(1).toInt(), serie = argumentos.value(2).toInt(),
              numero = argumentos.value(3).toInt();
    try {
        db::Database banco = AbrirBancoDoProgramaCompanheiro(pasta);
        db::Transaction tr(banco, db::readCommittedNoWait());
        // The invoice is read and written through the views the program prepares for it.
        db::Query nota(tr, QStringLiteral("SELECT N.EMISSAO, N.FORMA_EMISSAO_NFE, N.CODIGO_NUMERICO, N.STATUS, "
                                          "P.ESTADO, P.CNPJ FROM VIEW_NOTA N LEFT JOIN VIEW_EMPRESA P "
                                          "ON P.EMPRESA = N.EMPRESA WHERE N.EMPRESA = :E AND N.SERIE = :S AND "
                                          "N.NUMERO = :N"));
        chaveNotaCompanheiro(nota, empresa, serie, numero);
        nota.open();
        if (nota.isEmpty())
            return QStringLiteral("Nota Fiscal %1 não encontrada").arg(numero);
        const QString status = nota.field(3).asString();
        // An invoice past generation is the tax authority's: left alone.
        if (status != QLatin1String("Pendente") && status != QLatin1String("NFE Pendente") &&
            status != QLatin1String("NFE Gerada"))
            return QStringLiteral("Nota Fiscal %1 com situação %2").arg(numero).arg(status);
        const DadosChaveAcessoNfe d = DadosChaveCompanheiro(nota, QStringLiteral("55"), serie, numero,
                                                            TipoEmissaoNfe(nota.field(1).asString()));
        const QString chave = ChaveAcessoNfe(d);
        if (chave.isEmpty())
            return QStringLiteral("Dados insuficientes para a chave de acesso da Nota Fiscal %1").arg(numero);

        // The key carries the numeric code; the view stores the key.
        db::Query gerada(tr, QStringLiteral("UPDATE VIEW_NOTA SET STATUS = 'NFE Gerada', IDENTIFICACAO_XML = :CHAVE "
                                            "WHERE EMPRESA = :E AND SERIE = :S AND NUMERO = :N AND STATUS = :STATUS"));
        chaveNotaCompanheiro(gerada, empresa, serie, numero);
        gerada.setString(QStringLiteral("CHAVE"), chave);
        gerada.setString(QStringLiteral("STATUS"), status);
        gerada.execute();
        if (gerada.rowsAffected() != 1)
            return QStringLiteral("Nota Fiscal %1 alterada por outro usuário").arg(numero);

        // The marker stands for the authority's answer: authorised.
        if (QFileInfo::exists(QDir(pasta).filePath(QStringLiteral("NFe.autorizar")))) {
            db::Query lote(tr, QStringLiteral("SELECT COALESCE(MAX(LOTE_NFE), 0) + 1 FROM VIEW_NOTA WHERE EMPRESA = :E"));
            lote.setInt(QStringLiteral("E"), empresa);
            lote.open();
            const int numeroLote = lote.field(0).asInt();
            const QString protocolo = ProtocoloCompanheiro(d, numeroLote);
            db::Query autorizada(tr, QStringLiteral("UPDATE VIEW_NOTA SET STATUS = 'NFE Autorizada', "
                                                    "PROTOCOLO_ENVIO_NFE = :P, LOTE_NFE = :L WHERE EMPRESA = :E AND "
                                                    "SERIE = :S AND NUMERO = :N"));
            chaveNotaCompanheiro(autorizada, empresa, serie, numero);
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
        tr.commit();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}
