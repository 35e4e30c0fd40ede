#pragma once
// The " Nota Fiscal Referenciada " page of the invoice screen: the model of
// the referenced documents and the grid of the documents (IT_NOTA_REFERENCIADA)
// on the invoice's transaction; a row that names an invoice by its key offers
// to copy that invoice's items into this one.
#include "frames/grade_detalhe.h"

#include <QString>

#include <functional>
#include <optional>

class NotaFiscalVenda;
class QWidget;
struct DocumentoNotaReferenciada;

namespace ui {
class DataCodeEdit;
class DataSource;
} // namespace ui

namespace referencias_nota {

// What the page asks of its screen.
struct AcoesPaginaReferencias {
    // Hands the header fields' texts to the dataset (before a header save).
    std::function<void()> guardarCabecalho;
    // Enter on the last, empty row: on to the carrier.
    std::function<void()> irParaTransportadora;
    // The referenced invoice's picker, modal; true when it handed rows back.
    std::function<bool(const DocumentoNotaReferenciada&)> escolherItens;
    // After items were copied: the screen shows the invoice again.
    std::function<void()> aposImportarItens;
};

// The grid of the referenced documents (dbnota_fiscal_referenciada).
class GradeReferenciasNota : public GradeDetalhe {
    Q_OBJECT
public:
    GradeReferenciasNota(NotaFiscalVenda& nota, QWidget* parent = nullptr);
    // AjustarColunasNotaReferenciada: the columns the invoice's producer flag
    // and model show, and the caption of the key column.
    void AjustarColunas();
    // Reads the references of the invoice the header shows.
    void Reabrir();
    // Where the model field is, for the refusal of a row without a model.
    std::function<void()> focarModelo;

protected:
    void focusInEvent(QFocusEvent* evento) override;

private:
    QString modeloNota() const;
    NotaFiscalVenda& nota_;
};

// The page over the invoice; `grade` and `modelo` receive its grid and model field.
QWidget* PaginaReferenciasNota(NotaFiscalVenda& nota, ui::DataSource* cabecalho, QWidget* pai,
                               GradeReferenciasNota*& grade, ui::DataCodeEdit*& modelo, AcoesPaginaReferencias acoes);

// A reference to the document of access key `chave` appended to the stored
// invoice the header shows, through the checks a typed row passes; nothing
// is stored for an empty key or after a refusal (told). True when stored.
bool AdicionarReferenciaChave(NotaFiscalVenda& nota, const QString& chave);

// The document a saved reference row names for the item copy: an NF-e whose
// key gives a number and a series; nothing for paper documents, coupons and
// transport bills.
std::optional<DocumentoNotaReferenciada> DocumentoDaChave(const QString& chave, const QString& cnpjEmpresa);

} // namespace referencias_nota
