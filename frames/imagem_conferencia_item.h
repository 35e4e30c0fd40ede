#pragma once
// A grid column holding an item's checking state ("Conferido"/"Pendente")
// painted as one of two images in place of its text; the text stays as the
// cell's tooltip.
#include <QStyledItemDelegate>

class ImagemConferenciaItem : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* pintor, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override;
    bool helpEvent(QHelpEvent* evento, QAbstractItemView* vista, const QStyleOptionViewItem& opcao,
                   const QModelIndex& indice) override;
};
