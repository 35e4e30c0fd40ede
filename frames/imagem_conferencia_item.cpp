#include "frames/imagem_conferencia_item.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QIcon>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

void ImagemConferenciaItem::paint(QPainter* pintor, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const
{
    QStyleOptionViewItem o = opcao;
    initStyleOption(&o, indice);
    const QString estado = indice.data().toString().trimmed();
    o.text.clear();
    const QStyle* estilo = o.widget ? o.widget->style() : QApplication::style();
    estilo->drawControl(QStyle::CE_ItemViewItem, &o, pintor, o.widget);
    const QIcon icone = estilo->standardIcon(estado == QLatin1String("Conferido") ? QStyle::SP_DialogApplyButton
                                                                                  : QStyle::SP_MessageBoxWarning);
    const int lado = std::min(16, o.rect.height() - 2);
    icone.paint(pintor, QRect(o.rect.left() + 3, o.rect.top() + 1, lado, lado));
}

bool ImagemConferenciaItem::helpEvent(QHelpEvent* evento, QAbstractItemView* vista, const QStyleOptionViewItem& opcao,
                                      const QModelIndex& indice)
{
    if (evento->type() == QEvent::ToolTip) {
        QToolTip::showText(evento->globalPos(), indice.data().toString().trimmed(), vista);
        return true;
    }
    return QStyledItemDelegate::helpEvent(evento, vista, opcao, indice);
}
