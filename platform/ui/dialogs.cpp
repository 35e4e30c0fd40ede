#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <map>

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

int DialogService::execDialog(QDialog& dialog) { return dialog.exec(); }

DialogService& dialogService()
{
    static QtDialogService qtService;
    return installed ? *installed : qtService;
}

void setDialogService(DialogService* service) { installed = service; }

Button QtDialogService::message(const MessageRequest& request)
{
    QMessageBox box(qtIcon(request.icon), request.caption, request.text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    std::map<QAbstractButton*, Button> ids;
    for (const auto& [id, caption] : request.buttons) {
        QPushButton* b = box.addButton(caption, QMessageBox::AcceptRole);
        ids[b] = id;
        if (id == request.defaultButton)
            box.setDefaultButton(b);
        if (id == request.escapeButton)
            box.setEscapeButton(b);
    }
    box.exec();
    auto it = ids.find(box.clickedButton());
    return it == ids.end() ? request.escapeButton : it->second;
}

} // namespace ui
