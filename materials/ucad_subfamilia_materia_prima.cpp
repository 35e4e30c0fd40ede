#include "materials/ucad_subfamilia_materia_prima.h"

#include "materials/telas_materials.h"

Tfrmcad_subfamilia_materia_prima::Tfrmcad_subfamilia_materia_prima(QWidget* parent)
    : TfrmCadastroClassificacao(MembroClassificacaoMateriais("Tfrmcad_subfamilia_materia_prima"), parent)
{
}
