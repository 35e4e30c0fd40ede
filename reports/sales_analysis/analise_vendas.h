#pragma once
// What the sales analysis screens share beyond the generate-first frame:
// the read-only grids of their own in-memory tables and the figures of the
// purchases against sales by operation nature.
#include "platform/db/memory_table.h"
#include "platform/ui/table_model.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

class QLineEdit;
class QTableView;
class QWidget;

namespace ui {
class KeyFilter;
}

// A read-only grid over one of the screen's tables: whole rows, several
// selectable; Ctrl+Delete deletes nothing, Enter stays in it and Up on its
// first row goes to `acima`.
QTableView* GradeLeituraAnalise(QWidget* tela, ui::KeyFilter* teclas, const QString& nome, QWidget* acima);
// A result figure of the screen: a read-only, right-aligned edit the focus
// passes by, bold when asked.
QLineEdit* CampoResultadoAnalise(QWidget* tela, const char* nome, bool negrito = true);
// Shows the table in the grid with these columns (a new model each time:
// the table is rebuilt by every generation).
ui::DataTableModel* MostrarTabelaAnalise(QTableView* grade, db::RecordSet& tabela, const QList<ui::ColumnSpec>& colunas);

// One operation nature's sums on one side (purchases or sales).
struct NaturezaCompraVenda {
    QString natureza;
    QString descricao;
    double total = 0;
    double icms = 0;
    double ipi = 0;
    double percentual = 0;
};

struct LadoCompraVenda {
    QList<NaturezaCompraVenda> naturezas;
    double total = 0, icms = 0, ipi = 0, percentual = 0; // unrounded totals; percentual: the rows' sum
    // Adds a nature's sums: to its row when the nature is listed (by its code), else as a new row; each row sum rounded to two decimals.
    void somar(const QString& natureza, const QString& descricao, double total, double icms, double ipi);
    // Each row's share of the side's total, with three decimals (0 on a zero total).
    void percentuais();
};

struct SaldoCompraVenda {
    double saldoIcms = 0, saldoIpi = 0;
    double creditoIcms = 0, debitoIcms = 0, creditoIpi = 0, debitoIpi = 0; // percentages
};
// The balances are plain differences; a percentage over a zero total is 0.
SaldoCompraVenda SaldosCompraVenda(const LadoCompraVenda& compras, const LadoCompraVenda& vendas);

// A product's line of the contribution margin, summed row by row from the
// invoice items read; every figure kept as it is shown (rounded) at each
// step, a division by zero giving 0.
struct MargemProduto {
    double quantidade = 0;      // 3 decimals
    double total = 0;           // 2
    double precoVenda = 0;      // total / quantity, 2
    double totalCusto = 0;      // 3
    double custo = 0;           // cost / quantity, 2
    double totalLucro = 0;      // total - cost, 3 (freight not deducted)
    double mediaLucro = 0;      // profit / quantity, 3
    double percentualLucro = 0; // mark-up on cost, 3
    void somar(double quantidade, double total, double totalCusto);
};

// The margin's totals: the freight is deducted from the sales.
struct TotaisMargem {
    double quantidade = 0, bruta = 0, frete = 0, custo = 0;
    double liquida() const { return bruta - frete; }
    double lucro() const { return bruta - frete - custo; }
    // Over the cost; 0 without cost.
    double percentualLucro() const;
};


// The months a statement's average divides by: end month - start month + 1
// (0 or less when the end month comes first).
int MesesDoPeriodo(const QDate& inicial, const QDate& final);
// The monthly average of a total over those months, with two decimals.
double MediaMensal(double total, int meses);

// A state's figure as a share of the grand total: 100 - (G - T) / G x 100,
// with two decimals; 0 on a zero grand total.
double PercentualDoTotalGeral(double valor, double geral);
