/*
 * Describes the lookup of drawings and hands that description to the shared lookup window, which
 * does the listing and searching.
 */
#include "production/ucons_desenho_producao.h"

DeclaracaoConsulta Tfrmcons_desenho_producao::declaracao()
{
    DeclaracaoConsulta d = TfrmTela_Cons_Nome::declaracaoTabela(QStringLiteral("DESENHO"));
    d.titulo = QStringLiteral("Consulta dos Desenhos de Produção...");
    // Replaces the whole column list that declaracaoTabela prepared, so a column left out here is
    // not shown. The last number of each entry is the column's width.
    d.colunas = {{QStringLiteral("CADASTRO"), QStringLiteral("Cadastro"), 90},
                 {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição do Desenho de Produção"), 340},
                 {QStringLiteral("REVISAO"), QStringLiteral("Nº Revisão"), 70},
                 {QStringLiteral("DATA_REVISAO"), QStringLiteral("Data Revisão"), 85},
                 {QStringLiteral("SETOR"), QStringLiteral("Setor"), 45}};
    // Text codes: the chosen code comes back in TextoPesquisa, nothing when
    // the lookup is left without a choice.
    d.chaveTexto = true;
    d.tamanhoPesquisaCodigo = 10;
    d.temNovo = true;
    return d;
}

Tfrmcons_desenho_producao::Tfrmcons_desenho_producao(QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_desenho_producao"), declaracao(), parent)
{
}
