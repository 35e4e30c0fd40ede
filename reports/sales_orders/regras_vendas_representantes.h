#pragma once
// The rules of the representatives' sales and commission reports and of the
// internal control maps that need no database: what counts as a sale, an
// item's net value and commission, the payment terms text, the block of the
// commission statement a title or settlement falls in, the abatement, the
// statement's summary with its income tax, and the shares of a total.
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// An invoice item counts as a sale when its invoice is billed ("Faturada" or
// "NFE Autorizada") and the item's own nature generates commission and
// operational billing ("2" both).
bool ItemVendaComissionado(const QString& statusNota, const QString& geraComissao,
                           const QString& geraFaturamentoOperacional);

// The item's net value: total less the ICMS discount less its share of the
// invoice discount; an empty value counts 0. Unrounded.
double ValorLiquidoItemVenda(std::optional<double> total, std::optional<double> descontoIcms,
                             std::optional<double> descontoRateado);
// The commission of an item: percentage of its net value. Unrounded.
double ComissaoItemVenda(std::optional<double> percentual, double valorLiquido);

// The payment terms of an invoice: the days above 0, in order, each after the
// first preceded by "/", followed by " Dias" (" Dias" alone when there is none).
QString TextoVencimentosNota(const QList<int>& dias);

// ---- Commission statement ------------------------------------------------------------

enum class BlocoComissao { Nenhum = 0, Atrasada = 1, DoMes = 2, ACreditar = 3 };
// "Comissão Atrasada ==>", "Comissão do Mês ==>", "Comissões a Creditar ==>".
QString TextoBlocoComissao(BlocoComissao bloco);

// A billing-mode title ("Fatura") falls in the month when issued in the period.
BlocoComissao BlocoTituloFatura(const QDate& emissao, const QDate& inicial, const QDate& final);
// The open balance of a settlement-mode title ("Liquidação", "Liquidação
// Integral"), once per title: late when due before the final date, else to
// credit; none without a balance.
BlocoComissao BlocoSaldoLiquidacao(const QDate& vencimento, double saldo, const QDate& final);
// A settlement of a settlement-mode title: in the month when committed
// ("Empenhado") on the final date; to credit when neither committed nor
// credited; otherwise not listed.
BlocoComissao BlocoLiquidacao(const QString& status, const QDate& dataEmpenho, const QDate& final);

// The abatement of a statement row: the percentage taken off the row's
// commission and off the amount received.
struct AbatimentoComissao {
    double comissao = 0; // after the abatement
    double abatido = 0;  // what the abatement took
    double recebido = 0; // after the abatement
};
AbatimentoComissao AbaterComissao(double comissao, double recebido, double percentualAbatimento);

// One representative's "Resumo": the late sum, the month's commissions on
// invoices ("NF") and on other documents, the sum to credit. The income tax
// falls on the month's invoice commissions only, withheld above the minimum.
struct ResumoComissao {
    double atrasada = 0;
    double mesNotas = 0;
    double mesOutros = 0;
    double aCreditar = 0;

    void somar(BlocoComissao bloco, const QString& documento, double comissao);
    double brutoMes() const { return mesNotas + mesOutros; }
    double irpf(double percentualIrpf, double valorMinimoIrpf) const;
    double liquidoMes(double percentualIrpf, double valorMinimoIrpf) const;
    double total(double percentualIrpf, double valorMinimoIrpf) const;
};

// A part's share of a total in per cent; 0 when the total is 0.
double ParticipacaoPercentual(double parte, double total);

// The average price of a line: total over quantity, 0 when the total is not
// above 0 or there is no quantity.
double PrecoMedioControle(double total, double quantidade);
