/*
 * Describes a lookup over ORCAMENTO_COMPRA_MONTAGEM, keyed by NUMERO and described by STATUS, and
 * hands that declaration to the shared lookup base, which the constructor adds nothing to.
 */
#include "purchasing/ucons_orcamento_montagem_compras.h"

DeclaracaoConsulta Tfrmcons_orcamento_montagem_compras::declaracao()
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta Orçamento de Compras - Montagem");
    d.tabela = QStringLiteral("ORCAMENTO_COMPRA_MONTAGEM");
    d.chave = QStringLiteral("NUMERO");
    d.descricao = QStringLiteral("STATUS");
    d.colunas = {{QStringLiteral("NUMERO"), QStringLiteral("Número"), 70, Qt::AlignRight | Qt::AlignVCenter},
                 {QStringLiteral("DATA_INICIAL"), QStringLiteral("Data Inicial"), 90},
                 {QStringLiteral("DATA_FINAL"), QStringLiteral("Data Final"), 90},
                 {QStringLiteral("STATUS"), QStringLiteral("Status"), 110}};
    // Counting down by the key is what brings the highest numbers, and so the newest lists, to the
    // top.
    d.decrescente = true;
    d.temNovo = false;
    return d;
}

Tfrmcons_orcamento_montagem_compras::Tfrmcons_orcamento_montagem_compras(QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_orcamento_montagem_compras"), declaracao(), parent)
{
}
