#include "parties/ucad_modalidade_frete.h"

namespace {

DeclaracaoCadastro declaracaoModalidade()
{
    DeclaracaoCadastro d = DeclaracaoCadastroGlobal(
        QStringLiteral("MODALIDADE_FRETE"), QStringLiteral("Descrição da Modalidade do Frete da NFe"),
        QStringLiteral("Tfrmcons_modalidade_frete"), QStringLiteral("IDXDESCRICAO_MODALIDADE_FRETE"));
    d.codigoZeroValido = true;
    d.exigenciaDescricao = QStringLiteral("Descrição da Modalidade do Frete");
    d.campos = {QStringLiteral("DESCRICAO"), QStringLiteral("INDICADOR_TIPO_FRETE"), QStringLiteral("INATIVO")};
    return d;
}

} // namespace

Tfrmcad_modalidade_frete::Tfrmcad_modalidade_frete(QWidget* parent)
    : TfrmCadastroFiscal(QStringLiteral("frmcad_modalidade_frete"),
                         QStringLiteral("Cadastro da Modalidade do Frete da NFe"), declaracaoModalidade(), parent)
{
    CampoReferencia indicador;
    indicador.cadastro = cadastros::indicadorTipoFrete();
    indicador.coluna = QStringLiteral("INDICADOR_TIPO_FRETE");
    indicador.rotulo = QStringLiteral("Indicador Frete");
    indicador.textoPesquisaDescricao = false;
    indicador.zeroValido = true;
    indicador.leAoDigitar = true;
    edtindicador_tipo_frete = adicionarReferencia(indicador);
    edtindicador_tipo_frete->codeEdit()->setMaximumLength(8);
    // A code, 0 included, must be there.
    exigirTexto(edtindicador_tipo_frete, QStringLiteral("Indicador do Tipo de Frete do SPED FISCAL"),
                QStringLiteral("INDICADOR_TIPO_FRETE"));
    adicionarInativo();
}
