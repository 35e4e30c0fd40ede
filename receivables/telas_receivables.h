#pragma once
// The screens of the receivables, registered with the form opener.
void RegistrarTelasReceivables();
// The renegotiation of a customer's titles.
void RegistrarTelasRenegociacaoReceivables();
void RegistrarTelasBorderoReceivables();
// Revenues, receipts and the receivable history.
void RegistrarTelasReceitaReceivables();
void RegistrarTelasReciboReceivables();
void RegistrarTelasHistoricoReceivables();
// Trade bills of portfolio titles and of shipped documents.
void RegistrarTelasDuplicataReceivables();
void RegistrarTelasExpedicaoReceivables();
// Sales-order bills discounted at an institution, and their reports.
void RegistrarTelasDuplicataDescontadaReceivables();
