#pragma once
// The representatives of the suppliers (purchase representatives) of the
// company: name, address with the city and state as text, tax numbers,
// phones and contacts.
#include "fiscal_tables/cadastros_fiscais.h"

class SaidaCampoCnpjCpf;

class Tfrmcad_representante_compra : public TfrmCadastroFiscal {
    Q_OBJECT
public:
    explicit Tfrmcad_representante_compra(QWidget* parent = nullptr);

    ui::DataLineEdit* edtfantasia = nullptr;
    ui::DataLineEdit* edtendereco = nullptr;
    ui::DataLineEdit* edtbairro = nullptr;
    ui::DataCodeEdit* edtcep = nullptr;
    ui::DataLineEdit* edtcidade = nullptr;
    ui::DataComboBox* cbestado = nullptr;
    ui::DataLineEdit* edtcnpj_cpf = nullptr;
    ui::DataLineEdit* edtie_rg = nullptr;
    ui::DataLineEdit* edtfone = nullptr;
    ui::DataLineEdit* edtfax = nullptr;
    ui::DataLineEdit* edtcelular = nullptr;
    ui::DataLineEdit* edtemail = nullptr;
    ui::DataLineEdit* edthome_page = nullptr;
    ui::DataLineEdit* edtdata_cadastro = nullptr;
    ui::DataMemo* mmobservacao = nullptr;
    SaidaCampoCnpjCpf* saidaCnpjCpf = nullptr;

    // The postal code's own city name and state copied, when it is stored.
    void copiarCep(const QString& cep);

protected:
    QString textoPesquisaPropria() const override;
    bool verificarCampos() override;
};
