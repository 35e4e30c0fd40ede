#pragma once
// The screens of the stock and production reports.

// Registers the report screens of reports/stock_production/ with the form opener.
void RegistrarTelasStockProduction();
