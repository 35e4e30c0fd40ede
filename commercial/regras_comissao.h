#pragma once
// The rules of representatives' commissions that need no database: the
// values of a commitment period, a row's commission, the income-tax
// withholding, the full-settlement test, and the commission of an internal
// control document with the spread of a payment over documents.
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// A history row of a commission operation, written after its commit.
struct HistoricoComissao {
    QString referencia, status, observacao;
};
// Writes them, each in its own transaction, under the current screen.
void GravarHistoricosComissao(const QList<HistoricoComissao>& historicos);

// ---- Commitment of credited commissions ------------------------------------------

// What a commitment period writes on its payable titles.
struct PeriodoEmpenho {
    int numeroTitulo = 0;  // month and year of the final date, MMYYYY as a number
    QDate emissao;         // the final date
    QDate vencimento;      // the due day in the month after the initial date's
    int dias = 0;          // vencimento − emissao (negative when due before issued)
    QString nomeMes;       // month name of the final date
    QString referencia;    // "Comissão Referente ao Mês de " + nomeMes
};

inline const QString PrefixoReferenciaEmpenho = QStringLiteral("Comissão Referente ao Mês de ");

// The period's values. A due day past the end of the due month falls on its
// last day; a due day below 1 has no date (nothing).
std::optional<PeriodoEmpenho> CalcularPeriodoEmpenho(const QDate& inicial, const QDate& final, int diaVencimento);

// The commission of a row: with a collection-instruction abatement above 0,
// the percentage over the value less the abatement; otherwise the stored
// commission. Unrounded.
double ComissaoLinhaEmpenho(double valor, double comissaoReal, double percDescontoIc, double comissaoArmazenada);

// The income tax withheld from a supplier's invoice commissions: the
// percentage of the total, withheld only when it exceeds the minimum.
double RetencaoIrpfEmpenho(double totalNotas, double percentualIrpf, double valorMinimoIrpf);

// A supplier's commissions of one run: those of invoices ("NF") bear the
// withholding, all others do not.
struct TotaisFornecedorEmpenho {
    double notas = 0;
    double outros = 0;
    void somar(const QString& documento, double comissao);
    // The amount of the payable: invoices less the withholding, plus the others (2 decimals).
    double valor(double percentualIrpf, double valorMinimoIrpf) const;
};

// A title counts as fully settled when its settled amount plus discounts less
// interest reaches its value, both rounded to three decimals.
bool LiquidacaoIntegral(double liquidado, double valorTitulo);

// ---- Internal control commissions ---------------------------------------------

struct ItemComissaoControle {
    double total = 0;
    double percentual = 0;
};
// The commission of a document: each item's total, less its share of the
// document's discount over the product total (base 0 when that total is 0),
// times its percentage. Unrounded.
double ComissaoControleInterno(const QList<ItemComissaoControle>& itens, double valorDesconto, double totalProduto);

// One listed document in a payment.
struct LinhaPagamentoComissao {
    bool marcada = true;
    double comissao = 0; // two decimals
    double pago = 0;     // what earlier titles already cover (two decimals)
    double saldo() const;
};
struct PagamentoLinhaComissao {
    double valor = 0;     // the title to write for the document (0: none)
    bool creditado = false; // the document's commission is covered afterwards
};
struct DistribuicaoComissao {
    QList<PagamentoLinhaComissao> linhas; // one per listed row
    double sobra = 0;                     // part of the amount no row took
};
// Spreads the amount over the ticked rows in list order, each taking at most
// its balance, until the amount is used up. A ticked row met before the
// amount ran out is credited once it is covered.
DistribuicaoComissao DistribuirPagamentoComissao(const QList<LinhaPagamentoComissao>& linhas, double valor);
