#include "stock/atualizacao_controle_operacao.h"
#include "platform/db/query.h"

PassoAtualizacao PassoSerieTextoControleOperacao()
{
    return {QStringLiteral("serie_texto_controle_operacao"),
            QStringLiteral("Série das notas fiscais do controle das operações das mercadorias em texto"),
            [](OperacoesEsquema& a) {
                ReconstruirComChaveTexto(
                    a, QStringLiteral("CONTROLE_OPERACAO_MERCADORIA"), QStringLiteral("SERIE"),
                    QStringLiteral("EMPRESA, TIPO_NOTA_FISCAL, NUMERO, SERIE, CLIENTE_FORNECEDOR, SEQ, "
                                   "NATUREZA_OPERACAO, CNPJ_CPF, PRODUTO, QUANTIDADE, SALDO"),
                    QStringLiteral("EMPRESA INTEGER, TIPO_NOTA_FISCAL VARCHAR(20), NUMERO INTEGER, SERIE VARCHAR(11), "
                                   "CLIENTE_FORNECEDOR INTEGER, SEQ INTEGER, NATUREZA_OPERACAO VARCHAR(10), "
                                   "CNPJ_CPF VARCHAR(20), PRODUTO INTEGER, QUANTIDADE DOUBLE PRECISION, "
                                   "SALDO DOUBLE PRECISION"),
                    QStringLiteral("PK_CONTROLE_OPERACAO_MERCADORIA"),
                    QStringLiteral("EMPRESA, TIPO_NOTA_FISCAL, NUMERO, SERIE, CLIENTE_FORNECEDOR, SEQ"));
                ReconstruirComChaveTexto(
                    a, QStringLiteral("IT_CONTROLE_OPERACAO_MERCADORIA"), QStringLiteral("SERIE"),
                    QStringLiteral("EMPRESA, TIPO_NOTA_FISCAL, NUMERO, SERIE, CLIENTE_FORNECEDOR, SEQ, ITEM, DATA, "
                                   "QUANTIDADE, NUMERO_NOTA_FISCAL, SERIE_NOTA_FISCAL"),
                    QStringLiteral("EMPRESA INTEGER, TIPO_NOTA_FISCAL VARCHAR(20), NUMERO INTEGER, SERIE VARCHAR(11), "
                                   "CLIENTE_FORNECEDOR INTEGER, SEQ INTEGER, ITEM INTEGER, DATA DATE, "
                                   "QUANTIDADE DOUBLE PRECISION, NUMERO_NOTA_FISCAL INTEGER, "
                                   "SERIE_NOTA_FISCAL VARCHAR(5)"),
                    QStringLiteral("PK_IT_CONTROLE_OPERACAO_MERC"),
                    QStringLiteral("EMPRESA, TIPO_NOTA_FISCAL, NUMERO, SERIE, CLIENTE_FORNECEDOR, SEQ, ITEM"));
            },
            {}};
}

PassoAtualizacao PassoReferenciaItemRequisicaoCliente()
{
    return {QStringLiteral("referencia_item_requisicao_cliente"),
            QStringLiteral("Referência dos itens da requisição de materiais por cliente com 20 caracteres"),
            [](OperacoesEsquema& a) {
                AlargarColunaTexto(a, QStringLiteral("IT_REQUISICAO_MATERIAL_CLIENTE"), QStringLiteral("REFERENCIA"),
                                   20);
            },
            {}};
}

PassoAtualizacao PassoCodigoBarraLancadoLinhasEstoque()
{
    return {QStringLiteral("codigo_barra_lancado_linhas_estoque"),
            QStringLiteral("Itens das entradas e baixas de produtos guardam se movimentaram o código de barra"),
            [](OperacoesEsquema& a) {
                for (const char* tabela : {"IT_ENTRADA_ESTOQUE_PRODUTO", "IT_BAIXA_ESTOQUE_PRODUTO"})
                    a.CompletarTabela(QString::fromLatin1(tabela));
            },
            [](db::Transaction& tr) {
                for (const char* tabela : {"IT_ENTRADA_ESTOQUE_PRODUTO", "IT_BAIXA_ESTOQUE_PRODUTO"}) {
                    db::Query q(tr, QStringLiteral("UPDATE %1 I SET I.CODIGO_BARRA_LANCADO = IIF((SELECT "
                                                   "P.UTILIZA_MULTIPLO_CODIGO_BARRA FROM PARSIS P WHERE P.EMPRESA = "
                                                   "I.EMPRESA) = '2', '2', '1') WHERE I.CODIGO_BARRA_LANCADO IS NULL")
                                        .arg(QLatin1String(tabela)));
                    q.execute();
                }
            }};
}

void RegistrarAtualizacaoStock()
{
    RegistrarPassoAtualizacao(PassoSerieTextoControleOperacao());
    RegistrarPassoAtualizacao(PassoReferenciaItemRequisicaoCliente());
    RegistrarPassoAtualizacao(PassoCodigoBarraLancadoLinhasEstoque());
}
