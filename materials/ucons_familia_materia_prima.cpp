#include "materials/ucons_familia_materia_prima.h"

#include "products/consultas_classificacao.h"

Tfrmcons_familia_materia_prima::Tfrmcons_familia_materia_prima(QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_familia_materia_prima"),
                         DeclaracaoTabelaClassificacao(QStringLiteral("Consulta da Família da Matéria - Prima"), QStringLiteral("FAMILIA_MATERIA_PRIMA"),
                                                       QStringLiteral("Descrição da Família da Matéria - Prima")),
                         parent)
{
}
