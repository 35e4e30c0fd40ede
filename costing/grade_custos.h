#pragma once
// The grids of the costing screens: a view over a working table, its columns
// declared, the current row following the table's cursor.
#include "costing/planilha_custo.h"
#include "platform/ui/table_model.h"

#include <functional>

#include <QTableView>

namespace db {
class MemoryTable;
}

QTableView* CriarGradeCustos(QWidget* pai, const QString& nome, db::RecordSet& dados,
                             const QList<ui::ColumnSpec>& colunas, bool editavel);
// A money, quantity or percentage column.
ui::ColumnSpec ColunaNumero(const char* campo, const char* titulo, int largura, const char* exibe,
                            const char* edita = "", bool leitura = true);
ui::ColumnSpec ColunaTexto(const char* campo, const char* titulo, int largura);
// A "." typed in these columns of an editable grid becomes "," (the decimal separator).
void VirgulaDecimalGrade(QTableView* grade, const QStringList& campos);

// Runs aoEntrar each time the focus comes into the grid from another control
// of its window: a window over the screen taking the focus and giving it
// back, or a cell editor of the grid itself, is no entering. The caller
// disconnects it before its widgets go.
QMetaObject::Connection AoEntrarGrade(QWidget* tela, QAbstractItemView* grade, std::function<void()> aoEntrar);
// A lookup opened over a costing screen: that screen's caption and code are
// the active ones again afterwards, the description index cleared.
struct PedidoPesquisa;
struct RespostaPesquisa;
RespostaPesquisa PesquisarSobreTela(const PedidoPesquisa& pedido, const QString& formulario, const QString& tituloTela);
// The product lookup of the costing screens (products only, searched by
// description or reference): the chosen code, 0 when none.
int PesquisarProdutoCustos(const QString& texto, const QString& tituloTela);
// The reference lookup, which answers the reference itself: empty when none.
QString PesquisarReferenciaCustos(const QString& texto, const QString& tituloTela);

// The transaction of the costing screens: read committed, record versions, no wait.
QStringList ParametrosTransacaoCustos();
// A numeric field of a working table, NULL as 0.

class QBoxLayout;
class QPushButton;
namespace ui {
class Screen;
}
// The row of buttons at the foot of a costing screen, right-aligned: one
// button per (caption, object name), in order.
QList<QPushButton*> BarraBotoesCustos(QWidget* tela, QBoxLayout* raiz, const QList<QPair<const char*, const char*>>& botoes);
// F2: the customer history, the screen's caption active again afterwards.
void TeclaHistoricoCliente(ui::Screen& tela);
// The lines of a bulk-update grid: Delete (on its release, in the grid
// itself, not on a line being typed) asks `pergunta` and takes the line out
// of the working list, so the save leaves it alone; Ctrl+Del does nothing;
// F3 runs `cadastro` (the register of the line's item).
void TeclasLinhasAtualizacao(ui::Screen& tela, QTableView* grade, db::RecordSet& dados, const QString& pergunta,
                             std::function<void()> cadastro);
// Enter in a bulk-update grid, in a cell or its open editor: what is typed
// is taken, then the cursor goes to the next column, past the last one to
// the next line's first; past the last line, or on a cell where `pronto`
// says the lines are done, the focus goes to `gravar`.
void EnterGradeAtualizacao(ui::Screen& tela, QTableView* grade, QWidget* gravar,
                           std::function<bool(const QModelIndex&)> pronto);
// F3 in a filter box: the register behind it, the screen's caption and code
// active again afterwards.
void TeclaCadastroFiltro(ui::Screen& tela, QWidget* campo, std::function<QString()> classeCadastro);

// One bulk save of the costing screens under the progress bar, in a
// transaction of its own: the refusal is shown, else the history rows follow
// the commit and the rows another station changed since the listing are
// named after "<rotuloIgnorados> não atualizados". False when refused.
bool GravarAtualizacaoCustos(const QString& progresso,
                             const std::function<ResultadoAtualizacao(db::Transaction&)>& gravar,
                             const QString& rotuloIgnorados);
