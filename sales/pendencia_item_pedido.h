#pragma once
// What is still open of a sales-order item: the quantity not yet billed and
// its value. A billed quantity never recorded counts as 0; an item of
// quantity 0 has unit value 0. The same rules as SQL expressions over the
// item alias I (IT_PEDIDO_VENDA), for the report queries that splice them.
#include <QString>

#include <optional>

// Ordered minus billed (an empty billed quantity is 0); negative when billed beyond.
double QuantidadePendenteItem(double quantidade, std::optional<double> faturada);
// The pending quantity, never below 0 (an item billed beyond its quantity has nothing left).
double QuantidadeAFaturarItem(double quantidade, std::optional<double> faturada);
// Item total over its quantity; 0 for a quantity of 0.
double ValorUnitarioItem(double total, double quantidade);

namespace sql_pendencia_item {
inline const QString QuantidadePendente =
    QStringLiteral("(COALESCE(I.QUANTIDADE, 0) - COALESCE(I.QUANTIDADE_FATURADA, 0))");
inline const QString QuantidadeAFaturar =
    QStringLiteral("IIF(COALESCE(I.QUANTIDADE_FATURADA, 0) > COALESCE(I.QUANTIDADE, 0), 0, "
                   "COALESCE(I.QUANTIDADE, 0) - COALESCE(I.QUANTIDADE_FATURADA, 0))");
inline const QString ValorUnitario =
    QStringLiteral("IIF(COALESCE(I.QUANTIDADE, 0) = 0, 0, COALESCE(I.TOTAL, 0) / I.QUANTIDADE)");
inline const QString ValorPendente = QuantidadePendente + QStringLiteral(" * ") + ValorUnitario;
inline const QString ValorAFaturar = QuantidadeAFaturar + QStringLiteral(" * ") + ValorUnitario;
inline const QString ValorFaturado = QStringLiteral("COALESCE(I.QUANTIDADE_FATURADA, 0) * ") + ValorUnitario;
// The item is not fully billed (one whose billed quantity was never recorded is not).
inline const QString NaoFaturado =
    QStringLiteral("(I.QUANTIDADE_FATURADA < I.QUANTIDADE OR I.QUANTIDADE_FATURADA IS NULL)");
} // namespace sql_pendencia_item
