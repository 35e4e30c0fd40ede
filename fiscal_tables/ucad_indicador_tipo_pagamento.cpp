#include "fiscal_tables/ucad_indicador_tipo_pagamento.h"

#include <QToolButton>

namespace {

DeclaracaoCadastro declaracaoTipoPagamento()
{
    DeclaracaoCadastro d = DeclaracaoCadastroGlobal(
        QStringLiteral("INDICADOR_TIPO_PAGAMENTO"), QStringLiteral("Descrição do Indicador do Tipo de Pagamento"),
        QStringLiteral("Tfrmcons_indicador_tipo_pagamento"), QStringLiteral("IDXDESCRICAO_TIPO_PAGAMENTO"));
    d.codigoZeroValido = true;
    d.codigoVazioEZero = true;
    return d;
}

} // namespace

Tfrmcad_indicador_tipo_pagamento::Tfrmcad_indicador_tipo_pagamento(QWidget* parent)
    : TfrmCadastroFiscal(QStringLiteral("frmcad_indicador_tipo_pagamento"),
                         QStringLiteral("Cadastro do Indicador do Tipo de Pagamento"), declaracaoTipoPagamento(),
                         parent)
{
    btnProcurar->setToolTip(QStringLiteral("Vai para o registro mais próximo"));
    adicionarInativo();
}
