/*
 * Gathers the per-module registration functions of the program behind one call, and separately
 * hands the form names of the system's screen catalogue to the access check. The two functions
 * share no data: the first works through the form classes each module registers, the second reads
 * only the catalogue. A screen registered by its module therefore enters the protected set only if
 * the catalogue also names its form.
 */
#include "app/telas_programa.h"

#include "admin/ucad_usuario_sistema.h"
#include "admin/uconfig_comercio.h"
#include "admin/uparsis.h"
#include "admin/uprivilegio_acesso.h"
#include "admin/urel_mapa_historico_sistema.h"
#include "collection/telas_collection.h"
#include "commercial/telas_commercial.h"
#include "costing/telas_costing.h"
#include "fiscal_books/telas_fiscal_books.h"
#include "fiscal_tables/cadastros_fiscais.h"
#include "fiscal_tables/cadastros_icms.h"
#include "fiscal_tables/tabelas_fiscais.h"
#include "hr/ucad_departamento.h"
#include "maintenance/cadastros_sistema.h"
#include "maintenance/telas_manutencao.h"
#include "materials/telas_materials.h"
#include "parties/telas_parties.h"
#include "printing/uimprimir_dos_cliente.h"
#include "production/telas_production.h"
#include "purchasing/telas_purchasing.h"
#include "purchase_invoice/telas_purchase_invoice.h"
#include "products/telas_products.h"
#include "payables/telas_payables.h"
#include "receivables/telas_receivables.h"
#include "reports/stock_production/telas_stock_production.h"
#include "reports/titles/telas_titles.h"
#include "reports/management/telas_management.h"
#include "reports/sales_orders/telas_sales_orders.h"
#include "reports/sales_analysis/telas_sales_analysis.h"
#include "reports/purchasing/telas_reports_purchasing.h"
#include "sales/telas_sales.h"
#include "stock/telas_estoque.h"
#include "treasury/telas_treasury.h"
#include "invoice/telas_invoice.h"
#include "invoice_flow/telas_invoice_flow.h"
#include "internal_control/telas_internal_control.h"
#include "transport/cadastros_transporte.h"
#include "frames/formularios.h"

// Runs the module functions one after another, with no result to test, so a new module needs its
// own call here for its screens to be registered along this path. The access test calls this in
// the set-up of each test, so the calls must tolerate being repeated in one process.
void RegistrarTelasPrograma()
{
    RegistrarTelasRelatoriosSistema();
    RegistrarTelasTabelasFiscais();
    RegistrarCadastrosIcms();
    RegistrarCadastrosFiscais();
    RegistrarTelaConfiguracao();
    RegistrarTelasParametros();
    RegistrarTelasParties();
    RegistrarTelasProducts();
    RegistrarTelasMaterials();
    RegistrarTelasSales();
    RegistrarTelasProduction();
    RegistrarTelasTreasury();
    RegistrarTelasCommercial();
    RegistrarTelasPrinting();
    RegistrarTelasCosting();
    RegistrarTelasPrivilegios();
    RegistrarTelasRH();
    RegistrarTelasCadastroSistema();
    RegistrarTelasManutencao();
    RegistrarTelasInvoice();
    RegistrarTelasInvoiceFlow();
    // Receivables is registered in several parts, spread among the calls below; this one does not
    // stand for the others.
    RegistrarTelasReceivables();
    RegistrarTelasPayables();
    RegistrarTelasRenegociacaoReceivables();
    RegistrarTelasTransport();
    RegistrarTelasBorderoReceivables();
    RegistrarTelasReceitaReceivables();
    RegistrarTelasReciboReceivables();
    RegistrarTelasHistoricoReceivables();
    RegistrarTelasDuplicataReceivables();
    RegistrarTelasExpedicaoReceivables();
    RegistrarTelasInternalControl();
    RegistrarTelasDuplicataDescontadaReceivables();
    RegistrarTelasCollection();
    RegistrarTelasFiscalBooks();
    RegistrarTelasPurchasing();
    RegistrarTelasPurchaseInvoice();
    RegistrarTelasStock();
    RegistrarTelasStockProduction();
    RegistrarTelasTitles();
    RegistrarTelasSalesOrders();
    RegistrarTelasManagement();
    RegistrarTelasSalesAnalysis();
    RegistrarTelasReportsPurchasing();
}

void DefinirTelasProtegidasPrograma()
{
    QSet<QString> telas;
    // The set keeps one entry per distinct name, compared with case: two catalogue rows with the
    // same form name give one entry, while "frmA" and "frma" would give two.
    for (const TelaCatalogo& t : CatalogoTelasSistema())
        telas.insert(t.nomeFormulario);
    // Passed on once, after the loop, so the check receives the whole catalogue together.
    DefinirTelasDoPrograma(telas);
}
