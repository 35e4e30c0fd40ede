/*
 * Describes a plain code-and-description lookup over ORIGEM_MERCADORIA and leaves the search to
 * the TfrmConsultaFiscal base, opening by descricaoOuCodigoSelecionado().
 */
#include "fiscal_tables/ucons_origem_mercadoria.h"

DeclaracaoConsulta Tfrmcons_origem_mercadoria::declaracao()
{
    return DeclaracaoCodigoDescricao(QStringLiteral("Consulta da Origem da Mercadoria"),
        QStringLiteral("ORIGEM_MERCADORIA"), QStringLiteral("Descrição da Origem da Mercadoria"));
}

Tfrmcons_origem_mercadoria::Tfrmcons_origem_mercadoria(QWidget* parent)
    : TfrmConsultaFiscal(
          QStringLiteral("frmcons_origem_mercadoria"), declaracao(), descricaoOuCodigoSelecionado(), parent)
{
}
