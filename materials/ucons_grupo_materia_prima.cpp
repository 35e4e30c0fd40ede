#include "materials/ucons_grupo_materia_prima.h"

#include "products/consultas_classificacao.h"

Tfrmcons_grupo_materia_prima::Tfrmcons_grupo_materia_prima(QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_grupo_materia_prima"),
                         DeclaracaoTabelaClassificacao(QStringLiteral("Consulta do Grupo da Matéria - Prima"), QStringLiteral("GRUPO_MATERIA_PRIMA"),
                                                       QStringLiteral("Descrição do Grupo da Matéria - Prima")),
                         parent)
{
}
