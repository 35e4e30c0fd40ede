#pragma once
// "Empenhar Comissão dos Representantes...": a period's credited
// commissions, of every representative or one, committed under a number
// into the payable titles of the representatives' suppliers; the statement
// of a commitment printed or mailed.
#include "commercial/empenho_comissao.h"
#include "frames/cadastro_base.h"

class CampoCodigoRelatorio;
class QGroupBox;
class QRadioButton;

class Tfrmmov_empenhar_comissao : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmmov_empenhar_comissao(QWidget* parent = nullptr);
    ~Tfrmmov_empenhar_comissao() override;

    ui::DataLineEdit* edtemissao = nullptr;
    ui::DataLineEdit* edtdata_inicial = nullptr;
    ui::DataLineEdit* edtdata_final = nullptr;
    QGroupBox* rgselecionar = nullptr;
    QRadioButton* rbtodos = nullptr;
    QRadioButton* rbescolher = nullptr;
    CampoCodigoRelatorio* vendedor = nullptr; // edtvendedor, edtnome_vendedor
    QPushButton* btnimprimir = nullptr;

    // "&Gerar" (F10 while it is enabled): the commitment run.
    bool gerar(ui::Trigger origem = ui::Trigger::Program);
    // "&Imprimir": the statement of the number shown.
    void imprimir();
    // The statement of a commitment: empty message, or destination and output.
    void imprimirEmpenho(int numero, const QDate& inicial, const QDate& final);

protected:
    void valoresPadrao(db::RecordSet& r) override;
    void registroCarregado() override;
    void screenShown() override;

private:
    void selecionarRepresentante();
    std::unique_ptr<db::Transaction> trconsulta_;
};
