/*
 * Keeps an editable grid of product groups over the in-memory table tbgrupo, and hands the chosen
 * codes to the screen in row order. A code typed in the first column or picked in the search form
 * ends in definirGrupo, which looks it up in the database and then fills the row or removes it.
 * Each change to the rows finishes by restoring the empty last row. While the class itself writes
 * to the table, ajustando_ is set, so that the dataChanged handler does not take those writes for
 * typing.
 */
#include "reports/sales_analysis/grade_grupos_venda.h"

#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/key_filter.h"
#include "platform/ui/table_model.h"
#include "services/globais.h"
#include "services/mensagens.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTimer>

GradeGruposVenda::GradeGruposVenda(QWidget* tela, ui::KeyFilter* teclas, db::Transaction& transacao, bool comTotaliza,
                                   bool comValores)
    : QTableView(tela), tr_(transacao), comTotaliza_(comTotaliza), comValores_(comValores)
{
    setObjectName(QStringLiteral("dbgrupo"));
    // The optional columns follow these two in a fixed order: TOTALIZA, then TOTAL and PERCENTUAL.
    // garantirLinhaVazia builds its record by position, so a field added or moved here must be
    // changed there too.
    tbgrupo.addField(QStringLiteral("GRUPO"), db::FieldType::Integer);
    tbgrupo.addField(QStringLiteral("DESCRICAO_GRUPO"), db::FieldType::VarChar, 50);
    if (comTotaliza)
        tbgrupo.addField(QStringLiteral("TOTALIZA"), db::FieldType::VarChar, 3);
    if (comValores) {
        tbgrupo.addField(QStringLiteral("TOTAL"), db::FieldType::Double);
        tbgrupo.addField(QStringLiteral("PERCENTUAL"), db::FieldType::Double);
    }
    tbgrupo.open();
    if (comTotaliza)
        tbgrupo.setTextSetter(QStringLiteral("TOTALIZA"), [](db::Field, const QString& t) { return QVariant(Totaliza(t)); });

    modelo_ = new ui::DataTableModel(tbgrupo, this);
    modelo_->setEditable(true);
    QList<ui::ColumnSpec> colunas{{QStringLiteral("GRUPO"), QStringLiteral("Grupo"), 60}};
    // last() is the column just added, so this must stay before the next one is appended.
    colunas.last().buttonClick = [this](int) { lookup(); };
    colunas << ui::ColumnSpec{QStringLiteral("DESCRICAO_GRUPO"), QStringLiteral("Descrição do Grupo do Produto"), 260};
    colunas.last().readOnly = true;
    if (comTotaliza)
        colunas << ui::ColumnSpec{QStringLiteral("TOTALIZA"), QStringLiteral("Totaliza"), 60};
    if (comValores) {
        for (const auto& [c, t] : {std::pair{"TOTAL", "Total"}, std::pair{"PERCENTUAL", "% Perc."}}) {
            colunas << ui::ColumnSpec{QString::fromLatin1(c), QString::fromUtf8(t), 90, {}, QStringLiteral(",0.00"),
                                      QStringLiteral("0.00")};
            colunas.last().readOnly = true;
        }
    }
    modelo_->setColumns(colunas);
    modelo_->setupView(this);
    // Set after setupView so that this choice stands. The triggers include a change of current
    // cell, so moving with Enter or Up also opens an editable cell for typing.
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    connect(modelo_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& de) {
                // Column 0 is the group code. Edits to "Totaliza" need no lookup and stop here.
                if (ajustando_ || de.column() != 0)
                    return;
                const int linha = de.row();
                // Deferred to the event loop because definirGrupo may remove the very row whose
                // change is still being notified. The code is read when the timer fires, from the
                // row number kept here.
                QTimer::singleShot(0, this, [this, linha] {
                    const int codigo = modelo_->value(linha, QStringLiteral("GRUPO")).toInt();
                    definirGrupo(linha, codigo);
                });
            });

    teclas->addAction({Qt::Key_F4, Qt::NoModifier, [this] { lookup(); }, false, this});
    teclas->addAction({Qt::Key_F3, Qt::NoModifier,
                       [this] {
                           // The active screen title is a global; it is put back once the register
                           // form returns.
                           const QString titulo = TituloTelaAtiva;
                           AbrirFormulario(QStringLiteral("Tfrmcad_grupo_produto"), nullptr, true);
                           TituloTelaAtiva = titulo;
                       },
                       false, this});
    for (const int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        teclas->addAction({tecla, Qt::NoModifier,
                           [this] {
                               const QModelIndex i = currentIndex();
                               // An empty description means that no group was accepted in this
                               // row, so Enter on its code ends the typing and leaves the grid.
                               if (i.column() == 0 && modelo_->value(i.row(), QStringLiteral("DESCRICAO_GRUPO")).toString().isEmpty()) {
                                   if (aposUltimo)
                                       aposUltimo->setFocus();
                                   return;
                               }
                               // Enter moves on as Tab does; the description is passed over.
                               int coluna = i.column() + 1;
                               // With "Totaliza", Enter goes from column 0 to 2, then through any
                               // value columns, then to column 0 of the next row. Without it,
                               // Enter on the code goes straight to the next row, even when value
                               // columns exist. On the last row the row number is held at the end.
                               if (coluna == 1)
                                   coluna = comTotaliza_ ? 2 : modelo_->columnCount();
                               if (coluna >= modelo_->columnCount() || (!comTotaliza_ && coluna > 0))
                                   setCurrentIndex(modelo_->index(qMin(i.row() + 1, modelo_->rowCount() - 1), 0));
                               else
                                   setCurrentIndex(modelo_->index(i.row(), coluna));
                           },
                           false, this});
    teclas->addAction({Qt::Key_Up, Qt::NoModifier,
                       [this] {
                           const QModelIndex i = currentIndex();
                           if (i.row() > 0)
                               setCurrentIndex(modelo_->index(i.row() - 1, qMax(0, i.column())));
                           else if (acima)
                               acima->setFocus();
                       },
                       false, this});
    garantirLinhaVazia();
}

