#include "sales/atualizacao_pedido_venda.h"

PassoAtualizacao PassoDescontoRateadoItemPedido()
{
    return {QStringLiteral("desconto_rateado_item_pedido_venda"),
            QStringLiteral("Parte do desconto do pedido de venda em cada item"),
            [](OperacoesEsquema& a) { a.CompletarTabela(QStringLiteral("IT_PEDIDO_VENDA")); },
            {}};
}

PassoAtualizacao PassoLoteLancadoItemPedido()
{
    return {QStringLiteral("lote_lancado_item_pedido_venda"),
            QStringLiteral("Itens de pedido de venda guardam se reservaram o lote de produção"),
            [](OperacoesEsquema& a) { a.CompletarTabela(QStringLiteral("IT_PEDIDO_VENDA")); },
            {}};
}

void RegistrarAtualizacaoSales()
{
    RegistrarPassoAtualizacao(PassoDescontoRateadoItemPedido());
    RegistrarPassoAtualizacao(PassoLoteLancadoItemPedido());
}
