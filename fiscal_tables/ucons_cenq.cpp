/*
 * Describes the lookup over CENQ, adding one column and its own code mode to the shared
 * long-description declaration.
 */
#include "fiscal_tables/ucons_cenq.h"

DeclaracaoConsulta Tfrmcons_cenq::declaracao()
{
    DeclaracaoConsulta d = DeclaracaoDescricaoLonga(
        QStringLiteral("Consulta do Cadastro de Enquadramento do IPI ( CENQ )"), QStringLiteral("CENQ"),
        QStringLiteral("Cadastro"), QStringLiteral("Descrição do Cadastro do Enquadramento do IP"), 100);
    // Appended, so the columns of the shared declaration stay in front.
    d.colunas.append({QStringLiteral("GRUPO_CST"), QStringLiteral("Tipo"), 100});
    d.modoCodigo = QStringLiteral("ncm");
    return d;
}

Tfrmcons_cenq::Tfrmcons_cenq(QWidget* parent)
    : TfrmConsultaFiscal(QStringLiteral("frmcons_cenq"), declaracao(), sempre(0), parent)
{
}
