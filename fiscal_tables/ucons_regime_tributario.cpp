/*
 * Describes a plain code-and-description lookup over REGIME_TRIBUTARIO and leaves the search to
 * the TfrmConsultaFiscal base, opening by descricaoOuCodigoSelecionado().
 */
#include "fiscal_tables/ucons_regime_tributario.h"

DeclaracaoConsulta Tfrmcons_regime_tributario::declaracao()
{
    return DeclaracaoCodigoDescricao(QStringLiteral("Consulta do Regime Tributário"),
        QStringLiteral("REGIME_TRIBUTARIO"), QStringLiteral("Descrição do Regime Tributário"));
}

Tfrmcons_regime_tributario::Tfrmcons_regime_tributario(QWidget* parent)
    : TfrmConsultaFiscal(
          QStringLiteral("frmcons_regime_tributario"), declaracao(), descricaoOuCodigoSelecionado(), parent)
{
}
