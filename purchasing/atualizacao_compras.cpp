/*
 * Defines two upgrade steps for the purchasing tables and hands them to the step registry. Each
 * step is a value with a key, a caption, a slot for schema work and a callback that changes data
 * inside a transaction it is given. The first step leaves the schema slot empty.
 */
#include "purchasing/atualizacao_compras.h"

#include "platform/db/query.h"

PassoAtualizacao PassoLinhasDocumentosCompraExcluidos()
{
    return {QStringLiteral("linhas_documentos_compra_excluidos"),
            QStringLiteral("Linhas de ordens de compra e solicitações de devolução excluídas"),
            {},
            [](db::Transaction& tr) {
                // The line table's name is the header's with IT_ in front, so IT_ORDEM_COMPRA is
                // matched with ORDEM_COMPRA by NUMERO.
                for (const char* tabela : {"ORDEM_COMPRA", "SOLICITACAO_DEVOLUCAO"})
                    RemoverLinhasSemDocumento(tr, QStringLiteral("IT_") + QLatin1String(tabela),
                                              QStringLiteral("NUMERO"), QLatin1String(tabela));
            }};
}

PassoAtualizacao PassoOrdemPedidosCompra()
{
    // Both columns are negated so an ascending read gives the newest first: order 120 gets -120
    // and comes before 119 at -119. An order without an issue date gets the largest BIGINT and
    // sorts last.
    return {QStringLiteral("ordem_pedidos_compra"),
            QStringLiteral("Ordem dos pedidos de compra de cada fornecedor na consulta"),
            [](OperacoesEsquema& a) { a.CompletarTabela(QStringLiteral("PEDIDO_COMPRA")); },
            [](db::Transaction& tr) {
                // As the table's trigger keeps them from now on.
                db::Query q(tr, QStringLiteral(
                                    "UPDATE PEDIDO_COMPRA SET ORDEM_EMISSAO = IIF(EMISSAO IS NULL, 9223372036854775807, "
                                    "-CAST(DATEDIFF(MILLISECOND FROM TIMESTAMP '0001-01-01 00:00:00' TO EMISSAO) AS BIGINT)), "
                                    "ORDEM_NUMERO = -NUMERO"));
                q.execute();
            }};
}

void RegistrarAtualizacaoPurchasing()
{
    RegistrarPassoAtualizacao(PassoLinhasDocumentosCompraExcluidos());
    RegistrarPassoAtualizacao(PassoOrdemPedidosCompra());
}
