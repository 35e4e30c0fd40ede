/*
 * Describes the lookup over INDICADOR_FORMA_PAGAMENTO, whose declaration comes whole from the
 * shared code-and-description helper.
 */
#include "fiscal_tables/ucons_indicador_forma_pagamento.h"

DeclaracaoConsulta Tfrmcons_indicador_forma_pagamento::declaracao()
{
    // The closing -1 stands for no choice; 0 would be mistaken for a real code.
    return DeclaracaoCodigoDescricao(QStringLiteral("Consulta do Indicador da Forma de Pagamento da NFe"),
        QStringLiteral("INDICADOR_FORMA_PAGAMENTO"),
        QStringLiteral("Descrição do Indicador da Forma de Pagamento da NFe"), -1);
}

Tfrmcons_indicador_forma_pagamento::Tfrmcons_indicador_forma_pagamento(QWidget* parent)
    : TfrmConsultaFiscal(
          QStringLiteral("frmcons_indicador_forma_pagamento"), declaracao(), descricaoOuCodigoSelecionado(), parent)
{
}
