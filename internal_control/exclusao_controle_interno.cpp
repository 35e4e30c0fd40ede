#include "internal_control/exclusao_controle_interno.h"

#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "services/erros.h"

#include <QDateTime>
#include <vector>

namespace {

// The period as bound values: EMISSAO is a timestamp, the final day taken whole.
void periodo(db::Query& q, int empresa, const QDate& inicial, const QDate& final_)
{
    q.setInt(QStringLiteral("E"), empresa);
    q.setDateTime(QStringLiteral("D1"), QDateTime(inicial, QTime(0, 0)));
    q.setDateTime(QStringLiteral("D2"), QDateTime(final_.addDays(1), QTime(0, 0)));
}

const QString kDocumentosPeriodo = QStringLiteral(
    "FROM CONTROLE_INTERNO C WHERE C.EMPRESA = :E AND C.EMISSAO >= :D1 AND C.EMISSAO < :D2");

struct DocumentoExclusao {
    int numero = 0, cliente = 0;
    QString nome;
};

void excluirTitulos(db::Transaction& tr, int empresa, const DocumentoExclusao& d, std::vector<LogExclusaoCI>& logs)
{
    struct Titulo {
        int seq;
        double valor;
    };
    std::vector<Titulo> titulos;
    {
        db::Query q(tr, QStringLiteral("SELECT SEQ, VALOR FROM RECEBER WHERE EMPRESA = :E AND DOCUMENTO = 'CI' AND "
                                       "CLIENTE = :C AND NUMERO = :N AND SERIE = 1 ORDER BY SEQ"));
        q.setInt(QStringLiteral("E"), empresa);
        q.setInt(QStringLiteral("C"), d.cliente);
        q.setInt(QStringLiteral("N"), d.numero);
        q.open();
        for (q.first(); !q.eof(); q.next())
            titulos.push_back({q.field(0).asInt(), q.field(1).asDouble()});
    }
    for (const Titulo& t : titulos) {
        for (const char* tabela : {"IT_RECEBER_OCORRENCIA_TITULO", "IT_RECEBER", "IT_RECEBER_CHEQUE_RECEBIDO", "RECEBER"}) {
            db::Query del(tr, QStringLiteral("DELETE FROM %1 WHERE EMPRESA = :E AND DOCUMENTO = 'CI' AND CLIENTE = :C "
                                             "AND NUMERO = :N AND SERIE = 1 AND SEQ = :S")
                                  .arg(QLatin1String(tabela)));
            del.setInt(QStringLiteral("E"), empresa);
            del.setInt(QStringLiteral("C"), d.cliente);
            del.setInt(QStringLiteral("N"), d.numero);
            del.setInt(QStringLiteral("S"), t.seq);
            del.execute();
        }
        logs.push_back({QStringLiteral("CI  Numero  %1  Parcela  %2  Valor  %3")
                            .arg(d.numero)
                            .arg(t.seq)
                            .arg(os::formatNumber(t.valor, 2)),
                        QString::number(d.cliente) + QStringLiteral(" - ") + d.nome});
    }
}

} // namespace

ContagemExclusaoCI ContarExclusaoControleInterno(db::Transaction& tr, int empresa, const QDate& inicial,
                                                 const QDate& final_)
{
    tr.ensureActive();
    ContagemExclusaoCI c;
    db::Query q(tr, QStringLiteral("SELECT COUNT(*), (SELECT COUNT(*) FROM RECEBER R WHERE R.EMPRESA = :E AND "
                                   "R.DOCUMENTO = 'CI' AND R.SERIE = 1 AND EXISTS (SELECT 1 ") +
                        kDocumentosPeriodo +
                        QStringLiteral(" AND C.NUMERO = R.NUMERO AND C.CLIENTE = R.CLIENTE)), "
                                       "(SELECT COUNT(*) FROM RECEBER R WHERE R.EMPRESA = :E AND R.DOCUMENTO = 'CI' "
                                       "AND R.SERIE = 1 AND (R.DATA_RECEBIMENTO IS NOT NULL OR EXISTS (SELECT 1 FROM "
                                       "IT_RECEBER I WHERE I.EMPRESA = R.EMPRESA AND I.DOCUMENTO = R.DOCUMENTO AND "
                                       "I.CLIENTE = R.CLIENTE AND I.NUMERO = R.NUMERO AND I.SERIE = R.SERIE AND "
                                       "I.SEQ = R.SEQ)) AND EXISTS (SELECT 1 ") +
                        kDocumentosPeriodo + QStringLiteral(" AND C.NUMERO = R.NUMERO AND C.CLIENTE = R.CLIENTE)) ") +
                        kDocumentosPeriodo);
    periodo(q, empresa, inicial, final_);
    q.open();
    c.documentos = q.field(0).asInt();
    c.titulos = q.field(1).asInt();
    c.titulosLiquidados = q.field(2).asInt();
    return c;
}

