#include "parties/ucons_cep.h"

#include "frames/protocolo_pesquisa.h"

DeclaracaoConsulta Tfrmcons_cep::declaracao()
{
    DeclaracaoConsulta d = TfrmTela_Cons_Nome::declaracaoTabela(QStringLiteral("CEP"));
    d.titulo = QStringLiteral("Consulta de CEP - Código de Endereçamento Postal");
    d.porEmpresa = false;
    d.descricao = QStringLiteral("CIDADE");
    d.chaveTexto = true;
    d.tamanhoPesquisaCodigo = 10;
    d.modoCodigo = QStringLiteral("p"); // the prompt takes digits, "." and "-"
    d.temNovo = false;
    d.asteriscoPesquisa = false;
    d.colunas = {{QStringLiteral("CADASTRO"), QStringLiteral("C.E.P."), 71},
                 {QStringLiteral("CIDADE"), QStringLiteral("Cidade"), 266},
                 {QStringLiteral("ESTADO"), QStringLiteral("Estado"), 50, Qt::AlignCenter}};
    d.ordens[0].coluna = ColunaDoIndice(IndicePesquisaNome, d.tabela, QStringLiteral("CIDADE"));
    d.ordens[0].caixa = QStringLiteral("Ordenar pela Cidade");
    return d;
}

Tfrmcons_cep::Tfrmcons_cep(QWidget* parent) : TfrmTela_Cons_Nome(QStringLiteral("frmcons_cep"), declaracao(), parent)
{
}

void Tfrmcons_cep::screenShown()
{
    TfrmTela_Cons_Nome::screenShown();
    if (ModoPesquisa == QLatin1String("s"))
        ModoPesquisa = QStringLiteral("p");
}
