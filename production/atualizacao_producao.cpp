#include "production/atualizacao_producao.h"

#include "platform/db/query.h"

namespace {

// The rows of a production order's table (its order number in `coluna`)
// whose order is no longer stored. Names are the program's own.
void removerSemOrdem(db::Transaction& tr, const char* tabela, const char* coluna)
{
    db::Query q(tr, QStringLiteral("DELETE FROM %1 L WHERE NOT EXISTS (SELECT 1 FROM ORDEM_PRODUCAO O WHERE "
                                   "O.EMPRESA = L.EMPRESA AND O.NUMERO = L.%2)")
                        .arg(QLatin1String(tabela), QLatin1String(coluna)));
    q.execute();
}

} // namespace

PassoAtualizacao PassoDesenhoCodigoTexto()
{
    return {QStringLiteral("desenho_codigo_texto"), QStringLiteral("Códigos dos desenhos de produção em texto"),
            [](OperacoesEsquema& a) {
                ReconstruirComChaveTexto(
                    a, QStringLiteral("DESENHO"), QStringLiteral("CADASTRO"),
                    QStringLiteral("EMPRESA, CADASTRO, DESCRICAO, REVISAO, DATA_REVISAO, SETOR"),
                    QStringLiteral("EMPRESA INTEGER, CADASTRO VARCHAR(11), DESCRICAO VARCHAR(50), REVISAO INTEGER, "
                                   "DATA_REVISAO DATE, SETOR VARCHAR(2)"),
                    QStringLiteral("PK_DESENHO"), QStringLiteral("EMPRESA, CADASTRO"));
                ReconstruirComChaveTexto(a, QStringLiteral("PRODUTO_DESENHO"), QStringLiteral("DESENHO"),
                                         QStringLiteral("EMPRESA, PRODUTO, DESENHO"),
                                         QStringLiteral("EMPRESA INTEGER, PRODUTO INTEGER, DESENHO VARCHAR(11)"),
                                         QStringLiteral("PK_PRODUTO_DESENHO"),
                                         QStringLiteral("EMPRESA, PRODUTO, DESENHO"));
            },
            {}};
}

PassoAtualizacao PassoVinculosOrdemProducaoExcluida()
{
    return {QStringLiteral("vinculos_ordem_producao_excluida"),
            QStringLiteral("Pedidos de venda liberados das ordens de produção excluídas"),
            {},
            [](db::Transaction& tr) { removerSemOrdem(tr, "IT_ORDEM_PRODUCAO_PEDIDOS", "ORDEM_PRODUCAO"); }};
}

PassoAtualizacao PassoSetoresCortesOrdemProducaoExcluida()
{
    return {QStringLiteral("setores_cortes_ordem_producao_excluida"),
            QStringLiteral("Setores e cortes das ordens de produção excluídas removidos"),
            {},
            [](db::Transaction& tr) {
                removerSemOrdem(tr, "IT_ORDEM_PRODUCAO_SETOR", "NUMERO");
                removerSemOrdem(tr, "IT_ORDEM_PRODUCAO_CORTE", "NUMERO");
            }};
}

PassoAtualizacao PassoReferenciaLote()
{
    return {QStringLiteral("referencia_lote_producao"),
            QStringLiteral("Referência dos lotes de produção com 20 caracteres"),
            [](OperacoesEsquema& a) { AlargarColunaTexto(a, QStringLiteral("LOTE"), QStringLiteral("REFERENCIA"), 20); },
            {}};
}

void RegistrarAtualizacaoProduction()
{
    RegistrarPassoAtualizacao(PassoDesenhoCodigoTexto());
    RegistrarPassoAtualizacao(PassoVinculosOrdemProducaoExcluida());
    RegistrarPassoAtualizacao(PassoReferenciaLote());
    RegistrarPassoAtualizacao(PassoSetoresCortesOrdemProducaoExcluida());
}
