#pragma once
// The screens of the management and cash-flow reports.

// Registers the report screens of reports/management/ with the form opener.
void RegistrarTelasManagement();
