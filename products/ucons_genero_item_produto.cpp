#include "products/ucons_genero_item_produto.h"

#include "products/consultas_classificacao.h"

#include <QCheckBox>

DeclaracaoConsulta Tfrmcons_genero_item_produto::declaracao()
{
    DeclaracaoConsulta d = DeclaracaoDescricaoEmMemo(QStringLiteral("Consulta do Gênero do Item das Mercadorias / Serviços"),
                                                     QStringLiteral("GENERO_ITEM_PRODUTO"),
                                                     QStringLiteral("Descrição do Gênero do Item da Mercadoria / Serviço"));
    d.nadaEscolhido = -1;
    return d;
}

Tfrmcons_genero_item_produto::Tfrmcons_genero_item_produto(QWidget* parent)
    : TfrmConsultaFiscal(QStringLiteral("frmcons_genero_item_produto"), declaracao(), InicioDescricaoEmMemo(), parent)
{
    // Listing the inactive genres or not starts again from the first one.
    connect(ckInativos, &QCheckBox::toggled, this, [] { TextoPesquisa.clear(); });
}
