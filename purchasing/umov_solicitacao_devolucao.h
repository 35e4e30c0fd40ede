#pragma once
// The purchase return request: the supplier, the nature of the return,
// carrier and freight type, dates and remark, and the materials with their
// quantities, values and rates; the header's totals follow every item and
// the freight. Printed or mailed to the supplier.
#include "frames/cadastro_base.h"
#include "frames/grade_detalhe.h"

class QLabel;

class Tfrmmov_solicitacao_devolucao : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmmov_solicitacao_devolucao(QWidget* parent = nullptr);
    ~Tfrmmov_solicitacao_devolucao() override;

    ui::DataLineEdit* edtnumero = nullptr;
    QLabel* edtstatus = nullptr;
    QLabel* lbfornecedor_dados = nullptr;
    QLabel* lbusuario = nullptr;
    ui::DataCodeEdit* edtfornecedor = nullptr;
    ui::DataLineEdit* edtdata_emissao = nullptr;
    ui::DataLineEdit* edtdata_embarque = nullptr;
    ui::DataLineEdit* edtcontato = nullptr;
    ui::DataCodeEdit* edttransportadora = nullptr;
    ui::DataCodeEdit* edtnatureza = nullptr;
    ui::DataCodeEdit* edttipo_frete = nullptr;
    ui::DataMemo* meobservacao = nullptr;
    GradeDetalhe* dbitens = nullptr;
    ui::DataLineEdit* edtvalor_frete = nullptr;
    QPushButton* btnimprimir = nullptr;

    void imprimir(ui::Trigger origem = ui::Trigger::Program);
    bool solicitacaoGravada() const
    {
        return query1->isActive() && !query1->isEmpty() && query1->state() != db::DatasetState::Insert;
    }

protected:
    bool verificarCampos() override;
    void registroCarregado() override;
    void aposGravar(const QVariant& codigo) override;
    QString referenciaLog(const QVariant& codigo) const override;
    QString observacaoLog() const override;

private:
    void montarCabecalho();
    void montarItens();
    void montarTotais(QWidget* pai);
    void aplicarFornecedor(const QVariant& codigo);
    void aplicarNatureza();
    void relerCabecalho();
    void aplicarMaterial(int codigo);
    int inteiro(const char* coluna) const;
    QString texto(const char* coluna) const;

    QString estadoEmpresa_;
    bool relendo_ = false;
    bool aposLinha_ = false;
    int linhasDa_ = -1;
};
