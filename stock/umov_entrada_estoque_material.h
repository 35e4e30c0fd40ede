#pragma once
// Raw materials brought into stock: each stored item adds its quantity to
// the material's stock, and its value may become the material's cost price.
#include "frames/movimento_base.h"

class Tfrmmov_entrada_estoque_material : public TfrmMovimentoBase {
    Q_OBJECT
public:
    explicit Tfrmmov_entrada_estoque_material(QWidget* parent = nullptr);

    ui::DataCodeEdit* edtfuncionario = nullptr;
    ui::DataLineEdit* edtemissao = nullptr;
    // dbmaterial without cost centres, dbcentro_custo with them: one grid.
    GradeDetalhe* dbmaterial = nullptr;
    QPushButton* btnimprimir = nullptr;

    // "&Imprimir": the document saved first, then printed on request.
    void btnimprimirClick();

    // The employee linked to the logged user (0 when none).
    int funcionarioDoUsuario(QString* nome = nullptr);

protected:
    RegrasItemMovimento regrasItem() override;
    QString observacaoMovimento() const override;
    void valoresPadrao(db::RecordSet& r) override;
    void screenShown() override;

private:
    bool funcionarioFixo_ = false;
};
