#pragma once
// The garment-line production order: a free order text, the fabric, the
// sheets, the manufacturing batch and remarks, and items of one product in
// one colour (optionally one production batch) with the pieces of each size
// typed in the size dialog (Enter on the colour). The item quantity and the
// order's total are sums kept by the item saves; no stock moves.
#include "frames/movimento_base.h"
#include "production/producao_faccao.h"

struct ItemIdentificado;

class Tfrmmov_ordem_producao_faccao : public TfrmMovimentoBase {
    Q_OBJECT
public:
    explicit Tfrmmov_ordem_producao_faccao(QWidget* parent = nullptr);

    ui::DataLineEdit* edtnumero_lote_fabricacao = nullptr;
    ui::DataLineEdit* edtdata_emissao = nullptr;
    ui::DataLineEdit* edtnumero_ordem_producao = nullptr;
    ui::DataLineEdit* edtquantidade_folhas = nullptr;
    ui::DataLineEdit* edttipo_tecido = nullptr;
    ui::DataMemo* meobservacao = nullptr;
    GradeDetalhe* RxDBGrid1 = nullptr;
    QPushButton* btnimprimir = nullptr;

    // "&Imprimir": the order, saved first when the button itself was pressed.
    void btnimprimirClick(ui::Trigger origem = ui::Trigger::Program);
    // The size dialog of the current row (Enter on its colour).
    void informarGrade();

protected:
    RegrasItemMovimento regrasItem() override;
    void valoresPadrao(db::RecordSet& r) override;
    void aposGravar(const QVariant& codigo) override;
    QString referenciaLog(const QVariant& codigo) const override;

private:
    void imprimir(int numero);
    void preencherProduto(const ItemIdentificado& item);
    void preencherCor(const QVariant& cor);
    bool porReferencia_ = false;
};
