#pragma once
// The preview window of reports: page navigation, zoom, print, print after
// the printer set-up, and saving as PDF, spreadsheet, web page or RTF.
#include "platform/report/document.h"

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QScrollArea;
class QToolButton;

namespace report {

class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    // saveSpreadsheet writes the report's rows to a path (the pages hold
    // only text); without it the spreadsheet choice is not offered.
    explicit PreviewDialog(std::shared_ptr<const Document> doc, QWidget* parent = nullptr);
    ~PreviewDialog() override;

    void setSpreadsheetWriter(std::function<bool(const QString&, QString*)> writer);
    // The printer its print buttons start from (empty: the default one).
    void setPrinterName(const QString& name) { m_printerName = name; }
    // Offers the "Enviar" button, which hands the document to `sender`.
    void setSender(std::function<void(const Document&)> sender);

    int currentPage() const { return m_page; }
    double zoom() const { return m_zoom; }
    const Document& document() const { return *m_doc; }

public slots:
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    void setZoom(double factor);
    void print();
    void printWithSetup();
    void saveAs();
    void send();

private:
    void showPage(int page);
    void render();

    std::shared_ptr<const Document> m_doc;
    std::function<bool(const QString&, QString*)> m_spreadsheet;
    std::function<void(const Document&)> m_sender;
    QToolButton* m_sendButton = nullptr;
    QString m_printerName;
    int m_page = 0;
    double m_zoom = 1.0;
    QLabel* m_pageLabel = nullptr;
    QLabel* m_canvas = nullptr;
    QScrollArea* m_scroll = nullptr;
    QComboBox* m_zoomBox = nullptr;
};

// Saves by the file's extension: .pdf, .xlsx (through the writer), .html or .htm, .rtf, .txt.
bool saveDocument(const Document& doc, const QString& path, const std::function<bool(const QString&, QString*)>& spreadsheet,
                  QString* error);

// Every preview window still open, oldest first.
QList<PreviewDialog*> openPreviews();
// Closes and frees every open preview.
void closeAllPreviews();

} // namespace report
