#pragma once
// Registers the invoicing and sales analysis report screens.
void RegistrarTelasSalesAnalysis();
