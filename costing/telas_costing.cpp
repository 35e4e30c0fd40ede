#include "costing/telas_costing.h"

#include "frames/formularios.h"
#include "costing/ucad_custo_fixo.h"
#include "costing/ucad_custo_variavel.h"
#include "costing/ucad_gasto_fixo_mensal.h"
#include "costing/ucons_comparativo_planilha_custo.h"
#include "costing/ucons_gasto_fixo_mensal.h"
#include "costing/ucons_depreciacao_centro_custo.h"
#include "costing/ucons_horas_trabalhadas_centro_custo.h"
#include "costing/ucons_lancamento_salarios_centro_custo.h"
#include "costing/umov_atualizar_custo_hora_mensal_funcionario.h"
#include "costing/umov_depreciacao_centro_custo.h"
#include "costing/umov_horas_trabalhadas_centro_custo.h"
#include "costing/umov_lancamento_salarios_centro_custo.h"
#include "costing/ucons_planilha_custo_produto.h"
#include "costing/umov_alteracao_custo_padrao_materia_prima.h"
#include "costing/umov_alteracao_custo_padrao_preco_venda_produto.h"
#include "costing/umov_planilha_custo_fixo_referencia.h"
#include "costing/umov_planilha_custo_produto.h"
#include "costing/umov_orcamento_gasto_fixo_mensal.h"
#include "costing/umov_orcamento_gasto_fixo_mensal_acerto_saldos.h"
#include "costing/umov_planilha_custo_produto_gasmour.h"

void RegistrarTelasCosting()
{
    RegistrarFormulario<Tfrmcad_custo_variavel>(QStringLiteral("Tfrmcad_custo_variavel"));
    RegistrarFormulario<Tfrmcons_custo_variavel>(QStringLiteral("Tfrmcons_custo_variavel"));
    RegistrarFormulario<Tfrmcad_custo_fixo>(QStringLiteral("Tfrmcad_custo_fixo"));
    RegistrarFormulario<Tfrmcons_custo_fixo>(QStringLiteral("Tfrmcons_custo_fixo"));
    RegistrarFormulario<Tfrmcons_planilha_custo_produto>(QStringLiteral("Tfrmcons_planilha_custo_produto"));
    RegistrarFormulario<Tfrmcons_comparativo_planilha_custo>(QStringLiteral("Tfrmcons_comparativo_planilha_custo"));
    RegistrarFormulario<Tfrmmov_alteracao_custo_padrao_materia_prima>(
        QStringLiteral("Tfrmmov_alteracao_custo_padrao_materia_prima"));
    RegistrarFormulario<Tfrmmov_alteracao_custo_padrao_preco_venda_produto>(
        QStringLiteral("Tfrmmov_alteracao_custo_padrao_preco_venda_produto"));
    RegistrarFormulario<Tfrmcad_gasto_fixo_mensal>(QStringLiteral("Tfrmcad_gasto_fixo_mensal"));
    RegistrarFormulario(QStringLiteral("Tfrmcons_gasto_fixo_mensal"), [] { return new Tfrmcons_gasto_fixo_mensal; });
    RegistrarFormulario<Tfrmmov_planilha_custo_fixo_referencia>(QStringLiteral("Tfrmmov_planilha_custo_fixo_referencia"));
    RegistrarFormulario<Tfrmmov_planilha_custo_produto>(QStringLiteral("Tfrmmov_planilha_custo_produto"));
    RegistrarFormulario<Tfrmmov_orcamento_gasto_fixo_mensal>(QStringLiteral("Tfrmmov_orcamento_gasto_fixo_mensal"));
    RegistrarFormulario<Tfrmmov_orcamento_gasto_fixo_mensal_acerto_saldos>(
        QStringLiteral("Tfrmmov_orcamento_gasto_fixo_mensal_acerto_saldos"));
    RegistrarFormulario<Tfrmcons_lancamento_salarios_centro_custo>(QStringLiteral("Tfrmcons_lancamento_salarios_centro_custo"));
    RegistrarFormulario<Tfrmcons_horas_trabalhadas_centro_custo>(QStringLiteral("Tfrmcons_horas_trabalhadas_centro_custo"));
    RegistrarFormulario<Tfrmcons_depreciacao_centro_custo>(QStringLiteral("Tfrmcons_depreciacao_centro_custo"));
    RegistrarFormulario<Tfrmmov_lancamento_salarios_centro_custo>(QStringLiteral("Tfrmmov_lancamento_salarios_centro_custo"));
    RegistrarFormulario<Tfrmmov_horas_trabalhadas_centro_custo>(QStringLiteral("Tfrmmov_horas_trabalhadas_centro_custo"));
    RegistrarFormulario<Tfrmmov_depreciacao_centro_custo>(QStringLiteral("Tfrmmov_depreciacao_centro_custo"));
    RegistrarFormulario<Tfrmmov_atualizar_custo_hora_mensal_funcionario>(QStringLiteral("Tfrmmov_atualizar_custo_hora_mensal_funcionario"));
    RegistrarFormulario<Tfrmmov_planilha_custo_produto_gasmour>(QStringLiteral("Tfrmmov_planilha_custo_produto_gasmour"));
}
