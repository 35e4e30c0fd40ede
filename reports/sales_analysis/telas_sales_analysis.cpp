#include "reports/sales_analysis/telas_sales_analysis.h"

#include "frames/formularios.h"
#include "reports/sales_analysis/urel_brunetor_nota_fiscal_peso_bruto_por_grupo_subgrupo.h"
#include "reports/sales_analysis/urel_mapa_nota_fiscal_grupo_subgrupo.h"
#include "reports/sales_analysis/urel_mapa_nota_fiscal_venda.h"
#include "reports/sales_analysis/urel_mapa_nota_fiscal_venda_detalhado.h"
#include "reports/sales_analysis/urel_mapa_nota_fiscal_venda_faturamento.h"
#include "reports/sales_analysis/urel_mapa_nota_fiscal_venda_por_cliente.h"
#include "reports/sales_analysis/urel_mapa_nota_fiscal_venda_por_regiao.h"
#include "reports/sales_analysis/urel_mapa_nota_fiscal_venda_imposto.h"
#include "reports/sales_analysis/urel_nota_fiscal_venda_lista.h"

#include "reports/sales_analysis/urel_mapa_demonstrativo_venda_mensal_representante.h"
#include "reports/sales_analysis/urel_mapa_faturamento_vendedor.h"
#include "reports/sales_analysis/urel_mapa_faturamento_vendedor_grupo_subgrupo_produto.h"
#include "reports/sales_analysis/urel_mapa_resumo_faturamento.h"
#include "reports/sales_analysis/urel_mapa_resumo_faturamento_detalhado.h"
#include "reports/sales_analysis/urel_mapa_venda_representante_resumido.h"
#include "reports/sales_analysis/urel_venda_representante_por_estado_grupo_subgrupo.h"

#include "reports/sales_analysis/urel_mapa_curva_abc_venda_por_cliente.h"
#include "reports/sales_analysis/urel_mapa_curva_abc_venda_por_cliente_produto.h"
#include "reports/sales_analysis/urel_mapa_curva_abc_venda_por_produto.h"
#include "reports/sales_analysis/urel_mapa_compra_venda_por_natureza_operacao.h"
#include "reports/sales_analysis/urel_mapa_faturamento_margem_contribuicao.h"
#include "reports/sales_analysis/urel_mapa_venda_mensal_produto_por_plano_contas.h"
#include "reports/sales_analysis/urel_mapa_venda_por_produto.h"
#include "reports/sales_analysis/urel_mapa_demonstrativo_venda_mensal_por_referencia.h"
#include "reports/sales_analysis/urel_mapa_venda_por_estado.h"

