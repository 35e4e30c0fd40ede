#include "products/ucons_grade_produto.h"

#include "products/consultas_classificacao.h"

Tfrmcons_grade_produto::Tfrmcons_grade_produto(QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_grade_produto"),
                         DeclaracaoTabelaClassificacao(QStringLiteral("Consulta da Grade dos Produtos..."),
                                                       QStringLiteral("GRADE_PRODUTO"),
                                                       QStringLiteral("Descrição da Grade do Produto")),
                         parent)
{
}
