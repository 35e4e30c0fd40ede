#pragma once
// Registers the purchasing report screens.
void RegistrarTelasReportsPurchasing();
