#include "production/ucons_desenho_producao.h"

#include "frames/protocolo_pesquisa.h"

DeclaracaoConsulta Tfrmcons_desenho_producao::declaracao()
{
    DeclaracaoConsulta d = TfrmTela_Cons_Nome::declaracaoTabela(QStringLiteral("DESENHO"));
    d.titulo = QStringLiteral("Consulta dos Desenhos...");
    d.colunas = {{QStringLiteral("CADASTRO"), QStringLiteral("Cadastro"), 60, Qt::AlignRight | Qt::AlignVCenter},
                 {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição do Desenho"), 340},
                 {QStringLiteral("REVISAO"), QStringLiteral("Nº Revisão"), 70},
                 {QStringLiteral("DATA_REVISAO"), QStringLiteral("Data Revisão"), 85},
                 {QStringLiteral("SETOR"), QStringLiteral("Setor"), 45}};
    d.temNovo = false;
    return d;
}

Tfrmcons_desenho_producao::Tfrmcons_desenho_producao(QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_desenho_producao"), declaracao(), parent)
{
}

void Tfrmcons_desenho_producao::aoEscolher()
{
    if (janela().currentRow() >= 0)
        TextoPesquisa = QString::number(janela().codigoAtual());
}
