#pragma once
// What the management report screens share beyond the report frame: the
// read-only amounts beside their grids, a row of them placed under a grid,
// and a grid of its own over a work table.
#include "platform/db/memory_table.h"
#include "platform/ui/table_model.h"

#include <QList>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <vector>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QTableView;
class QWidget;

// Midnight of a day, as the TIMESTAMP bounds of the report queries take it.
inline QDateTime InicioDia(const QDate& d)
{
    return QDateTime(d, QTime(0, 0));
}

// A read-only amount, right-aligned.
QLineEdit* ValorSomenteLeitura(QWidget* pai, const QString& nome, int largura = 100);
// ",0.00" of the value; an empty text for nothing.
void MostrarValor(QLineEdit* edit, double valor, int casas = 2);
// The number the edit shows ("0" + its text, as the screens read it back).
double ValorMostrado(const QLineEdit* edit);
// A label, then the widgets, in a row.
QLabel* RotuloLinha(QWidget* pai, const QString& texto, bool negrito = false);

// A read-only grid of whole rows over a work table; it follows the table
// again after every reload (mostrar).
class GradeTrabalho {
public:
    GradeTrabalho(QWidget* pai, const QString& nome, db::MemoryTable& tabela, QList<ui::ColumnSpec> colunas);
    QTableView* grade = nullptr;
    ui::DataTableModel* modelo() const { return modelo_; }
    void colunas(const QList<ui::ColumnSpec>& colunas);
    const QList<ui::ColumnSpec>& colunas() const { return colunas_; }
    void mostrar();
    void soltar();

private:
    db::MemoryTable& tabela_;
    QList<ui::ColumnSpec> colunas_;
    ui::DataTableModel* modelo_ = nullptr;
};

namespace db {
class Transaction;
}

// One amount of the fixed-expense budget not yet covered by payables.
struct GastoOrcadoPrevisto {
    QDate vencimento;
    double valor = 0;
    QString descricao;
};

// The budget from the reference month on (every month of every later budget
// year), less what the payables of each expense's accounts due in the month
// already cover, on the expense's due day. Two statements, whatever the
// number of expenses; empresa 0: every company, each against its own payables.
std::vector<GastoOrcadoPrevisto> OrcamentoNaoRealizado(db::Transaction& tr, int empresa, const QDate& referencia,
                                                       int& consultas);
