#pragma once
// The delivery and billing addresses of one customer (ClienteAtual): columns
// of the customer's own row, and only those are written here. The delivery
// postal code and city fill each other as on the customer screen; the
// billing postal code fills the billing city and state as text.
#include "platform/db/editable_dataset.h"
#include "platform/db/transaction.h"
#include "platform/ui/data_controls.h"
#include "platform/ui/data_source.h"
#include "platform/ui/screen.h"

#include <memory>
#include <optional>

class QPushButton;
struct CidadeEndereco;

class Tfrmcad_cliente_endereco_cobranca : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmcad_cliente_endereco_cobranca(QWidget* parent = nullptr);
    ~Tfrmcad_cliente_endereco_cobranca() override;

    std::unique_ptr<db::Transaction> trquery1;
    std::unique_ptr<db::Transaction> trgeral;
    std::unique_ptr<db::EditableDataset> query1;
    ui::DataSource* dsquery = nullptr;
    ui::DataLineEdit* edtnome = nullptr;
    ui::DataLineEdit* edtlocal_entrega = nullptr;
    ui::DataLineEdit* edtendereco_entrega = nullptr;
    ui::DataLineEdit* edtnumero_endereco_entrega = nullptr;
    ui::DataLineEdit* edtbairro_entrega = nullptr;
    ui::DataCodeEdit* edtcep_entrega = nullptr;
    ui::DataCodeEdit* edtcodigo_cidade_entrega = nullptr;
    ui::DataLineEdit* edtestado_entrega = nullptr;
    ui::DataCodeEdit* edtpais_entrega = nullptr;
    ui::DataLineEdit* edtcnpj_cpf_entrega = nullptr;
    ui::DataLineEdit* edtie_local_entrega = nullptr;
    ui::DataLineEdit* edtendereco_cobranca = nullptr;
    ui::DataLineEdit* edtbairro_cobranca = nullptr;
    ui::DataCodeEdit* edtcep_cobranca = nullptr;
    ui::DataLineEdit* edtcidade_cobranca = nullptr;
    ui::DataLineEdit* edtestado_cobranca = nullptr;
    ui::DataLineEdit* edtcnpj_cpf_cobranca = nullptr;
    ui::DataLineEdit* edtie_rg_cobranca = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnSair = nullptr;

    // "&Gravar", F10: checked, stored and closed; false when a check stopped it.
    bool gravar();
    // The delivery postal code typed or chosen.
    // Typed (not chosen in the lookup): a postal code without its city is refused.
    QVariant cepEntrega(const QString& cep, bool digitado = false);
    // The delivery city code typed or chosen.
    QVariant cidadeEntrega(const QString& texto);
    // The billing postal code typed or chosen.
    void cepCobranca(const QString& cep);

protected:
    void screenShown() override;
    void screenClosing() override;

private:
    void editar();
    void definirCidadeEntrega(const std::optional<CidadeEndereco>& cidade, bool comCodigo);
    void lerPais();
};