// Ctrl+Delete is tested first because the second test ignores modifiers and would remove the row
// for it as well.
void GradeGruposVenda::keyReleaseEvent(QKeyEvent* evento)
{
    // Delete removes the row; while a cell is typed in it edits the text.
    if (evento->key() == Qt::Key_Delete && ctrlDeleteIgnorado && (evento->modifiers() & Qt::ControlModifier)) {
        evento->accept();
        return;
    }
    if (evento->key() == Qt::Key_Delete && state() != QAbstractItemView::EditingState) {
        excluirLinha(currentIndex().row());
        evento->accept();
        return;
    }
    QTableView::keyReleaseEvent(evento);
}

// Spaces around the text are dropped before comparing: " SIM " gives "Sim", while "x" or an empty
// text gives "Não".
QString GradeGruposVenda::Totaliza(const QString& texto)
{
    const QString t = texto.trimmed();
    return t.compare(QStringLiteral("s"), Qt::CaseInsensitive) == 0 || t.compare(QStringLiteral("sim"), Qt::CaseInsensitive) == 0
               ? QStringLiteral("Sim")
               : QStringLiteral("Não");
}

// Looks the code up within the current company. An empty result is what definirGrupo takes as "no
// such group"; zero and negative codes give it without a query.
QString GradeGruposVenda::descricao(int codigo) const
{
    if (codigo <= 0)
        return {};
    tr_.ensureActive();
    db::Query q(tr_, QStringLiteral("SELECT CADASTRO, DESCRICAO FROM GRUPO_PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :GRUPO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("GRUPO"), codigo);
    q.open();
    return q.isEmpty() ? QString() : q.field(QStringLiteral("DESCRICAO")).asString();
}

void GradeGruposVenda::garantirLinhaVazia()
{
    ajustando_ = true;
    const int n = tbgrupo.recordCount();
    bool vazia = false;
    // Looking at the last row is enough, as new rows are appended at the end. last() moves the
    // table's current record, so callers must position it again before editing.
    if (n > 0) {
        tbgrupo.last();
        vazia = tbgrupo.field(QStringLiteral("GRUPO")).asInt() <= 0;
    }
    if (!vazia) {
        // Values go in the order in which the constructor added the fields. A new row starts with
        // "Sim" until the user changes it.
        QVariantList v{QVariant(), QString()};
        if (comTotaliza_)
            v << QStringLiteral("Sim");
        if (comValores_)
            v << QVariant() << QVariant();
        tbgrupo.appendRecord(v);
    }
    ajustando_ = false;
}

bool GradeGruposVenda::definirGrupo(int linha, int codigo)
{
    if (linha < 0 || linha >= tbgrupo.recordCount())
        return false;
    const QString d = descricao(codigo);
    bool repetido = false;
    // The row being filled is left out of the search, so typing its own code again is not a
    // repetition. Without a message text, repeated groups are let in.
    if (!d.isEmpty() && !mensagemRepetido.isEmpty())
        for (int i = 0; i < tbgrupo.recordCount(); ++i)
            repetido = repetido || (i != linha && modelo_->value(i, QStringLiteral("GRUPO")).toInt() == codigo);
    if (repetido)
        MensagemAtencao(mensagemRepetido);
    ajustando_ = true;
    // Grid rows count from 0 and table records from 1: grid row 0 is record 1.
    tbgrupo.setRecNo(linha + 1);
    if (d.isEmpty() || repetido) {
        // A group that does not exist (or is listed already) leaves no row.
        tbgrupo.remove();
    } else {
        tbgrupo.edit();
        tbgrupo.field(QStringLiteral("GRUPO")).setInt(codigo);
        tbgrupo.field(QStringLiteral("DESCRICAO_GRUPO")).setString(d);
        tbgrupo.post();
    }
    ajustando_ = false;
    garantirLinhaVazia();
    setCurrentIndex(modelo_->index(qMin(linha, modelo_->rowCount() - 1), 0));
    return !d.isEmpty() && !repetido;
}

void GradeGruposVenda::lookup()
{
    // The row is noted before the search form opens; with no current cell, the first row is used.
    const int linha = qMax(0, currentIndex().row());
    IndicePesquisaNome = QStringLiteral("IDXDESCRICAO_GRUPO_PRODUTO");
    IndicePesquisaAlternativo = QStringLiteral("IDXDESCRICAO_GRUPO_PRODUTO");
    ModoPesquisa = QStringLiteral("n");
    TextoPesquisa.clear();
    // Cleared so that a code left from an earlier search is not taken for a choice when the form
    // is closed without one.
    CodigoSelecionado = 0;
    const QString titulo = TituloTelaAtiva;
    AbrirFormulario(QStringLiteral("Tfrmcons_grupo_produto"), nullptr, true);
    TituloTelaAtiva = titulo;
    if (CodigoSelecionado != 0)
        definirGrupo(linha, CodigoSelecionado);
}

void GradeGruposVenda::excluirLinha(int linha)
{
    // The code is tested before the question, so the empty row is neither asked about nor removed.
    // A row of -1, when there is no current cell, also stops here.
    if (linha >= 0 && linha < tbgrupo.recordCount() && modelo_->value(linha, QStringLiteral("GRUPO")).toInt() > 0 &&
        Confirmar(QStringLiteral("Confirma a exclusão do Grupo do Produto ?"))) {
        ajustando_ = true;
        tbgrupo.setRecNo(linha + 1);
        tbgrupo.remove();
        ajustando_ = false;
    }
    garantirLinhaVazia();
    setFocus();
}

QList<QPair<int, QString>> GradeGruposVenda::grupos() const
{
    QList<QPair<int, QString>> r;
    for (int i = 0; i < modelo_->rowCount(); ++i) {
        const int g = modelo_->value(i, QStringLiteral("GRUPO")).toInt();
        // Leaves out the empty row. The second value is an empty string when the grid has no
        // "Totaliza" column.
        if (g > 0)
            r.append({g, comTotaliza_ ? modelo_->value(i, QStringLiteral("TOTALIZA")).toString() : QString()});
    }
    return r;
}

void GradeGruposVenda::limpar()
{
    ajustando_ = true;
    tbgrupo.emptyTable();
    ajustando_ = false;
    garantirLinhaVazia();
}

// Expects the values in the order given by grupos(). i walks the table rows and k the values, and
// k advances on rows with a group, so the empty row uses up no value. With fewer values than
// groups, the remaining rows keep what they showed.
void GradeGruposVenda::definirValores(const QList<QPair<double, double>>& valores)
{
    if (!comValores_)
        return;
    ajustando_ = true;
    int k = 0;
    for (int i = 0; i < tbgrupo.recordCount() && k < valores.size(); ++i) {
        if (modelo_->value(i, QStringLiteral("GRUPO")).toInt() <= 0)
            continue;
        tbgrupo.setRecNo(i + 1);
        tbgrupo.edit();
        tbgrupo.field(QStringLiteral("TOTAL")).setDouble(valores[k].first);
        tbgrupo.field(QStringLiteral("PERCENTUAL")).setDouble(valores[k].second);
        tbgrupo.post();
        ++k;
    }
    ajustando_ = false;
}
