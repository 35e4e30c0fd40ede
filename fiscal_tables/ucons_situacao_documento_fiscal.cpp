/*
 * Describes a code-and-description lookup over SITUACAO_DOCUMENTO_FISCAL for the
 * TfrmConsultaFiscal base; the closing -1 marks "nothing chosen", since 0 is a real code here.
 */
#include "fiscal_tables/ucons_situacao_documento_fiscal.h"

DeclaracaoConsulta Tfrmcons_situacao_documento_fiscal::declaracao()
{
    return DeclaracaoCodigoDescricao(QStringLiteral("Consulta da Situação do Documento Fiscal"),
        QStringLiteral("SITUACAO_DOCUMENTO_FISCAL"), QStringLiteral("Descrição da Situação do Documento Fiscal"), -1);
}

Tfrmcons_situacao_documento_fiscal::Tfrmcons_situacao_documento_fiscal(QWidget* parent)
    : TfrmConsultaFiscal(
          QStringLiteral("frmcons_situacao_documento_fiscal"), declaracao(), descricaoOuCodigoSelecionado(), parent)
{
}
