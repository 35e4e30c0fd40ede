/*
 * Builds the product lookup from the Tfrmtela_cons_nome_fantasia declaration for PRODUTO,
 * replacing its columns, its two search orders and its extra condition.
 */
#include "production/ucons_produto_programacao_lote.h"

DeclaracaoConsulta Tfrmcons_produto_programacao_lote::declaracao()
{
    DeclaracaoConsulta d = Tfrmtela_cons_nome_fantasia::declaracaoTabela(QStringLiteral("PRODUTO"));
    d.titulo = QStringLiteral("Consulta dos Produtos da Programação de Lote...");
    d.descricao = QStringLiteral("DESCRICAO");
    d.colunas = {{QStringLiteral("CADASTRO"), QStringLiteral("Cadastro"), 60, Qt::AlignRight | Qt::AlignVCenter},
                 {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição do Produto"), 330},
                 {QStringLiteral("REFERENCIA"), QStringLiteral("Referência"), 130},
                 {QStringLiteral("PRECO_CUSTO"), QStringLiteral("R$ Custo"), 90, Qt::AlignRight | Qt::AlignVCenter,
                  QStringLiteral(",0.000")},
                 {QStringLiteral("PRECO_VENDA"), QStringLiteral("R$ Venda"), 90, Qt::AlignRight | Qt::AlignVCenter,
                  QStringLiteral(",0.000")}};
    // Both orders are edited in place, so the base declaration must supply at least two. Each one
    // sorts by a column that is also shown in the list above.
    d.ordens[0].coluna = QStringLiteral("DESCRICAO");
    d.ordens[0].caixa = QStringLiteral("Consultar pela Descrição  ( F2 )");
    d.ordens[1].coluna = QStringLiteral("REFERENCIA");
    d.ordens[1].caixa = QStringLiteral("Consultar pela Referência  ( F3 )");
    // Inactive products or not: only those made in programmed lots.
    d.condicoes = [] {
        // The text opens with AND because it continues a WHERE clause begun elsewhere; on its own
        // it would not be valid SQL. The flag is compared as text, hence the quotes.
        return CondicoesConsulta{QStringLiteral(" AND GERA_PROGRAMACAO_LOTE = '2'"), {}};
    };
    return d;
}

Tfrmcons_produto_programacao_lote::Tfrmcons_produto_programacao_lote(QWidget* parent)
    : Tfrmtela_cons_nome_fantasia(QStringLiteral("frmcons_produto_programacao_lote"), declaracao(), parent)
{
}
