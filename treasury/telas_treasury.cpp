#include "treasury/telas_treasury.h"

#include "frames/formularios.h"
#include "treasury/ucons_banco.h"
#include "treasury/ucons_centro_custo.h"
#include "treasury/ucons_forma_pagamento.h"
#include "treasury/ucons_instrucao_cobranca.h"
#include "treasury/ucons_plano_contas.h"
#include "treasury/ucons_situacao_titulo.h"

void RegistrarTelasTreasury()
{
    RegistrarFormulario(QStringLiteral("Tfrmcons_banco"), [] { return new Tfrmcons_banco; });
    RegistrarFormulario(QStringLiteral("Tfrmcons_plano_contas"), [] { return new Tfrmcons_plano_contas; });
    RegistrarFormulario(QStringLiteral("Tfrmcons_centro_custo"), [] { return new Tfrmcons_centro_custo; });
    RegistrarFormulario(QStringLiteral("Tfrmcons_forma_pagamento"), [] { return new Tfrmcons_forma_pagamento; });
    RegistrarFormulario(QStringLiteral("Tfrmcons_instrucao_cobranca"), [] { return new Tfrmcons_instrucao_cobranca; });
    RegistrarFormulario(QStringLiteral("Tfrmcons_situacao_titulo"), [] { return new Tfrmcons_situacao_titulo; });
}
