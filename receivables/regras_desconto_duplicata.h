#pragma once
// Bills of a sales order discounted at a factoring company or bank: the
// instalments and commission of its titles, and the interest the
// institution keeps (per title and per order).
#include <QDate>
#include <QList>
#include <QString>

struct PedidoDescontoDuplicata {
    double totalProduto = 0;
    double valorDesconto = 0;
    double valorFrete = 0;
    double valorSeguro = 0;
    double valorDespesa = 0;
    double total = 0;
    QList<int> dias; // DIAS_01 .. DIAS_12 as stored
    bool naoGerarTituloQuebrado = false; // PARSIS.NAO_GERAR_TITULO_QUEBRADO = "2"
};

struct ParcelaDescontoDuplicata {
    int seq = 0;
    int dias = 0;
    QDate vencimento;
    double valor = 0;
};

// One instalment per day count above 0, in order; the first carries the
// freight, insurance and expenses and absorbs what the order total and the
// instalments differ by. Empty when the order has no day count.
QList<ParcelaDescontoDuplicata> ParcelasDuplicataDescontada(const PedidoDescontoDuplicata& pedido,
                                                            const QDate& emissao);

// COMISSAO_REAL: the order's commission over the products, as a share of
// the order total ("0.000"); 0 when the total is 0.
double ComissaoRealDuplicataDescontada(double comissao, double totalProduto, double total);

inline const QString FormulaJurosSimples = QStringLiteral("Juros Simples");
inline const QString FormulaJurosCompostos = QStringLiteral("Juros Compostos");

// Monthly rate r in percent, a thirtieth of it per day between issue and due
// date (the day of JurosAtrasoDia); not rounded (the lot report sums before rounding).
double JurosSimplesDuplicata(double valor, double taxaMensal, const QDate& emissao, const QDate& vencimento);
// The order's compound interest (JurosCompostosPedido) shared by the titles'
// values in cents, the cents left to the largest remainders: the titles add
// up to the order's interest, as the lot map shows it.
QList<double> RatearJurosPedido(const QList<double>& valoresPedido, double taxaMensal);
// The share of the order's title at `indice` (in instalment order).
double JurosCompostosDuplicata(int indice, const QList<double>& valoresPedido, double taxaMensal);
// The order's compound interest n x P - S, rounded once ("0.00").
double JurosCompostosPedido(const QList<double>& valoresPedido, double taxaMensal);
// The interest of one title by the institution's formula (other formulas: 0);
// `indicePedido`: the title's place among its order's titles (compound).
double JurosDuplicataDescontada(const QString& formula, double valor, double taxaMensal, const QDate& emissao,
                                const QDate& vencimento, const QList<double>& valoresPedido, int indicePedido = -1);
// juros x (100 / base) ("0.00"); 0 when the base is 0.
double PercentualDescontadoDuplicata(double juros, double base);
