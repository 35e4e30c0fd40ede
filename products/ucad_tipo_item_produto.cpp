#include "products/ucad_tipo_item_produto.h"

#include <QToolButton>

Tfrmcad_tipo_item_produto::Tfrmcad_tipo_item_produto(QWidget* parent)
    : TfrmCadastroClassificacao(MembroClassificacaoProdutos("Tfrmcad_tipo_item_produto"), parent)
{
    btnProcurar->setToolTip(QStringLiteral("Vai para o registro mais próximo"));
    adicionarInativo();
}
