#pragma once
// Receipts a supplier signs for what the company paid, numbered per
// company, printed one or two to a page. Opened by a title screen with an
// amount handed over, the receipt is made at once and waits on "&Imprimir".
#include "frames/recibo_base.h"
#include "payables/recibo_fornecedor.h"

#include <functional>

class QPushButton;
class SaidaCampoCnpjCpf;

class Tfrmmov_recibo_fornecedor : public TfrmReciboBase {
    Q_OBJECT
public:
    explicit Tfrmmov_recibo_fornecedor(QWidget* parent = nullptr);

    ui::DataCodeEdit* edtfornecedor = nullptr;
    ui::DataLineEdit* edtnome_fornecedor = nullptr;
    ui::DataLineEdit* edtendereco_fornecedor = nullptr;
    ui::DataCodeEdit* edtcidade = nullptr;
    ui::DataLineEdit* edtcnpj_cpf = nullptr;
    SaidaCampoCnpjCpf* saidaCnpjCpf = nullptr;

    // The copies question, the destination, then the page of that number.
    void imprimirRecibo(int numero) override;
    // The supplier's leave rule: his data copied, or cleared.
    void fornecedorSaiu(const QVariant& codigo);

    // The page last printed (tests read it).
    std::function<void(ReciboFornecedor&)> aoImprimir;

protected:
    void iniciarRegistro() override;
    bool verificarCampos() override;
};
