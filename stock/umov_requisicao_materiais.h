#pragma once
// Material requisitions: the materials an employee takes out of stock, each
// item charged to a cost centre, an account, an employee, a piece of
// equipment and a production order whose material lines it writes off.
#include "frames/movimento_base.h"
#include "stock/itens_requisicao.h"

class QLabel;

class Tfrmmov_requisicao_materiais : public TfrmMovimentoBase {
    Q_OBJECT
public:
    explicit Tfrmmov_requisicao_materiais(QWidget* parent = nullptr);

    ui::DataCodeEdit* edtfuncionario = nullptr;
    ui::DataLineEdit* edtemissao = nullptr;
    ui::DataLineEdit* edtpedido_venda = nullptr;
    ui::DataCodeEdit* edtfornecedor = nullptr;
    ui::DataMemo* edtobservacao = nullptr;
    ui::DataMemo* edtdetalhamento = nullptr;
    QLabel* lbstatus = nullptr;
    QLabel* lbusuario = nullptr;
    GradeDetalhe* dbrequisicao = nullptr;
    QPushButton* btnimprimir = nullptr;

    // "&Imprimir": saved first when the button has the focus, then printed on request.
    void btnimprimirClick();
    // The columns the switches show (the layout of LayoutGradeRequisicao).
    const OpcoesGradeRequisicao& opcoes() const { return opcoes_; }

protected:
    RegrasItemMovimento regrasItem() override;
    QString observacaoMovimento() const override;
    void valoresPadrao(db::RecordSet& r) override;
    void antesGravar() override;
    void registroCarregado() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void pesquisarPedidoVenda();
    void mostrarAvisos();
    bool confirmarSemOrdem();
    OpcoesGradeRequisicao opcoes_;
    AvisosRequisicao avisos_;
};
