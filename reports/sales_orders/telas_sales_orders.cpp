#include "reports/sales_orders/telas_sales_orders.h"

#include "frames/formularios.h"
#include "reports/sales_orders/urel_mapa_comissao_representante_detalhado.h"
#include "reports/sales_orders/urel_mapa_comissao_representante_resumido.h"
#include "reports/sales_orders/urel_mapa_comissao_venda_detalhado.h"
#include "reports/sales_orders/urel_mapa_comissao_venda_resumido.h"
#include "reports/sales_orders/urel_mapa_controle_interno_detalhado.h"
#include "reports/sales_orders/urel_mapa_controle_interno_diario.h"
#include "reports/sales_orders/urel_mapa_controle_interno_resumido.h"
#include "reports/sales_orders/urel_mapa_pedido_venda_pendente.h"
#include "reports/sales_orders/urel_mapa_pedido_venda_pendente_grupo_subgrupo.h"
#include "reports/sales_orders/urel_mapa_pedido_venda_produto.h"
#include "reports/sales_orders/urel_pedido_venda.h"
#include "reports/sales_orders/urel_pedido_venda_detalhado.h"
#include "reports/sales_orders/urel_pedido_venda_programacao.h"
#include "reports/sales_orders/urel_mapa_cliente.h"
#include "reports/sales_orders/urel_mapa_cliente_por_cidade.h"
#include "reports/sales_orders/urel_mapa_cliente_sem_movimentacao.h"
#include "reports/sales_orders/urel_mapa_orcamento.h"
#include "reports/sales_orders/urel_mapa_pedido_venda_lote.h"
#include "reports/sales_orders/urel_mapa_pedido_venda_previsao_faturamento.h"
#include "reports/sales_orders/urel_mapa_representante_venda.h"
#include "reports/sales_orders/urel_mapa_pedido_venda_por_representante.h"
#include "reports/sales_orders/urel_mapa_pedido_venda_detalhado_representante.h"

void RegistrarTelasSalesOrders()
{
    RegistrarFormulario<Tfrmrel_mapa_pedido_venda_pendente>(QStringLiteral("Tfrmrel_mapa_pedido_venda_pendente"));
    RegistrarFormulario<Tfrmrel_mapa_pedido_venda_pendente_grupo_subgrupo>(
        QStringLiteral("Tfrmrel_mapa_pedido_venda_pendente_grupo_subgrupo"));
    RegistrarFormulario<Tfrmrel_mapa_pedido_venda_produto>(QStringLiteral("Tfrmrel_mapa_pedido_venda_produto"));
    RegistrarFormulario<Tfrmrel_pedido_venda_programacao>(QStringLiteral("Tfrmrel_pedido_venda_programacao"));
    RegistrarFormulario<Tfrmrel_pedido_venda_detalhado>(QStringLiteral("Tfrmrel_pedido_venda_detalhado"));
    RegistrarFormulario<Tfrmrel_pedido_venda>(QStringLiteral("Tfrmrel_pedido_venda"));
    RegistrarFormulario<Tfrmrel_mapa_comissao_venda_detalhado>(QStringLiteral("Tfrmrel_mapa_comissao_venda_detalhado"));
    RegistrarFormulario<Tfrmrel_mapa_comissao_venda_resumido>(QStringLiteral("Tfrmrel_mapa_comissao_venda_resumido"));
    RegistrarFormulario<Tfrmrel_mapa_comissao_representante_detalhado>(
        QStringLiteral("Tfrmrel_mapa_comissao_representante_detalhado"));
    RegistrarFormulario<Tfrmrel_mapa_comissao_representante_resumido>(
        QStringLiteral("Tfrmrel_mapa_comissao_representante_resumido"));
    RegistrarFormulario<Tfrmrel_mapa_controle_interno_diario>(QStringLiteral("Tfrmrel_mapa_controle_interno_diario"));
    RegistrarFormulario<Tfrmrel_mapa_controle_interno_resumido>(QStringLiteral("Tfrmrel_mapa_controle_interno_resumido"));
    RegistrarFormulario<Tfrmrel_mapa_controle_interno_detalhado>(QStringLiteral("Tfrmrel_mapa_controle_interno_detalhado"));
    // Customer and representative listings.
    RegistrarFormulario<Tfrmrel_mapa_representante_venda>(QStringLiteral("Tfrmrel_mapa_representante_venda"));
    RegistrarFormulario<Tfrmrel_mapa_cliente>(QStringLiteral("Tfrmrel_mapa_cliente"));
    RegistrarFormulario<Tfrmrel_mapa_cliente_por_cidade>(QStringLiteral("Tfrmrel_mapa_cliente_por_cidade"));
    RegistrarFormulario<Tfrmrel_mapa_cliente_sem_movimentacao>(
        QStringLiteral("Tfrmrel_mapa_cliente_sem_movimentacao"));
    RegistrarFormulario<Tfrmrel_mapa_orcamento>(QStringLiteral("Tfrmrel_mapa_orcamento"));
    RegistrarFormulario<Tfrmrel_mapa_pedido_venda_previsao_faturamento>(
        QStringLiteral("Tfrmrel_mapa_pedido_venda_previsao_faturamento"));
    RegistrarFormulario<Tfrmrel_mapa_pedido_venda_lote>(QStringLiteral("Tfrmrel_mapa_pedido_venda_lote"));
    // Orders by representative: the three blocks, and the detailed listing.
    RegistrarFormulario<Tfrmrel_mapa_pedido_venda_por_representante>(
        QStringLiteral("Tfrmrel_mapa_pedido_venda_por_representante"));
    RegistrarFormulario<Tfrmrel_mapa_pedido_venda_detalhado_representante>(
        QStringLiteral("Tfrmrel_mapa_pedido_venda_detalhado_representante"));
}
