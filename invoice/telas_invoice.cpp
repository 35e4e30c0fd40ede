/*
 * Registers the sales invoice screen under the name of its class.
 */
#include "invoice/telas_invoice.h"

#include "frames/formularios.h"
#include "invoice/umov_nota_fiscal_venda.h"

void RegistrarTelasInvoice()
{
    RegistrarFormulario<Tfrmmov_nota_fiscal_venda>(QStringLiteral("Tfrmmov_nota_fiscal_venda"));
}
