#include "reports/purchasing/telas_reports_purchasing.h"

#include "frames/formularios.h"
#include "reports/purchasing/urel_mapa_compra_por_estrutura_materia_prima.h"
#include "reports/purchasing/urel_mapa_demonstrativo_compra_mensal_por_grupo.h"
#include "reports/purchasing/urel_mapa_pedido_compra_detalhado.h"
#include "reports/purchasing/urel_mapa_pedido_compra_estrutura_materia_prima.h"
#include "reports/purchasing/urel_mapa_pedido_compra_resumido.h"
#include "reports/purchasing/urel_mapa_resumo_compras.h"
#include "reports/purchasing/urel_mapa_curva_abc_compra_por_fornecedor.h"
#include "reports/purchasing/urel_mapa_curva_abc_compra_por_materia_prima.h"
#include "reports/purchasing/urel_mapa_nota_fiscal_compra.h"
#include "reports/purchasing/urel_mapa_nota_fiscal_compra_por_fornecedor.h"
#include "reports/purchasing/urel_mapa_nota_fiscal_compra_por_natureza_operacao.h"
#include "reports/purchasing/urel_nota_fiscal_compra_por_centro_custo.h"
#include "reports/purchasing/urel_nota_fiscal_compra_por_materia_prima.h"

void RegistrarTelasReportsPurchasing()
{
    RegistrarFormulario<Tfrmrel_mapa_pedido_compra_resumido>(QStringLiteral("Tfrmrel_mapa_pedido_compra_resumido"));
    RegistrarFormulario<Tfrmrel_mapa_pedido_compra_detalhado>(QStringLiteral("Tfrmrel_mapa_pedido_compra_detalhado"));
    RegistrarFormulario<Tfrmrel_mapa_pedido_compra_estrutura_materia_prima>(
        QStringLiteral("Tfrmrel_mapa_pedido_compra_estrutura_materia_prima"));
    RegistrarFormulario<Tfrmrel_mapa_compra_por_estrutura_materia_prima>(
        QStringLiteral("Tfrmrel_mapa_compra_por_estrutura_materia_prima"));
    RegistrarFormulario<Tfrmrel_mapa_resumo_compras>(QStringLiteral("Tfrmrel_mapa_resumo_compras"));
    RegistrarFormulario<Tfrmrel_mapa_demonstrativo_compra_mensal_por_grupo>(
        QStringLiteral("Tfrmrel_mapa_demonstrativo_compra_mensal_por_grupo"));
    // ABC curves of purchases.
    RegistrarFormulario<Tfrmrel_mapa_curva_abc_compra_por_fornecedor>(
        QStringLiteral("Tfrmrel_mapa_curva_abc_compra_por_fornecedor"));
    RegistrarFormulario<Tfrmrel_mapa_curva_abc_compra_por_materia_prima>(
        QStringLiteral("Tfrmrel_mapa_curva_abc_compra_por_materia_prima"));
    // The purchase-invoice maps.
    RegistrarFormulario<Tfrmrel_mapa_nota_fiscal_compra>(QStringLiteral("Tfrmrel_mapa_nota_fiscal_compra"));
    RegistrarFormulario<Tfrmrel_mapa_nota_fiscal_compra_por_fornecedor>(
        QStringLiteral("Tfrmrel_mapa_nota_fiscal_compra_por_fornecedor"));
    RegistrarFormulario<Tfrmrel_mapa_nota_fiscal_compra_por_natureza_operacao>(
        QStringLiteral("Tfrmrel_mapa_nota_fiscal_compra_por_natureza_operacao"));
    RegistrarFormulario<Tfrmrel_nota_fiscal_compra_por_materia_prima>(
        QStringLiteral("Tfrmrel_nota_fiscal_compra_por_materia_prima"));
    RegistrarFormulario<Tfrmrel_nota_fiscal_compra_por_centro_custo>(
        QStringLiteral("Tfrmrel_nota_fiscal_compra_por_centro_custo"));
}
