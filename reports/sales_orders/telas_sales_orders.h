#pragma once
// The screens of the sales order reports.

// Registers the report screens of reports/sales_orders/ with the form opener.
void RegistrarTelasSalesOrders();
