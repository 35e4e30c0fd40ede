#pragma once
// Rules of the management reports: the instalments of an order's payment
// days, the cash forecast walks (the general position's and the forecast
// screen's two presentations), the term bands, the delinquency percentage
// and the break-even search. Pure functions: no database, no screen.
#include "platform/os/numbers.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <optional>
#include <vector>

// a + b stored as the work tables store it ("0.00" after every addition).
double SomarCentavos(double a, double b);

// --- order instalments -------------------------------------------------------

struct ParcelaPedido {
    QDate vencimento;
    double valor = 0;  // not rounded
};

enum class PrazoPedido {
    // Every offset above 0, in field order; none: the whole amount on the base date.
    Positivos,
    // The offsets before the first that is 0 or less; none: no instalment.
    AtePrimeiroVazio,
};

// The instalments of an order's amount over its payment days (DIAS_01 ..),
// each dated the base date (delivery or shipping) plus its offset, the
// amount shared evenly.
std::vector<ParcelaPedido> ParcelasPedido(double total, const QDate& base, const std::vector<int>& dias,
                                          PrazoPedido modo);

// --- months --------------------------------------------------------------------

// "MM/YYYY".
QString RotuloMesPosicao(int mes, int ano);
// The month `deslocamento` months after (or before) month/year.
QDate MesDeslocado(const QDate& data, int deslocamento);

// --- cash forecast of the general position ---------------------------------

struct DiaPrevisao {
    QDate vencimento;
    double receber = 0;
    double pagar = 0;
    double saldo = 0;  // written by the walk
};

struct ResultadoPrevisaoPosicao {
    std::vector<DiaPrevisao> dias;
    int diasPositivos = 0;
};

// Days in date order from the available balance: each day's balance is the
// running balance, rounded to cents; the first negative day is the last one
// kept; of each month (year and month) only its last day remains. The days
// figure counts from today to the last day, or to the day before it when
// the last one is not above 0; 0 when there is no such day.
ResultadoPrevisaoPosicao CaminharPrevisaoPosicao(double disponivel, std::vector<DiaPrevisao> dias, const QDate& hoje);

// --- cash-flow forecast screen ----------------------------------------------------

struct ParametrosCaminhada {
    double saldoInicial = 0;  // B0
    QDate referencia;
    int quantidadeDias = 0;   // N; below 1: open-ended
    bool corte = true;        // "Mostrar até que o saldo esteja positivo"
};

struct ResultadoCaminhada {
    double totalPagar = 0, totalReceber = 0;
    double saldo = 0;               // the final running balance
    bool rotuloVisivel = false;
    int diasPositivos = 0;
    QString rotulo() const;         // "Saldo Positivo durante D Dias"
};

// The synthetic walk over days in date order (receber, pagar filled): kept
// days get their balance; removed days leave the vector.
ResultadoCaminhada CaminharSintetico(std::vector<DiaPrevisao>& dias, const ParametrosCaminhada& p);

struct LinhaAnalitica {
    QDate vencimento;
    QString documento;
    QString numero;  // document or cheque number, as text
    std::optional<int> seq;
    QString nome;
    double pagar = 0;
    double receber = 0;
    std::optional<double> saldo;  // day totals only
    QString tipo;                 // "A" .. "G" detail, "H" day total, "I" blank
};

inline const QString TextoTotalDia = QStringLiteral("T.O.T.A.L.  D.O.  D.I.A ==>");

// The analytic walk over detail lines sorted by date and kind: the day
// total ("H") and a blank line ("I") after each day closed, a last day
// total at the end; lines removed by the cut leave the vector.
ResultadoCaminhada CaminharAnalitico(std::vector<LinhaAnalitica>& linhas, const ParametrosCaminhada& p);

// --- terms ---------------------------------------------------------------------------

inline constexpr int FaixasPrazo = 9;
// The band (1 to 9) of a term in days: 0-15, 16-30, ... 106-120, then above
// 120 and any negative term in the ninth.
int FaixaPrazo(int dias);
// " 01 à  15 Dias " .. "106 à 120 Dias ", "Mais de 120 Dias".
QString LegendaFaixaPrazo(int faixa);

struct PrazoAgrupado {
    int dias = 0;
    double valor = 0;
    double total = 0;  // dias × valor summed
};

struct PrazosMedios {
    std::array<double, FaixasPrazo> totais{};       // rounded at each addition
    std::array<double, FaixasPrazo> percentuais{};  // three decimals
    double valor = 0;                               // unrounded
    double prazoMedio = 0;                          // two decimals; 0 without amounts
};

PrazosMedios CalcularPrazosMedios(const std::vector<PrazoAgrupado>& linhas);

// The value-weighted average of days: total ÷ value to two decimals, 0 when
// the value is 0.
double PrazoMedio(double total, double valor);

// --- delinquency ---------------------------------------------------------------------

// 100 − received × (100 ÷ due), to cents; 0 when nothing fell due.
double PercentualInadimplencia(double devido, double recebido);

// --- break-even -----------------------------------------------------------------------

struct PontoEquilibrio {
    bool existe = true;
    int passos = 0;
    double faturamento = 0, materiaPrima = 0, custoVariavel = 0, contribuicao = 0;
    double custoFixo = 0, lucro = 0, percentualContribuicao = 0, percentualLucro = 0;
};

inline const QString MensagemSemPontoEquilibrio =
    QStringLiteral("Não há ponto de equilíbrio: a margem de contribuição não é positiva.");
// The most steps of one percent the search takes.
inline constexpr int PassosMaximosEquilibrio = 100000;

// From the current position (sales, raw material, variable and fixed costs,
// as the panel shows them): with a profit the volume falls by one percent
// per step until the profit is 0 or less, with a loss it rises until the
// profit is 0 or more; step n takes n percent of the panel's figures. No
// search without sales, nor when the contribution is not positive (existe
// false), nor past PassosMaximosEquilibrio.
PontoEquilibrio CalcularPontoEquilibrio(double faturamento, double materiaPrima, double custoVariavel,
                                        double custoFixo);

// --- fixed-cost budget of a period ---------------------------------------------------

// What one budget line of a year adds for the months of the period that the
// year takes (mesInicial .. mesFinal): one twelfth of the yearly total per
// month when the expense is spread ("2"), else each month's own amount;
// amounts of 0 or below add nothing; the sum rounded at every addition.
double OrcamentoPeriodo(const std::array<double, 12>& previsto, double totalPrevisto, bool rateia, int mesInicial,
                        int mesFinal);
