#include "parties/ucons_cidade.h"

#include "frames/protocolo_pesquisa.h"

DeclaracaoConsulta Tfrmcons_cidade::declaracao()
{
    DeclaracaoConsulta d = TfrmTela_Cons_Nome::declaracaoTabela(QStringLiteral("CIDADE"));
    d.titulo = QStringLiteral("Consulta das Cidades...");
    d.porEmpresa = false; // one city table for every company
    d.descricao = QStringLiteral("NOME");
    d.asteriscoPesquisa = false;
    d.colunas = {{QStringLiteral("CADASTRO"), QStringLiteral("Cadastro"), 70, Qt::AlignRight | Qt::AlignVCenter},
                 {QStringLiteral("NOME"), QStringLiteral("Cidade"), 312},
                 {QStringLiteral("ESTADO"), QStringLiteral("Estado"), 50, Qt::AlignCenter}};
    d.ordens[0].coluna = ColunaDoIndice(IndicePesquisaNome, d.tabela, QStringLiteral("NOME"));
    d.ordens[0].caixa = QStringLiteral("Ordenar pelo Nome");
    return d;
}

Tfrmcons_cidade::Tfrmcons_cidade(QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_cidade"), declaracao(), parent)
{
}

Tfrmcons_cidade::Tfrmcons_cidade(const db::Database& banco, QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_cidade"), declaracao(), banco, parent)
{
}
