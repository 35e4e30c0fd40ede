#include "parties/ucons_modalidade_frete.h"

namespace {

DeclaracaoConsulta declaracaoFrete(const QString& titulo, const QString& tabela, const QString& tituloDescricao)
{
    DeclaracaoConsulta d = DeclaracaoCodigoDescricao(titulo, tabela, tituloDescricao, -1);
    d.colunas[1].largura = 400;
    d.asteriscoPesquisa = false;
    return d;
}

} // namespace

DeclaracaoConsulta Tfrmcons_modalidade_frete::declaracao()
{
    return declaracaoFrete(QStringLiteral("Consulta da Modalidade do Frete da NFe"), QStringLiteral("MODALIDADE_FRETE"),
                           QStringLiteral("Descrição da Modalidade do Frete da NFe"));
}

Tfrmcons_modalidade_frete::Tfrmcons_modalidade_frete(QWidget* parent)
    : TfrmConsultaFiscal(QStringLiteral("frmcons_modalidade_frete"), declaracao(), descricaoOuCodigoSelecionado(),
                         parent)
{
}

DeclaracaoConsulta Tfrmcons_indicador_tipo_frete::declaracao()
{
    return declaracaoFrete(QStringLiteral("Consulta do Indicador do Tipo de Frete"),
                           QStringLiteral("INDICADOR_TIPO_FRETE"),
                           QStringLiteral("Descrição do Indicador do Tipo de Frete"));
}

Tfrmcons_indicador_tipo_frete::Tfrmcons_indicador_tipo_frete(QWidget* parent)
    : TfrmConsultaFiscal(QStringLiteral("frmcons_indicador_tipo_frete"), declaracao(), descricaoOuCodigoSelecionado(),
                         parent)
{
}
