#include "costing/ucons_planilha_custo_produto.h"

DeclaracaoConsulta Tfrmcons_planilha_custo_produto::declaracao()
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta da Planilha de Custo dos Produtos...");
    d.tabela = QStringLiteral("PLANILHA_CUSTO_PRODUTO");
    d.chave = QStringLiteral("NUMERO");
    d.descricao = QStringLiteral("DESCRICAO");
    d.apelido = QStringLiteral("P");
    d.juncoes = QStringLiteral(" LEFT JOIN PRODUTO PR ON PR.EMPRESA = P.EMPRESA AND PR.CADASTRO = P.PRODUTO");
    // Never null, so a sheet whose product is gone still slides in order.
    d.colunasJuncao = {{QStringLiteral("DESCRICAO"), QStringLiteral("COALESCE(PR.DESCRICAO, '')")},
                       {QStringLiteral("REFERENCIA"), QStringLiteral("COALESCE(PR.REFERENCIA, '')")}};
    const auto direita = Qt::AlignRight | Qt::AlignVCenter;
    d.colunas = {{QStringLiteral("NUMERO"), QStringLiteral("Número"), 70, direita},
                 {QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), 80},
                 {QStringLiteral("PRODUTO"), QStringLiteral("Código"), 60, direita},
                 {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição do Produto"), 310},
                 {QStringLiteral("REFERENCIA"), QStringLiteral("Referência"), 120},
                 {QStringLiteral("PRECO_VENDA"), QStringLiteral("Preço"), 90, direita, QStringLiteral(",0.00")}};
    d.ordens = {{QStringLiteral("DESCRICAO"), QStringLiteral("Consultar pela Descrição ( F2 )"), Qt::Key_F2,
                 QStringLiteral("n")},
                {QStringLiteral("REFERENCIA"), QStringLiteral("Consultar pela Referência  ( F3 )"), Qt::Key_F3,
                 QStringLiteral("n")}};
    // With neither box ticked the sheets list by their product's code, which
    // a digit typed searches (its box is never shown).
    OrdemConsulta produto;
    produto.coluna = QStringLiteral("PRODUTO");
    produto.modo = QStringLiteral("s");
    produto.naoEncontrado = QStringLiteral("Código do Produto não Encontrado. Verifique...");
    d.ordens.append(produto);
    d.ordemSemCaixa = OrdemProduto;
    d.ordemAoDigitar = [](int ordem, QChar tecla) {
        if (ordem == 1)
            return 1;
        return tecla.isDigit() ? OrdemProduto : 0;
    };
    // Only the active versions.
    d.condicoes = [] { return CondicoesConsulta{QStringLiteral(" AND P.INATIVO = '1'"), {}}; };
    d.temNovo = false;
    d.leFiltro = false;
    d.ordenaPeloTitulo = true;
    return d;
}

Tfrmcons_planilha_custo_produto::Tfrmcons_planilha_custo_produto(QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_planilha_custo_produto"), declaracao(), parent)
{
    caixasOrdem.at(OrdemProduto)->hide();
}
