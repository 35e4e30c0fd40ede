#include "materials/ucons_subgrupo_materia_prima.h"

#include "products/consultas_classificacao.h"

Tfrmcons_subgrupo_materia_prima::Tfrmcons_subgrupo_materia_prima(QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_subgrupo_materia_prima"),
                         DeclaracaoTabelaDoPai(QStringLiteral("Consulta do Subgrupo da Matéria - Prima..."),
                                               QStringLiteral("SUBGRUPO_MATERIA_PRIMA"), QStringLiteral("GRUPO"),
                                               QStringLiteral("Descrição do SubGrupo da Matéria - Prima")),
                         parent)
{
}
