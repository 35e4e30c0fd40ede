#include "products/ucad_genero_item_produto.h"

Tfrmcad_genero_item_produto::Tfrmcad_genero_item_produto(QWidget* parent)
    : TfrmCadastroClassificacao(MembroClassificacaoProdutos("Tfrmcad_genero_item_produto"), parent)
{
    medescricao = adicionarDescricaoMemo(QStringLiteral("Descrição do Gênero do Item da Mercadoria / Serviço"));
    adicionarInativo();
}
