#pragma once
// The rules of the billing reports that need no database: the months of a
// period, a group's share of the billing, what is still to be billed of an
// order item, an invoice item's billed total, the commission of an invoice
// with its collection instruction's abatement, and the twelve months of a
// year's statement.
#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <optional>

// One calendar month of a period: the key that sorts in time order
// ("2024/03") and the text printed ("03/2024").
struct MesPeriodo {
    QString chave;
    QString exibicao;
    bool operator==(const MesPeriodo&) const = default;
};
// The months from the month of `inicial` to the month of `final`; none when
// the end comes before the start.
QList<MesPeriodo> MesesPeriodo(const QDate& inicial, const QDate& final);
MesPeriodo MesDaData(const QDate& data);

// What is left to bill of an order item: the ordered quantity less the
// billed one (never recorded: 0), valued at the unit value less the unit
// ICMS discount (empty values count 0).
struct PendenciaFaturamento {
    double quantidade = 0;
    double valor = 0;
};
PendenciaFaturamento PendenciaItemPedido(std::optional<double> quantidade, std::optional<double> faturada,
                                         std::optional<double> valorUnitario, std::optional<double> descontoIcms);

// An invoice item's billed total: its total plus tax substitution, IPI and
// apportioned freight, less the apportioned discount; an empty amount counts 0.
double TotalFaturadoItem(std::optional<double> total, std::optional<double> substituicao, std::optional<double> ipi,
                         std::optional<double> frete, std::optional<double> desconto);

// The commission of one invoice for its representative. The base is the
// items' net value (total less ICMS discount less apportioned discount),
// less the instruction's abatement; the commission the items' percentages of
// their net values, less the same abatement; the rate the commission over
// the base; the value the base at that rate.
struct ComissaoRepresentanteNota {
    double base = 0;       // rounded to 2
    double abatimento = 0; // percentage, rounded to 2
    double comissao = 0;   // unrounded
    double taxa = 0;       // rounded to 2; 0 with no base
    double valor = 0;      // rounded to 2
};
ComissaoRepresentanteNota CalcularComissaoNota(double totalLiquido, double comissaoItens, std::optional<double> abatimento);

// A year's statement row: twelve months, each rounded to two decimals after
// every addition, and their total.
struct MesesAno {
    std::array<std::optional<double>, 12> meses{};
    void somar(int mes, double valor);
    double total() const;
};
// The field names of the twelve months: "JANEIRO" .. "DEZEMBRO" ("MARCO").
const std::array<const char*, 12>& CamposMeses();
