/*
 * Binds the invoice screens to the text names under which the form opener finds them. One function
 * makes a RegistrarFormulario call for each screen, with the class as template argument and the
 * same class name spelled out as the string. The classes have to be declared before they can be
 * named there, which is what the includes are for. Nothing registers itself on load: until the
 * function has been called, these names are unknown.
 */
#include "invoice_flow/telas_invoice_flow.h"

#include "frames/formularios.h"
#include "invoice_flow/ucons_nota_fiscal_venda.h"
#include "invoice_flow/umov_exportacao_nfe.h"
#include "invoice_flow/umov_nota_fiscal_venda_importacao_nota_devolucao.h"
#include "invoice_flow/umov_nota_fiscal_venda_alteracao.h"
#include "invoice_flow/umov_nota_fiscal_venda_dados_exportacao.h"
#include "invoice_flow/umov_nota_fiscal_venda_embarque.h"
#include "invoice_flow/umov_nota_fiscal_venda_emissao_aviso_embarque.h"
#include "invoice_flow/umov_nota_fiscal_venda_emissao_etiqueta_embarque_embalagem.h"
#include "invoice_flow/umov_nota_fiscal_venda_importacao_pedido_venda.h"
#include "invoice_flow/umov_nota_fiscal_venda_importacao_controle_interno.h"
#include "invoice_flow/umov_nota_fiscal_venda_importacao_nota_fiscal.h"
#include "invoice_flow/umov_nota_fiscal_venda_importacao_remessa_industrializacao.h"
#include "invoice_flow/umov_nota_fiscal_venda_opcao_importacao.h"
#include "invoice_flow/umov_recibo_nfe.h"

// Must run before a screen is opened by name, because the access check refuses a name it does not
// know. The compiler does not compare the string with the class, so a misspelt name builds and
// shows up when the screen is asked for.
void RegistrarTelasInvoiceFlow()
{
    RegistrarFormulario<Tfrmcons_nota_fiscal_venda>(QStringLiteral("Tfrmcons_nota_fiscal_venda"));
    // No header above is named after this class; its declaration comes in through one of them.
    RegistrarFormulario<Tfrmcons_nota_fiscal_venda_produto>(QStringLiteral("Tfrmcons_nota_fiscal_venda_produto"));
    RegistrarFormulario<Tfrmmov_nota_fiscal_venda_dados_exportacao>(
        QStringLiteral("Tfrmmov_nota_fiscal_venda_dados_exportacao"));
    // The same holds here, so an include without a matching registration may still be needed.
    RegistrarFormulario<Tfrmmov_nota_fiscal_venda_opcao_impressao>(
        QStringLiteral("Tfrmmov_nota_fiscal_venda_opcao_impressao"));
    RegistrarFormulario<Tfrmmov_nota_fiscal_venda_importacao_pedido_venda>(
        QStringLiteral("Tfrmmov_nota_fiscal_venda_importacao_pedido_venda"));
    RegistrarFormulario<Tfrmmov_exportacao_nfe>(QStringLiteral("Tfrmmov_exportacao_nfe"));
    RegistrarFormulario<Tfrmmov_nota_fiscal_venda_importacao_nota_devolucao>(
        QStringLiteral("Tfrmmov_nota_fiscal_venda_importacao_nota_devolucao"));
    RegistrarFormulario<Tfrmmov_nota_fiscal_venda_importacao_controle_interno>(
        QStringLiteral("Tfrmmov_nota_fiscal_venda_importacao_controle_interno"));
    RegistrarFormulario<Tfrmmov_nota_fiscal_venda_emissao_aviso_embarque>(
        QStringLiteral("Tfrmmov_nota_fiscal_venda_emissao_aviso_embarque"));
    RegistrarFormulario<Tfrmmov_nota_fiscal_venda_emissao_etiqueta_embarque_embalagem>(
        QStringLiteral("Tfrmmov_nota_fiscal_venda_emissao_etiqueta_embarque_embalagem"));
    RegistrarFormulario<Tfrmmov_recibo_nfe>(QStringLiteral("Tfrmmov_recibo_nfe"));
    RegistrarFormulario<Tfrmmov_nota_fiscal_venda_alteracao>(QStringLiteral("Tfrmmov_nota_fiscal_venda_alteracao"));
    RegistrarFormulario<Tfrmmov_nota_fiscal_venda_embarque>(QStringLiteral("Tfrmmov_nota_fiscal_venda_embarque"));
    RegistrarFormulario<Tfrmmov_nota_fiscal_venda_importacao_nota_fiscal>(
        QStringLiteral("Tfrmmov_nota_fiscal_venda_importacao_nota_fiscal"));
    RegistrarFormulario<Tfrmmov_nota_fiscal_venda_importacao_remessa_industrializacao>(
        QStringLiteral("Tfrmmov_nota_fiscal_venda_importacao_remessa_industrializacao"));
}
