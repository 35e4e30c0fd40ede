#pragma once
// Customer service calls: the contacts with one customer, each with its kind,
// status, scheduled date and an optional quote; the main window's agenda
// lists the pending calls of the user who saved them last. Opened only
// through AbrirChamadoCliente (parties/chamado_cliente.h).
#include "frames/cadastro_base.h"

class QTableView;

class Tfrmmov_servico_atendimento_cliente : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmmov_servico_atendimento_cliente(QWidget* parent = nullptr);
    ~Tfrmmov_servico_atendimento_cliente() override;

    ui::DataComboBox* cbtipo = nullptr;
    ui::DataComboBox* cbstatus = nullptr;
    ui::DataLineEdit* edtcliente = nullptr;
    ui::DataLineEdit* edtnome_cliente = nullptr;
    ui::DataLineEdit* edtnome_contato = nullptr;
    ui::DataLineEdit* edtnumero_orcamento = nullptr;
    ui::DataLineEdit* edtemissao = nullptr;
    ui::DataLineEdit* edtdata_agendamento = nullptr;
    ui::DataMemo* medescricao = nullptr;
    QTableView* dbsac = nullptr;
    QPlainTextEdit* DBMemo1 = nullptr;

    std::unique_ptr<db::Transaction> trgeral;
    std::unique_ptr<db::Query> qrservico_atendimento_cliente;

    // The quote lookup of the customer (button, F4).
    void pesquisarOrcamento();
    // Double click on a call of the list.
    void abrirChamadoDaLista();

protected:
    void valoresPadrao(db::RecordSet& linha) override;
    bool verificarCampos() override;
    void antesGravar() override;
    void registroCarregado() override;
    void iniciarRegistro() override;
    QString referenciaLog(const QVariant& codigo) const override;
    QString observacaoLog() const override;
    void screenClosing() override;

private:
    void carregarLista();
    bool orcamentoExiste(int numero);
};
