#pragma once
// Production lots of a product: how many pieces are programmed, when, the
// range of piece numbers they take, and what sales documents committed and
// invoiced of them. Sales orders and invoices choose these lots for their items.
#include "frames/cadastro_base.h"

class Tfrmmov_programacao_lote : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmmov_programacao_lote(QWidget* parent = nullptr);

    ui::DataCodeEdit* edtproduto = nullptr;
    ui::DataLineEdit* edtreferencia = nullptr;
    ui::DataLineEdit* edtquantidade = nullptr;
    ui::DataLineEdit* edtempenhada = nullptr;
    ui::DataLineEdit* edtfaturado = nullptr;
    ui::DataLineEdit* edtemissao = nullptr;
    ui::DataLineEdit* edtprevisao_entrega = nullptr;
    ui::DataLineEdit* edtnumero_inicial = nullptr;
    ui::DataLineEdit* edtnumero_final = nullptr;
    ui::DataCheckBox* cbencerrado = nullptr;
    ui::DataMemo* meobservacao = nullptr;

protected:
    bool verificarCampos() override;
    void registroCarregado() override;
    QString referenciaLog(const QVariant& codigo) const override;
    QString observacaoLog() const override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // The product typed or chosen: its reference, or the message and nothing.
    void aplicarProduto(const QVariant& codigo);
    // The reference the stored lot has (empty for a new lot).
    QString referenciaGravada_;
};
