/*
 * Describes the lookup over INDICADOR_TIPO_PAGAMENTO with the shared code-and-description helper.
 */
#include "fiscal_tables/ucons_indicador_tipo_pagamento.h"

DeclaracaoConsulta Tfrmcons_indicador_tipo_pagamento::declaracao()
{
    // The closing -1 keeps "nothing chosen" apart from the valid code 0.
    return DeclaracaoCodigoDescricao(QStringLiteral("Consulta do Indicador do Tipo de Pagamento"),
        QStringLiteral("INDICADOR_TIPO_PAGAMENTO"), QStringLiteral("Descrição do Indicador do Tipo de Pagamento"), -1);
}

Tfrmcons_indicador_tipo_pagamento::Tfrmcons_indicador_tipo_pagamento(QWidget* parent)
    : TfrmConsultaFiscal(
          QStringLiteral("frmcons_indicador_tipo_pagamento"), declaracao(), descricaoOuCodigoSelecionado(), parent)
{
}
