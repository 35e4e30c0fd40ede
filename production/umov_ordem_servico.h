#pragma once
// "Ordem de Serviço...": outsourced work for a customer, done by a supplier in
// one production process; items per product and colour with their sizes
// typed in the size dialog and a price per piece proposed from the product's
// outsourced service. Closed and reopened by hand, printed through the print
// hub, settled on the settlement screen.
#include "frames/movimento_base.h"
#include "production/ordem_servico.h"

class QLabel;
class QLineEdit;

class Tfrmmov_ordem_servico : public TfrmMovimentoBase {
    Q_OBJECT
public:
    explicit Tfrmmov_ordem_servico(QWidget* parent = nullptr);

    ui::DataCodeEdit* edtcliente = nullptr;
    ui::DataLineEdit* edtdata_emissao = nullptr;
    ui::DataLineEdit* edtprevisao_entrega = nullptr;
    ui::DataLineEdit* edtnumero_lote_fabricacao = nullptr;
    QLineEdit* edtendereco = nullptr;
    QLineEdit* edtcnpj_cpf = nullptr;
    QLineEdit* edtie_rg = nullptr;
    QLineEdit* edtfone_01 = nullptr;
    ui::DataCodeEdit* edtfornecedor = nullptr;
    ui::DataCodeEdit* edtprocesso_producao = nullptr;
    ui::DataMemo* meobservacao = nullptr;
    QLabel* edtstatus = nullptr;
    QLineEdit* edtquantidade = nullptr;
    QLineEdit* edttotal_ordem = nullptr;
    GradeDetalhe* RxDBGrid1 = nullptr;
    QPushButton* btnbaixar = nullptr;
    QPushButton* btnimprimir = nullptr;

    // "Baixar" / "Reabrir" of a stored order.
    void btnbaixarClick();
    // Saves when clicked, then prints through the print hub.
    void btnimprimirClick(bool clicado = true);
    // The size dialog of the current row (Enter in the colour column).
    void informarGrade();
    // The caption of btnbaixar from the status shown.
    void AtualizarBotaoBaixar();

protected:
    RegrasItemMovimento regrasItem() override;
    QString observacaoMovimento() const override;
    void valoresPadrao(db::RecordSet& r) override;
    void registroCarregado() override;
    bool verificarCampos() override;
    bool podeExcluir() override;
    void aposGravar(const QVariant& codigo) override;

private:
    void mostrarCliente();
    void mostrarTotais();
    void proporPreco();
    void recalcularTotalLinha();
    bool porReferencia_ = false;
};
