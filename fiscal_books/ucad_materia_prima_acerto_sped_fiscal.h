#pragma once
// The SPED review of materials: the materials still marked "1" stepped
// through and looked up; a save writes the item's SPED fields and its
// fixed-asset data alone (the stock balance is shown, never written back)
// and marks the item reviewed.
#include "frames/cadastro_base.h"
#include "frames/consulta_base.h"

class QTabWidget;

class Tfrmcad_materia_prima_acerto_sped_fiscal : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmcad_materia_prima_acerto_sped_fiscal(QWidget* parent = nullptr);

    ui::DataCodeEdit* edtunidade_compra = nullptr;
    ui::DataCodeEdit* edtunidade = nullptr;
    ui::DataCodeEdit* edtestrutura = nullptr;
    ui::DataCodeEdit* edtclassificacao_fiscal = nullptr;
    ui::DataLineEdit* edtipi = nullptr;
    ui::DataLineEdit* edtestoque = nullptr;
    QTabWidget* pc = nullptr;
    QWidget* tsgeral = nullptr;
    QWidget* tspatrimonio = nullptr;
    ui::DataCodeEdit* edttipo_item_produto = nullptr;
    ui::DataCodeEdit* edtgenero_item_produto = nullptr;
    ui::DataCodeEdit* edtlista_servico = nullptr;
    ui::DataComboBox* cbtipo_patrimonio = nullptr;
    ui::DataLineEdit* edtpatrimonio_principal = nullptr;
    QLineEdit* edtdescricao_patrimonio_principal = nullptr;
    ui::DataCodeEdit* edtplano_contas_patrimonio = nullptr;
    ui::DataLineEdit* edttotal_parcelas_patrimonio = nullptr;
    ui::DataCodeEdit* edtcentro_custo_patrimonio = nullptr;
    ui::DataLineEdit* edtfuncao_patrimonio = nullptr;
    ui::DataLineEdit* edtvida_util_patrimonio = nullptr;
    ui::DataCheckBox* cbinativo = nullptr;

protected:
    bool verificarCampos() override;
    void antesGravar() override;
    void registroCarregado() override;
    void screenShown() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void saiuPatrimonioPrincipal();
    void pesquisarPatrimonioPrincipal();
    void mostrarPatrimonioPrincipal();
};

class Tfrmcons_materia_prima_acerto_sped_fiscal : public TfrmConsultaBase {
    Q_OBJECT
public:
    explicit Tfrmcons_materia_prima_acerto_sped_fiscal(QWidget* parent = nullptr);
};
