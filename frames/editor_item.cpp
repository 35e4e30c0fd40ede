/*
 * Compares the texts of an editor's line edits with a snapshot: marcarMostrado takes it, digitado
 * tests against it, and assentar lets the document's save go on once a typed item is stored.
 */
#include "frames/editor_item.h"

#include "platform/ui/data_controls.h"
#include "services/mensagens.h"

#include <QApplication>
#include <QLineEdit>
#include <QWidget>

void ItemDoEditor::marcarMostrado()
{
    mostrado_ = textos();
}

QStringList ItemDoEditor::textos() const
{
    QStringList r;
    for (const QLineEdit* e : editor_.findChildren<QLineEdit*>())
        r << e->text();
    return r;
}

// Only contents are compared, so a text typed back to what it was counts as untouched.
bool ItemDoEditor::digitado() const
{
    return textos() != mostrado_;
}

bool ItemDoEditor::assentar(bool documentoGravado, const std::function<bool()>& gravar)
{
    if (QWidget* foco = QApplication::focusWidget(); foco && editor_.isAncestorOf(foco)) {
        const int recusas = ui::refusedInputCount();
        // Leaving the field can change other texts, so digitado is asked only afterwards.
        foco->clearFocus();
        if (ui::refusedInputCount() != recusas) {
            foco->setFocus();
            return false;
        }
    }
    if (!digitado())
        return true;
    if (!documentoGravado) {
        MensagemAtencao(QStringLiteral("O Item digitado não pode ser gravado antes da Nota Fiscal. Apague o Item "
                                       "digitado, grave a Nota Fiscal e lance o Item depois."));
        return false;
    }
    return gravar();
}
