#pragma once
// Export data of a stored invoice (SerieDocumento, NumeroDocumento): ship,
// ports of embarkation and destination, marks, contract, pallets, the NCM
// stated for the export and the state and place of embarkation. Works in a
// transaction of its own; only "&Gravar" stores, anything else leaves the
// invoice as it was.
#include "platform/db/editable_dataset.h"
#include "platform/db/transaction.h"
#include "platform/ui/data_controls.h"
#include "platform/ui/data_source.h"
#include "platform/ui/screen.h"

#include <memory>

class QPushButton;
struct CadastroCodigo;

class Tfrmmov_nota_fiscal_venda_dados_exportacao : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_nota_fiscal_venda_dados_exportacao(QWidget* parent = nullptr);
    ~Tfrmmov_nota_fiscal_venda_dados_exportacao() override;

    std::unique_ptr<db::Transaction> trnota_fiscal_venda;
    std::unique_ptr<db::Transaction> trgeral;
    std::unique_ptr<db::EditableDataset> qrnota_fiscal_venda;
    ui::DataSource* dsnota_fiscal_venda = nullptr;
    ui::DataCodeEdit* edtnavio = nullptr;
    ui::DataCodeEdit* edtporto_embarque = nullptr;
    ui::DataCodeEdit* edtporto_destino = nullptr;
    ui::DataLineEdit* edtncm = nullptr;
    ui::DataLineEdit* edtcontrato = nullptr;
    ui::DataLineEdit* edtpallets = nullptr;
    ui::DataLineEdit* edtmarks = nullptr;
    ui::DataCodeEdit* edtuf_embarque = nullptr;
    ui::DataLineEdit* edtlocal_embarque = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnLimpar = nullptr;
    QPushButton* btnSair = nullptr;

    // "&Gravar" and F10: stored, committed, closed.
    void btnGravarClick();
    // Show and "&Limpar": the invoice row again, in edit.
    void btnLimparClick();
    // A ship or port code typed (its field left) or chosen in the lookup:
    // found, code and name; not found, both emptied.
    void CodigoEscolhido(const QString& colunaCodigo, const QString& colunaNome, const CadastroCodigo& cadastro,
                         const QString& texto);
    // The state typed (its field left) or chosen: found, state and name; not
    // found, both emptied.
    void EstadoEscolhido(const QString& texto);

protected:
    void screenShown() override;
    void screenClosing() override;

private:
    ui::DataCodeEdit* campoCodigo(const QString& colunaCodigo, const QString& colunaNome, const CadastroCodigo& cadastro);
    void editar();
};
