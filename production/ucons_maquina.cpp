/*
 * Adapts the standard table lookup to machines, changing just the titles.
 */
#include "production/ucons_maquina.h"

namespace {

DeclaracaoConsulta declaracaoConsultaMaquina()
{
    DeclaracaoConsulta d = TfrmTela_Cons_Nome::declaracaoTabela(QStringLiteral("MAQUINA"));
    d.titulo = QStringLiteral("Consulta das Máquinas da Produção...");
    // Column 1 is the description, so declaracaoTabela must supply at least two columns.
    d.colunas[1].titulo = QStringLiteral("Descrição da Máquina");
    return d;
}

} // namespace

Tfrmcons_maquina::Tfrmcons_maquina(QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_maquina"), declaracaoConsultaMaquina(), parent)
{
}
