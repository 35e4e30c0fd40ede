#pragma once
// "Importação dos Controles Internos": the items of internal control
// documents, by number or by customer and period, all offered whatever was
// billed before; the user marks rows and hands them back
// (services/importacao_documentos.h).
#include "invoice_flow/importacao_controle_interno.h"
#include "invoice_flow/picker_importacao.h"

#include <memory>

class Tfrmmov_nota_fiscal_venda_importacao_controle_interno : public TfrmPickerDocumento {
    Q_OBJECT
public:
    explicit Tfrmmov_nota_fiscal_venda_importacao_controle_interno(QWidget* parent = nullptr);
    ~Tfrmmov_nota_fiscal_venda_importacao_controle_interno() override;

    QLineEdit* edtnumero_controle = nullptr;

    ListaImportacaoControleInterno& lista() { return *lista_; }
    void btnLimparClick() override;
    void btnImportarClick() override;

protected:
    void screenShown() override;
    void mostrarLista() override;

private:
    std::unique_ptr<ListaImportacaoControleInterno> lista_;
};
