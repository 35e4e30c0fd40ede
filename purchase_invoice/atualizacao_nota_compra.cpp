#include "purchase_invoice/atualizacao_nota_compra.h"

#include "platform/db/query.h"

PassoAtualizacao PassoNomeFornecedorEntrada()
{
    return {QStringLiteral("nome_fornecedor_entrada"),
            QStringLiteral("Nome do fornecedor nas notas fiscais de entrada"),
            [](AtualizacaoEsquema& a) {
                a.CompletarTabela(QStringLiteral("FORNECEDOR"));
                a.CompletarTabela(QStringLiteral("ENTRADA"));
            },
            [](db::Transaction& tr) {
                db::Query q(tr, QStringLiteral("UPDATE ENTRADA N SET N.NOME_FORNECEDOR = (SELECT F.NOME FROM FORNECEDOR F "
                                               "WHERE F.EMPRESA = N.EMPRESA AND F.CADASTRO = N.FORNECEDOR) "
                                               "WHERE N.NOME_FORNECEDOR IS NULL AND N.FORNECEDOR IS NOT NULL"));
                q.execute();
            }};
}

PassoAtualizacao PassoDevolucaoPedidoVendaEntrada()
{
    return {QStringLiteral("devolucao_pedido_venda_entrada"),
            QStringLiteral("Pedidos de venda alterados pela devolução nas notas fiscais de entrada"),
            [](AtualizacaoEsquema& a) { a.CompletarTabela(QStringLiteral("ENTRADA")); }, {}};
}

PassoAtualizacao PassoConsultaRegistroEntrada()
{
    return {QStringLiteral("consulta_registro_entrada"),
            QStringLiteral("Índices da consulta de registros de entrada"),
            [](AtualizacaoEsquema& a) {
                a.CompletarTabela(QStringLiteral("REGISTRO_ENTRADA"));
                a.CompletarTabela(QStringLiteral("IT_REGISTRO_ENTRADA"));
                a.CriarIndice(QStringLiteral("IDXFORNECEDOR_REGISTRO_ENTRADA"), QStringLiteral("REGISTRO_ENTRADA"),
                              QStringLiteral("EMPRESA, FORNECEDOR"), false);
            },
            {}};
}

PassoAtualizacao PassoCodigoProdutoFornecedor()
{
    return {QStringLiteral("codigo_produto_fornecedor_60"),
            QStringLiteral("Código do produto do fornecedor com 60 caracteres"),
            [](AtualizacaoEsquema& a) { a.CompletarTabela(QStringLiteral("PRODUTO_GRADE_FORNECEDOR")); },
            {}};
}

void RegistrarAtualizacaoPurchaseInvoice()
{
    RegistrarPassoAtualizacao(PassoNomeFornecedorEntrada());
    RegistrarPassoAtualizacao(PassoDevolucaoPedidoVendaEntrada());
    RegistrarPassoAtualizacao(PassoConsultaRegistroEntrada());
    RegistrarPassoAtualizacao(PassoCodigoProdutoFornecedor());
}
