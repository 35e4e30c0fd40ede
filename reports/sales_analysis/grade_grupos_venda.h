#pragma once
// The list of product groups a sales statement is asked for, typed in a
// grid over an in-memory table: a code typed or chosen with F4 (F3 opens the
// group register) brings its description, a code that does not exist leaves
// no row, Delete removes the current row after a question, and an empty row
// at the end is always there to type the next group in.
#include "platform/db/memory_table.h"

#include <QList>
#include <QPair>
#include <QTableView>

#include <functional>

namespace db {
class Transaction;
}
namespace ui {
class DataTableModel;
class KeyFilter;
}

class GradeGruposVenda : public QTableView {
    Q_OBJECT
public:
    // comTotaliza: the "Totaliza" column ("Sim"/"Não"); comValores: the
    // group's "Total" and "% Perc." read-only columns.
    GradeGruposVenda(QWidget* tela, ui::KeyFilter* teclas, db::Transaction& transacao, bool comTotaliza,
                     bool comValores);

    db::MemoryTable tbgrupo;
    // Where Up on the first row and Enter on an empty code go.
    QWidget* acima = nullptr;
    QWidget* aposUltimo = nullptr;
    // A group already listed is refused with this text (empty: accepted).
    QString mensagemRepetido;
    // Ctrl+Delete does nothing (else it removes the row as Delete does).
    bool ctrlDeleteIgnorado = false;

    // The groups listed, in their order, with their "Totaliza".
    QList<QPair<int, QString>> grupos() const;
    // Empties the list (one empty row to type in).
    void limpar();
    // Puts a group in a row (the empty one at the end: a new row); false when
    // it does not exist or is refused.
    bool definirGrupo(int linha, int codigo);
    // Removes a row after "Confirma a exclusão do Grupo do Produto ?".
    void excluirLinha(int linha);
    // The total and share of each group row, in order.
    void definirValores(const QList<QPair<double, double>>& valores);
    // "S", "s", "Sim" in any case: "Sim"; anything else "Não".
    static QString Totaliza(const QString& texto);

protected:
    void keyReleaseEvent(QKeyEvent* evento) override;

private:
    void garantirLinhaVazia();
    void lookup();
    QString descricao(int codigo) const;
    db::Transaction& tr_;
    ui::DataTableModel* modelo_ = nullptr;
    bool ajustando_ = false;
    bool comTotaliza_;
    bool comValores_;
};
