#include "reports/stock_production/telas_stock_production.h"

#include "frames/formularios.h"
#include "reports/stock_production/urel_mapa_estoque_produto_grade_por_grupo_subgrupo.h"
#include "reports/stock_production/urel_mapa_estrutura_materia_prima.h"
#include "reports/stock_production/urel_mapa_lote_producao.h"
#include "reports/stock_production/urel_materia_prima_resumido.h"
// Hours of the daily production control, labour of a lot, cost centres.
#include "reports/stock_production/urel_mapa_funcionario_por_centro_custo.h"
#include "reports/stock_production/urel_mapa_maquina_por_centro_custo.h"
#include "reports/stock_production/urel_mapa_producao_custo_mao_obra_lote.h"
#include "reports/stock_production/urel_mapa_producao_horas_mensais_por_maquina_resumido.h"
#include "reports/stock_production/urel_mapa_producao_horas_mensais_trabalhadas_por_funcionario.h"
#include "reports/stock_production/urel_mapa_producao_horas_mensais_trabalhadas_por_maquina.h"
// Production maps: cut control, service orders, drawings by lot, follow-up by load.
#include "reports/stock_production/urel_mapa_desenho_por_lote.h"
#include "reports/stock_production/urel_mapa_ordem_servico_detalhado.h"
#include "reports/stock_production/urel_mapa_ordem_servico_prestado_por_fornecedor.h"
#include "reports/stock_production/urel_mapa_ordem_servico_processo.h"
#include "reports/stock_production/urel_mapa_producao_acompanhamento.h"
#include "reports/stock_production/urel_mapa_producao_controle_corte.h"
// Product stock entries.
#include "reports/stock_production/urel_mapa_entrada_estoque_produto.h"
// Material requisition maps.
#include "reports/stock_production/urel_mapa_requisicao_centro_custo_plano_contas.h"
#include "reports/stock_production/urel_mapa_requisicao_centro_custo.h"
#include "reports/stock_production/urel_mapa_requisicao_estrutura_materia_prima.h"
#include "reports/stock_production/urel_mapa_requisicao_materiais_cliente.h"
// Stock at a reference date: conference inventory; reorder point; summarized stock balance.
#include "reports/stock_production/urel_mapa_inventario_materia_prima.h"
#include "reports/stock_production/urel_mapa_materia_prima_ponto_reposicao.h"
#include "reports/stock_production/urel_mapa_balancete_estoque_materia_prima_resumido.h"
// Stock card of a material; product stock by group or structure.
#include "reports/stock_production/urel_mapa_balancete_estoque_materia_prima_detalhado.h"
#include "reports/stock_production/urel_mapa_estoque_produto_por_grupo_subgrupo.h"
// Purchase requisition of production lots.
#include "reports/stock_production/urel_mapa_requisicao_compras_por_lote.h"

