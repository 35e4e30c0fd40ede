#pragma once
// Grid model over a row source: a dataset or in-memory table read in place
// (no copy of its rows), or any other source such as a lookup that fetches
// windows of rows. Columns are declared (field, caption, width, alignment,
// formats, mask); rows may be coloured by a callback.
#include "platform/db/record_set.h"
#include "platform/ui/data_controls.h"
#include "platform/ui/edit_mask.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QIcon>
#include <QStyledItemDelegate>
#include <functional>
#include <memory>

class QAbstractItemView;
class QTableView;

namespace ui {

// Rows as a grid reads them, one cell at a time.
class RowSource {
public:
    enum class Change {
        Reset,      // rows or their number changed
        CurrentRow, // the current row moved
        RowData,    // the values of one row changed
    };
    using Listener = std::function<void(Change, int row)>;

    virtual ~RowSource() = default;
    virtual int rowCount() const = 0;
    virtual int columnIndex(const QString& field) const = 0; // -1 when absent
    virtual db::FieldType columnType(int column) const = 0;
    // Characters a text column holds; 0 when the source does not say.
    virtual int columnSize(int) const { return 0; }
    virtual QVariant value(int row, int column) const = 0;
    virtual int currentRow() const { return -1; }
    virtual void setCurrentRow(int) {}
    virtual bool isEditable() const { return false; }
    // What was typed into a cell, read once, handed through the field's setter.
    virtual void setTyped(int row, int column, const db::Typed& typed);
    // The column's own message for a typed value that does not read (empty: the grid's).
    virtual QString unreadableMessage(int) const { return {}; }

    void setListener(Listener listener) { listener_ = std::move(listener); }

protected:
    void changed(Change change, int row = -1)
    {
        if (listener_)
            listener_(change, row);
    }

private:
    Listener listener_;
};

// A RecordSet read in place. While a row is being edited its cells show the
// edit buffer; a row being appended shows as an extra last row.
class RecordSetRowSource : public RowSource {
public:
    explicit RecordSetRowSource(db::RecordSet& dataSet);
    ~RecordSetRowSource() override;

    db::RecordSet* dataSet() const { return set_; }
    int rowCount() const override;
    int columnIndex(const QString& field) const override;
    db::FieldType columnType(int column) const override;
    int columnSize(int column) const override;
    QVariant value(int row, int column) const override;
    int currentRow() const override;
    void setCurrentRow(int row) override;
    bool isEditable() const override { return true; }
    void setTyped(int row, int column, const db::Typed& typed) override;
    QString unreadableMessage(int column) const override;

private:
    db::RecordSet* set_;
    int observer_ = 0;
    int lastCount_ = 0;
};

struct ColumnSpec {
    QString field;
    QString caption;
    int width = 0;                  // pixels; 0: the view's default
    Qt::Alignment alignment = {};   // none: numbers right, the rest left
    QString displayFormat;          // numbers: ",0.00"
    QString editFormat;             // numbers while edited: "0.00"
    QString mask;                   // edit mask of text columns
    bool readOnly = false;
    CharCase charCase = CharCase::Normal;
    // The cell editor offers these values (the typed text still goes
    // through the field's text setter).
    QStringList pickList;
    bool bold = false;
    // The cell editor carries an ellipsis button that runs this on the row.
    std::function<void(int row)> buttonClick;
    // The column's own colours (invalid: the grid's), under the row colours.
    QColor background, foreground;
    // A column of no data showing this icon, 3 pixels from the cell's left
    // and 1 from its top on a cleared cell; a click on it runs iconClick on
    // the row. Its field need not be one of the source's.
    QIcon icon;
    std::function<void(int row)> iconClick;
    // Characters a text cell takes; 0: as many as its column holds.
    int maxLength = 0;
    // A date-time at midnight (a date kept in a timestamp) shows its date alone.
    bool dateAloneAtMidnight = false;
};

class DataTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The colour of a row's text or background; an invalid colour keeps the default.
    using RowColor = std::function<QColor(int row)>;

