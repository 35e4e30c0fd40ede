#include "costing/telas_costing.h"

#include "frames/formularios.h"
#include "costing/ucons_gasto_fixo_mensal.h"
#include "costing/umov_planilha_custo_produto.h"
#include "costing/umov_planilha_custo_produto_gasmour.h"

void RegistrarTelasCosting()
{
    RegistrarFormulario(QStringLiteral("Tfrmcons_gasto_fixo_mensal"), [] { return new Tfrmcons_gasto_fixo_mensal; });
    RegistrarFormulario<Tfrmmov_planilha_custo_produto>(QStringLiteral("Tfrmmov_planilha_custo_produto"));
    RegistrarFormulario<Tfrmmov_planilha_custo_produto_gasmour>(QStringLiteral("Tfrmmov_planilha_custo_produto_gasmour"));
}
