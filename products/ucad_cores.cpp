#include "products/ucad_cores.h"

Tfrmcad_cores::Tfrmcad_cores(QWidget* parent)
    : TfrmCadastroClassificacao(MembroClassificacaoProdutos("Tfrmcad_cores"), parent)
{
}
