#pragma once
// An item editor beside a document's own save: the fields of one item with
// its own "Gravar". What it shows is kept, so that an item typed there and
// not stored is known, and the document's save stores it first, as the
// editor's own save would, instead of dropping it.
#include <QStringList>

#include <functional>

class QWidget;

class ItemDoEditor {
public:
    explicit ItemDoEditor(QWidget& editor) : editor_(editor) {}

    // The item now shown (stored, or a new one with its defaults) is the one
    // nothing was typed in yet.
    void marcarMostrado();
    // Something was typed in the item since it was shown.
    bool digitado() const;
    // The document's save with the item as typed: the field being typed in
    // is left first (its rule recomputes the item; a value it refuses keeps
    // the focus there and stores nothing), then an item typed is stored by
    // `gravar`. A document not stored yet takes no item: told, and nothing
    // is stored or emptied. False when anything refused (the item and the
    // document still on screen as typed).
    bool assentar(bool documentoGravado, const std::function<bool()>& gravar);

private:
    QStringList textos() const;

    QWidget& editor_;
    QStringList mostrado_;
};
