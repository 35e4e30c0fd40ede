#include "purchasing/atualizacao_compras.h"

#include "platform/db/query.h"

PassoAtualizacao PassoLinhasDocumentosCompraExcluidos()
{
    return {QStringLiteral("linhas_documentos_compra_excluidos"),
            QStringLiteral("Linhas de ordens de compra e solicitações de devolução excluídas"),
            {},
            [](db::Transaction& tr) {
                for (const char* tabela : {"ORDEM_COMPRA", "SOLICITACAO_DEVOLUCAO"}) {
                    db::Query q(tr, QStringLiteral("DELETE FROM IT_%1 L WHERE NOT EXISTS (SELECT 1 FROM %1 C "
                                                   "WHERE C.EMPRESA = L.EMPRESA AND C.NUMERO = L.NUMERO)")
                                        .arg(QLatin1String(tabela)));
                    q.execute();
                }
            }};
}

void RegistrarAtualizacaoPurchasing()
{
    RegistrarPassoAtualizacao(PassoLinhasDocumentosCompraExcluidos());
}
