#include "materials/ucad_estrutura_materia_prima.h"

#include "materials/telas_materials.h"

Tfrmcad_estrutura_materia_prima::Tfrmcad_estrutura_materia_prima(QWidget* parent)
    : TfrmCadastroEstrutura(MembroClassificacaoMateriais("Tfrmcad_estrutura_materia_prima"), parent)
{
}
