#pragma once
// Free-standing receipts to customers (or anyone named), numbered per
// company, printed on the graphic or the text printer.
#include "frames/cadastro_base.h"
#include "receivables/recibo.h"

#include <functional>

class QPushButton;

class Tfrmmov_recibo : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmmov_recibo(QWidget* parent = nullptr);

    ui::DataLineEdit* edtnumero = nullptr; // the frame's code field
    ui::DataCodeEdit* edtcliente = nullptr;
    ui::DataLineEdit* edtnome_cliente = nullptr;
    ui::DataLineEdit* edtemissao = nullptr;
    ui::DataLineEdit* edtvencimento = nullptr;
    ui::DataLineEdit* edtvalor = nullptr;
    ui::DataMemo* mmreferencia = nullptr;
    ui::DataLineEdit* edtobservacao = nullptr;
    QPushButton* btnImprimir = nullptr;

    // "&Imprimir": saves the receipt, then prints it.
    void btnImprimirClick();
    // The destination dialog, then the receipt of that number.
    void imprimirRecibo(int numero);
    // The customer's leave rule: the payer's name and address copied, or cleared.
    void clienteSaiu(const QVariant& codigo);

    // The destination dialog (tests replace it).
    std::function<int()> escolherDestino;

protected:
    bool verificarCampos() override;
    void aposGravar(const QVariant& codigo) override;
    QString referenciaLog(const QVariant& codigo) const override;
    QString observacaoLog() const override;
    QString textoPesquisaPropria() const override;

private:
    int numeroGravado_ = 0;
};
