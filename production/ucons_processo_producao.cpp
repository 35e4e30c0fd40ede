/*
 * Takes the name lookup's stock declaration for PROCESSO_PRODUCAO and changes only the window
 * title and the second column's heading, so that declaration must already hold at least two
 * columns.
 */
#include "production/ucons_processo_producao.h"

namespace {

DeclaracaoConsulta declaracaoConsultaProcessoProducao()
{
    DeclaracaoConsulta d = TfrmTela_Cons_Nome::declaracaoTabela(QStringLiteral("PROCESSO_PRODUCAO"));
    d.titulo = QStringLiteral("Consulta dos Processos de Produção...");
    d.colunas[1].titulo = QStringLiteral("Descrição do Processo de Produção");
    return d;
}

} // namespace

Tfrmcons_processo_producao::Tfrmcons_processo_producao(QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_processo_producao"), declaracaoConsultaProcessoProducao(), parent)
{
}
