#pragma once
// One purchase order of a supplier with its lines, read-only, stepping to
// the supplier's previous and next orders. The caller sets NumeroDocumento
// (the order) and FornecedorAtual (its supplier).
#include "frames/historico_documento.h"

class QPlainTextEdit;

class Tfrmcons_historico_fornecedor_pedido_compra : public TfrmHistoricoDocumento {
    Q_OBJECT
public:
    explicit Tfrmcons_historico_fornecedor_pedido_compra(QWidget* parent = nullptr);
    ~Tfrmcons_historico_fornecedor_pedido_compra() override;

    QPlainTextEdit* meobservacao = nullptr;
    QTableWidget* dbitens = nullptr;

    // Reads the order and its lines; false when the company has no such order.
    bool LerPedido(int numero);

protected:
    void passo(bool proximo) override;

private:
    int fornecedor_ = 0;
};
