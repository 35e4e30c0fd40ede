#include "products/ucons_tipo_item_produto.h"

Tfrmcons_tipo_item_produto::Tfrmcons_tipo_item_produto(QWidget* parent)
    : TfrmConsultaFiscal(QStringLiteral("frmcons_tipo_item_produto"),
                         DeclaracaoCodigoDescricao(QStringLiteral("Consulta do Tipo do Item das Mercadorias"),
                                                   QStringLiteral("TIPO_ITEM_PRODUTO"),
                                                   QStringLiteral("Descrição do Tipo do Item"), -1),
                         descricaoOuCodigoSelecionado(), parent)
{
}
