#include "production/ucons_lote_producao.h"

DeclaracaoConsulta Tfrmcons_lote_producao::declaracao()
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta dos Lotes de Produção...");
    d.tabela = QStringLiteral("LOTE");
    d.chave = QStringLiteral("NUMERO");
    d.descricao = QStringLiteral("REFERENCIA");
    d.colunas = {{QStringLiteral("NUMERO"), QStringLiteral("Lote"), 70, Qt::AlignRight | Qt::AlignVCenter},
                 {QStringLiteral("REFERENCIA"), QStringLiteral("Referência"), 160},
                 {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 90, Qt::AlignRight | Qt::AlignVCenter},
                 {QStringLiteral("EMPENHADA"), QStringLiteral("Empenhada"), 90, Qt::AlignRight | Qt::AlignVCenter}};
    d.ordens = {{QStringLiteral("REFERENCIA"), QStringLiteral("Consultar pela Referência   ( F2 )"), Qt::Key_F2}};
    d.temNovo = false;
    return d;
}

Tfrmcons_lote_producao::Tfrmcons_lote_producao(QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_lote_producao"), declaracao(), parent)
{
}
