#pragma once
// The chart of accounts of the company: five levels encoded in the typed
// code ("01.02.03.04.005"). Only "Analítico" accounts take postings; a
// "Sintético" account groups the accounts below it. An account that records
// still name, or that has accounts below it, is not deleted.
#include "frames/cadastro_base.h"

class QTabWidget;

class Tfrmcad_plano_contas : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmcad_plano_contas(QWidget* parent = nullptr);

    ui::DataLineEdit* edtcodigo_reduzido = nullptr;
    ui::DataLineEdit* edtcodigo_grupo = nullptr;
    ui::DataComboBox* cbtipo = nullptr;
    ui::DataComboBox* cbtipo_lancamento_financeiro = nullptr;
    ui::DataCodeEdit* edtgasto_fixo_mensal = nullptr;
    ui::DataLineEdit* edtcontabilidade = nullptr;
    ui::DataCodeEdit* edtcentro_custo = nullptr;
    ui::DataCheckBox* cbinativo = nullptr;
    ui::DataCheckBox* cblista_consumo_mapa_despesa = nullptr;
    ui::DataCheckBox* DBCheckBox1 = nullptr; // "Listar no demonstrativo de resultados"
    QTabWidget* pc = nullptr;
    QWidget* tssped = nullptr;
    QWidget* tspercentuais = nullptr;
    ui::DataLineEdit* edtdata_inclusao_alteracao = nullptr;
    ui::DataComboBox* cbcodigo_natureza_conta = nullptr;
    ui::DataLineEdit* edtnivel_conta_analitica = nullptr;
    ui::DataLineEdit* edtcodigo_conta_analitica = nullptr;
    ui::DataLineEdit* edtnome_conta_analitica = nullptr;
    ui::DataLineEdit* edtpercentual_deducao_despesa = nullptr;
    ui::DataLineEdit* edtpercentual_consumo_producao = nullptr;
    ui::DataLineEdit* edtpercentual_credito_icms = nullptr;
    ui::DataLineEdit* edtpercentual_credito_pisconfins = nullptr;

protected:
    bool verificarCampos() override;
    bool podeExcluir() override;
    void antesGravar() override;
    void prepararTela() override;
    QString textoPesquisaPropria() const override;
};