ResultadoExclusaoCI ExcluirControlesInternosPeriodo(const db::Database& banco, int empresa, const QDate& inicial,
                                                    const QDate& final_,
                                                    const std::function<bool(int, int)>& progresso,
                                                    const std::function<void(const LogExclusaoCI&)>& registrar)
{
    ResultadoExclusaoCI r;
    std::vector<DocumentoExclusao> documentos;
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        tr.start();
        db::Query q(tr, QStringLiteral("SELECT C.NUMERO, C.CLIENTE, (SELECT CL.NOME FROM CLIENTE CL WHERE "
                                       "CL.EMPRESA = C.EMPRESA AND CL.CADASTRO = C.CLIENTE) ") +
                            kDocumentosPeriodo + QStringLiteral(" ORDER BY C.NUMERO"));
        periodo(q, empresa, inicial, final_);
        q.open();
        for (q.first(); !q.eof(); q.next())
            documentos.push_back({q.field(0).asInt(), q.field(1).asInt(), q.field(2).asString().trimmed()});
        tr.commit();
    }
    const int total = static_cast<int>(documentos.size());
    if (progresso && !progresso(0, total))
        return r;
    for (DocumentoExclusao d : documentos) {
        std::vector<LogExclusaoCI> logs;
        db::Transaction tr(banco, db::readCommittedNoWait());
        try {
            tr.start();
            // The document as it stands now, held until it is gone: another
            // station may have deleted it or changed its customer (whose
            // titles go with it) since the list was read.
            db::Query atual(tr, QStringLiteral("SELECT CLIENTE FROM CONTROLE_INTERNO WHERE EMPRESA = :E AND NUMERO = :N "
                                               "WITH LOCK"));
            atual.setInt(QStringLiteral("E"), empresa);
            atual.setInt(QStringLiteral("N"), d.numero);
            atual.open();
            if (atual.isEmpty()) {
                tr.rollback();
                if (progresso && !progresso(r.excluidos, total))
                    return r;
                continue;
            }
            if (atual.field(0).asInt() != d.cliente) {
                d.cliente = atual.field(0).asInt();
                db::Query nome(tr, QStringLiteral("SELECT NOME FROM CLIENTE WHERE EMPRESA = :E AND CADASTRO = :C"));
                nome.setInt(QStringLiteral("E"), empresa);
                nome.setInt(QStringLiteral("C"), d.cliente);
                nome.open();
                d.nome = nome.isEmpty() ? QString() : nome.field(0).asString().trimmed();
            }
            excluirTitulos(tr, empresa, d, logs);
            for (const char* tabela : {"IT_CONTROLE_INTERNO", "IT_CONTROLE_INTERNO_VENCIMENTO", "CONTROLE_INTERNO"}) {
                db::Query del(tr, QStringLiteral("DELETE FROM %1 WHERE EMPRESA = :E AND NUMERO = :N").arg(QLatin1String(tabela)));
                del.setInt(QStringLiteral("E"), empresa);
                del.setInt(QStringLiteral("N"), d.numero);
                del.execute();
            }
            tr.commit();
        } catch (const std::exception& e) {
            if (tr.isActive())
                tr.rollback();
            r.erro = TraduzirExcecao(e).mensagem;
            r.parouNo = d.numero;
            return r;
        }
        ++r.excluidos;
        r.ultimoExcluido = d.numero;
        logs.push_back({QStringLiteral("Nº do Controle Interno  %1").arg(d.numero),
                        d.nome + QStringLiteral(" ( ") + QString::number(d.cliente) + QStringLiteral(" )")});
        if (registrar)
            for (const auto& l : logs)
                registrar(l);
        if (progresso && !progresso(r.excluidos, total))
            return r;
    }
    return r;
}
