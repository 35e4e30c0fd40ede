/*
 * Works out the next invoice number and the next NSU as the highest stored in NOTA plus one, and
 * hands them to the caller's code that stores the invoice. The scope's flags decide which rows
 * count together, and the queries and the lock rows must agree on that. A plain read gives a
 * provisional number; the insertion takes two locks in NUMERACAO_NOTA first, then reads again and
 * stores within the same transaction.
 */
#include "invoice/numeracao_nota.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "services/repeticao.h"

namespace {

int maiorNumeroNota(db::Transaction& tr, const EscopoNumeracaoNota& e)
{
    db::Query q(tr, e.sequencialUnico
                        ? QStringLiteral("SELECT MAX(NUMERO) FROM NOTA WHERE SERIE = :SERIE")
                        : QStringLiteral("SELECT MAX(NUMERO) FROM NOTA WHERE EMPRESA = :EMPRESA AND SERIE = :SERIE"));
    // Bound only when the chosen SQL has the parameter; a single sequence runs across the
    // companies.
    if (!e.sequencialUnico)
        q.setInt(QStringLiteral("EMPRESA"), e.empresa);
    q.setInt(QStringLiteral("SERIE"), e.serie);
    q.open();
    return q.field(0).asInt();
}

// The NSU never crosses companies: nsuUnica only drops the series from the condition.
double maiorNsuNota(db::Transaction& tr, const EscopoNumeracaoNota& e)
{
    db::Query q(tr, e.nsuUnica ? QStringLiteral("SELECT MAX(NSU_NOTA_FISCAL) FROM NOTA WHERE EMPRESA = :EMPRESA")
                               : QStringLiteral("SELECT MAX(NSU_NOTA_FISCAL) FROM NOTA WHERE EMPRESA = :EMPRESA "
                                                "AND SERIE = :SERIE"));
    q.setInt(QStringLiteral("EMPRESA"), e.empresa);
    if (!e.nsuUnica)
        q.setInt(QStringLiteral("SERIE"), e.serie);
    q.open();
    return q.field(0).asDouble();
}

bool numeroNotaOcupado(db::Transaction& tr, const EscopoNumeracaoNota& e, int numero)
{
    db::Query q(tr, e.sequencialUnico
                        ? QStringLiteral("SELECT FIRST 1 NUMERO FROM NOTA WHERE SERIE = :SERIE AND NUMERO = :NUMERO")
                        : QStringLiteral("SELECT FIRST 1 NUMERO FROM NOTA WHERE EMPRESA = :EMPRESA AND SERIE = :SERIE "
                                         "AND NUMERO = :NUMERO"));
    if (!e.sequencialUnico)
        q.setInt(QStringLiteral("EMPRESA"), e.empresa);
    q.setInt(QStringLiteral("SERIE"), e.serie);
    q.setInt(QStringLiteral("NUMERO"), numero);
    q.open();
    return !q.isEmpty();
}

// Locks the scope's row, creating it on first use; the lock lasts until the
// transaction ends. Another station holding it makes this a lock conflict.
void travarEscopoNota(db::Transaction& tr, const QString& escopo, int empresa, int serie)
{
    // Assigning the column to itself changes no data, but the update still takes the row's write
    // lock. A count of zero means the row doesn't exist yet.
    db::Query u(tr, QStringLiteral("UPDATE NUMERACAO_NOTA SET ESCOPO = ESCOPO WHERE ESCOPO = :ESCOPO "
                                   "AND EMPRESA = :EMPRESA AND SERIE = :SERIE"));
    u.setString(QStringLiteral("ESCOPO"), escopo);
    u.setInt(QStringLiteral("EMPRESA"), empresa);
    u.setInt(QStringLiteral("SERIE"), serie);
    if (u.execute() > 0)
        return;
    db::Query i(tr, QStringLiteral("INSERT INTO NUMERACAO_NOTA (ESCOPO, EMPRESA, SERIE) VALUES (:ESCOPO, :EMPRESA, :SERIE)"));
    i.setString(QStringLiteral("ESCOPO"), escopo);
    i.setInt(QStringLiteral("EMPRESA"), empresa);
    i.setInt(QStringLiteral("SERIE"), serie);
    i.execute();
}

} // namespace

// Takes no lock, so another station may use the same number before this one stores;
// InserirNotaNumerada decides the final one. A null proximoNsu skips the NSU query.
int ProximoNumeroNota(db::Transaction& tr, const EscopoNumeracaoNota& escopo, double* proximoNsu)
{
    tr.ensureActive();
    if (proximoNsu)
        *proximoNsu = maiorNsuNota(tr, escopo) + 1;
    return maiorNumeroNota(tr, escopo) + 1;
}

InclusaoNota InserirNotaNumerada(db::Transaction& tr, const EscopoNumeracaoNota& escopo, int numeroDesejado,
                                 const std::function<void(int numero, double nsu)>& gravar)
{
    tr.ensureActive();
    InclusaoNota r;
    repeticao::repetirNaTransacao(tr, QStringLiteral("NUMERACAO_NOTA"), QStringLiteral("Numeração da Nota Fiscal"), [&] {
        // The key widens with the scope: company 0 makes all companies of a series share one row,
        // as the MAX without EMPRESA requires. NUMERO is locked before NSU on every run, so two
        // insertions can't wait on each other in opposite order.
        travarEscopoNota(tr, QStringLiteral("NUMERO"), escopo.sequencialUnico ? 0 : escopo.empresa, escopo.serie);
        // Series -1 stands for all series of the company: company 3 with nsuUnica locks (NSU, 3,
        // -1) whatever its series.
        travarEscopoNota(tr, QStringLiteral("NSU"), escopo.empresa, escopo.nsuUnica ? -1 : escopo.serie);
        // Starts clean so that a repeated run keeps nothing from the one before.
        r = InclusaoNota{};
        // With 120 as the highest number, a wish for 500 is kept if free, a wish for 120 becomes
        // 121 with renumerada set, and 0 gives 121 without it.
        if (numeroDesejado > 0 && !numeroNotaOcupado(tr, escopo, numeroDesejado)) {
            r.numero = numeroDesejado;
        } else {
            r.numero = maiorNumeroNota(tr, escopo) + 1;
            r.renumerada = numeroDesejado > 0;
        }
        r.nsu = maiorNsuNota(tr, escopo) + 1;
        // Must store through this same transaction, while the locks still keep other insertions
        // from reading the old maximum.
        gravar(r.numero, r.nsu);
    });
    return r;
}
