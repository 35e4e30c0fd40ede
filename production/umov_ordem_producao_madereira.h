#pragma once
// The timber-line production order: loading and shipping data, the product
// items (typed, or imported from a sales order or a load with F12), the
// sector tab with the time spent per product and sector, and "Fechar", which
// takes the products out of stock.
#include "frames/movimento_base.h"
#include "production/producao_madereira.h"

class QLabel;
class QTabWidget;
class QTableWidget;

class Tfrmmov_ordem_producao_madereira : public TfrmMovimentoBase {
    Q_OBJECT
public:
    explicit Tfrmmov_ordem_producao_madereira(QWidget* parent = nullptr);

    ui::DataCheckBox* ckmovimenta_estoque = nullptr;
    ui::DataLineEdit* edtdata_emissao = nullptr;
    ui::DataLineEdit* edtnumero_ordem_producao = nullptr;
    ui::DataLineEdit* edtnumero_carga = nullptr;
    ui::DataLineEdit* edtprevisao_embarque = nullptr;
    ui::DataLineEdit* edtdestino = nullptr;
    ui::DataLineEdit* edtresponsavel = nullptr;
    ui::DataCodeEdit* edttransportadora = nullptr;
    ui::DataCodeEdit* edtcadastro_motorista = nullptr;
    ui::DataLineEdit* edtmotorista = nullptr;
    ui::DataCodeEdit* edtregiao = nullptr;
    ui::DataMemo* meobservacao = nullptr;
    QLabel* lblstatus = nullptr;
    QLabel* lblimportar = nullptr;
    QTabWidget* pcordem = nullptr;
    GradeDetalhe* dbproduto = nullptr;
    QTableWidget* dbsetor = nullptr;
    QPushButton* btnfechar = nullptr;
    QPushButton* btnimprimir = nullptr;

    void btnfecharClick();
    // "&Imprimir": the order saved first when the button itself has the
    // focus, then the print step.
    void btnimprimirClick();
    // The order's document, then the loading summary and the materials list
    // by the company's switches, each behind its question. False when a
    // report found nothing to print (the rest is skipped).
    bool ImprimirOrdem(int numero);
    void lblimportarClick();
    // Imports the items of a sales order or of the sales orders of a load.
    bool ImportarPedidosVenda(ModoImportacao modo, int numero);
    // Fills the sector tab, with the times when sectors come from the composition.
    void CalcularTemposSetor();

protected:
    RegrasItemMovimento regrasItem() override;
    QString observacaoMovimento() const override;
    void valoresPadrao(db::RecordSet& r) override;
    void registroCarregado() override;
    void iniciarRegistro() override;
    bool verificarCampos() override;
    void aposGravar(const QVariant& codigo) override;

private:
    void aplicarMotorista();
    void preencherProduto(db::RecordSet& linha, int produto);
    bool porReferencia_ = false;
    bool setores_ = false;
    bool complemento_ = false;
    // The sales order whose production order the screen is storing, until its header is stored.
    int pedidoGerado_ = 0;
};
