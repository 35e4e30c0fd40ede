/*
 * Configures the name lookup for the BANCO table and decides where a search by code begins. The
 * declaration starts from the generic one for a table and overrides what differs for banks. On
 * opening, the search text is prepared before the base screen runs.
 */
#include "treasury/ucons_banco.h"

#include "frames/protocolo_pesquisa.h"

DeclaracaoConsulta Tfrmcons_banco::declaracao()
{
    DeclaracaoConsulta d = TfrmTela_Cons_Nome::declaracaoTabela(QStringLiteral("BANCO"));
    d.titulo = QStringLiteral("Consulta de Bancos...");
    d.porEmpresa = false;
    d.descricao = QStringLiteral("NOME");
    d.colunas = {{QStringLiteral("CADASTRO"), QStringLiteral("Cadastro"), 60, Qt::AlignRight | Qt::AlignVCenter},
                 {QStringLiteral("NOME"), QStringLiteral("Nome do Banco"), 380}};
    // Overwrites the first order in place, so declaracaoTabela must already have supplied one.
    d.ordens[0].coluna = ColunaDoIndice(IndicePesquisaNome, d.tabela, QStringLiteral("NOME"));
    d.ordens[0].caixa = QStringLiteral("Ordenar pelo Nome");
    return d;
}

Tfrmcons_banco::Tfrmcons_banco(QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_banco"), declaracao(), parent)
{
}

Tfrmcons_banco::Tfrmcons_banco(const db::Database& banco, QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_banco"), declaracao(), banco, parent)
{
}

void Tfrmcons_banco::screenShown()
{
    PosicionarNoCodigoSelecionado();
    TfrmTela_Cons_Nome::screenShown();
}

void PosicionarNoCodigoSelecionado()
{
    // In mode "s" a selected code of 25 becomes the text "25", and 0 or less empties it. Other
    // modes keep the caller's text.
    if (ModoPesquisa == QLatin1String("s"))
        TextoPesquisa = CodigoSelecionado > 0 ? QString::number(CodigoSelecionado) : QString();
}
