/*
 * Describes a lookup over NATUREZA_OPERACAO, inactive rows on F5, and hands it to the
 * TfrmConsultaFiscal base.
 */
#include "fiscal_tables/ucons_natureza_operacao.h"

DeclaracaoConsulta Tfrmcons_natureza_operacao::declaracao()
{
    DeclaracaoConsulta d = DeclaracaoCodigoTexto(QStringLiteral("Consulta de Natureza de Operação"),
                                                 QStringLiteral("NATUREZA_OPERACAO"),
                                                 QStringLiteral("Descrição da Natureza de Operação"), true);
    d.temInativo = true;
    d.caixaInativos = QStringLiteral("Listar os Inativos ( F5 )");
    d.teclaInativos = Qt::Key_F5;
    return d;
}

// The start function answers -1 and takes no account of the search mode, so the lookup opens in
// code order.
Tfrmcons_natureza_operacao::Tfrmcons_natureza_operacao(QWidget* parent)
    : TfrmConsultaFiscal(QStringLiteral("frmcons_natureza_operacao"), declaracao(),
                         {[] { return -1; }, false, true}, parent)
{
}
