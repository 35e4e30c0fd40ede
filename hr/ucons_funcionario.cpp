#include "hr/ucons_funcionario.h"

DeclaracaoConsulta Tfrmcons_funcionario::declaracao()
{
    DeclaracaoConsulta d = Tfrmtela_cons_nome_fantasia::declaracaoTabela(QStringLiteral("FUNCIONARIO"));
    d.titulo = QStringLiteral("Consulta dos Funcionários...");
    d.colunas[1].titulo = QStringLiteral("Nome do Funcionário");
    d.colunas[2].titulo = QStringLiteral("Apelido / Sobrenome");
    return d;
}

Tfrmcons_funcionario::Tfrmcons_funcionario(QWidget* parent)
    : Tfrmtela_cons_nome_fantasia(QStringLiteral("frmcons_funcionario"), declaracao(), parent)
{
}
