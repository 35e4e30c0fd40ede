#pragma once
// Free-standing receipts to customers (or anyone named), numbered per
// company, printed on the graphic or the text printer.
#include "frames/recibo_base.h"
#include "receivables/recibo.h"

#include <functional>

class QPushButton;

class Tfrmmov_recibo : public TfrmReciboBase {
    Q_OBJECT
public:
    explicit Tfrmmov_recibo(QWidget* parent = nullptr);

    ui::DataCodeEdit* edtcliente = nullptr;
    ui::DataLineEdit* edtnome_cliente = nullptr;
    ui::DataLineEdit* edtvencimento = nullptr;

    // The destination dialog, then the receipt of that number.
    void imprimirRecibo(int numero) override;
    // The customer's leave rule: the payer's name and address copied, or cleared.
    void clienteSaiu(const QVariant& codigo);


protected:
    bool verificarCampos() override;
    QString textoPesquisaPropria() const override;
};
