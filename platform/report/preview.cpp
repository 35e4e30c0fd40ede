/*
 * Shows a paginated report document in a window, prints it and saves it in the format its file
 * extension asks for. Page and zoom changes all end in render(), which paints page m_page at
 * factor m_zoom into an image and puts it on the canvas label. The document is shared and const,
 * so viewing, printing and sending work from the same pages. Open windows are tracked in a
 * registry in opening order: the constructor adds, the destructor removes, and openPreviews() and
 * closeAllPreviews() read it.
 */
#include "platform/report/preview.h"
#include "platform/ui/screen.h"

#include "platform/ui/activation.h"

#include "platform/report/outputs.h"
#include "platform/ui/file_dialogs.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace report {

namespace {

// Created on first use. An entry turns null by itself when its dialog is destroyed, so readers
// have to skip nulls.
QList<QPointer<PreviewDialog>>& registry()
{
    static QList<QPointer<PreviewDialog>> list;
    return list;
}

QToolButton* toolButton(QWidget* parent, const QString& text, const QString& tip)
{
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    return b;
}

// Screen resolution the zoom factor 1 stands for.
constexpr double kScreenDpi = 96.0;

} // namespace

// Picks the writer from the last extension, ignoring case, so "Mapa.PDF" goes to writePdf(). An
// xlsx path without a spreadsheet writer, or a txt path for a document that is not a character
// grid, falls through to the error at the end and writes nothing.
bool saveDocument(const Document& doc, const QString& path,
                  const std::function<bool(const QString&, QString*)>& spreadsheet, QString* error)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("pdf"))
        return writePdf(doc, path, error);
    if (ext == QLatin1String("html") || ext == QLatin1String("htm"))
        return writeHtml(doc, path, error);
    if (ext == QLatin1String("rtf"))
        return writeRtf(doc, path, error);
    if (ext == QLatin1String("xlsx") && spreadsheet)
        return spreadsheet(path, error);
    if (ext == QLatin1String("txt") && doc.isCharacterGrid())
        return saveReportFile(path, toPlainText(doc).toUtf8(), error);
    if (error)
        *error = QStringLiteral("Não foi possível gravar o arquivo %1.").arg(path);
    return false;
}

