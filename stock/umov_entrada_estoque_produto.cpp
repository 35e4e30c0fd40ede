#include "stock/umov_entrada_estoque_produto.h"

#include "stock/itens_entrada_produto.h"
#include "stock/telas_estoque.h"

#include <QIntValidator>

namespace {

const QString tituloEntradaProduto = QStringLiteral("Entrada do Estoque dos Produtos...");

DeclaracaoCadastro declaracaoEntradaProduto()
{
    return DeclaracaoCabecalhoEstoque(
        QStringLiteral("ENTRADA_ESTOQUE_PRODUTO"),
        {QStringLiteral("EMISSAO"), QStringLiteral("FUNCIONARIO"), QStringLiteral("HORARIO_TRABALHO"),
         QStringLiteral("ORDEM_PRODUCAO")},
        QStringLiteral("O número %1 já estava em uso. A entrada foi gravada com o número %2."));
}

} // namespace

Tfrmmov_entrada_estoque_produto::Tfrmmov_entrada_estoque_produto(QWidget* parent)
    : TfrmMovimentoProduto(QStringLiteral("frmmov_entrada_estoque_produto"), tituloEntradaProduto, declaracaoEntradaProduto(),
                           ComColunaCodigoProduto(DeclaracaoEntradaProduto(), QStringLiteral("REFERENCIA")), parent)
{
    adicionarFuncionarioEmissao();
    CampoReferencia horario;
    horario.cadastro = cadastros::horarioTrabalho();
    horario.coluna = QStringLiteral("HORARIO_TRABALHO");
    horario.rotulo = QStringLiteral("Horário Trabalho");
    edthorario_trabalho = adicionarReferencia(horario);
    edthorario_trabalho->setObjectName(QStringLiteral("edthorario_trabalho"));
    // The order is typed freely: a number kept for reference only.
    edtordem_producao = adicionarTexto(QStringLiteral("Ordem de Produção"), QStringLiteral("ORDEM_PRODUCAO"));
    edtordem_producao->setObjectName(QStringLiteral("edtordem_producao"));
    edtordem_producao->setMaxLength(9);
    edtordem_producao->setMaximumWidth(90);
    edtordem_producao->setValidator(new QIntValidator(0, 999999999, edtordem_producao));
    montar();
    montarGradeProduto(tituloEntradaProduto, QStringLiteral("REFERENCIA"));
}

RegrasItemMovimento Tfrmmov_entrada_estoque_produto::regrasItem()
{
    return RegrasEntradaProduto(ParametrosEntradaProdutoAtual());
}
