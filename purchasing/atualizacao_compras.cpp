#include "purchasing/atualizacao_compras.h"

PassoAtualizacao PassoLinhasDocumentosCompraExcluidos()
{
    return {QStringLiteral("linhas_documentos_compra_excluidos"),
            QStringLiteral("Linhas de ordens de compra e solicitações de devolução excluídas"),
            {},
            [](db::Transaction& tr) {
                for (const char* tabela : {"ORDEM_COMPRA", "SOLICITACAO_DEVOLUCAO"})
                    RemoverLinhasSemDocumento(tr, QStringLiteral("IT_") + QLatin1String(tabela),
                                              QStringLiteral("NUMERO"), QLatin1String(tabela));
            }};
}

void RegistrarAtualizacaoPurchasing()
{
    RegistrarPassoAtualizacao(PassoLinhasDocumentosCompraExcluidos());
}
