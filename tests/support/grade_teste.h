#pragma once
// Typing into a detail grid (GradeDetalhe) as its user does: where the
// cursor is, the cell of a column on the last row, and a text typed key by
// key into whatever has the focus (the first key opens the cell's editor).
#include "frames/grade_detalhe.h"
#include "platform/ui/table_model.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"

#include <QApplication>
#include <QTest>

#include <algorithm>

namespace gradeteste {

// The field of the column the cursor is on (empty when it is on none).
inline QString colunaAtual(GradeDetalhe* g)
{
    const QModelIndex i = g->currentIndex();
    return i.isValid() ? static_cast<const ui::DataTableModel*>(g->model())->column(i.column()).field : QString();
}

// The cell of a field on the grid's last row.
inline QModelIndex celulaUltimaLinha(GradeDetalhe* g, const char* campo)
{
    const auto* m = static_cast<const ui::DataTableModel*>(g->model());
    int c = 0;
    while (c < m->columnCount() && m->column(c).field != QLatin1String(campo))
        ++c;
    return m->index(std::max(0, m->rowCount() - 1), c);
}

// A click into the grid, as its user enters it: its entering runs (a
// header saved first, an empty grid's first row opened).
inline void entrarNaGrade(GradeDetalhe* g)
{
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    QApplication::processEvents();
}

// Each key to whatever has the focus (the first opens the cell's editor), then Enter.
inline void digitarCelula(const QString& texto)
{
    for (const QChar c : texto) {
        telasteste::teclar(QApplication::focusWidget(), QString(c));
        QApplication::processEvents();
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
}

// The grid entered by the keyboard and the cursor put on its first row, in
// campo's cell (a new row the entering opened is left by Up).
inline void naPrimeiraLinha(GradeDetalhe* g, const char* campo)
{
    g->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    if (g->dados.state() == db::DatasetState::Insert)
        QTest::keyClick(g, Qt::Key_Up);
    const auto* m = static_cast<const ui::DataTableModel*>(g->model());
    int c = 0;
    while (c < m->columnCount() && m->column(c).field != QLatin1String(campo))
        ++c;
    g->setCurrentIndex(m->index(0, c));
    QApplication::processEvents();
}

// The cell typed, then the row left downwards, as its user posts it.
inline void digitarEDescer(GradeDetalhe* g, const QString& texto)
{
    digitarCelula(texto);
    QTest::keyClick(g, Qt::Key_Down);
    QApplication::processEvents();
}

// The first row of a grid changed as its user changes it: the field's cell
// typed and the row left by a click on `fora`, or (excluir) the row deleted
// by the Delete key, its question answered "Sim"; the message that follows
// either is answered by `d`.
inline void mudarPrimeiraLinha(GradeDetalhe* g, testsupport::ScriptedDialogs& d, bool excluir, const char* campo,
                               const QString& texto, QWidget* fora)
{
    const auto* m = static_cast<const ui::DataTableModel*>(g->model());
    if (excluir) {
        g->setCurrentIndex(m->index(0, 0));
        d.answer(ui::Button::Yes).answerOk();
        telasteste::teclaNoCampo(g, Qt::Key_Delete);
    } else {
        int c = 0;
        while (c < m->columnCount() && m->column(c).field != QLatin1String(campo))
            ++c;
        d.answerOk();
        telasteste::digitarNaCelula(g, m->index(0, c), texto);
        QTest::mouseClick(fora, Qt::LeftButton);
    }
    QApplication::processEvents();
    QApplication::processEvents();
}

} // namespace gradeteste
