/*
 * Configures the shared product movement screen for write-offs, passing it the header table, the
 * item declaration extended with the bar code column, and the messages. After the base is
 * constructed, the employee and issue date fields are added, then the form is built, then its
 * grid.
 */
#include "stock/umov_baixa_estoque_produto.h"

#include "stock/regras_estoque.h"
#include "stock/telas_estoque.h"

namespace {

const QString tituloBaixa = QStringLiteral("Baixa do Estoque dos Produtos...");

DeclaracaoCadastro declaracaoBaixa()
{
    return DeclaracaoCabecalhoEstoque(QStringLiteral("BAIXA_ESTOQUE_PRODUTO"),
                                      {QStringLiteral("EMISSAO"), QStringLiteral("FUNCIONARIO")},
                                      QStringLiteral("O número %1 já estava em uso. A baixa foi gravada com o número %2."));
}

} // namespace

Tfrmmov_baixa_estoque_produto::Tfrmmov_baixa_estoque_produto(QWidget* parent)
    : TfrmMovimentoProduto(QStringLiteral("frmmov_baixa_estoque_produto"), tituloBaixa, declaracaoBaixa(),
                           ComColunaCodigoProduto(DeclaracaoBaixaProduto(), QStringLiteral("CODIGO_BARRA")), parent)
{
    adicionarFuncionarioEmissao();
    montar();
    montarGradeProduto(tituloBaixa, QStringLiteral("CODIGO_BARRA"));
}

RegrasItemMovimento Tfrmmov_baixa_estoque_produto::regrasItem()
{
    // The parameters are asked for on each call, not kept from construction.
    return RegrasBaixaProduto(ParametrosBaixaProdutoAtual());
}
