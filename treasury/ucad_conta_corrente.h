#pragma once
// The company's bank and cash accounts, with the whole configuration of
// bank collection of a "Conta Corrente": what boletos print, what
// remittance files carry and where they are copied. The balance is never
// written here. An account still named by movements or documents is not
// deleted; an account that issues boletos gets its own number sequence.
#include "frames/cadastro_base.h"

class QLineEdit;
class QTabWidget;

class Tfrmcad_conta_corrente : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmcad_conta_corrente(QWidget* parent = nullptr);

    QTabWidget* pc = nullptr;
    ui::DataComboBox* cbtipo_conta = nullptr;
    ui::DataLineEdit* edtagencia = nullptr;
    ui::DataLineEdit* edtnumero_conta = nullptr;
    ui::DataCodeEdit* edtbanco = nullptr;
    ui::DataCodeEdit* edtcliente = nullptr;
    ui::DataCodeEdit* edtfornecedor = nullptr;
    ui::DataCheckBox* cbgera_boleto_bancario = nullptr;
    ui::DataCheckBox* cbforma_pagamento_eletronica = nullptr;
    ui::DataCodeEdit* edtintermediador = nullptr;
    ui::DataLineEdit* edtcnpj_cpf = nullptr;
    QLineEdit* edtdiretorio_boleto = nullptr;
    QPushButton* btndiretorio_boleto = nullptr;
    ui::DataCodeEdit* edtconta_baixa = nullptr;
    ui::DataComboBox* cblayout_arquivo = nullptr;
    ui::DataComboBox* cbjuros_periodo = nullptr;
    ui::DataCheckBox* cbnegativar = nullptr;
    QWidget* gbdespesa = nullptr;

    // The folder chooser; tests replace it.
    std::function<QString(const QString& atual)> escolherPasta;

    // The beneficiary's CNPJ/CPF leave rule.
    void saiuCnpjCpf();
    // Bank options for the bank in the row; `escolhido`: the user chose or left it.
    void aplicarBanco(bool escolhido);
    void aplicarTipoConta();

protected:
    bool verificarCampos() override;
    void antesGravar() override;
    void aposGravar(const QVariant& codigo) override;
    void registroCarregado() override;
    void prepararTela() override;

private:
    void mostrarAbas();
    void escolherDiretorio();
    QWidget* campoDaColuna(const QString& coluna) const;

    QFormLayout* formConta_ = nullptr;
    QWidget* paginaGeral_ = nullptr;
    QWidget* paginaFinanceiro_ = nullptr;
    bool geraBoleto_ = false;
};
