#pragma once
// Payment forms of the company and the switches that decide what a
// settlement made with one does: whether it moves a current account
// ("Financeiro") or not ("Contábil"), credits commissions, consumes an
// unidentified deposit, is bank collection or an electronic payment through
// an intermediary. The kind of settlement cannot change while settlements
// use the form, so a reversal always undoes what the posting did.
#include "frames/cadastro_base.h"

class Tfrmcad_forma_pagamento : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmcad_forma_pagamento(QWidget* parent = nullptr);

    ui::DataComboBox* cbtipo_pagamento = nullptr;
    ui::DataCheckBox* cbforma_pagamento_eletronica = nullptr;
    ui::DataCodeEdit* edtintermediador = nullptr;
    ui::DataCheckBox* cbemite_recibo_pagamento = nullptr;
    ui::DataCheckBox* cbemite_aviso_lancamento_contabil = nullptr;
    ui::DataCheckBox* cbcheque = nullptr;
    ui::DataCheckBox* cbgera_comissao = nullptr;
    ui::DataCheckBox* cblibera_comissao_vencimento = nullptr;
    ui::DataCheckBox* cbdeposito_nao_identificado = nullptr;
    ui::DataCheckBox* DBCheckBox1 = nullptr; // "Cobrança Bancária"
    ui::DataCheckBox* cbinativo = nullptr;

protected:
    bool verificarCampos() override;
    void registroCarregado() override;

private:
    void mostrarIntermediador();
    void habilitarLiberaComissao();
    // The user ticked "Depósito Não Identificado".
    void depositoNaoIdentificadoMarcado();
    // The stored row's kind of settlement changed while settlements use it.
    bool tipoBaixaAlteradoComBaixas();
};
