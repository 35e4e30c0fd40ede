#pragma once
// "Importação dos Pedidos de Venda...": the sales-order items still to bill,
// by order number or by customer and period; the user marks rows, changes
// the quantity to bill and hands the rows back (services/importacao_documentos.h).
#include "invoice_flow/importacao_pedido_venda.h"
#include "invoice_flow/picker_importacao.h"

#include <memory>

class Tfrmmov_nota_fiscal_venda_importacao_pedido_venda : public TfrmPickerDocumento {
    Q_OBJECT
public:
    explicit Tfrmmov_nota_fiscal_venda_importacao_pedido_venda(QWidget* parent = nullptr);
    ~Tfrmmov_nota_fiscal_venda_importacao_pedido_venda() override;

    QLineEdit* edtnumero_pedido = nullptr;

    ListaImportacaoPedido& lista() { return *lista_; }
    void btnLimparClick() override;
    // The cursor starts on the first row's "A Faturar".
    bool FiltrarPeriodo() override;
    void btnImportarClick() override;

protected:
    void screenShown() override;
    void mostrarLista() override;

private:
    void mostrarLinha(int linha);
    std::unique_ptr<ListaImportacaoPedido> lista_;
    bool mostrando_ = false;
};
