#include "production/atualizacao_producao.h"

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
            [](db::Transaction& tr) { RemoverLinhasSemDocumento(tr, QStringLiteral("IT_ORDEM_PRODUCAO_PEDIDOS"), QStringLiteral("ORDEM_PRODUCAO"),
                                          QStringLiteral("ORDEM_PRODUCAO")); }};
}

PassoAtualizacao PassoSetoresCortesOrdemProducaoExcluida()
{
    return {QStringLiteral("setores_cortes_ordem_producao_excluida"),
            QStringLiteral("Setores e cortes das ordens de produção excluídas removidos"),
            {},
            [](db::Transaction& tr) {
                for (const char* tabela : {"IT_ORDEM_PRODUCAO_SETOR", "IT_ORDEM_PRODUCAO_CORTE"})
                    RemoverLinhasSemDocumento(tr, QLatin1String(tabela), QStringLiteral("NUMERO"),
                                              QStringLiteral("ORDEM_PRODUCAO"));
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
