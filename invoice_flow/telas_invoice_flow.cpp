#include "invoice_flow/telas_invoice_flow.h"

#include "frames/formularios.h"
#include "invoice_flow/ucons_nota_fiscal_venda.h"
#include "invoice_flow/umov_nota_fiscal_venda_dados_exportacao.h"
#include "invoice_flow/umov_nota_fiscal_venda_importacao_pedido_venda.h"
#include "invoice_flow/umov_nota_fiscal_venda_importacao_nota_fiscal.h"
#include "invoice_flow/umov_nota_fiscal_venda_opcao_importacao.h"

void RegistrarTelasInvoiceFlow()
{
    RegistrarFormulario<Tfrmcons_nota_fiscal_venda>(QStringLiteral("Tfrmcons_nota_fiscal_venda"));
    RegistrarFormulario<Tfrmcons_nota_fiscal_venda_produto>(QStringLiteral("Tfrmcons_nota_fiscal_venda_produto"));
    RegistrarFormulario<Tfrmmov_nota_fiscal_venda_dados_exportacao>(
        QStringLiteral("Tfrmmov_nota_fiscal_venda_dados_exportacao"));
    RegistrarFormulario<Tfrmmov_nota_fiscal_venda_opcao_impressao>(
        QStringLiteral("Tfrmmov_nota_fiscal_venda_opcao_impressao"));
    RegistrarFormulario<Tfrmmov_nota_fiscal_venda_importacao_pedido_venda>(
        QStringLiteral("Tfrmmov_nota_fiscal_venda_importacao_pedido_venda"));
    RegistrarFormulario<Tfrmmov_nota_fiscal_venda_importacao_nota_fiscal>(
        QStringLiteral("Tfrmmov_nota_fiscal_venda_importacao_nota_fiscal"));
}
