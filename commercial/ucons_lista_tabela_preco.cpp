#include "commercial/ucons_lista_tabela_preco.h"

DeclaracaoConsulta Tfrmcons_lista_tabela_preco::declaracao()
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta da Lista da Tabela de Preços...");
    d.tabela = QStringLiteral("LISTA_TABELA_PRECO");
    d.chave = QStringLiteral("NUMERO");
    d.descricao = QStringLiteral("DESCRICAO_LISTA");
    d.colunas = {{QStringLiteral("NUMERO"), QStringLiteral("Número"), 60, Qt::AlignRight | Qt::AlignVCenter},
                 {QStringLiteral("DESCRICAO_LISTA"), QStringLiteral("Descrição da Lista da Tabela de Preços"), 380},
                 {QStringLiteral("NUMERO_LISTA"), QStringLiteral("Nº Lista"), 110},
                 {QStringLiteral("DATA_INICIO_VIGENCIA"), QStringLiteral("Vigência"), 90}};
    d.ordens = {{QStringLiteral("DESCRICAO_LISTA"), QStringLiteral("Consultar pela Descrição ( F2 )"), Qt::Key_F2},
                {QStringLiteral("NUMERO_LISTA"), QStringLiteral("Consultar pelo Nº Lista  ( F3 )"), Qt::Key_F3}};
    d.temInativo = true;
    d.teclaOrdemCodigo = Qt::Key_F1;
    return d;
}

Tfrmcons_lista_tabela_preco::Tfrmcons_lista_tabela_preco(QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_lista_tabela_preco"), declaracao(), parent)
{
}
