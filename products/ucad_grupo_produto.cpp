#include "products/ucad_grupo_produto.h"

Tfrmcad_grupo_produto::Tfrmcad_grupo_produto(QWidget* parent)
    : TfrmCadastroClassificacao(MembroClassificacaoProdutos("Tfrmcad_grupo_produto"), parent)
{
}
