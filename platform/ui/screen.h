#pragma once
// Base of every screen: the access check when it is shown (the screen closes
// itself when refused), the screen's keys, and its declared actions, each
// told what started it.
#include "platform/ui/key_filter.h"
#include "platform/ui/trigger.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <vector>

class QAbstractButton;

namespace ui {

class Screen : public QDialog {
    Q_OBJECT
public:
    // Answers whether the user may open the screen (form name, caption).
    using AccessCheck = std::function<bool(const QString& formName, const QString& caption)>;
    // The check every screen runs when first shown; none: always allowed.
    static void setAccessCheck(AccessCheck check);
    static bool hasAccessCheck();

    explicit Screen(const QString& formName, QWidget* parent = nullptr);

    const QString& formName() const { return formName_; }
    // False when the access check refused the screen (it then closes itself).
    bool accessGranted() const { return granted_; }
    bool accessChecked() const { return checked_; }
    // A screen guarded otherwise (the registers the check itself opens, behind
    // the support password) skips the check; every other screen runs it.
    void setChecksAccess(bool checks) { checksAccess_ = checks; }
    bool checksAccess() const { return checksAccess_; }
    KeyFilter& keys() { return keys_; }

    struct Action {
        std::function<void(Trigger)> handler;
        QPointer<QAbstractButton> button;
        int key = 0;            // 0: no key
        bool onRelease = false; // the key acts when released
        // The action stores or leaves what is typed (a save): however it is
        // started (its button, the button's mnemonic, its key, a closing
        // answered "Sim"), the field being typed in is left first, as a click
        // on the button leaves it (KeyFilter::leaveField), and a refusal of
        // the field's leave rule stops the action.
        bool focusButtonFirst = false;
        QPointer<QWidget> onlyIn; // the key acts only in this field
    };
    // An action declared again with a handler alone (no button, no key) takes
    // that handler and keeps its button, key and leave step. An action that
    // leaves the field first acts on the document (its button's role).
    void declareAction(const QString& name, Action action);

    // What a button does, whatever its caption says ("Fechar" may close the
    // window or close the document on screen):
    // - ClosesWindow: it drops what is being typed (the window closes, or the
    //   screen is cleared, with the screen's own question): a click or its
    //   mnemonic leaves the field where it is, so a value the field refuses
    //   is not told again on the way out; Tab still reaches it.
    // - ActsOnDocument: it stores, closes or changes what is on screen: its
    //   click, its mnemonic and its key leave the field first, and a value
    //   the field's rule refused stops it (declare its action with
    //   focusButtonFirst, which gives this role).
    // A button declared neither way leaves the field first as a click on it
    // does, and a refusal there leaves it unpressed.
    // Kept on the button: a window of another kind declares its buttons too.
    enum class ButtonRole { Undeclared, ClosesWindow, ActsOnDocument };
    static void declareButtonRole(QAbstractButton* button, ButtonRole role);
    static ButtonRole buttonRole(const QAbstractButton* button);
    // Runs a declared action as started by trigger (Button and Key are the
    // user's: an action that leaves the field first does so for them).
    void runAction(const QString& name, Trigger trigger);
    // The field being typed in is left (its leave rule runs) as a click on
    // `to` would leave it; false when the rule refused (KeyFilter::leaveField).
    bool leaveField(QWidget* to = nullptr) { return keys_.leaveField(to); }

    // What belongs to the record on screen and not to the next one (a
    // password given for it, a field marked as typed, a value taken when a
    // field was entered) is registered here once, and forgotten whenever
    // another record is shown, however it comes (a step, a lookup, another
    // code typed, a save that shows the next one, "Limpar"). A screen whose
    // frame does not report its loads calls recordShown itself.
    void forgetWithRecord(std::function<void()> forget) { forgets_.push_back(std::move(forget)); }
    // The record whose key is given (null: a new one) is now on screen.
    void recordShown(const QVariant& key);
    // The record on screen was stored under this key (a new one just
    // numbered): shown again, it is the same record.
    void recordStored(const QVariant& key)
    {
        recordKey_ = key;
        recordKnown_ = true;
    }

    // What started the action that is running (Program outside actions).
    Trigger currentTrigger() const { return trigger_; }
    bool isRunningAction() const { return running_ > 0; }

    // Settles which parts the screen shows, before its window takes its
    // size (the native window is made at the size it has when first shown).
    // Called by whatever sizes the screen; a screen shown without that
    // settles them when first shown.
    virtual void prepareLayout() {}

    // Esc reaching the dialog closes the screen as any other way does.
    void reject() override;

protected:
    // The screen's own start, after the access check allowed it.
    virtual void screenShown() {}
    // The access check refused the screen; it closes right after.
    virtual void screenRefused() {}
    // Asked before the screen closes, however the closing started (its exit
    // button, Esc, the window's close button): false keeps it open (the user
    // chose to stay, or a save asked for failed).
    virtual bool screenMayClose() { return true; }
    // The screen is closing (pending edits are to be dropped here).
    virtual void screenClosing() {}

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void keyAction(const QString& name);

    QString formName_;
    KeyFilter keys_;
    QHash<QString, Action> actions_;
    bool checked_ = false, granted_ = true, checksAccess_ = true, closing_ = false;
    Trigger trigger_ = Trigger::Program;
    int running_ = 0;
    std::vector<std::function<void()>> forgets_;
    QVariant recordKey_;
    bool recordKnown_ = false;
};

} // namespace ui
