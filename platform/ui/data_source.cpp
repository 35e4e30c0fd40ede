/*
 * Keeps controls in step with the current row of a dataset, in both directions. Dataset events
 * arrive in observe(), which reloads bindings through loadBindings() and emits the signals; what
 * the user types passes userChanged(), which puts the dataset in edit state, and reaches the field
 * through write(). Two pieces of shared state keep the directions apart: while loading_ is above
 * zero, userChanged() answers false and field rules stay quiet, and storing_ names the control at
 * work, which loads skip. Handlers run on the way may destroy controls or the source, so life_ and
 * QPointer are checked before either is touched again.
 */
#include "platform/ui/data_source.h"

#include <algorithm>

namespace ui {

// ---- DataBinding -----------------------------------------------------------

DataBinding::~DataBinding()
{
    detach();
}

void DataBinding::attach(DataSource* source, const QString& fieldName)
{
    detach();
    source_ = source;
    fieldName_ = fieldName;
    if (source)
        source->bindings_.push_back(this);
}

void DataBinding::detach()
{
    if (source_) {
        auto& list = source_->bindings_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        // typedBy_ holds plain pointers, so a control that goes away must leave it too; typed_
        // keeps its value, as the user did type.
        auto& typed = source_->typedBy_;
        typed.erase(std::remove(typed.begin(), typed.end(), this), typed.end());
        if (source_->storing_ == this)
            source_->storing_ = nullptr;
    }
    source_ = nullptr;
}

db::Field DataBinding::field() const
{
    if (!source_ || !source_->isOpen() || fieldName_.isEmpty())
        return {};
    // Looked up by name at each call, so no column index is kept that a reopened or replaced
    // dataset could make wrong.
    const int index = source_->dataSet()->fieldIndex(fieldName_);
    return index < 0 ? db::Field() : source_->dataSet()->field(index);
}

bool DataBinding::isLoading() const
{
    return source_ && source_->isLoading();
}

bool DataBinding::userChanged()
{
    if (!source_ || source_->isLoading() || !source_->isOpen())
        return false;
    db::RecordSet* set = source_->dataSet();
    if (!set->isEditing()) {
        // Entering edit state reloads the other controls, not this one.
        // What its handlers run may close the screen: nothing of it is
        // touched then.
        const std::weak_ptr<char> life = life_;
        source_->storing_ = this;
        try {
            set->edit();
        } catch (...) {
            // Without this reset a failed edit() would leave the control marked as storing, and
            // later loads would pass it over.
            if (!life.expired() && source_)
                source_->storing_ = nullptr;
            throw;
        }
        if (life.expired() || !source_)
            return false;
        source_->storing_ = nullptr;
    }
    modified_ = true;
    source_->typed_ = true;
    if (std::find(source_->typedBy_.begin(), source_->typedBy_.end(), this) == source_->typedBy_.end())
        source_->typedBy_.push_back(this);
    return true;
}

void DataBinding::bind(DataSource* source, const QString& fieldName)
{
    attach(source, fieldName);
    load();
}

bool DataBinding::storeUserChange()
{
    if (!userChanged())
        return false;
    store();
    return true;
}

void DataBinding::writeText(const QString& text)
{
    write([&](db::Field& f) { f.setText(text); });
}

void DataBinding::writeTyped(const db::Typed& typed)
{
    write([&](db::Field& f) { f.setTyped(typed); });
}

void DataBinding::writeValue(const QVariant& value)
{
    write([&](db::Field& f) { f.setValue(value); });
}

void DataBinding::write(const std::function<void(db::Field&)>& assign)
{
    db::Field f = field();
    if (!f.isValid())
        return;
    // The field's rules may close the screen with this control and its
    // source: nothing of either is touched then.
    const std::weak_ptr<char> life = life_;
    source_->storing_ = this;
    try {
        assign(f);
    } catch (...) {
        // modified_ stays true when the assignment throws, so what was typed is still pending and
        // the next storeAll() tries it again.
        if (!life.expired() && source_)
            source_->storing_ = nullptr;
        throw;
    }
    if (life.expired())
        return;
    if (source_)
        source_->storing_ = nullptr;
    // Cleared before showStored(), whose load() replaces the typed text with what the field now
    // holds.
    modified_ = false;
    showStored();
}

void DataBinding::showStored()
{
    // The field's rules may have changed what was typed: show what it holds.
    if (!source_)
        return;
    LoadingGuard guard(*source_);
    load();
}

// ---- DataSource ------------------------------------------------------------

DataSource::DataSource(db::RecordSet* dataSet, QObject* parent) : QObject(parent)
{
    setDataSet(dataSet);
}

DataSource::~DataSource()
{
    unhook();
    // A QPointer clears itself only once ~QObject runs, after bindings_ is already destroyed; a
    // control outliving the source must find null here, or its detach() would use that dead list.
    for (DataBinding* b : bindings_)
        b->source_ = nullptr;
}

void DataSource::unhook()
{
    if (set_ && observer_)
        set_->removeObserver(observer_);
    observer_ = 0;
    set_ = nullptr;
}

void DataSource::setDataSet(db::RecordSet* dataSet)
{
    if (dataSet == set_)
        return;
    unhook();
    set_ = dataSet;
    if (set_) {
        observer_ = set_->addObserver([this](db::RecordSet&, db::RecordSet::Event e, int column) { observe(e, column); });
        // Iterates over a copy because setFieldRule() inserts into rules_ again.
        const auto rules = rules_;
        for (auto it = rules.begin(); it != rules.end(); ++it)
            setFieldRule(it.key(), it.value());
        lastState_ = set_->state();
    }
    reload();
}

void DataSource::setFieldRule(const QString& fieldName, db::RecordSet::FieldHook rule)
{
    // Kept even with no dataset, so that setDataSet() can register the rule on whichever dataset
    // comes next.
    rules_.insert(fieldName, rule);
    if (!set_)
        return;
    QPointer<DataSource> self(this);
    set_->setOnChange(fieldName, [self, rule](db::Field f) {
        if (self && self->isLoading())
            return;
        if (rule)
            rule(f);
    });
}

bool DataSource::userTypedBesides(const DataBinding* control) const
{
    return std::any_of(typedBy_.begin(), typedBy_.end(), [control](const DataBinding* b) { return b != control; });
}

// Handlers may bind or destroy controls during a pass, which would invalidate iterators over
// bindings_, so callers walk this copy. A control bound meanwhile is not in it, but bind() loads
// that one itself.
std::vector<DataSource::Held> DataSource::held() const
{
    std::vector<Held> held;
    held.reserve(bindings_.size());
    for (DataBinding* b : bindings_)
        held.push_back({b, b->life_});
    return held;
}

bool DataSource::stillHolds(const Held& h) const
{
    // The order matters: the binding may be read only once its life is known not to have expired.
    return !h.life.expired() && h.binding->source_ == this;
}

bool DataSource::loadBindings(const std::function<bool(const DataBinding&)>& which)
{
    // A control's change signal may run a handler that closes the screen
    // (a nested event loop runs a queued close): the controls it took along
    // are skipped, and nothing more is done once this source is gone.
    const QPointer<DataSource> self(this);
    LoadingGuard guard(*this);
    for (const Held& h : held()) {
        if (!self)
            return false;
        if (!stillHolds(h) || h.binding == storing_ || !which(*h.binding))
            continue;
        h.binding->load();
        if (!h.life.expired())
            h.binding->modified_ = false;
    }
    return !self.isNull();
}

void DataSource::reload()
{
    // Cleared before the loads, so a caller that wants typed controls to go on counting must take
    // typedControls() first and call keepTyped() afterwards.
    typed_ = false;
    typedBy_.clear();
    loadBindings([](const DataBinding&) { return true; });
}

void DataSource::keepTyped(const std::vector<const DataBinding*>& controls)
{
    // Pointers are only compared, never followed, so a control destroyed since the list was taken
    // is simply left out.
    for (const DataBinding* b : controls)
        if (std::find(bindings_.begin(), bindings_.end(), b) != bindings_.end() &&
            std::find(typedBy_.begin(), typedBy_.end(), b) == typedBy_.end())
            typedBy_.push_back(b);
    typed_ = typed_ || !typedBy_.empty();
}

void DataSource::storeAll()
{
    // A field's rule may close the screen as well.
    const QPointer<DataSource> self(this);
    for (const Held& h : held()) {
        if (!self)
            return;
        // The pending flag is read just before each store: storing one control can reload another
        // on the same column and clear its change.
        if (stillHolds(h) && h.binding->hasPendingChange())
            h.binding->store();
    }
}

void DataSource::observe(db::RecordSet::Event event, int column)
{
    using E = db::RecordSet::Event;
    // Each load and each signal may run a handler that destroys this source.
    const QPointer<DataSource> self(this);
    switch (event) {
    case E::Destroyed:
        // The dataset is going away by itself; with both members reset, unhook() will not call
        // removeObserver() on it later.
        observer_ = 0;
        set_ = nullptr;
        return;
    case E::BeforePost:
        storeAll();
        return;
    case E::RowsChanged:
        return;
    case E::FieldChanged: {
        const QString name = set_->fieldDef(column).name;
        // Its handlers run as part of the load, as the controls' do.
        LoadingGuard guard(*this);
        // Starting from 0, loading_ is 1 here, 2 inside loadBindings() and 1 again during the
        // signal, so a field written by a fieldChanged handler sets off no field rule.
        if (loadBindings([&name](const DataBinding& b) { return b.fieldName().compare(name, Qt::CaseInsensitive) == 0; }))
            emit fieldChanged(name);
        return;
    }
    case E::StateChanged: {
        const db::DatasetState now = set_->state();
        // Browse to Edit is still the same row, and a reload would drop what is pending in the
        // controls, so only stateChanged is emitted. Edit back to Browse, after a post or cancel,
        // reloads and emits rowLoaded first.
        const bool enteringEdit = now == db::DatasetState::Edit && lastState_ == db::DatasetState::Browse;
        lastState_ = now;
        if (!enteringEdit) {
            reload();
            if (!self)
                return;
            emit rowLoaded();
            if (!self)
                return;
        }
        emit stateChanged();
        return;
    }
    case E::Opened:
    case E::Closed:
    case E::Scrolled:
        lastState_ = set_->state();
        reload();
        if (!self)
            return;
        emit rowLoaded();
        if (!self)
            return;
        emit stateChanged();
        return;
    }
}

// ---- LoadingGuard ----------------------------------------------------------

LoadingGuard::LoadingGuard(DataSource& source) : source_(&source)
{
    // A count rather than a flag, since guards nest: the inner one ending must not end the outer
    // one's load.
    ++source.loading_;
}

LoadingGuard::~LoadingGuard()
{
    if (source_)
        --source_->loading_;
}

} // namespace ui
