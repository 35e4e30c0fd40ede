#include "materials/ucad_subgrupo_materia_prima.h"

#include "materials/telas_materials.h"

Tfrmcad_subgrupo_materia_prima::Tfrmcad_subgrupo_materia_prima(QWidget* parent)
    : TfrmCadastroClassificacao(MembroClassificacaoMateriais("Tfrmcad_subgrupo_materia_prima"), parent)
{
}
