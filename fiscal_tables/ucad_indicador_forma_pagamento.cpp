#include "fiscal_tables/ucad_indicador_forma_pagamento.h"

#include <QToolButton>

namespace {

DeclaracaoCadastro declaracaoFormaPagamento()
{
    DeclaracaoCadastro d = DeclaracaoCadastroGlobal(QStringLiteral("INDICADOR_FORMA_PAGAMENTO"),
                                                    QStringLiteral("Descrição do Indicador da Forma de Pagamento da NFe"),
                                                    QStringLiteral("Tfrmcons_indicador_forma_pagamento"),
                                                    QStringLiteral("IDXDESC_INDICADOR_FORMA_PAGTO"));
    d.codigoZeroValido = true;
    d.codigoVazioEZero = true;
    d.campos = {QStringLiteral("DESCRICAO"), QStringLiteral("INDICADOR_TIPO_PAGAMENTO"), QStringLiteral("INATIVO")};
    return d;
}

} // namespace

Tfrmcad_indicador_forma_pagamento::Tfrmcad_indicador_forma_pagamento(QWidget* parent)
    : TfrmCadastroFiscal(QStringLiteral("frmcad_indicador_forma_pagamento"),
                         QStringLiteral("Cadastro do Indicador da Forma de Pagamento da NFe"),
                         declaracaoFormaPagamento(), parent)
{
    btnProcurar->setToolTip(QStringLiteral("Vai para o registro mais próximo"));
    CampoReferencia tipo;
    tipo.cadastro = cadastros::indicadorTipoPagamento();
    tipo.coluna = QStringLiteral("INDICADOR_TIPO_PAGAMENTO");
    tipo.rotulo = QStringLiteral("Indicador Pagto");
    tipo.textoPesquisaDescricao = false;
    tipo.zeroValido = true;
    edtindicador_tipo_pagamento = adicionarReferencia(tipo);
    edtindicador_tipo_pagamento->setToolTip(
        QStringLiteral("Descrição do Indicador do Tipo de Pagamento do SPED FISCAL"));
    // A code, 0 included, must be there.
    exigirTexto(edtindicador_tipo_pagamento, QStringLiteral("Indicador do Tipo de Pagamento do SPED FISCAL"),
                QStringLiteral("INDICADOR_TIPO_PAGAMENTO"));
    adicionarInativo();
}
