/*
 * Shows the rows of a RowSource in a Qt table view and carries what is typed back to it. Record
 * set events become Reset, RowData or CurrentRow changes, which DataTableModel turns into signals
 * the view follows; the view's selection moves the current record in turn. An edit goes from the
 * delegate's editor through setModelData and setData, where mask, case and format turn the text
 * into a db::Typed, to the source's setTyped. Columns are set before setupView, which sizes them
 * and selects the first current cell. A SilentAbort raised while a line editor commits marks that
 * editor, and takeRefusal reads the mark.
 */
#include "platform/ui/table_model.h"

#include "platform/ui/value_text.h"

#include <QBrush>
#include <QComboBox>
#include <QCoreApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QTableView>
#include <QToolButton>

namespace ui {

// ---- RowSource -------------------------------------------------------------

void RowSource::setTyped(int, int, const db::Typed&)
{
    // A source that takes no edits need not override this: one that gets this far raises an error
    // instead of being dropped unnoticed.
    throw db::Error(QStringLiteral("Esta lista não pode ser alterada."));
}

// ---- RecordSetRowSource ----------------------------------------------------

RecordSetRowSource::RecordSetRowSource(db::RecordSet& dataSet) : set_(&dataSet)
{
    // Counted before the observer is added, so the first StateChanged has something to compare
    // with.
    lastCount_ = rowCount();
    observer_ = set_->addObserver([this](db::RecordSet&, db::RecordSet::Event e, int) {
        using E = db::RecordSet::Event;
        switch (e) {
        case E::Destroyed:
            // The pointer is cleared before the Reset goes out, because the model asks for the row
            // count while it handles it and must get 0 from here on. It also keeps the destructor
            // from calling the set.
            set_ = nullptr;
            observer_ = 0;
            lastCount_ = 0;
            changed(Change::Reset);
            return;
        case E::Opened:
        case E::Closed:
        case E::RowsChanged:
            lastCount_ = rowCount();
            changed(Change::Reset);
            return;
        case E::StateChanged:
            // Starting or cancelling an insert changes the number of rows without a change of
            // records: with 5 records an insert makes 6 rows and a cancel 5 again, and each needs
            // a Reset. Starting an edit on an existing record leaves the count alone, so
            // repainting its row is enough.
            if (rowCount() != lastCount_) {
                lastCount_ = rowCount();
                changed(Change::Reset);
            } else {
                changed(Change::RowData, currentRow());
            }
            // Sent after the change above, since a model reset clears the view's current cell and
            // this puts it back.
            changed(Change::CurrentRow, currentRow());
            return;
        case E::Scrolled:
            changed(Change::CurrentRow, currentRow());
            return;
        case E::FieldChanged:
            changed(Change::RowData, currentRow());
            return;
        case E::BeforePost:
            return;
        }
    });
}

RecordSetRowSource::~RecordSetRowSource()
{
    // The observer captures this object, so it must not stay on a set that lives longer.
    if (set_ && observer_)
        set_->removeObserver(observer_);
}

int RecordSetRowSource::rowCount() const
{
    if (!set_ || !set_->isActive())
        return 0;
    // A record being inserted is not yet in recordCount and is shown as one more row at the end:
    // with 5 records it is row 5 of 6, the row currentRow gives for it.
    return set_->recordCount() + (set_->state() == db::DatasetState::Insert ? 1 : 0);
}

int RecordSetRowSource::columnIndex(const QString& field) const
{
    return set_ ? set_->fieldIndex(field) : -1;
}

db::FieldType RecordSetRowSource::columnType(int column) const
{
    return set_ && column >= 0 && column < set_->fieldCount() ? set_->fieldDef(column).type : db::FieldType::Unknown;
}

int RecordSetRowSource::columnSize(int column) const
{
    if (!set_ || column < 0 || column >= set_->fieldCount())
        return 0;
    const db::FieldDef& d = set_->fieldDef(column);
    return db::isTextType(d.type) ? d.size : 0;
}

QVariant RecordSetRowSource::value(int row, int column) const
{
    if (!set_ || !set_->isActive() || column < 0 || column >= set_->fieldCount())
        return {};
    // The row being edited is read from the set's current fields, so typing shows before it is
    // posted. This comes before the range test below because an inserted row's number equals
    // recordCount and would be turned away there.
    if (set_->isEditing() && row == currentRow())
        return set_->field(column).value();
    if (row < 0 || row >= set_->recordCount())
        return {};
    return set_->fieldAt(row, column).value();
}

int RecordSetRowSource::currentRow() const
{
    if (!set_ || !set_->isActive())
        return -1;
    if (set_->state() == db::DatasetState::Insert)
        return set_->recordCount();
    // Rows count from 0 and recNo from 1: record 3 is row 2.
    return set_->recNo() - 1;
}

void RecordSetRowSource::setCurrentRow(int row)
{
    // The test for the same row ends the round trip between view and set: a scroll reported by the
    // set selects the row in the view, which asks for that same row here. The row of an insert
    // lies past the last record and cannot be moved to.
    if (!set_ || !set_->isActive() || row == currentRow() || row < 0 || row >= set_->recordCount())
        return;
    set_->setRecNo(row + 1);
}

void RecordSetRowSource::setTyped(int row, int column, const db::Typed& typed)
{
    if (!set_ || !set_->isActive())
        return;
    // The move comes first, because edit and field act on the current record. The value stays in
    // the set's pending edit; no post is called here.
    setCurrentRow(row);
    if (!set_->isEditing())
        set_->edit();
    set_->field(column).setTyped(typed);
}

QString RecordSetRowSource::unreadableMessage(int column) const
{
    return set_ && column >= 0 && column < set_->fieldCount() ? set_->field(column).unreadableMessage() : QString();
}

// ---- DataTableModel --------------------------------------------------------

DataTableModel::DataTableModel(RowSource* source, QObject* parent) : QAbstractTableModel(parent), source_(source)
{
    source_->setListener([this](RowSource::Change c, int row) { sourceChanged(c, row); });
}

DataTableModel::DataTableModel(db::RecordSet& dataSet, QObject* parent)
    : QAbstractTableModel(parent), source_(nullptr), owned_(std::make_unique<RecordSetRowSource>(dataSet))
{
    source_ = owned_.get();
    source_->setListener([this](RowSource::Change c, int row) { sourceChanged(c, row); });
}

DataTableModel::~DataTableModel()
{
    // The listener captures this model, so it is taken off a source that may go on living. A
    // source passed in by pointer must therefore still exist now; an owned one does, as members
    // are destroyed after this body.
    source_->setListener({});
}

void DataTableModel::setColumns(const QList<ColumnSpec>& columns)
{
    // columns_ and resolved_ change together inside the reset, so a view never reads one against
    // an older version of the other.
    beginResetModel();
    columns_ = columns;
    resolve();
    endResetModel();
}

void DataTableModel::resolve()
{
    // Entries run parallel to columns_: the same index gives a column's declaration and its
    // resolved position, mask and formats. Looking these up once spares doing it for each painted
    // cell.
    resolved_.clear();
    for (const ColumnSpec& c : columns_) {
        Resolved r;
        r.column = source_->columnIndex(c.field);
        r.mask = EditMask(c.mask);
        r.display = NumberFormat(c.displayFormat);
        // Without an edit format of its own, a column is edited in the format it is displayed in.
        r.edit = NumberFormat(c.editFormat.isEmpty() ? c.displayFormat : c.editFormat);
        resolved_.push_back(r);
    }
}

void DataTableModel::sourceChanged(RowSource::Change change, int row)
{
    switch (change) {
    case RowSource::Change::Reset:
        beginResetModel();
        resolve(); // a reopened dataset may have other columns
        endResetModel();
        break;
    case RowSource::Change::RowData:
        // The row may be -1 when the set has no current record, or there may be no columns yet;
        // index would then give invalid cells to the signal.
        if (row >= 0 && row < rowCount() && columnCount() > 0)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        break;
    case RowSource::Change::CurrentRow:
        emit currentRowChanged(row);
        break;
    }
}

DataTableModel::RowColor DataTableModel::colorWhen(const QString& field, const QString& value, QColor color) const
{
    // Compares the stored value as trimmed text, so a stored "S " matches "S", while a null never
    // matches, not even an empty text. No match gives an invalid colour, which leaves the choice
    // to the column. The function captures this model and must not be called after it is gone.
    return [this, field, value, color](int row) {
        const QVariant v = this->value(row, field);
        return !v.isNull() && db::detail::variantToString(v).trimmed() == value ? color : QColor();
    };
}

QVariant DataTableModel::value(int row, const QString& field) const
{
    // The field is looked up in the source, not in columns_, so a row's colour can depend on a
    // field the grid does not show.
    return source_->value(row, source_->columnIndex(field));
}

int DataTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : source_->rowCount();
}

int DataTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant DataTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= columnCount())
        return {};
    const Resolved& r = resolved_[static_cast<size_t>(index.column())];
    const ColumnSpec& spec = columns_.at(index.column());
    // A column with an icon shows nothing else: its field, if it has one, is not read and its
    // colours are not used.
    if (!spec.icon.isNull())
        return role == Qt::DecorationRole ? QVariant(spec.icon) : QVariant();
    const ValueKind kind = valueKind(source_->columnType(r.column));
    switch (role) {
    case Qt::DisplayRole: {
        const QVariant v = source_->value(index.row(), r.column);
        // A null passes through the mask as an empty text, so masked cells are all formatted in
        // one way.
        if (kind == ValueKind::Text && !r.mask.isEmpty())
            return r.mask.format(v.isNull() ? QString() : db::detail::variantToString(v));
        // With this option 12 May at 00:00 is given as a date alone, while 12 May at 08:30 goes on
        // to the date and time text below.
        if (kind == ValueKind::DateTime && spec.dateAloneAtMidnight && !v.isNull()) {
            const QDateTime dt = db::detail::variantToDateTime(v);
            if (dt.time() == QTime(0, 0))
                return valueToText(ValueKind::Date, QVariant(dt.date()), EditMask(), r.display);
        }
        return valueToText(kind, v, EditMask(), r.display);
    }
    case Qt::EditRole:
        // Uses the same edit mask and edit format as setData, so the text put in the editor can be
        // read back. setModelData also compares a combo's text with this one.
        return valueToText(kind, source_->value(index.row(), r.column), editMask(index.column()), r.edit);
    case Qt::TextAlignmentRole:
        // No alignment declared means numbers to the right and the rest to the left.
        if (spec.alignment)
            return QVariant::fromValue(spec.alignment);
        return QVariant::fromValue((kind == ValueKind::Integer || kind == ValueKind::Number ? Qt::AlignRight : Qt::AlignLeft)
                                   | Qt::AlignVCenter);
    case Qt::FontRole:
        if (spec.bold) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    case Qt::ForegroundRole:
        // The row's colour wins over the column's; an invalid colour from the function means it
        // has none for this row. The background below follows the same order.
        if (foreground_) {
            const QColor c = foreground_(index.row());
            if (c.isValid())
                return QBrush(c);
        }
        if (spec.foreground.isValid())
            return QBrush(spec.foreground);
        return {};
    case Qt::BackgroundRole:
        if (background_) {
            const QColor c = background_(index.row());
            if (c.isValid())
                return QBrush(c);
        }
        if (spec.background.isValid())
            return QBrush(spec.background);
        return {};
    default:
        return {};
    }
}

