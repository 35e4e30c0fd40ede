/*
 * Runs an action for one key of a grid through an event filter that the grid owns. The filter
 * answers true to keep an event from the grid and false to let it through.
 */
#include "frames/tecla_grade.h"

#include <QAbstractItemView>
#include <QKeyEvent>

namespace {

class FiltroTeclaGrade : public QObject {
public:
    FiltroTeclaGrade(QAbstractItemView* grade, int tecla, std::function<bool()> acao, bool naSoltura)
        : QObject(grade), tecla_(tecla), acao_(std::move(acao)), naSoltura_(naSoltura)
    {
        grade->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)
            return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != tecla_)
            return false;
        // The keypad flag is dropped so that the keypad's Delete counts as unmodified.
        const Qt::KeyboardModifiers m = k->modifiers() & ~Qt::KeypadModifier;
        if (tecla_ == Qt::Key_Delete && m == Qt::ControlModifier)
            return true;
        if (m != Qt::NoModifier)
            return false;
        if (e->type() == QEvent::KeyPress)
            return naSoltura_ || acao_();
        if (!naSoltura_)
            return false;
        // Holding the key sends repeated releases; they are swallowed, and only the real one acts.
        if (!k->isAutoRepeat())
            acao_();
        return true;
    }

private:
    int tecla_;
    std::function<bool()> acao_;
    bool naSoltura_;
};

} // namespace

void TeclaDaGrade(QAbstractItemView* grade, int tecla, std::function<bool()> acao, bool naSoltura)
{
    new FiltroTeclaGrade(grade, tecla, std::move(acao), naSoltura);
}
