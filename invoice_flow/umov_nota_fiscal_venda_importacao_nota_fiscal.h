#pragma once
// "Importação dos Itens das Notas Fiscais...": the items of the invoice a
// reference's key names (one of the company's own, or a supplier's invoice
// registered as a purchase entry); the user marks items and the quantity of
// each to bill and hands them back (services/importacao_documentos.h).
#include "invoice_flow/importacao_nota_referenciada.h"
#include "platform/ui/screen.h"

#include <memory>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

class Tfrmmov_nota_fiscal_venda_importacao_nota_fiscal : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_nota_fiscal_venda_importacao_nota_fiscal(const DocumentoNotaReferenciada& documento = {},
                                                              QWidget* parent = nullptr);
    ~Tfrmmov_nota_fiscal_venda_importacao_nota_fiscal() override;

    enum Coluna { Seq, Produto, Descricao, Unidade, Quantidade, Valor, Total, Faturada, AFaturar, Marca, Colunas };

    QGroupBox* gbsaida = nullptr;
    QGroupBox* gbentrada = nullptr;
    QTableWidget* dbproduto = nullptr;
    QCheckBox* ckmarcar = nullptr;
    QPushButton* btnImportar = nullptr;
    QPushButton* btnLimpar = nullptr;
    QPushButton* btnSair = nullptr;

    ListaNotaReferenciada& lista() { return *lista_; }
    // "Limpar": the document read again; false (the dialog closes) when the
    // system does not hold it.
    bool btnLimparClick();
    void btnImportarClick();
    void MarcarTodosClick();
    // "À Faturar" typed on a row, as the grid hands it.
    void AFaturarDigitado(int linha, const QString& texto);

protected:
    void screenShown() override;

private:
    void mostrarLista();
    void mostrarLinha(int linha);
    void mostrarCabecalho();
    DocumentoNotaReferenciada documento_;
    std::unique_ptr<ListaNotaReferenciada> lista_;
    QList<QLineEdit*> cabecalho_;
    bool mostrando_ = false;
};
