#include "internal_control/atualizacao_controle_interno.h"

#include "platform/db/query.h"

PassoAtualizacao PassoOcorrenciasSemTitulo()
{
    return {QStringLiteral("ocorrencias_titulo_sem_titulo"),
            QStringLiteral("Ocorrências de títulos a receber que já foram excluídos removidas"),
            {},
            [](db::Transaction& tr) {
                db::Query q(tr, QStringLiteral(
                                    "DELETE FROM IT_RECEBER_OCORRENCIA_TITULO O WHERE NOT EXISTS (SELECT 1 FROM "
                                    "RECEBER R WHERE R.EMPRESA = O.EMPRESA AND R.DOCUMENTO = O.DOCUMENTO AND "
                                    "R.CLIENTE = O.CLIENTE AND R.NUMERO = O.NUMERO AND R.SERIE = O.SERIE AND "
                                    "R.SEQ = O.SEQ)"));
                q.execute();
            }};
}

void RegistrarAtualizacaoInternalControl()
{
    RegistrarPassoAtualizacao(PassoOcorrenciasSemTitulo());
}