PreviewDialog::PreviewDialog(std::shared_ptr<const Document> doc, QWidget* parent)
    : QDialog(parent), m_doc(std::move(doc))
{
    // The dialog frees itself once closed, so it must be created with new and not used after
    // closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(m_doc->title.isEmpty() ? QStringLiteral("Visualização do Relatório") : m_doc->title);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    registry().append(this);
    ui::returnActivationOnHide(this);

    auto* bar = new QHBoxLayout;
    auto* first = toolButton(this, QStringLiteral("|<"), QStringLiteral("Primeira página"));
    auto* prior = toolButton(this, QStringLiteral("<"), QStringLiteral("Página anterior"));
    auto* next = toolButton(this, QStringLiteral(">"), QStringLiteral("Próxima página"));
    auto* last = toolButton(this, QStringLiteral(">|"), QStringLiteral("Última página"));
    m_pageLabel = new QLabel(this);
    m_zoomBox = new QComboBox(this);
    for (int z : {50, 75, 100, 125, 150, 200, 300})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    // Index 2 is 100%, which matches the initial m_zoom of 1.0. The change signal is connected
    // further down, so filling the box does not call setZoom() before the canvas exists.
    m_zoomBox->setCurrentIndex(2);
    auto* printButton = toolButton(this, QStringLiteral("Imprimir"), QStringLiteral("Imprimir"));
    auto* setupButton = toolButton(this, QStringLiteral("Configurar e Imprimir"), QStringLiteral("Configurar a impressora e imprimir"));
    auto* saveButton = toolButton(this, QStringLiteral("Salvar"), QStringLiteral("Salvar o relatório em arquivo"));
    m_sendButton = toolButton(this, QStringLiteral("Enviar"), QStringLiteral("Enviar o relatório por e-mail"));
    m_sendButton->setObjectName(QStringLiteral("btnEnviar"));
    // Stays hidden until setSender() receives a callable.
    m_sendButton->hide();
    auto* closeButton = toolButton(this, QStringLiteral("Fechar"), QStringLiteral("Fechar"));
    for (QWidget* w : std::initializer_list<QWidget*>{first, prior, m_pageLabel, next, last, m_zoomBox, printButton,
                                                      setupButton, saveButton, m_sendButton})
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(closeButton);

    // Needs no parent here, because setWidget() hands it to the scroll area.
    m_canvas = new QLabel;
    m_canvas->setAlignment(Qt::AlignCenter);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_canvas);
    // Lets the label grow to the viewport, so that a page smaller than the window is centred.
    m_scroll->setWidgetResizable(true);
    m_scroll->setBackgroundRole(QPalette::Dark);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);

    connect(first, &QToolButton::clicked, this, &PreviewDialog::firstPage);
    connect(prior, &QToolButton::clicked, this, &PreviewDialog::priorPage);
    connect(next, &QToolButton::clicked, this, &PreviewDialog::nextPage);
    connect(last, &QToolButton::clicked, this, &PreviewDialog::lastPage);
    connect(printButton, &QToolButton::clicked, this, &PreviewDialog::print);
    connect(setupButton, &QToolButton::clicked, this, &PreviewDialog::printWithSetup);
    connect(saveButton, &QToolButton::clicked, this, &PreviewDialog::saveAs);
    connect(m_sendButton, &QToolButton::clicked, this, &PreviewDialog::send);
    connect(closeButton, &QToolButton::clicked, this, &QDialog::close);
    ui::Screen::declareButtonRole(closeButton, ui::Screen::ButtonRole::ClosesWindow);
    connect(m_zoomBox, &QComboBox::currentIndexChanged, this,
            [this](int i) { setZoom(m_zoomBox->itemData(i).toDouble()); });

    resize(900, 700);
    // Comes last because it writes to the page label and the canvas made above.
    showPage(0);
}

PreviewDialog::~PreviewDialog()
{
    // Drops this dialog's own entry, then any entries that have already turned null.
    registry().removeAll(QPointer<PreviewDialog>(this));
    registry().removeAll(QPointer<PreviewDialog>());
}

void PreviewDialog::setSpreadsheetWriter(std::function<bool(const QString&, QString*)> writer)
{
    m_spreadsheet = std::move(writer);
}

void PreviewDialog::firstPage() { showPage(0); }
void PreviewDialog::priorPage() { showPage(m_page - 1); }
void PreviewDialog::nextPage() { showPage(m_page + 1); }
void PreviewDialog::lastPage() { showPage(m_doc->pageCount() - 1); }

// The limits matter for callers other than the zoom box, whose factors run only from 0.5 to 3.
void PreviewDialog::setZoom(double factor)
{
    m_zoom = std::clamp(factor, 0.1, 8.0);
    render();
}

// Takes a zero-based page and clamps it, so the navigation slots can step past either end: with 3
// pages, nextPage() on page 2 asks for 3 and stays on 2. The inner max keeps the upper bound at 0
// when there are no pages.
void PreviewDialog::showPage(int page)
{
    m_page = std::clamp(page, 0, std::max(0, m_doc->pageCount() - 1));
    m_pageLabel->setText(QStringLiteral("Página %1 de %2").arg(m_page + 1).arg(m_doc->pageCount()));
    render();
}

