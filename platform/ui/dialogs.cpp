#include "platform/ui/dialogs.h"

#include "platform/ui/activation.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>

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

namespace {

// A text taller than the screen would push the box's buttons off it: the text
// then scrolls inside the box, which keeps to the screen's height.
void rolarTextoLongo(QMessageBox& box, QGridLayout& grade, QWidget* parent)
{
    auto* rotulo = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QScreen* tela = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (!rotulo || !tela)
        return;
    // Room left for the title bar, the buttons and the margins.
    const int alturaMaxima = tela->availableGeometry().height() - 160;
    // The box wraps a long text at about half the screen's width, at most
    // 500 pixels, when it is shown: its height is measured so wrapped.
    const int largura = qMin(tela->availableGeometry().width() / 2, 500);
    const int altura = QFontMetrics(rotulo->font())
                           .boundingRect(QRect(0, 0, largura, 1 << 20), Qt::TextWordWrap, rotulo->text())
                           .height();
    if (altura <= alturaMaxima)
        return;
    const int indice = grade.indexOf(rotulo);
    if (indice < 0)
        return;
    int linha = 0, coluna = 0, linhas = 1, colunas = 1;
    grade.getItemPosition(indice, &linha, &coluna, &linhas, &colunas);
    grade.removeWidget(rotulo);
    auto* area = new QScrollArea(&box);
    area->setObjectName(QStringLiteral("rolagem_mensagem"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    rotulo->setWordWrap(true);
    area->setWidget(rotulo);
    area->setFixedHeight(alturaMaxima);
    area->setMinimumWidth(largura + area->verticalScrollBar()->sizeHint().width());
    grade.addWidget(area, linha, coluna, linhas, colunas);
}

} // namespace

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
    if (auto* grade = qobject_cast<QGridLayout*>(box->layout())) {
        grade->addItem(new QSpacerItem(widthForTitle(request.caption), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                       grade->rowCount(), 0, 1, grade->columnCount());
        rolarTextoLongo(*box, *grade, parent);
    }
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
