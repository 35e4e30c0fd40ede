#include "treasury/ucons_forma_pagamento.h"

DeclaracaoConsulta Tfrmcons_forma_pagamento::declaracao()
{
    DeclaracaoConsulta d = TfrmTela_Cons_Nome::declaracaoTabela(QStringLiteral("FORMA_PAGAMENTO"));
    d.leFiltro = true;
    d.temInativo = true; // inactive payment forms only when asked for
    return d;
}

Tfrmcons_forma_pagamento::Tfrmcons_forma_pagamento(QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_forma_pagamento"), declaracao(), parent)
{
}

Tfrmcons_forma_pagamento::Tfrmcons_forma_pagamento(const db::Database& banco, QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_forma_pagamento"), declaracao(), banco, parent)
{
}
