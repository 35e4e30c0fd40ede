/*
 * Describes the lookup over BENEFICIO_FISCAL, starting from the shared long-description
 * declaration and opening in its first listed order.
 */
#include "fiscal_tables/ucons_beneficio_fiscal.h"

DeclaracaoConsulta Tfrmcons_beneficio_fiscal::declaracao()
{
    DeclaracaoConsulta d = DeclaracaoDescricaoLonga(QStringLiteral("Consulta do Benefício Fiscal"),
                                                    QStringLiteral("BENEFICIO_FISCAL"), QStringLiteral("Cadastro"),
                                                    QStringLiteral("Descrição do Benefício Fiscal"), 150);
    d.modoCodigo = QStringLiteral("n");
    // Typing a code or a text does not switch the order; it searches the current one.
    d.digitacaoTrocaOrdem = false;
    return d;
}

Tfrmcons_beneficio_fiscal::Tfrmcons_beneficio_fiscal(QWidget* parent)
    : TfrmConsultaFiscal(QStringLiteral("frmcons_beneficio_fiscal"), declaracao(), sempre(0), parent)
{
}
