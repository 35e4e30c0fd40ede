#include "materials/ucad_grupo_materia_prima.h"

#include "materials/telas_materials.h"

Tfrmcad_grupo_materia_prima::Tfrmcad_grupo_materia_prima(QWidget* parent)
    : TfrmCadastroClassificacao(MembroClassificacaoMateriais("Tfrmcad_grupo_materia_prima"), parent)
{
}
