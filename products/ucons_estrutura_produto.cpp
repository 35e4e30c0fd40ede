#include "products/ucons_estrutura_produto.h"

Tfrmcons_estrutura_produto::Tfrmcons_estrutura_produto(QWidget* parent)
    : TfrmConsultaEstrutura(QStringLiteral("frmcons_estrutura_produto"),
                            DeclaracaoConsultaEstrutura(QStringLiteral("Consulta da Estrutura dos Produtos..."),
                                                        QStringLiteral("ESTRUTURA_PRODUTO"),
                                                        QStringLiteral("Descrição da Estrutura do Produto"),
                                                        QStringLiteral("n")),
                            parent)
{
}