QVariant DataTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const ColumnSpec& c = columns_.at(section);
    if (role == Qt::DisplayRole)
        return c.caption.isEmpty() ? c.field : c.caption;
    if (role == Qt::ForegroundRole && headerForeground_.contains(section))
        return headerForeground_.value(section);
    return {};
}

void DataTableModel::setHeaderForeground(int column, const QColor& color)
{
    // An invalid colour means removing the one set. Nothing is signalled when nothing changes: a
    // column without an entry reads as an invalid colour, which differs from any valid one, so its
    // first colour gets through.
    if (color.isValid() ? headerForeground_.value(column) == color : !headerForeground_.contains(column))
        return;
    if (color.isValid())
        headerForeground_.insert(column, color);
    else
        headerForeground_.remove(column);
    emit headerDataChanged(Qt::Horizontal, column, column);
}

Qt::ItemFlags DataTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && editable_ && source_->isEditable() && !columns_.at(index.column()).readOnly &&
        columns_.at(index.column()).icon.isNull())
        f |= Qt::ItemIsEditable;
    return f;
}

bool DataTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The flags are tested here too because a cell key's action writes its code straight to the
    // model, with no editor opened: a read-only column refuses that code as well.
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const Resolved& r = resolved_[static_cast<size_t>(index.column())];
    const ColumnSpec& spec = columns_.at(index.column());
    const ValueKind kind = valueKind(source_->columnType(r.column));
    QString typed = value.toString();
    // The mask is undone first, so the change of case and the reading work on the text to be
    // stored, not on the mask's form of it.
    if (const EditMask mask = editMask(index.column()); !mask.isEmpty())
        typed = mask.toStored(typed);
    if (kind == ValueKind::Text)
        typed = applyCase(typed, spec.charCase);
    // An exception from the reading or from the source passes through to the caller; setModelData
    // catches the SilentAbort kind for line editors.
    source_->setTyped(index.row(), r.column,
                      readTyped(kind, typed, r.edit, spec.caption.isEmpty() ? spec.field : spec.caption,
                                source_->unreadableMessage(r.column)));
    // No dataChanged is emitted here: a record set reports the changed field, and that comes back
    // through sourceChanged as a repaint of the whole row.
    return true;
}

