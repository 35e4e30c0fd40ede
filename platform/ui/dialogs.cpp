#include "platform/ui/dialogs.h"

#include "platform/ui/activation.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>
#include <QMessageBox>
#include <QPushButton>

namespace ui {

namespace {
DialogService* installed = nullptr;

QMessageBox::Icon qtIcon(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

int DialogService::execDialog(QDialog& dialog)
{
    // Closed, it hands the activation back to the window that opened it, so
    // the keys typed next reach that window's field.
    returnActivationOnHide(&dialog);
    return dialog.exec();
}

DialogService& dialogService()
{
    static QtDialogService qtService;
    return installed ? *installed : qtService;
}

void setDialogService(DialogService* service) { installed = service; }

int widthForTitle(const QString& caption)
{
    // Title bars draw their caption in a bold font; the icon and the three
    // buttons of the bar take about this much more.
    QFont fonte = QApplication::font();
    fonte.setBold(true);
    return QFontMetrics(fonte).horizontalAdvance(caption) + 150;
}

std::unique_ptr<QMessageBox> QtDialogService::buildMessageBox(const MessageRequest& request, QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(qtIcon(request.icon), request.caption, request.text,
                                             QMessageBox::NoButton, parent);
    for (const auto& [id, caption] : request.buttons) {
        QPushButton* b = box->addButton(caption, QMessageBox::AcceptRole);
        b->setProperty("button", static_cast<int>(id));
        if (id == request.defaultButton)
            box->setDefaultButton(b);
        if (id == request.escapeButton)
            box->setEscapeButton(b);
    }
    // A message box sizes itself to its text: a short text would cut its
    // caption on the title bar.
    if (auto* grade = qobject_cast<QGridLayout*>(box->layout()))
        grade->addItem(new QSpacerItem(widthForTitle(request.caption), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                       grade->rowCount(), 0, 1, grade->columnCount());
    return box;
}

Button QtDialogService::message(const MessageRequest& request)
{
    const std::unique_ptr<QMessageBox> box = buildMessageBox(request, activationOwner());
    returnActivationOnHide(box.get());
    box->exec();
    const QAbstractButton* clicada = box->clickedButton();
    return clicada ? static_cast<Button>(clicada->property("button").toInt()) : request.escapeButton;
}

} // namespace ui
