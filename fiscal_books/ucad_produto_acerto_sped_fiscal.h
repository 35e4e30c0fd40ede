#pragma once
// The SPED review of products: the products still marked "1" stepped
// through and looked up; a save writes the item's SPED fields alone (the
// price and the stock balance are shown, never written back) and marks the
// product reviewed.
#include "frames/cadastro_base.h"
#include "frames/consulta_base.h"
#include "products/ucons_produto.h"

class Tfrmcad_produto_acerto_sped_fiscal : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmcad_produto_acerto_sped_fiscal(QWidget* parent = nullptr);

    ui::DataCodeEdit* edtunidade = nullptr;
    ui::DataCodeEdit* edtgrupo = nullptr;
    ui::DataCodeEdit* edtsubgrupo = nullptr;
    ui::DataCodeEdit* edttributo = nullptr;
    ui::DataCodeEdit* edtclassificacao_fiscal = nullptr;
    ui::DataLineEdit* edtipi = nullptr;
    ui::DataCodeEdit* edttipo_item_produto = nullptr;
    ui::DataCodeEdit* edtgenero_item_produto = nullptr;
    ui::DataCodeEdit* edtlista_servico = nullptr;
    ui::DataLineEdit* edtpreco_venda = nullptr;
    ui::DataLineEdit* edtestoque = nullptr;
    ui::DataCheckBox* cbinativo = nullptr;

protected:
    bool verificarCampos() override;
    void antesGravar() override;
    void screenShown() override;
};

// The products still to review, in the product lookup's modes (description,
// reference, bar code, complement) with its inactive and components boxes.
class Tfrmcons_produto_acerto_sped_fiscal : public Tfrmcons_produto {
    Q_OBJECT
public:
    explicit Tfrmcons_produto_acerto_sped_fiscal(QWidget* parent = nullptr);
};
