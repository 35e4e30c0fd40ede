#include "stock/ucons_requisicao_materiais.h"

#include "stock/ucons_requisicao_materiais_cliente.h"

DeclaracaoConsulta Tfrmcons_requisicao_materiais::declaracao()
{
    // The same orders and search as the requisitions per customer, over the
    // employee instead of the customer.
    DeclaracaoConsulta d = Tfrmcons_requisicao_materiais_cliente::declaracao();
    d.titulo = QStringLiteral("Consulta da Requisição de Materiais...");
    d.tabela = QStringLiteral("REQUISICAO_MATERIAL");
    d.descricao = QStringLiteral("NOME_FUNCIONARIO");
    d.juncoes = QStringLiteral(" LEFT JOIN FUNCIONARIO F ON F.EMPRESA = R.EMPRESA AND F.CADASTRO = R.FUNCIONARIO");
    d.colunasJuncao = {{QStringLiteral("NOME_FUNCIONARIO"), QStringLiteral("COALESCE(F.NOME, '')")}};
    d.colunas[2] = {QStringLiteral("FUNCIONARIO"), QStringLiteral("Funcionário"), 70, Qt::AlignRight | Qt::AlignVCenter};
    d.colunas[3] = {QStringLiteral("NOME_FUNCIONARIO"), QStringLiteral("Nome do Funcionário"), 330};
    return d;
}

Tfrmcons_requisicao_materiais::Tfrmcons_requisicao_materiais(QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_requisicao_materiais"), declaracao(), parent)
{
}