    // The source is not owned.
    explicit DataTableModel(RowSource* source, QObject* parent = nullptr);
    // Over a dataset (read in place).
    explicit DataTableModel(db::RecordSet& dataSet, QObject* parent = nullptr);
    ~DataTableModel() override;

    RowSource* source() const { return source_; }
    void setColumns(const QList<ColumnSpec>& columns);
    const QList<ColumnSpec>& columns() const { return columns_; }
    const ColumnSpec& column(int index) const { return columns_.at(index); }
    void setEditable(bool editable) { editable_ = editable; }

    void setRowForeground(RowColor color) { foreground_ = std::move(color); }
    void setRowBackground(RowColor color) { background_ = std::move(color); }
    // A foreground callback: rows whose field holds the value get the colour
    // (red 255 for INATIVO = "2" in the lookups).
    RowColor colorWhen(const QString& field, const QString& value, QColor color = QColor(255, 0, 0)) const;
    // The colour of one column's title; an invalid colour restores the default.
    void setHeaderForeground(int column, const QColor& color);

    // A cell's value as the source holds it.
    QVariant value(int row, const QString& field) const;
    int currentRow() const { return source_->currentRow(); }
    void setCurrentRow(int row) { source_->setCurrentRow(row); }

    // Column widths, captions and the editing delegate on a view.
    void setupView(QTableView* view);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // The edit mask of a column: its own, or the date mask on a date column.
    EditMask editMask(int column) const;
    // Characters a text cell of the column takes (its own limit, else its
    // column's size); 0 for other columns and where neither is known.
    int maxLength(int column) const;

signals:
    void currentRowChanged(int row);

private:
    struct Resolved {
        int column = -1;
        EditMask mask;
        NumberFormat display, edit;
    };
    void resolve();
    void sourceChanged(RowSource::Change change, int row);

    RowSource* source_;
    std::unique_ptr<RowSource> owned_;
    QList<ColumnSpec> columns_;
    std::vector<Resolved> resolved_;
    bool editable_ = false;
    RowColor foreground_, background_;
    QHash<int, QColor> headerForeground_;
};

// Cell editor of editable grids: the column's mask, case and formats, its
// pick list or its ellipsis button.
class DataItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    // Icon columns (ColumnSpec::icon): drawn, and clicked.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // Options a grid declares for its columns, by field name.
    // A "." typed in the column's editor becomes "," (the decimal separator).
    void setDecimalComma(const QString& field);
    // The key (no modifier) in the column, on its cell or in its open editor,
    // runs the action on the row; a code it answers goes into the cell as if
    // typed (an empty answer changes nothing). What was being typed is dropped.
    using CellKeyAction = std::function<QString(int row)>;
    void setCellKey(const QString& field, int key, CellKeyAction action);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    struct CellKey {
        QString field;
        int key = 0;
        CellKeyAction action;
    };
    QString fieldOf(const QModelIndex& index) const;
    std::vector<CellKey> cellKeys_;
    QStringList decimalCommaFields_;
    bool watchingView_ = false;
};

// The "." key of an event sent to a cell's editor typed as "," (the decimal
// separator); true when it was.
bool typeDecimalComma(QObject* editor, QEvent* event);

// Cell editor of grids whose cells are plain items (QTableWidget): in the
// columns given, "." is typed as ",".
class DecimalCommaDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void setColumns(const QList<int>& columns) { columns_ = columns; }
    // The characters a text cell of the column takes: the size of the
    // column it is stored in.
    void setMaxLength(int column, int length) { maxLengths_.insert(column, length); }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QList<int> columns_;
    QHash<int, int> maxLengths_;
};

// A cell editor whose text the field refused (the user was told; the editor
// shows the field's value again): true once, the mark taken. The refusal
// stays out of the view's own commit.
inline constexpr char kRefusedProperty[] = "recusado";
bool takeRefusal(QWidget* editor);

// Closes the open cell editor of the view, handing its text over first when
// commit is set; nothing when no cell is being edited.
void closeCellEditor(QAbstractItemView* view, bool commit);

} // namespace ui