void RegistrarTelasStockProduction()
{
    RegistrarFormulario<Tfrmrel_mapa_estrutura_materia_prima>(QStringLiteral("Tfrmrel_mapa_estrutura_materia_prima"));
    RegistrarFormulario<Tfrmrel_materia_prima_resumido>(QStringLiteral("Tfrmrel_materia_prima_resumido"));
    RegistrarFormulario<Tfrmrel_mapa_estoque_produto_grade_por_grupo_subgrupo>(
        QStringLiteral("Tfrmrel_mapa_estoque_produto_grade_por_grupo_subgrupo"));
    RegistrarFormulario<Tfrmrel_mapa_lote_producao>(QStringLiteral("Tfrmrel_mapa_lote_producao"));

    // Hours of the daily production control, labour of a lot, cost centres.
    RegistrarFormulario<Tfrmrel_mapa_producao_horas_mensais_trabalhadas_por_funcionario>(
        QStringLiteral("Tfrmrel_mapa_producao_horas_mensais_trabalhadas_por_funcionario"));
    RegistrarFormulario<Tfrmrel_mapa_producao_horas_mensais_trabalhadas_por_maquina>(
        QStringLiteral("Tfrmrel_mapa_producao_horas_mensais_trabalhadas_por_maquina"));
    RegistrarFormulario<Tfrmrel_mapa_producao_horas_mensais_por_maquina_resumido>(
        QStringLiteral("Tfrmrel_mapa_producao_horas_mensais_por_maquina_resumido"));
    RegistrarFormulario<Tfrmrel_mapa_producao_custo_mao_obra_lote>(
        QStringLiteral("Tfrmrel_mapa_producao_custo_mao_obra_lote"));
    RegistrarFormulario<Tfrmrel_mapa_maquina_por_centro_custo>(QStringLiteral("Tfrmrel_mapa_maquina_por_centro_custo"));
    RegistrarFormulario<Tfrmrel_mapa_funcionario_por_centro_custo>(
        QStringLiteral("Tfrmrel_mapa_funcionario_por_centro_custo"));
    // Production maps: cut control, service orders, drawings by lot, follow-up by load.
    RegistrarFormulario<Tfrmrel_mapa_producao_controle_corte>(QStringLiteral("Tfrmrel_mapa_producao_controle_corte"));
    RegistrarFormulario<Tfrmrel_mapa_ordem_servico_prestado_por_fornecedor>(
        QStringLiteral("Tfrmrel_mapa_ordem_servico_prestado_por_fornecedor"));
    RegistrarFormulario<Tfrmrel_mapa_ordem_servico_detalhado>(QStringLiteral("Tfrmrel_mapa_ordem_servico_detalhado"));
    RegistrarFormulario<Tfrmrel_mapa_ordem_servico_processo>(QStringLiteral("Tfrmrel_mapa_ordem_servico_processo"));
    RegistrarFormulario<Tfrmrel_mapa_desenho_por_lote>(QStringLiteral("Tfrmrel_mapa_desenho_por_lote"));
    RegistrarFormulario<Tfrmrel_mapa_producao_acompanhamento>(QStringLiteral("Tfrmrel_mapa_producao_acompanhamento"));
    // Product stock entries.
    RegistrarFormulario<Tfrmrel_mapa_entrada_estoque_produto>(QStringLiteral("Tfrmrel_mapa_entrada_estoque_produto"));
    // Material requisition maps.
    RegistrarFormulario<Tfrmrel_mapa_requisicao_centro_custo_plano_contas>(
        QStringLiteral("Tfrmrel_mapa_requisicao_centro_custo_plano_contas"));
    RegistrarFormulario<Tfrmrel_mapa_requisicao_centro_custo>(QStringLiteral("Tfrmrel_mapa_requisicao_centro_custo"));
    RegistrarFormulario<Tfrmrel_mapa_requisicao_estrutura_materia_prima>(
        QStringLiteral("Tfrmrel_mapa_requisicao_estrutura_materia_prima"));
    RegistrarFormulario<Tfrmrel_mapa_requisicao_materiais_cliente>(
        QStringLiteral("Tfrmrel_mapa_requisicao_materiais_cliente"));
    // Stock at a reference date: conference inventory; reorder point; summarized stock balance.
    RegistrarFormulario<Tfrmrel_mapa_inventario_materia_prima>(QStringLiteral("Tfrmrel_mapa_inventario_materia_prima"));
    RegistrarFormulario<Tfrmrel_mapa_materia_prima_ponto_reposicao>(
        QStringLiteral("Tfrmrel_mapa_materia_prima_ponto_reposicao"));
    RegistrarFormulario<Tfrmrel_mapa_balancete_estoque_materia_prima_resumido>(
        QStringLiteral("Tfrmrel_mapa_balancete_estoque_materia_prima_resumido"));
    // Stock card of a material; product stock by group or structure.
    RegistrarFormulario<Tfrmrel_mapa_balancete_estoque_materia_prima_detalhado>(
        QStringLiteral("Tfrmrel_mapa_balancete_estoque_materia_prima_detalhado"));
    RegistrarFormulario<Tfrmrel_mapa_estoque_produto_por_grupo_subgrupo>(
        QStringLiteral("Tfrmrel_mapa_estoque_produto_por_grupo_subgrupo"));
    // Purchase requisition of production lots.
    RegistrarFormulario<Tfrmrel_mapa_requisicao_compras_por_lote>(
        QStringLiteral("Tfrmrel_mapa_requisicao_compras_por_lote"));
}
