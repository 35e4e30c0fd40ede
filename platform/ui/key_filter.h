#pragma once
// The keys of a screen, seen before its controls: Enter moves to the next
// field (in a memo the first Enter breaks the line and a second one right
// after it removes that break and moves on), Up and Down move between fields
// except in memos and grids, Esc closes the screen, and the function keys the
// screen declares run its actions, on key press or, where declared, on key
// release. A click, a focus change or a caret moved elsewhere starts the keys
// over (no Enter counted, no release armed). A button's mnemonic moves the
// focus to the button first, as a click on it does.
#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QAbstractButton;
class QWidget;

namespace ui {

// A control that settles what is typed in it by its own rules rather than by
// losing the focus (a grid: the open cell reaches its row, the column's rule
// runs, the row is stored where the grid stores rows on leaving). Leaving the
// field for an action asks it first.
class InputSettler {
public:
    virtual ~InputSettler() = default;
    // False when a rule refused what was typed: it stays, to be corrected.
    virtual bool settleInput() = 0;
    // Something typed here that leaving the screen would drop (asked about,
    // as typed fields are). A grid's row is its own matter: none by default.
    virtual bool hasInput() const { return false; }
};

struct KeyAction {
    int key = 0;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    std::function<void()> run;
    bool onRelease = false;
    // Only while the focus is in this widget (or inside it); null: anywhere.
    QPointer<QWidget> onlyIn;
};

class KeyFilter : public QObject {
    Q_OBJECT
public:
    explicit KeyFilter(QWidget* window);
    ~KeyFilter() override;

    void setEnterAsTab(bool on) { enterAsTab_ = on; }
    void setArrowsMoveFocus(bool on) { arrows_ = on; }
    void setEscapeCloses(bool on) { escape_ = on; }

    // A list or grid in which Up and Down still move between fields, as
    // everywhere else, instead of between its rows.
    void letArrowsLeave(QWidget* view) { arrowsLeave_.emplace_back(view); }

    void addAction(KeyAction action);
    void removeActions(int key);

    // Focus to the next or previous field of the window, as Tab does.
    void moveFocus(bool forward);

    // What every action that stores or leaves the row runs first: the field
    // being typed in is left as moving to `to` (the action's button) would
    // leave it, so its value reaches the row and its leave rule runs; inside
    // a grid (InputSettler) the open cell and its row are settled in place.
    // The focus already on `to`, brought there by a click out of a grid:
    // that grid's row is settled (the grid settles it only after the click).
    // No `to`, one a click does not focus (a tool button), or a window that
    // is not the active one: the field is left where it is (its leave event
    // only), the focus staying in it.
    // False when the rule refused what was typed (also when the click that
    // brought the focus to `to` met that refusal): the typing stays and the
    // focus is on the field.
    bool leaveField(QWidget* to = nullptr);
    // The focus has just reached w from a field whose leave rule refused what
    // was typed on the way: w does not act on its entering (the field takes
    // the focus back). Asked once.
    bool takeRefusedEntry(const QWidget* w);

    // A memo left by its second Enter: true when the window moved the focus
    // itself (elsewhere than the next field).
    std::function<bool(QWidget* memo)> memoLeftByEnter;
    // A memo whose second Enter differs: the first one's break stays
    // (takesBreakBack false), or the focus stays in the memo (leaves false).
    void setMemoSecondEnter(QWidget* memo, bool takesBreakBack, bool leaves);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool keyPress(QWidget* focus, int key, Qt::KeyboardModifiers modifiers);
    const KeyAction* actionFor(QWidget* focus, int key, Qt::KeyboardModifiers modifiers) const;
    bool memoEnter(QWidget* memo);
    // The state a second key builds on (the memo's first Enter, a release
    // armed) starts over: a click or a focus change; another key starts the
    // memo's Enter count over.
    void resetKeyState();
    void resetMemoEnter();
    bool buttonShortcut(QAbstractButton* button);

    QPointer<QWidget> window_;
    std::vector<KeyAction> actions_;
    struct MemoSecondEnter {
        QPointer<QWidget> memo;
        bool takesBreakBack = true, leaves = true;
    };
    std::vector<MemoSecondEnter> memoRules_;
    std::vector<QPointer<QWidget>> arrowsLeave_;
    bool enterAsTab_ = true, arrows_ = true, escape_ = true;
    // The memo whose first Enter broke the line, and where that break ends
    // (the caret right after it) and the memo's length then: a second Enter
    // acts only there.
    QPointer<QWidget> enterMemo_;
    int enterBreakEnd_ = -1;
    int enterLength_ = -1;
    int releaseArmedKey_ = 0; // the release action key last pressed here
    // Refusals counted when the focus last started to leave a field, and the
    // button the focus then reached although the field refused its value (a
    // click that brought the focus there does not act).
    int refusalsAtLeave_ = 0;
    bool leaving_ = false;
    QPointer<QWidget> leftField_;
    QPointer<QWidget> refusedMoveTo_;

    // The grid (InputSettler) the focus last left, and the control it left
    // for: a click on a button settles the grid's row only after the click.
    QPointer<QWidget> settlerLeft_;
    QPointer<QWidget> settlerLeftFor_;
};

// F3 in a field opens the register of what the field names: the field's
// tooltip says so (kept once, after any tooltip of its own). Every F3 bound
// to one field, and the code fields' registration, go through here.
inline const QString DicaTeclaCadastro = QStringLiteral("F3: abre o cadastro");
void markRegistrationKey(QWidget* field);

// True for multi-line text editors and for controls inside a grid.
bool isMemo(const QWidget* widget);
bool isInGrid(const QWidget* widget);
// A focus change (in or out) the user made: a key, a click, the program
// moving on for the user; not a window, a question, a menu or a lookup taking
// the focus for a while and giving it back. The one test of every rule that
// runs on entering or leaving a control. False for any other event.
bool focusMovedByUser(const QEvent* event);

} // namespace ui
