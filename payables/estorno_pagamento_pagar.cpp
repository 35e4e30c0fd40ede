#include "payables/estorno_pagamento_pagar.h"

#include "services/globais.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"

#include <algorithm>

namespace {

double centavosPagar(double v) { return os::roundHalfAway(v, 2); }

const char* const CondicaoTituloPagar = " WHERE EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO AND "
                                        "FORNECEDOR = :FORNECEDOR AND NUMERO = :NUMERO AND SERIE = :SERIE AND SEQ = :SEQ";

} // namespace

void VincularChaveTituloPagar(db::Query& q, const ChaveTituloPagar& t)
{
    q.setInt("EMPRESA", EmpresaAtual);
    q.setString("DOCUMENTO", t.documento);
    q.setInt("FORNECEDOR", t.fornecedor);
    q.setInt("NUMERO", t.numero);
    q.setString("SERIE", t.serie);
    q.setInt("SEQ", t.seq);
}

std::optional<PagamentoPagarEstornado> EstornarPagamentoPagar(db::Transaction& tr, const ChaveTituloPagar& titulo,
                                                              int item)
{
    tr.ensureActive();
    const QString condicao = QString::fromLatin1(CondicaoTituloPagar);
    // The title first, locked: two undoings of its lines add up instead of
    // one overwriting the other.
    db::Query tit(tr, QStringLiteral("SELECT VALOR, REFERENCIA, SALDO_LIQUIDO, JURO, DESCONTO, VALOR_PAGO FROM PAGAR")
                          + condicao + QStringLiteral(" WITH LOCK"));
    VincularChaveTituloPagar(tit, titulo);
    tit.open();
    db::Query pag(tr, QStringLiteral("SELECT VALOR, JURO, DESCONTO, CONTA, DATA FROM IT_PAGAR") + condicao
                          + QStringLiteral(" AND ITEM = :ITEM"));
    VincularChaveTituloPagar(pag, titulo);
    pag.setInt("ITEM", item);
    pag.open();
    if (tit.isEmpty() || pag.isEmpty())
        return std::nullopt;

    PagamentoPagarEstornado p;
    p.valor = centavosPagar(pag.field("VALOR").asDouble());
    p.juro = centavosPagar(pag.field("JURO").asDouble());
    p.desconto = centavosPagar(pag.field("DESCONTO").asDouble());
    p.conta = pag.field("CONTA").asInt();
    p.data = pag.field("DATA").asDate();
    p.referencia = tit.field("REFERENCIA").asString();

    const double saldoLiquido = centavosPagar(tit.field("SALDO_LIQUIDO").asDouble() + p.valor + p.desconto);
    const double saldo = std::max(0.0, saldoLiquido);
    double juro = tit.field("JURO").asDouble();
    double desconto = tit.field("DESCONTO").asDouble();
    double pago = tit.field("VALOR_PAGO").asDouble();
    if (p.juro > 0)
        juro = centavosPagar(juro - p.juro);
    if (p.desconto > 0)
        desconto = centavosPagar(desconto - p.desconto);
    if (pago > 0)
        pago = centavosPagar(pago - p.valor);
    const bool reaberto = saldo == centavosPagar(tit.field("VALOR").asDouble());

    db::Query del(tr, QStringLiteral("DELETE FROM IT_PAGAR") + condicao + QStringLiteral(" AND ITEM = :ITEM"));
    VincularChaveTituloPagar(del, titulo);
    del.setInt("ITEM", item);
    del.execute();
    db::Query link(tr, QStringLiteral("DELETE FROM IT_PAGAR_CHEQUE_RECEBIDO") + condicao
                           + QStringLiteral(" AND ITEM = :ITEM"));
    VincularChaveTituloPagar(link, titulo);
    link.setInt("ITEM", item);
    link.execute();

    db::Query upd(tr, QStringLiteral("UPDATE PAGAR SET SALDO_LIQUIDO = :SALDO_LIQUIDO, SALDO = :SALDO, JURO = :JURO, "
                                     "DESCONTO = :DESCONTO, VALOR_PAGO = :PAGO")
                          + (reaberto ? QStringLiteral(", DATA_PAGAMENTO = NULL, CONTA = NULL") : QString())
                          + condicao);
    VincularChaveTituloPagar(upd, titulo);
    upd.setDouble("SALDO_LIQUIDO", saldoLiquido);
    upd.setDouble("SALDO", saldo);
    upd.setDouble("JURO", juro);
    upd.setDouble("DESCONTO", desconto);
    upd.setDouble("PAGO", pago);
    upd.execute();
    return p;
}
