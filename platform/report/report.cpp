/*
 * Turns a layout and a data source into each kind of output. PDF, HTML, RTF, text, printing and
 * preview go through generate(), which paginates afresh on every call, so changes to layout or
 * rows show up in the next output. The spreadsheet skips pagination and is written straight from
 * the layout and the rows.
 */
#include "platform/report/report.h"

#include "platform/report/outputs.h"
#include "platform/report/paginator.h"
#include "platform/report/preview.h"

#include "platform/ui/dialogs.h"

#include <QPrintDialog>
#include <QPrinter>

namespace report {

namespace {

// Stands in when no data source is set, so pagination and the spreadsheet writer get a valid
// source without rows.
MemoryDataSource& emptySource()
{
    static MemoryDataSource empty;
    return empty;
}

} // namespace

Report::Report() = default;

void Report::setPaperCode(int code)
{
    m_layout.page.paper = PageSetup::paperFromCode(code);
    // Clears any custom size set earlier, so it does not linger beside the new paper.
    m_layout.page.customSize = QSizeF();
}

std::shared_ptr<const Document> Report::generate() const
{
    // Stays non-const just long enough to receive the title; callers get a read-only document.
    auto doc = std::make_shared<Document>(paginate(m_layout, m_data ? *m_data : emptySource(), m_printed));
    doc->title = m_title;
    return doc;
}

bool Report::savePdf(const QString& path, QString* error) const
{
    return writePdf(*generate(), path, error);
}

bool Report::saveXlsx(const QString& path, QString* error) const
{
    return writeXlsx(m_layout, m_data ? *m_data : emptySource(), path, error);
}

bool Report::saveHtml(const QString& path, QString* error) const
{
    return writeHtml(*generate(), path, error);
}

bool Report::saveRtf(const QString& path, QString* error) const
{
    return writeRtf(*generate(), path, error);
}

QString Report::toText() const
{
    return toPlainText(*generate());
}

bool Report::print(QPrinter& printer, int copies, QString* error) const
{
    const auto doc = generate();
    if (doc->pageCount() == 0)
        return true;
    // With one copy the caller's own copy count on the printer is left alone.
    if (copies > 1)
        printer.setCopyCount(copies);
    return printDocument(*doc, printer, error);
}

bool Report::print(int copies, QString* error) const
{
    QPrinter printer(QPrinter::HighResolution);
    if (!m_printerName.isEmpty())
        selectPrinter(printer, m_printerName);
    const auto doc = generate();
    setUpPrinter(*doc, printer);
    if (copies > 1)
        printer.setCopyCount(copies);
    // A report without pages counts as success and sends nothing to the printer.
    return doc->pageCount() == 0 || printDocument(*doc, printer, error);
}

bool Report::printWithSetup(QWidget* parent, QString* error) const
{
    const auto doc = generate();
    QPrinter printer(QPrinter::HighResolution);
    if (!m_printerName.isEmpty())
        selectPrinter(printer, m_printerName);
    setUpPrinter(*doc, printer);
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, std::max(1, doc->pageCount()));
    // Cancelling returns false and leaves error untouched.
    if (ui::dialogService().execDialog(dialog) != QDialog::Accepted)
        return false;
    return doc->pageCount() == 0 || printDocument(*doc, printer, error);
}

PreviewDialog* Report::preview(QWidget* parent, bool modal) const
{
    const auto doc = generate();
    if (doc->pageCount() == 0)
        return nullptr;
    auto* dialog = new PreviewDialog(doc, parent);
    dialog->setPrinterName(m_printerName);
    if (m_sender)
        dialog->setSender(m_sender);
    const Layout* layout = &m_layout;
    DataSource* data = m_data;
    // Without a data source no writer is set, so the preview does not offer a spreadsheet. The
    // writer holds plain pointers to this report's layout and the rows: both must outlive a
    // non-modal preview, and saving reads the rows as they are at that moment.
    if (data)
        dialog->setSpreadsheetWriter([layout, data](const QString& path, QString* error) {
            return writeXlsx(*layout, *data, path, error);
        });
    if (modal) {
        dialog->exec();
        // exec() has already deleted the dialog because of its delete-on-close attribute, so there
        // is no pointer to return.
        return nullptr;
    }
    dialog->show();
    return dialog;
}

} // namespace report
