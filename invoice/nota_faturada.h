#pragma once
// When an invoice counts as billed: issued ("Faturada" or "NFE Autorizada")
// under a nature of operation that generates operational billing ("2"),
// and, where asked, issued for the "Normal" purpose (not a complement, an
// adjustment or a return).
#include <QString>

bool NotaFaturada(const QString& status, const QString& geraFaturamentoOperacional, const QString& finalidade,
                  bool somenteNormal);

// The same condition over NOTA N joined to its NATUREZA_OPERACAO NA, for the
// report queries that splice it.
QString CondicaoSqlNotaFaturada(bool somenteNormal);