EditMask DataTableModel::editMask(int column) const
{
    const Resolved& r = resolved_[static_cast<size_t>(column)];
    // A date column without a mask still gets one for typing. It is not used for display, where
    // data applies a mask to text columns only.
    if (r.mask.isEmpty() && valueKind(source_->columnType(r.column)) == ValueKind::Date)
        return EditMask(kDateMask);
    return r.mask;
}

int DataTableModel::maxLength(int column) const
{
    const Resolved& r = resolved_[static_cast<size_t>(column)];
    if (valueKind(source_->columnType(r.column)) != ValueKind::Text)
        return 0;
    // The column's own limit wins over the field's size, even when larger: own 10 and size 40 give
    // 10, own 0 and size 40 give 40. A result of 0 means no limit, as for the columns that are not
    // text.
    const int own = columns_.at(column).maxLength;
    return own > 0 ? own : qMax(0, source_->columnSize(r.column));
}

void DataTableModel::setupView(QTableView* view)
{
    // Setting the model gives the view a new selection model, so this comes before the connection
    // to it below. Setting another model on the view later would lose that connection.
    view->setModel(this);
    // The view is the delegate's parent, and the delegate finds its view through parent() when it
    // handles keys.
    view->setItemDelegate(new DataItemDelegate(view));
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->hide();
    // A column never cuts its own title: the width asked for, or the
    // title's width in the header's font when that is wider.
    for (int i = 0; i < columnCount(); ++i)
        if (columns_.at(i).width > 0)
            view->setColumnWidth(i, qMax(columns_.at(i).width, view->horizontalHeader()->sectionSizeHint(i)));
    // The grid's current row is the dataset's current row, both ways.
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // A reset leaves the view without a current cell; that must not move the dataset.
                if (current.isValid())
                    setCurrentRow(current.row());
            });
    connect(this, &DataTableModel::currentRowChanged, view, [view](int row) {
        // Only a different row is selected, which keeps the two connections from calling each
        // other without end. The column is kept, or is 0 when a reset has left none (-1).
        if (row >= 0 && view->currentIndex().row() != row)
            view->setCurrentIndex(view->model()->index(row, qMax(0, view->currentIndex().column())));
    });
    // The signals tell only of later moves, so the row that is already current is selected here.
    if (currentRow() >= 0 && columnCount() > 0)
        view->setCurrentIndex(index(currentRow(), 0));
}

