#include "purchasing/telas_purchasing.h"

#include "frames/formularios.h"
#include "purchasing/atualizacao_compras.h"
#include "purchasing/ucons_historico_fornecedor_pedido_compra.h"
#include "purchasing/ucons_cotacao.h"
#include "purchasing/ucons_ordem_compra.h"
#include "purchasing/ucons_pedido_compra.h"
#include "purchasing/ucons_solicitacao_devolucao.h"
#include "purchasing/umov_ordem_compra.h"
#include "purchasing/umov_solicitacao_devolucao.h"
#include "purchasing/ucons_orcamento_montagem_compras.h"
#include "purchasing/umov_orcamento_compra_estrutura_material.h"
#include "purchasing/umov_orcamento_montagem_compras.h"
#include "purchasing/umov_solicitacao_ordem_compra.h"
#include "purchasing/urel_mapa_orcamento_consumo_materia_prima.h"
#include "purchasing/urel_mapa_solicitacao_compra_por_estrutura.h"
#include "purchasing/umov_cotacao.h"
#include "purchasing/umov_cotacao_preco.h"
#include "purchasing/umov_pedido_compra.h"

void RegistrarTelasPurchasing()
{
    RegistrarAtualizacaoPurchasing();
    RegistrarFormulario<Tfrmmov_pedido_compra>(QStringLiteral("Tfrmmov_pedido_compra"));
    RegistrarFormulario<Tfrmcons_pedido_compra>(QStringLiteral("Tfrmcons_pedido_compra"));
    RegistrarFormulario<Tfrmcons_historico_fornecedor_pedido_compra>(
        QStringLiteral("Tfrmcons_historico_fornecedor_pedido_compra"));
    RegistrarFormulario<Tfrmmov_cotacao>(QStringLiteral("Tfrmmov_cotacao"));
    RegistrarFormulario<Tfrmcons_cotacao>(QStringLiteral("Tfrmcons_cotacao"));
    RegistrarFormulario<Tfrmmov_cotacao_preco>(QStringLiteral("Tfrmmov_cotacao_preco"));
    RegistrarFormulario<Tfrmmov_ordem_compra>(QStringLiteral("Tfrmmov_ordem_compra"));
    RegistrarFormulario<Tfrmcons_ordem_compra>(QStringLiteral("Tfrmcons_ordem_compra"));
    RegistrarFormulario<Tfrmmov_solicitacao_devolucao>(QStringLiteral("Tfrmmov_solicitacao_devolucao"));
    RegistrarFormulario<Tfrmcons_solicitacao_devolucao>(QStringLiteral("Tfrmcons_solicitacao_devolucao"));
    RegistrarFormulario<Tfrmmov_solicitacao_ordem_compra>(QStringLiteral("Tfrmmov_solicitacao_ordem_compra"));
    RegistrarFormulario<Tfrmmov_orcamento_compra_estrutura_material>(
        QStringLiteral("Tfrmmov_orcamento_compra_estrutura_material"));
    RegistrarFormulario<Tfrmmov_orcamento_montagem_compras>(QStringLiteral("Tfrmmov_orcamento_montagem_compras"));
    RegistrarFormulario<Tfrmcons_orcamento_montagem_compras>(QStringLiteral("Tfrmcons_orcamento_montagem_compras"));
    RegistrarFormulario<Tfrmrel_mapa_orcamento_consumo_materia_prima>(
        QStringLiteral("Tfrmrel_mapa_orcamento_consumo_materia_prima"));
    RegistrarFormulario<Tfrmrel_mapa_solicitacao_compra_por_estrutura>(
        QStringLiteral("Tfrmrel_mapa_solicitacao_compra_por_estrutura"));
}
