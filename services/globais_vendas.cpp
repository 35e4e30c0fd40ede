#include "services/globais_vendas.h"

void ReiniciarGlobaisVendas()
{
    OrcamentoParaPedido = 0;
    OrcamentoAtual = 0;
    PedidoOrdemProducao = 0;
    ProdutoMontagemAtual = 0;
    ReferenciaAtual.clear();
    DescricaoCorAtual.clear();
    QuantidadesGrade.fill(0);
    TotalGrade = 0;
    HistoricoClienteAutomatico = false;
}
