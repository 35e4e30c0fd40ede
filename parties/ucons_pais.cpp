#include "parties/ucons_pais.h"

#include "frames/protocolo_pesquisa.h"

DeclaracaoConsulta Tfrmcons_pais::declaracao()
{
    DeclaracaoConsulta d = TfrmTela_Cons_Nome::declaracaoTabela(QStringLiteral("PAIS"));
    d.titulo = QStringLiteral("Consulta dos Paises...");
    d.porEmpresa = false;
    d.descricao = QStringLiteral("NOME");
    d.asteriscoPesquisa = false;
    d.colunas = {{QStringLiteral("CADASTRO"), QStringLiteral("Cadastro"), 71, Qt::AlignRight | Qt::AlignVCenter},
                 {QStringLiteral("NOME"), QStringLiteral("Pais"), 266}};
    d.ordens[0].coluna = ColunaDoIndice(IndicePesquisaNome, d.tabela, QStringLiteral("NOME"));
    d.ordens[0].caixa = QStringLiteral("Ordenar pelo Pais");
    return d;
}

Tfrmcons_pais::Tfrmcons_pais(QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_pais"), declaracao(), parent)
{
}