// ---- DataItemDelegate ------------------------------------------------------

namespace {

// The text part of any of the delegate's editors.
QLineEdit* textOf(QWidget* editor)
{
    // Covers the three shapes createEditor makes: a plain line, a combo with its own line, and a
    // container holding a line and a button.
    if (auto* e = qobject_cast<QLineEdit*>(editor))
        return e;
    if (auto* c = qobject_cast<QComboBox*>(editor))
        return c->lineEdit();
    return editor ? editor->findChild<QLineEdit*>() : nullptr;
}

} // namespace

QWidget* DataItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const DataTableModel*>(index.model());
    // With a model of another type there is no column declaration, and the cell gets a plain line
    // without mask, limit or validator.
    const ColumnSpec* spec = model ? &model->column(index.column()) : nullptr;
    // A pick list comes before a button when a column declares both. The combo stays editable, so
    // a text outside the list can be typed, but NoInsert keeps it from being added to the list.
    if (spec && !spec->pickList.isEmpty()) {
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(spec->pickList);
        combo->lineEdit()->setAlignment(index.data(Qt::TextAlignmentRole).value<Qt::Alignment>());
        if (const int n = model->maxLength(index.column()); n > 0)
            combo->lineEdit()->setMaxLength(n);
        return combo;
    }
    QWidget* editor = nullptr;
    QLineEdit* line = nullptr;
    if (spec && spec->buttonClick) {
        editor = new QWidget(parent);
        // Without its own background the container would let the cell's painted text show through.
        editor->setAutoFillBackground(true);
        auto* layout = new QHBoxLayout(editor);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        line = new QLineEdit(editor);
        line->setFrame(false);
        auto* button = new QToolButton(editor);
        button->setObjectName(QStringLiteral("ellipsis"));
        button->setText(QStringLiteral("..."));
        // A click must not take the focus from the line: the delegate commits and closes an editor
        // that loses the focus, and the button would then act after the typing was stored.
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(line, 1);
        layout->addWidget(button);
        editor->setFocusProxy(line);
        // What was typed is dropped: the button's action fills the row itself.
        const QPersistentModelIndex cell(index);
        // The action is copied because spec points into the model's columns, which the action may
        // replace while it runs.
        const auto click = spec->buttonClick;
        auto* self = const_cast<DataItemDelegate*>(this); // createEditor is const; the signal is not
        connect(button, &QToolButton::clicked, self, [self, editor, cell, click] {
            // Closed without commitData, so the typing does not reach the row. The view deletes
            // the editor later, not within this call, and the cell is tested afterwards because
            // closing may have changed the rows.
            emit self->closeEditor(editor, QAbstractItemDelegate::NoHint);
            if (cell.isValid())
                click(cell.row());
        });
    } else {
        line = new QLineEdit(parent);
        editor = line;
    }
    // A case validator that changes what is typed clears the line's
    // modified flag: what the user typed is noted apart.
    connect(line, &QLineEdit::textEdited, line, [line] { line->setProperty("digitado", true); });
    if (spec) {
        const EditMask mask = model->editMask(index.column());
        if (!mask.isEmpty())
            line->setInputMask(mask.qtInputMask());
        // A text takes no more than its column holds, so the engine never
        // refuses what was typed.
        else if (const int n = model->maxLength(index.column()); n > 0)
            line->setMaxLength(n);
        line->setValidator(makeCaseValidator(spec->charCase, line));
        line->setAlignment(index.data(Qt::TextAlignmentRole).value<Qt::Alignment>());
    }
    return editor;
}

void DataItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* model = qobject_cast<const DataTableModel*>(index.model());
    if (!model || !index.isValid() || model->column(index.column()).icon.isNull()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // Painted on the plain base colour, so neither the selection nor a row colour shows behind the
    // icon. The icon sits 3 to the right and 1 down: a cell at (100, 40) draws it at (103, 41).
    painter->fillRect(option.rect, option.palette.base());
    const QSize tamanho = option.decorationSize.isValid() ? option.decorationSize : QSize(16, 16);
    model->column(index.column()).icon.paint(painter, QRect(option.rect.topLeft() + QPoint(3, 1), tamanho));
}

bool DataItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index)
{
    const auto* m = qobject_cast<const DataTableModel*>(model);
    if (m && index.isValid() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        // A copy: the action may reopen the rows and the columns with them.
        const std::function<void(int)> click = m->column(index.column()).iconClick;
        // Acts on the release, and only if it falls inside the cell, so dragging out of it before
        // letting go cancels the click. Returning true keeps the event from the base class.
        if (click && mouse->button() == Qt::LeftButton && option.rect.contains(mouse->position().toPoint())) {
            click(index.row());
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

void DataItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* c = qobject_cast<QComboBox*>(editor)) {
        // A text missing from the list gives index -1, which clears the edit line; the text is
        // therefore set afterwards, so that a stored value outside the list still shows.
        c->setCurrentIndex(c->findText(text));
        c->setEditText(text);
        return;
    }
    // setText clears the line's modified flag and does not emit textEdited, so filling the editor
    // does not count as typing.
    if (QLineEdit* e = textOf(editor))
        e->setText(text);
}

void DataItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* c = qobject_cast<QComboBox*>(editor)) {
        // A combo is judged by its text alone: choosing the value it already had writes nothing
        // and starts no edit.
        if (c->currentText() != index.data(Qt::EditRole).toString())
            model->setData(index, c->currentText(), Qt::EditRole);
        return;
    }
    if (QLineEdit* e = textOf(editor)) {
        // An untouched cell must not be written back: 1.2345 shown with two decimals would be
        // stored as 1.23 just by opening and leaving the cell, and the record would be put into
        // edit for nothing.
        if (!e->isModified() && !e->property("digitado").toBool())
            return;
        // A refusal (already told) must not unwind through the view's commit,
        // which would stay half done: the editor is marked instead.
        try {
            // With a mask, text() leaves out the blanks not filled in, while displayText() keeps
            // them, so each character stays in the position the mask gives it.
            model->setData(index, e->inputMask().isEmpty() ? e->text() : e->displayText(), Qt::EditRole);
        } catch (const SilentAbort&) {
            // The cell shows its value again, selected to be typed over.
            setEditorData(editor, index);
            // Both notes of typing are cleared, so leaving the cell without typing again does not
            // send the same value a second time.
            e->setModified(false);
            e->setProperty("digitado", QVariant());
            e->selectAll();
            // The mark goes on the editor itself, not on the line inside it, because that is the
            // widget takeRefusal is given.
            editor->setProperty(kRefusedProperty, true);
        }
    }
}

bool takeRefusal(QWidget* editor)
{
    // Reading the mark also clears it, so each refusal is reported once; a second call answers
    // false.
    if (!editor || !editor->property(kRefusedProperty).toBool())
        return false;
    editor->setProperty(kRefusedProperty, QVariant());
    return true;
}

