#include "products/ucons_grupo_produto.h"

#include "products/consultas_classificacao.h"

Tfrmcons_grupo_produto::Tfrmcons_grupo_produto(QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_grupo_produto"),
                         DeclaracaoTabelaClassificacao(QStringLiteral("Consulta dos Grupos dos Produtos"),
                                                       QStringLiteral("GRUPO_PRODUTO"),
                                                       QStringLiteral("Descrição do Grupo de Produto")),
                         parent)
{
}
