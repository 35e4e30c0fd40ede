#include "materials/ucad_familia_materia_prima.h"

#include "materials/telas_materials.h"

Tfrmcad_familia_materia_prima::Tfrmcad_familia_materia_prima(QWidget* parent)
    : TfrmCadastroClassificacao(MembroClassificacaoMateriais("Tfrmcad_familia_materia_prima"), parent)
{
}
