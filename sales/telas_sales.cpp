#include "sales/telas_sales.h"

#include "frames/formularios.h"
#include "sales/atualizacao_pedido_venda.h"
#include "sales/ucons_pedido_venda.h"
#include "sales/ucons_orcamento.h"
#include "sales/ucons_produto_montagem.h"
#include "sales/umov_orcamento.h"
#include "sales/ucons_historico_cliente_pedido_venda.h"
#include "sales/ucons_pedido_venda_acompanhamento.h"
#include "sales/ucons_termo_garantia.h"
#include "sales/umov_pedido_venda_baixa_manual.h"
#include "sales/umov_termo_garantia.h"
#include "sales/umov_pedido_venda_faccao.h"
#include "sales/umov_pedido_venda_instrucao_montagem.h"
#include "sales/umov_pedido_venda_madereira.h"

void RegistrarTelasSales()
{
    RegistrarAtualizacaoSales();
    RegistrarFormulario<Tfrmcons_pedido_venda>(QStringLiteral("Tfrmcons_pedido_venda"));
    RegistrarFormulario<Tfrmmov_pedido_venda_instrucao_montagem>(
        QStringLiteral("Tfrmmov_pedido_venda_instrucao_montagem"));
    RegistrarFormulario<Tfrmcons_historico_cliente_pedido_venda>(
        QStringLiteral("Tfrmcons_historico_cliente_pedido_venda"));
    RegistrarFormulario<Tfrmcons_pedido_venda_acompanhamento>(QStringLiteral("Tfrmcons_pedido_venda_acompanhamento"));
    RegistrarFormulario<Tfrmmov_pedido_venda_baixa_manual>(QStringLiteral("Tfrmmov_pedido_venda_baixa_manual"));
    RegistrarFormulario<Tfrmcons_termo_garantia>(QStringLiteral("Tfrmcons_termo_garantia"));
    RegistrarFormulario<Tfrmmov_termo_garantia>(QStringLiteral("Tfrmmov_termo_garantia"));
    RegistrarFormulario<Tfrmmov_pedido_venda_madereira>(QStringLiteral("Tfrmmov_pedido_venda_madereira"));
    RegistrarFormulario<Tfrmcons_orcamento>(QStringLiteral("Tfrmcons_orcamento"));
    RegistrarFormulario<Tfrmmov_orcamento>(QStringLiteral("Tfrmmov_orcamento"));
    RegistrarFormulario<Tfrmmov_pedido_venda_faccao>(QStringLiteral("Tfrmmov_pedido_venda_faccao"));
    RegistrarFormulario<Tfrmcons_produto_montagem>(QStringLiteral("Tfrmcons_produto_montagem"));
}
