#pragma once
// A report: its layout, the rows it reads and every way to output it.
//
//   report::Report qr_windows;
//   auto& l = qr_windows.layout();
//   l.pageHeader.height = report::px(40);
//   l.pageHeader.addSystemText({400, 0, 130, 10}, "Página: {page}", Qt::AlignRight);
//   auto& g = l.addGroup("cliente", {"CLIENTE"});
//   g.footer.addTotal({450, 0, 80, 10}, report::TotalKind::Sum, "SALDO", ",0.00");
//   l.detail.height = 10;
//   l.detail.addField({0, 0, 60, 10}, "NUMERO");
//   qr_windows.setDataSource(&rows);
//   qr_windows.preview(this);
#include "platform/report/datasource.h"
#include "platform/report/document.h"
#include "platform/report/layout.h"

#include <QDateTime>

#include <functional>

#include <memory>

class QPrinter;
class QWidget;

namespace report {

class PreviewDialog;

class Report {
public:
    Report();

    Layout& layout() { return m_layout; }
    const Layout& layout() const { return m_layout; }
    // The rows; not owned, read again by each output.
    void setDataSource(DataSource* data) { m_data = data; }
    DataSource* dataSource() const { return m_data; }
    // The title of windows and files.
    void setTitle(const QString& title) { m_title = title; }
    // Date and time printed as {date} and {time}; now when not set.
    void setPrintDateTime(const QDateTime& when) { m_printed = when; }
    // Paper by the printer code the destination dialog answers (1 Letter, 9 A4),
    // in place of the layout's own paper.
    void setPaperCode(int code);
    // The printer print() and printWithSetup() start from: the installed one
    // of that name, or the default printer when none has it. Empty: the default.
    void setPrinterName(const QString& name) { m_printerName = name; }
    // What the preview's "Enviar" button does with the document (none: no button).
    void setPreviewSender(std::function<void(const Document&)> sender) { m_sender = std::move(sender); }
    QString printerName() const { return m_printerName; }

    // Lays the rows out; an empty result gives a document without pages.
    std::shared_ptr<const Document> generate() const;

    bool savePdf(const QString& path, QString* error = nullptr) const;
    bool saveXlsx(const QString& path, QString* error = nullptr) const;
    bool saveHtml(const QString& path, QString* error = nullptr) const;
    bool saveRtf(const QString& path, QString* error = nullptr) const;
    // A text-printer layout as lines of characters.
    QString toText() const;

    // Prints on the printer as it is set up; copies when more than one.
    bool print(QPrinter& printer, int copies = 1, QString* error = nullptr) const;
    // Prints on the printer named (the default one when none is).
    bool print(int copies = 1, QString* error = nullptr) const;
    // Shows the printer set-up, then prints; false when the user cancels.
    bool printWithSetup(QWidget* parent, QString* error = nullptr) const;
    // Opens a preview window; modal waits for it to close. A report
    // without pages opens nothing and returns null.
    PreviewDialog* preview(QWidget* parent = nullptr, bool modal = true) const;

private:
    Layout m_layout;
    DataSource* m_data = nullptr;
    QString m_title;
    QString m_printerName;
    std::function<void(const Document&)> m_sender;
    QDateTime m_printed;
};

} // namespace report
