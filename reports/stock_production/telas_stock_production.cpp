#include "reports/stock_production/telas_stock_production.h"

#include "frames/formularios.h"
#include "reports/stock_production/urel_mapa_estoque_produto_grade_por_grupo_subgrupo.h"
#include "reports/stock_production/urel_mapa_estrutura_materia_prima.h"
#include "reports/stock_production/urel_mapa_lote_producao.h"
#include "reports/stock_production/urel_materia_prima_resumido.h"

void RegistrarTelasStockProduction()
{
    RegistrarFormulario<Tfrmrel_mapa_estrutura_materia_prima>(QStringLiteral("Tfrmrel_mapa_estrutura_materia_prima"));
    RegistrarFormulario<Tfrmrel_materia_prima_resumido>(QStringLiteral("Tfrmrel_materia_prima_resumido"));
    RegistrarFormulario<Tfrmrel_mapa_estoque_produto_grade_por_grupo_subgrupo>(
        QStringLiteral("Tfrmrel_mapa_estoque_produto_grade_por_grupo_subgrupo"));
    RegistrarFormulario<Tfrmrel_mapa_lote_producao>(QStringLiteral("Tfrmrel_mapa_lote_producao"));
}
