#include "treasury/ucons_instrucao_cobranca.h"

DeclaracaoConsulta Tfrmcons_instrucao_cobranca::declaracao()
{
    DeclaracaoConsulta d = TfrmTela_Cons_Nome::declaracaoTabela(QStringLiteral("INSTRUCAO_COBRANCA"));
    d.titulo = QStringLiteral("Consulta das Instruções de Cobrança...");
    return d;
}

Tfrmcons_instrucao_cobranca::Tfrmcons_instrucao_cobranca(QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_instrucao_cobranca"), declaracao(), parent)
{
}
