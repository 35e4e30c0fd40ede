#include "parties/ucad_indicador_tipo_frete.h"

namespace {

DeclaracaoCadastro declaracaoIndicadorFrete()
{
    DeclaracaoCadastro d = DeclaracaoCadastroGlobal(
        QStringLiteral("INDICADOR_TIPO_FRETE"), QStringLiteral("Descrição do Indicador do Tipo de Frete"),
        QStringLiteral("Tfrmcons_indicador_tipo_frete"), QStringLiteral("IDXDESC_INDICADOR_TIPO_FRETE"));
    d.codigoZeroValido = true;
    return d;
}

} // namespace

Tfrmcad_indicador_tipo_frete::Tfrmcad_indicador_tipo_frete(QWidget* parent)
    : TfrmCadastroFiscal(QStringLiteral("frmcad_indicador_tipo_frete"),
                         QStringLiteral("Cadastro do Indicador do Tipo de Frete"), declaracaoIndicadorFrete(), parent)
{
    adicionarInativo();
}