// Converts points (72 per inch) to screen pixels. At zoom 1 the scale is 96 / 72 = 1.333, so a
// page 595 x 842 points becomes an image of 793 x 1123 pixels.
void PreviewDialog::render()
{
    const QSizeF paper = m_doc->paperPoints();
    const double dpi = kScreenDpi * m_zoom;
    const double scale = dpi / 72.0;
    QImage image(paper.toSize() * scale, QImage::Format_RGB32);
    // Dots per metre, rounded: 96 / 0.0254 gives 3780. The image must carry the same resolution as
    // the scale, because fonts sized in points are resolved against it.
    const int dpm = int(dpi / 0.0254 + 0.5);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    // A new QImage has uninitialised pixels, so the paper has to be filled before painting.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintPage(painter, *m_doc, m_page, scale);
    painter.end();
    // The label shows the image pixel for pixel.
    image.setDevicePixelRatio(1.0);
    m_canvas->setPixmap(QPixmap::fromImage(image));
}

void PreviewDialog::print()
{
    QPrinter printer(QPrinter::HighResolution);
    // The printer is chosen before setUpPrinter(), so the document's settings go to the one that
    // will print. An empty name leaves the default printer.
    if (!m_printerName.isEmpty())
        selectPrinter(printer, m_printerName);
    setUpPrinter(*m_doc, printer);
    QString error;
    if (!printDocument(*m_doc, printer, &error))
        QMessageBox::warning(this, windowTitle(), error);
}

void PreviewDialog::printWithSetup()
{
    QPrinter printer(QPrinter::HighResolution);
    if (!m_printerName.isEmpty())
        selectPrinter(printer, m_printerName);
    // Done before the dialog opens, so the user starts from the document's settings and has the
    // last word on them.
    setUpPrinter(*m_doc, printer);
    QPrintDialog dialog(&printer, this);
    // The upper bound is at least 1, so the range stays valid for a document without pages.
    dialog.setMinMax(1, std::max(1, m_doc->pageCount()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    QString error;
    if (!printDocument(*m_doc, printer, &error))
        QMessageBox::warning(this, windowTitle(), error);
}

// An empty function hides the button again.
void PreviewDialog::setSender(std::function<void(const Document&)> sender)
{
    m_sender = std::move(sender);
    m_sendButton->setVisible(bool(m_sender));
}

void PreviewDialog::send()
{
    // Calling an empty std::function would throw, and this slot is public, so a hidden button
    // alone does not prevent that.
    if (m_sender)
        m_sender(*m_doc);
}

void PreviewDialog::saveAs()
{
    QStringList filters{QStringLiteral("Documento PDF (*.pdf)")};
    if (m_spreadsheet)
        filters << QStringLiteral("Planilha Excel (*.xlsx)");
    filters << QStringLiteral("Página da Web (*.html)") << QStringLiteral("Formato RichText (*.rtf)");
    QString selected = filters.first();
    QString path = ui::getSaveFileName(this, QStringLiteral("Salvar Relatório"), QString(),
                                       filters.join(QStringLiteral(";;")), &selected);
    if (path.isEmpty())
        return;
    // Takes the extension from the chosen filter when none was typed. In "Documento PDF (*.pdf)"
    // the asterisk is at 15 and the bracket at 20, so mid(16, 4) appends ".pdf". A typed extension
    // wins over the filter.
    if (QFileInfo(path).suffix().isEmpty()) {
        const int open = selected.indexOf(QLatin1String("*."));
        path += selected.mid(open + 1, selected.indexOf(u')', open) - open - 1);
    }
    QString error;
    if (!saveDocument(*m_doc, path, m_spreadsheet, &error))
        QMessageBox::warning(this, windowTitle(), error);
}

QList<PreviewDialog*> openPreviews()
{
    QList<PreviewDialog*> out;
    for (const auto& p : registry())
        if (p)
            out.append(p.data());
    return out;
}

void closeAllPreviews()
{
    // Newest first; each frees itself once its event loop lets go of it.
    const QList<PreviewDialog*> open = openPreviews();
    // Works from the copy taken above, since the dialogs' destructors edit the registry; from here
    // on openPreviews() reports none of them.
    registry().clear();
    for (auto it = open.crbegin(); it != open.crend(); ++it) {
        (*it)->setAttribute(Qt::WA_DeleteOnClose, true);
        (*it)->close();
    }
}

} // namespace report
