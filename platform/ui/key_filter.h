#pragma once
// The keys of a screen, seen before its controls: Enter moves to the next
// field (in a memo the first Enter breaks the line and a second one removes
// that break and moves on), Up and Down move between fields except in memos
// and grids, Esc closes the screen, and the function keys the screen declares
// run its actions, on key press or, where declared, on key release.
#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

class QWidget;

namespace ui {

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

    // A memo left by its second Enter: true when the window moved the focus
    // itself (elsewhere than the next field).
    std::function<bool(QWidget* memo)> memoLeftByEnter;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool keyPress(QWidget* focus, int key, Qt::KeyboardModifiers modifiers);
    const KeyAction* actionFor(QWidget* focus, int key, Qt::KeyboardModifiers modifiers) const;

    QPointer<QWidget> window_;
    std::vector<KeyAction> actions_;
    std::vector<QPointer<QWidget>> arrowsLeave_;
    bool enterAsTab_ = true, arrows_ = true, escape_ = true;
    int enterCount_ = 0;
    int releaseArmedKey_ = 0; // the release action key last pressed here
};

// F3 in a field opens the register of what the field names: the field's
// tooltip says so (kept once, after any tooltip of its own). Every F3 bound
// to one field, and the code fields' registration, go through here.
inline const QString DicaTeclaCadastro = QStringLiteral("F3: abre o cadastro");
void markRegistrationKey(QWidget* field);

// True for multi-line text editors and for controls inside a grid.
bool isMemo(const QWidget* widget);
bool isInGrid(const QWidget* widget);

} // namespace ui
