#include "production/ucons_ordem_producao.h"

DeclaracaoConsulta Tfrmcons_ordem_producao::declaracao()
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta das Ordens de Produção...");
    d.tabela = QStringLiteral("ORDEM_PRODUCAO");
    d.chave = QStringLiteral("NUMERO");
    d.descricao = QStringLiteral("NUMERO_ORDEM_PRODUCAO");
    d.colunas = {{QStringLiteral("NUMERO"), QStringLiteral("Número"), 70, Qt::AlignRight | Qt::AlignVCenter},
                 {QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), 90},
                 {QStringLiteral("NUMERO_ORDEM_PRODUCAO"), QStringLiteral("Nº Ordem Produção"), 140},
                 {QStringLiteral("STATUS"), QStringLiteral("Status"), 90},
                 {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 90, Qt::AlignRight | Qt::AlignVCenter,
                  QStringLiteral(",0.000")}};
    d.temNovo = false;
    return d;
}

Tfrmcons_ordem_producao::Tfrmcons_ordem_producao(QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_ordem_producao"), declaracao(), parent)
{
}
