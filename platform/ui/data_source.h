#pragma once
// Link between a dataset and the controls that show its current row. The
// controls show each row as it is loaded (scroll, open, append, cancel, post)
// without writing anything back: only what the user types puts the dataset in
// edit state and reaches the fields, through Field::setText so the dataset's
// text setters, validations and change rules run.
#include "platform/db/record_set.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

namespace ui {

class DataSource;

// One control bound to one column.
class DataBinding {
public:
    DataBinding() = default;
    virtual ~DataBinding();
    DataBinding(const DataBinding&) = delete;
    DataBinding& operator=(const DataBinding&) = delete;

    // Shows the column of the source's current row from now on.
    void bind(DataSource* source, const QString& fieldName);
    DataSource* dataSource() const { return source_; }
    const QString& fieldName() const { return fieldName_; }
    // The bound field; invalid when unbound, closed or the column is missing.
    db::Field field() const;
    // True when the user changed the control since the row was shown.
    bool hasPendingChange() const { return modified_; }

    // Shows the field's value of the current row; the user's pending change is dropped.
    virtual void load() = 0;
    // Hands the user's change to the field (nothing when unchanged); throws
    // (after telling the user) when the text cannot be taken.
    virtual void store() = 0;

protected:
    void attach(DataSource* source, const QString& fieldName);
    void detach();
    // The user changed the control: the dataset goes into edit state. False
    // while a row is being loaded or when there is no open dataset.
    bool userChanged();
    // userChanged() and, when it answers true, store() at once.
    bool storeUserChange();
    void setPendingChange(bool modified) { modified_ = modified; }
    // Writes through the field's text setter (codes and texts of the
    // program's forms).
    void writeText(const QString& text);
    // Writes what the user typed, read once, through the field's setter.
    void writeTyped(const db::Typed& typed);
    void writeValue(const QVariant& value);
    bool isLoading() const;

private:
    friend class DataSource;
    void showStored();
    void write(const std::function<void(db::Field&)>& assign);
    QPointer<DataSource> source_;
    QString fieldName_;
    bool modified_ = false;
    // Expires with the binding: a handler run while it loads or stores may
    // destroy it, or another one of the same source.
    const std::shared_ptr<char> life_ = std::make_shared<char>();
};

class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(db::RecordSet* dataSet = nullptr, QObject* parent = nullptr);
    ~DataSource() override;

    void setDataSet(db::RecordSet* dataSet);
    db::RecordSet* dataSet() const { return set_; }
    bool isOpen() const { return set_ && set_->isActive(); }

    // While true, the controls are showing a row: field rules registered here
    // stay quiet and no control writes to the dataset.
    bool isLoading() const { return loading_ > 0; }
    // Shows the current row in every bound control.
    void reload();
    // Hands every pending change of the controls to the fields (also done
    // before each post).
    void storeAll();
    // True when the user typed into a control since the current row was
    // shown (a save, a cancel or another row clears it).
    bool userTyped() const { return typed_; }
    // The same, leaving out what was typed into one control (a register's
    // code field, typed to go to another row).
    bool userTypedBesides(const DataBinding* control) const;
    // The controls typed into since the row was shown; given back after the
    // row was shown again with those values kept, they count as typed again.
    std::vector<const DataBinding*> typedControls() const { return typedBy_; }
    void keepTyped(const std::vector<const DataBinding*>& controls);

    // A change rule of a field that does not run while a row loads.
    void setFieldRule(const QString& fieldName, db::RecordSet::FieldHook rule);

signals:
    // The dataset's state or current row changed.
    void stateChanged();
    // The controls now show another row (open, scroll, append, cancel, post).
    void rowLoaded();
    void fieldChanged(const QString& fieldName);

private:
    friend class DataBinding;
    friend class LoadingGuard;
    void observe(db::RecordSet::Event event, int column);
    void unhook();
    struct Held {
        DataBinding* binding;
        std::weak_ptr<char> life;
    };
    // The bindings as they are now, each told apart from one destroyed or
    // unbound later by a handler that ran meanwhile.
    std::vector<Held> held() const;
    bool stillHolds(const Held& h) const;
    // Shows the current row in the bindings `which` selects; false when this
    // source was destroyed meanwhile.
    bool loadBindings(const std::function<bool(const DataBinding&)>& which);

    db::RecordSet* set_ = nullptr;
    int observer_ = 0;
    int loading_ = 0;
    bool typed_ = false;
    std::vector<const DataBinding*> typedBy_; // the controls typed into since the row was shown
    db::DatasetState lastState_ = db::DatasetState::Inactive;
    std::vector<DataBinding*> bindings_;
    DataBinding* storing_ = nullptr;
    QHash<QString, db::RecordSet::FieldHook> rules_;
};

// Marks a load done by the program (reopening, filling defaults): the field
// rules registered on the data source stay quiet meanwhile.
class LoadingGuard {
public:
    explicit LoadingGuard(DataSource& source);
    ~LoadingGuard();
    LoadingGuard(const LoadingGuard&) = delete;
    LoadingGuard& operator=(const LoadingGuard&) = delete;

private:
    QPointer<DataSource> source_;
};

} // namespace ui
