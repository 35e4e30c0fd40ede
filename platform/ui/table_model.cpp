#include "platform/ui/table_model.h"

#include "platform/ui/value_text.h"

#include <QBrush>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

namespace ui {

// ---- RowSource -------------------------------------------------------------

void RowSource::setText(int, int, const QString&)
{
    throw db::Error(QStringLiteral("Esta lista não pode ser alterada."));
}

// ---- RecordSetRowSource ----------------------------------------------------

RecordSetRowSource::RecordSetRowSource(db::RecordSet& dataSet) : set_(&dataSet)
{
    lastCount_ = rowCount();
    observer_ = set_->addObserver([this](db::RecordSet&, db::RecordSet::Event e, int) {
        using E = db::RecordSet::Event;
        switch (e) {
        case E::Destroyed:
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
            if (rowCount() != lastCount_) {
                lastCount_ = rowCount();
                changed(Change::Reset);
            } else {
                changed(Change::RowData, currentRow());
            }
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
    if (set_ && observer_)
        set_->removeObserver(observer_);
}

int RecordSetRowSource::rowCount() const
{
    if (!set_ || !set_->isActive())
        return 0;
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

QVariant RecordSetRowSource::value(int row, int column) const
{
    if (!set_ || !set_->isActive() || column < 0 || column >= set_->fieldCount())
        return {};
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
    return set_->recNo() - 1;
}

void RecordSetRowSource::setCurrentRow(int row)
{
    if (!set_ || !set_->isActive() || row == currentRow() || row < 0 || row >= set_->recordCount())
        return;
    set_->setRecNo(row + 1);
}

void RecordSetRowSource::setText(int row, int column, const QString& text)
{
    if (!set_ || !set_->isActive())
        return;
    setCurrentRow(row);
    if (!set_->isEditing())
        set_->edit();
    set_->field(column).setText(text);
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
    source_->setListener({});
}

void DataTableModel::setColumns(const QList<ColumnSpec>& columns)
{
    beginResetModel();
    columns_ = columns;
    resolve();
    endResetModel();
}

void DataTableModel::resolve()
{
    resolved_.clear();
    for (const ColumnSpec& c : columns_) {
        Resolved r;
        r.column = source_->columnIndex(c.field);
        r.mask = EditMask(c.mask);
        r.display = NumberFormat(c.displayFormat);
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
    return [this, field, value, color](int row) {
        const QVariant v = this->value(row, field);
        return !v.isNull() && db::detail::variantToString(v).trimmed() == value ? color : QColor();
    };
}

QVariant DataTableModel::value(int row, const QString& field) const
{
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
    const ValueKind kind = valueKind(source_->columnType(r.column));
    switch (role) {
    case Qt::DisplayRole: {
        const QVariant v = source_->value(index.row(), r.column);
        if (kind == ValueKind::Text && !r.mask.isEmpty())
            return r.mask.format(v.isNull() ? QString() : db::detail::variantToString(v));
        return valueToText(kind, v, EditMask(), r.display);
    }
    case Qt::EditRole:
        return valueToText(kind, source_->value(index.row(), r.column), r.mask, r.edit);
    case Qt::TextAlignmentRole:
        if (spec.alignment)
            return QVariant::fromValue(spec.alignment);
        return QVariant::fromValue((kind == ValueKind::Integer || kind == ValueKind::Number ? Qt::AlignRight : Qt::AlignLeft)
                                   | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        if (foreground_) {
            const QColor c = foreground_(index.row());
            if (c.isValid())
                return QBrush(c);
        }
        return {};
    case Qt::BackgroundRole:
        if (background_) {
            const QColor c = background_(index.row());
            if (c.isValid())
                return QBrush(c);
        }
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
    return {};
}

Qt::ItemFlags DataTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && editable_ && source_->isEditable() && !columns_.at(index.column()).readOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

bool DataTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const Resolved& r = resolved_[static_cast<size_t>(index.column())];
    const ColumnSpec& spec = columns_.at(index.column());
    const ValueKind kind = valueKind(source_->columnType(r.column));
    QString typed = value.toString();
    if (!r.mask.isEmpty())
        typed = r.mask.toStored(typed);
    const QString text = kind == ValueKind::Text ? applyCase(typed, spec.charCase) : typedToFieldText(kind, typed, r.edit);
    source_->setText(index.row(), r.column, text);
    return true;
}

void DataTableModel::setupView(QTableView* view)
{
    view->setModel(this);
    view->setItemDelegate(new DataItemDelegate(view));
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->hide();
    for (int i = 0; i < columnCount(); ++i)
        if (columns_.at(i).width > 0)
            view->setColumnWidth(i, columns_.at(i).width);
    // The grid's current row is the dataset's current row, both ways.
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    setCurrentRow(current.row());
            });
    connect(this, &DataTableModel::currentRowChanged, view, [view](int row) {
        if (row >= 0 && view->currentIndex().row() != row)
            view->setCurrentIndex(view->model()->index(row, qMax(0, view->currentIndex().column())));
    });
    if (currentRow() >= 0 && columnCount() > 0)
        view->setCurrentIndex(index(currentRow(), 0));
}

// ---- DataItemDelegate ------------------------------------------------------

QWidget* DataItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    auto* editor = new QLineEdit(parent);
    if (const auto* model = qobject_cast<const DataTableModel*>(index.model())) {
        const ColumnSpec& spec = model->column(index.column());
        const EditMask mask(spec.mask);
        if (!mask.isEmpty())
            editor->setInputMask(mask.qtInputMask());
        editor->setValidator(makeCaseValidator(spec.charCase, editor));
        editor->setAlignment(index.data(Qt::TextAlignmentRole).value<Qt::Alignment>());
    }
    return editor;
}

void DataItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* e = qobject_cast<QLineEdit*>(editor))
        e->setText(index.data(Qt::EditRole).toString());
}

void DataItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* e = qobject_cast<QLineEdit*>(editor)) {
        if (!e->isModified())
            return;
        model->setData(index, e->inputMask().isEmpty() ? e->text() : e->displayText(), Qt::EditRole);
    }
}

} // namespace ui