void RegistrarTelasSalesAnalysis()
{
    RegistrarFormulario<Tfrmrel_mapa_nota_fiscal_venda>(QStringLiteral("Tfrmrel_mapa_nota_fiscal_venda"));
    RegistrarFormulario<Tfrmrel_mapa_nota_fiscal_venda_por_cliente>(
        QStringLiteral("Tfrmrel_mapa_nota_fiscal_venda_por_cliente"));
    RegistrarFormulario<Tfrmrel_mapa_nota_fiscal_venda_por_associado>(
        QStringLiteral("Tfrmrel_mapa_nota_fiscal_venda_por_associado"));
    RegistrarFormulario<Tfrmrel_mapa_nota_fiscal_venda_por_regiao>(QStringLiteral("Tfrmrel_mapa_nota_fiscal_venda_por_regiao"));
    RegistrarFormulario<Tfrmrel_mapa_nota_fiscal_venda_faturamento>(
        QStringLiteral("Tfrmrel_mapa_nota_fiscal_venda_faturamento"));
    RegistrarFormulario<Tfrmrel_brunetor_nota_fiscal_peso_bruto_por_grupo_subgrupo>(
        QStringLiteral("Tfrmrel_brunetor_nota_fiscal_peso_bruto_por_grupo_subgrupo"));
    RegistrarFormulario<Tfrmrel_mapa_nota_fiscal_venda_detalhado>(
        QStringLiteral("Tfrmrel_mapa_nota_fiscal_venda_detalhado"));
    RegistrarFormulario<Tfrmrel_mapa_nota_fiscal_grupo_subgrupo>(QStringLiteral("Tfrmrel_mapa_nota_fiscal_grupo_subgrupo"));
    RegistrarFormulario<Tfrmrel_mapa_nota_fiscal_venda_imposto>(QStringLiteral("Tfrmrel_mapa_nota_fiscal_venda_imposto"));
    RegistrarFormulario<Tfrmrel_nota_fiscal_venda_substituicao_tributaria_por_estado>(
        QStringLiteral("Tfrmrel_nota_fiscal_venda_substituicao_tributaria_por_estado"));
    RegistrarFormulario<Tfrmrel_nota_fiscal_venda_ipi_por_natureza_operacao>(
        QStringLiteral("Tfrmrel_nota_fiscal_venda_ipi_por_natureza_operacao"));
    RegistrarFormulario<Tfrmrel_nota_fiscal_venda_valor_frete>(QStringLiteral("Tfrmrel_nota_fiscal_venda_valor_frete"));
    RegistrarFormulario<Tfrmrel_nota_fiscal_venda_bonificacao>(QStringLiteral("Tfrmrel_nota_fiscal_venda_bonificacao"));

    // Billing reports.
    RegistrarFormulario<Tfrmrel_mapa_resumo_faturamento>(QStringLiteral("Tfrmrel_mapa_resumo_faturamento"));
    RegistrarFormulario<Tfrmrel_mapa_resumo_faturamento_detalhado>(
        QStringLiteral("Tfrmrel_mapa_resumo_faturamento_detalhado"));
    RegistrarFormulario<Tfrmrel_mapa_faturamento_vendedor>(QStringLiteral("Tfrmrel_mapa_faturamento_vendedor"));
    RegistrarFormulario<Tfrmrel_mapa_faturamento_vendedor_grupo_subgrupo_produto>(
        QStringLiteral("Tfrmrel_mapa_faturamento_vendedor_grupo_subgrupo_produto"));
    RegistrarFormulario<Tfrmrel_mapa_demonstrativo_venda_mensal_representante_resumido>(
        QStringLiteral("Tfrmrel_mapa_demonstrativo_venda_mensal_representante_resumido"));
    RegistrarFormulario<Tfrmrel_mapa_demonstrativo_venda_mensal_representante_detalhado>(
        QStringLiteral("Tfrmrel_mapa_demonstrativo_venda_mensal_representante_detalhado"));
    RegistrarFormulario<Tfrmrel_mapa_venda_representante_resumido>(
        QStringLiteral("Tfrmrel_mapa_venda_representante_resumido"));
    RegistrarFormulario<Tfrmrel_venda_representante_por_estado_grupo_subgrupo>(
        QStringLiteral("Tfrmrel_venda_representante_por_estado_grupo_subgrupo"));

    // ABC curves and sales analysis.
    RegistrarFormulario<Tfrmrel_mapa_curva_abc_venda_por_cliente>(QStringLiteral("Tfrmrel_mapa_curva_abc_venda_por_cliente"));
    RegistrarFormulario<Tfrmrel_mapa_curva_abc_venda_por_estado>(QStringLiteral("Tfrmrel_mapa_curva_abc_venda_por_estado"));
    RegistrarFormulario<Tfrmrel_mapa_curva_abc_venda_por_produto>(QStringLiteral("Tfrmrel_mapa_curva_abc_venda_por_produto"));
    RegistrarFormulario<Tfrmrel_mapa_curva_abc_venda_por_cliente_produto>(
        QStringLiteral("Tfrmrel_mapa_curva_abc_venda_por_cliente_produto"));
    RegistrarFormulario<Tfrmrel_mapa_compra_venda_por_natureza_operacao>(
        QStringLiteral("Tfrmrel_mapa_compra_venda_por_natureza_operacao"));
    RegistrarFormulario<Tfrmrel_mapa_faturamento_margem_contribuicao>(
        QStringLiteral("Tfrmrel_mapa_faturamento_margem_contribuicao"));
    RegistrarFormulario<Tfrmrel_mapa_venda_mensal_produto_por_plano_contas>(
        QStringLiteral("Tfrmrel_mapa_venda_mensal_produto_por_plano_contas"));
    RegistrarFormulario<Tfrmrel_mapa_venda_por_produto>(QStringLiteral("Tfrmrel_mapa_venda_por_produto"));
    RegistrarFormulario<Tfrmrel_mapa_demonstrativo_venda_mensal_por_referencia>(
        QStringLiteral("Tfrmrel_mapa_demonstrativo_venda_mensal_por_referencia"));
    RegistrarFormulario<Tfrmrel_mapa_venda_por_estado>(QStringLiteral("Tfrmrel_mapa_venda_por_estado"));
}
