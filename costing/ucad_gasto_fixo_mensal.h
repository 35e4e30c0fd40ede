#pragma once
// The company's monthly fixed expenses: due day, supplier type, share of the
// monthly billing and the flags; the accounts linked to the expense listed
// beside it.
#include "frames/cadastro_base.h"

class QTableWidget;

class Tfrmcad_gasto_fixo_mensal : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmcad_gasto_fixo_mensal(QWidget* parent = nullptr);

    ui::DataComboBox* cbtipo_gasto_mensal = nullptr;
    ui::DataLineEdit* edtdia_vencimento = nullptr;
    ui::DataCodeEdit* edttipo_fornecedor = nullptr;
    ui::DataLineEdit* edtpercentual_faturamento_mensal = nullptr;
    QTableWidget* dbplano_contas = nullptr;
    ui::DataCheckBox* cbvencimento_no_proximo_mes = nullptr;
    ui::DataCheckBox* cbrateia_gasto_mensal = nullptr;
    ui::DataCheckBox* cbinativo = nullptr;

protected:
    bool verificarCampos() override;
    void registroCarregado() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void listarPlanoContas();
    // Enter in the accounts grid: the next cell, or on to the flags.
    void enterNaGrade();
};
