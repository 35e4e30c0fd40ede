/*
 * Opens the shared receivables list under its own form name.
 */
#include "receivables/umov_contas_receber_filtro.h"

Tfrmmov_contas_receber_filtro::Tfrmmov_contas_receber_filtro(QWidget* parent)
    : TfrmListaContasReceber({false, QStringLiteral("frmmov_contas_receber_filtro")}, parent)
{
}
