#include "production/atualizacao_producao.h"

PassoAtualizacao PassoDesenhoCodigoTexto()
{
    return {QStringLiteral("desenho_codigo_texto"), QStringLiteral("Códigos dos desenhos de produção em texto"),
            [](AtualizacaoEsquema& a) {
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

PassoAtualizacao PassoReferenciaLote()
{
    return {QStringLiteral("referencia_lote_producao"),
            QStringLiteral("Referência dos lotes de produção com 20 caracteres"),
            [](AtualizacaoEsquema& a) { AlargarColunaTexto(a, QStringLiteral("LOTE"), QStringLiteral("REFERENCIA"), 20); },
            {}};
}

void RegistrarAtualizacaoProduction()
{
    RegistrarPassoAtualizacao(PassoDesenhoCodigoTexto());
    RegistrarPassoAtualizacao(PassoReferenciaLote());
}
