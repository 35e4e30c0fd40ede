#pragma once
// One item of a general sales order (IT_PEDIDO_VENDA) as the item rules see
// it, with the amounts it last added to the order (its LAST_ values).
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

struct ItemPedidoVenda {
    int empresa = 0, numero = 0, seq = 0;
    bool novo = true; // not stored yet

    int produto = 0;
    QString descricaoProduto, unidadeProduto, referencia;
    int lote = 0;
    double quantidade = 0, valor = 0, valorPedido = 0, total = 0;
    double percentualDesconto01 = 0, percentualDesconto02 = 0;
    double quantidadeFaturada = 0, quantidadeProduzida = 0;
    QString naturezaOperacao;
    QString tributo;    // origin digit + two-digit ICMS situation
    QString tributoIpi; // shown only, from the product
    QString permiteQuantidadeFracionado; // shown only, from the product's unit ("2": fractions)
    double aliquotaIcms = 0;
    double baseIcms = 0, valorIcms = 0, descontoIcms = 0, descontoIcmsTotal = 0;
    double baseCalculoReducaoIcms = 0; // what the rate's reduction took off the base (not stored)
    double descontoPisCofins = 0, descontoPisCofinsTotal = 0, descontoIpi = 0, descontoIpiTotal = 0;
    double baseIpi = 0, valorIpi = 0;
    double percentualIcmsSubstituicao = 0, mvaSubstituicaoTributaria = 0, percentualReducaoSubstituicao = 0;
    double percentCargaTribMediaSt = 0;
    double baseSubstituicaoTributaria = 0, valorSubstituicaoTributaria = 0;
    double baseSubstituicaoObservacao = 0, valorSubstituicaoObservacao = 0;
    int legislacao = 0;
    double pesoBruto = 0, pesoLiquido = 0, volume = 0, cubagem = 0, pesoMetroCubico = 0;
    double ultimoCusto = 0, margemContribuicao = 0;
    double comissao = 0;
    double valorFrete = 0, valorUnitarioFrete = 0;
    double valorFreteRateado = 0, valorSeguroRateado = 0, valorDespesaRateado = 0;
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
