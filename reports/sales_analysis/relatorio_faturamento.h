#pragma once
// What the billing report screens share: the billed-sale condition over an
// invoice and its nature, the company field where 0 lists every company,
// and the filter description lines of the company and the period.
#include "reports/sales_analysis/relatorio_notas.h"

// A billed sale: billed or authorised, for the "Normal" purpose, under a
// nature of operational billing, and not a return ("Devolucao"; an invoice
// whose billing status was never set is no return). Over NOTA N and its
// NATUREZA_OPERACAO NA.
QString CondicaoSqlFaturamentoVenda();

// The company condition over `coluna`: equality with :EMPRESA for one
// company, so that the company's indexes serve; every company for 0.
QString CondicaoEmpresaFaturamento(const QString& coluna, int empresa);

// "Empresa ==>" code - name and "Periodo ==>" start à end in the three filter columns.
void DescreverEmpresaPeriodo(const CampoCodigoRelatorio* empresa, const PeriodoRelatorio& periodo);

// The period's dates must convert, and the end must not come before the start.
void ValidarPeriodoFaturamento(const PeriodoRelatorio& periodo);