void closeCellEditor(QAbstractItemView* view, bool commit)
{
    QWidget* editor = view->indexWidget(view->currentIndex());
    QAbstractItemDelegate* delegate = view->itemDelegate();
    if (!editor || !delegate)
        return;
    // The commit comes before the close, which discards the editor. Both are signals the view
    // listens to, so it does its own bookkeeping as if the user had left the cell.
    if (commit)
        emit delegate->commitData(editor);
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// ---- DataItemDelegate: column options ----------------------------------------

void DataItemDelegate::setDecimalComma(const QString& field)
{
    decimalCommaFields_ << field;
}

void DataItemDelegate::setCellKey(const QString& field, int key, CellKeyAction action)
{
    // Entries are tried in the order they were added and the first match ends the search, so a
    // second action for the same field and key never runs.
    cellKeys_.push_back({field, key, std::move(action)});
    // The view's own keys too, for a cell that is not being edited.
    if (!watchingView_)
        if (auto* view = qobject_cast<QAbstractItemView*>(parent())) {
            view->installEventFilter(this);
            watchingView_ = true;
        }
}

QString DataItemDelegate::fieldOf(const QModelIndex& index) const
{
    const auto* model = qobject_cast<const DataTableModel*>(index.model());
    // An empty name stands for a cell without column options: no current cell, or a model of
    // another type.
    if (!model || !index.isValid() || index.column() >= model->columnCount())
        return {};
    return model->column(index.column()).field;
}

bool DataItemDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* view = qobject_cast<QAbstractItemView*>(parent());
    // The filter sees both the view, when no cell is being edited, and the open editor; several
    // steps below differ between the two.
    const bool onView = view && object == view;
    if (view && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QModelIndex index = view->currentIndex();
        const QString field = fieldOf(index);
        if (!field.isEmpty()) {
            // Only in an editor: on the view itself there is no text to put a comma in.
            if (!onView && decimalCommaFields_.contains(field, Qt::CaseInsensitive) && typeDecimalComma(object, event))
                return true;
            // The keypad flag is ignored, so a key acts the same from the keypad; with Ctrl, Shift
            // or Alt held it is not the declared key.
            if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
                for (const CellKey& c : cellKeys_) {
                    if (c.key != key->key() || c.field.compare(field, Qt::CaseInsensitive) != 0)
                        continue;
                    // The open editor is closed without a commit, since the code the action
                    // returns is to take the place of what was typed.
                    if (!onView)
                        emit closeEditor(qobject_cast<QWidget*>(object), QAbstractItemDelegate::NoHint);
                    // The action may reload the rows or add other cell keys while it runs, so the
                    // cell is held by a persistent index and the action by a copy.
                    const QPersistentModelIndex cell(index);
                    const CellKeyAction action = c.action;
                    const QString code = action(cell.row());
                    // An empty code leaves the cell as it was. Any other goes through setData, so
                    // the column's mask, case and read-only rule apply to it. The key is used up
                    // either way.
                    if (!code.isEmpty() && cell.isValid())
                        view->model()->setData(cell, code, Qt::EditRole);
                    return true;
                }
        }
    }
    if (onView)
        return false; // the view's other keys are its own
    return QStyledItemDelegate::eventFilter(object, event);
}

bool typeDecimalComma(QObject* editor, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Tested by the text produced, not by the key code, so the main period and a keypad key that
    // types one are both caught.
    if (key->text() != QLatin1String("."))
        return false;
    // The comma passes through the editor's event filters again, but its text is no longer a
    // period, so it is not converted twice.
    QKeyEvent comma(QEvent::KeyPress, Qt::Key_Comma, key->modifiers(), QStringLiteral(","), key->isAutoRepeat(),
                    static_cast<quint16>(key->count()));
    QCoreApplication::sendEvent(editor, &comma);
    return true;
}

QWidget* DecimalCommaDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // Columns go by number here, so this delegate works with any model. The answer is noted on the
    // editor because eventFilter gets the widget and not its cell.
    if (editor)
        editor->setProperty("decimalComma", columns_.contains(index.column()));
    // A column without an entry reads as 0 and keeps the editor's own limit; editors that are not
    // plain lines are left alone.
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && maxLengths_.value(index.column()) > 0)
        line->setMaxLength(maxLengths_.value(index.column()));
    return editor;
}

bool DecimalCommaDelegate::eventFilter(QObject* object, QEvent* event)
{
    if (object->property("decimalComma").toBool() && typeDecimalComma(object, event))
        return true;
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace ui
