#include "treasury/estorno_pagamento_pagar.h"

#include "treasury/baixa_pagar.h"
#include "services/globais.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

ChaveTituloPagar LerChaveTituloPagar(const db::Query& q)
{
    ChaveTituloPagar c;
    c.documento = q.field("DOCUMENTO").asString();
    c.fornecedor = q.field("FORNECEDOR").asInt();
    c.numero = q.field("NUMERO").asInt();
    c.serie = q.field("SERIE").asString();
    c.seq = q.field("SEQ").asInt();
    return c;
}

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
    const auto titulo_ = LerTituloPagar(tr, titulo);
    const auto removido = RemoverItemPagar(tr, titulo, item);
    if (!titulo_ || !removido)
        return std::nullopt;
    PagamentoPagarEstornado p;
    p.valor = removido->valor;
    p.juro = removido->juro;
    p.desconto = removido->desconto;
    p.conta = removido->conta;
    p.data = removido->data;
    p.referencia = titulo_->referencia;
    return p;
}
