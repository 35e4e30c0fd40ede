#pragma once
// One item of a general sales order (IT_PEDIDO_VENDA) as the item rules see
// it, with the amounts it last added to the order (its LAST_ values).
#include "taxes/impostos_item.h"

#include <QString>

// The amounts an item adds to its order's totals. An item's LAST_ values are
// the contribution it had when it was last stored; a new item's are zero.
struct ContribuicaoItem {
    double quantidade = 0, total = 0;
    double baseIcms = 0, valorIcms = 0, descontoIcms = 0, descontoIcmsTotal = 0;
    double baseIpi = 0, valorIpi = 0, descontoIpi = 0, descontoIpiTotal = 0;
    double descontoPisCofins = 0, descontoPisCofinsTotal = 0;
    double baseSubstituicaoTributaria = 0, valorSubstituicaoTributaria = 0;
    double baseSubstituicaoObservacao = 0, valorSubstituicaoObservacao = 0;
    double pesoBruto = 0, pesoLiquido = 0, volume = 0, cubagem = 0, pesoMetroCubico = 0;
    double valorFrete = 0; // per unit
};

struct ItemPedidoVenda : ItemTributo {
    int empresa = 0, numero = 0, seq = 0;
    bool novo = true; // not stored yet

    int produto = 0;
    // The amounts and taxes (ItemTributo): description, nature, tax
    // situations, total, gross weight, shares and every tax value.
    QString unidadeProduto, referencia;
    int lote = 0;
    double quantidade = 0, valor = 0, valorPedido = 0;
    double percentualDesconto01 = 0, percentualDesconto02 = 0;
    double quantidadeFaturada = 0, quantidadeProduzida = 0;
    QString permiteQuantidadeFracionado; // shown only, from the product's unit ("2": fractions)
    int legislacao = 0;
    double pesoLiquido = 0, volume = 0, cubagem = 0, pesoMetroCubico = 0;
    double ultimoCusto = 0, margemContribuicao = 0;
    double comissao = 0;
    double valorFrete = 0, valorUnitarioFrete = 0;
    QString observacao, medida, complementoProduto;
    QString embalado = QStringLiteral("Não");
    int seqOrdemCompra = 0;

    // LAST_ values: as last stored.
    int lastProduto = 0;
    int lastLote = 0;
    ContribuicaoItem last;
};

// The item's current contribution to the order.
ContribuicaoItem ContribuicaoAtual(const ItemPedidoVenda& item);
