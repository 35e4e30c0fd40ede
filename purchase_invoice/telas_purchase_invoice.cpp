#include "purchase_invoice/telas_purchase_invoice.h"

#include "frames/formularios.h"
#include "purchase_invoice/atualizacao_nota_compra.h"
#include "purchase_invoice/ucons_nota_fiscal_compra.h"
#include "purchase_invoice/umov_configuracao_cfop_entrada.h"
#include "purchase_invoice/umov_nota_fiscal_compra.h"
#include "purchase_invoice/umov_nota_fiscal_compra_conferencia.h"
// Freight-bill conferral and the entry register.
#include "purchase_invoice/umov_conhecimento_frete_conferencia.h"
#include "purchase_invoice/ucons_registro_entrada.h"
#include "purchase_invoice/umov_registro_entrada.h"

void RegistrarTelasPurchaseInvoice()
{
    RegistrarAtualizacaoPurchaseInvoice();
    RegistrarFormulario<Tfrmmov_nota_fiscal_compra>(QStringLiteral("Tfrmmov_nota_fiscal_compra"));
    RegistrarFormulario<Tfrmcons_nota_fiscal_compra>(QStringLiteral("Tfrmcons_nota_fiscal_compra"));
    RegistrarFormulario<Tfrmmov_nota_fiscal_compra_conferencia>(
        QStringLiteral("Tfrmmov_nota_fiscal_compra_conferencia"));
    // Freight-bill conferral and the entry register.
    RegistrarFormulario<Tfrmmov_conhecimento_frete_conferencia>(
        QStringLiteral("Tfrmmov_conhecimento_frete_conferencia"));
    RegistrarFormulario<Tfrmmov_registro_entrada>(QStringLiteral("Tfrmmov_registro_entrada"));
    RegistrarFormulario<Tfrmcons_registro_entrada>(QStringLiteral("Tfrmcons_registro_entrada"));
    RegistrarFormulario<Tfrmmov_configuracao_cfop_entrada>(QStringLiteral("Tfrmmov_configuracao_cfop_entrada"));
}
