#include "products/ucons_subgrupo_produto.h"

#include "products/consultas_classificacao.h"

Tfrmcons_subgrupo_produto::Tfrmcons_subgrupo_produto(QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_subgrupo_produto"),
                         DeclaracaoTabelaDoPai(QStringLiteral("Consulta do Subgrupo dos Produtos..."),
                                               QStringLiteral("SUBGRUPO_PRODUTO"), QStringLiteral("GRUPO"),
                                               QStringLiteral("Descrição do SubGrupo do Produto")),
                         parent)
{
}
