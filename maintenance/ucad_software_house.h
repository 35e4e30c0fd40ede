#pragma once
// The support company of the installation: the single row 1 of
// SOFTWARE_HOUSE, whose phone and addresses the status bars and messages
// quote. No new row, no deletion, no stepping: "&Cancelar" (F5) shows the
// stored row again, "&Gravar" (F10) saves (the first save writes the row
// when the database has none) and closes.
#include "frames/cadastro_base.h"

#include <optional>

class QComboBox;
class SaidaCampoCnpjCpf;
struct CidadeEndereco;

class Tfrmcad_software_house : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmcad_software_house(QWidget* parent = nullptr);

    ui::DataLineEdit* edtfantasia = nullptr;
    ui::DataLineEdit* edtendereco = nullptr;
    ui::DataLineEdit* edtbairro = nullptr;
    ui::DataCodeEdit* edtcep = nullptr;
    ui::DataCodeEdit* edtcodigo_cidade = nullptr;
    QComboBox* cbestado = nullptr;
    ui::DataLineEdit* edtcnpj_cpf = nullptr;
    ui::DataLineEdit* edtie_rg = nullptr;
    ui::DataLineEdit* edtfone_01 = nullptr;
    ui::DataLineEdit* edtfone_02 = nullptr;
    ui::DataLineEdit* edtfax = nullptr;
    ui::DataLineEdit* edtcelular = nullptr;
    ui::DataLineEdit* edtemail = nullptr;
    ui::DataLineEdit* edthome_page = nullptr;
    SaidaCampoCnpjCpf* saidaCnpjCpf = nullptr;

protected:
    bool verificarCampos() override;
    bool podeExcluir() override { return false; }
    void aposGravar(const QVariant&) override;
    void iniciarRegistro() override;
    void prepararTela() override;

private:
    QVariant cepInformado(const QString& cep);
    QVariant cidadeDigitada(const QString& texto);
    void definirCidade(const std::optional<CidadeEndereco>& cidade, bool comCodigo = true);
};
