#include "parties/ucons_cliente.h"

DeclaracaoConsulta Tfrmcons_cliente::declaracao()
{
    return Tfrmtela_cons_nome_fantasia::declaracaoTabela(QStringLiteral("CLIENTE"));
}

Tfrmcons_cliente::Tfrmcons_cliente(QWidget* parent)
    : Tfrmtela_cons_nome_fantasia(QStringLiteral("frmcons_cliente"), declaracao(), parent)
{
}

Tfrmcons_cliente::Tfrmcons_cliente(const db::Database& banco, QWidget* parent)
    : Tfrmtela_cons_nome_fantasia(QStringLiteral("frmcons_cliente"), declaracao(), banco, parent)
{
}
