/*
 * Builds the sector lookup from the name lookup's declaration for SETOR, with its own columns and
 * a code that is handled as text.
 */
#include "production/ucons_setor_producao.h"

DeclaracaoConsulta Tfrmcons_setor_producao::declaracao()
{
    DeclaracaoConsulta d = TfrmTela_Cons_Nome::declaracaoTabela(QStringLiteral("SETOR"));
    d.titulo = QStringLiteral("Consulta dos Setores de Produção...");
    d.colunas = {{QStringLiteral("CADASTRO"), QStringLiteral("Cadastro"), 60},
                 {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição do Setor de Produção"), 340},
                 {QStringLiteral("ORDEM"), QStringLiteral("Ordem"), 60, Qt::AlignRight | Qt::AlignVCenter}};
    // The daily production control takes the chosen sector from the reply's text, not from its
    // numeric code.
    d.chaveTexto = true;
    d.tamanhoPesquisaCodigo = 2;
    return d;
}

Tfrmcons_setor_producao::Tfrmcons_setor_producao(QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_setor_producao"), declaracao(), parent)
{
}
