#pragma once
// Receipts a supplier signs for what the company paid, numbered per
// company, printed one or two to a page. Opened by a title screen with an
// amount handed over, the receipt is made at once and waits on "&Imprimir".
#include "frames/cadastro_base.h"
#include "payables/recibo_fornecedor.h"

#include <functional>

class QPushButton;
class SaidaCampoCnpjCpf;

class Tfrmmov_recibo_fornecedor : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmmov_recibo_fornecedor(QWidget* parent = nullptr);

    ui::DataLineEdit* edtnumero = nullptr; // the frame's code field
    ui::DataCodeEdit* edtfornecedor = nullptr;
    ui::DataLineEdit* edtnome_fornecedor = nullptr;
    ui::DataLineEdit* edtendereco_fornecedor = nullptr;
    ui::DataCodeEdit* edtcidade = nullptr;
    ui::DataLineEdit* edtcnpj_cpf = nullptr;
    ui::DataLineEdit* edtemissao = nullptr;
    ui::DataLineEdit* edtvalor = nullptr;
    ui::DataMemo* mmreferencia = nullptr;
    ui::DataLineEdit* edtobservacao = nullptr;
    QPushButton* btnImprimir = nullptr;
    SaidaCampoCnpjCpf* saidaCnpjCpf = nullptr;

    // "&Imprimir": stores the receipt, then prints it.
    void btnImprimirClick();
    // The copies question, the destination, then the page of that number.
    void imprimirRecibo(int numero);
    // The supplier's leave rule: his data copied, or cleared.
    void fornecedorSaiu(const QVariant& codigo);

    // The destination dialog (tests replace it).
    std::function<int()> escolherDestino;
    // The page last printed (tests read it).
    std::function<void(ReciboFornecedor&)> aoImprimir;

protected:
    void iniciarRegistro() override;
    bool verificarCampos() override;
    void aposGravar(const QVariant& codigo) override;
    QString referenciaLog(const QVariant& codigo) const override;
    QString observacaoLog() const override;

private:
    int numeroGravado_ = 0;
};
