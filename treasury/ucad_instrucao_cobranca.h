#pragma once
// Collection instructions of the company: whether the titles that name one
// get boletos, may be discounted at a bank, were a card sale, which title
// situation they start in and by how much the representative's commission is
// reduced.
#include "frames/cadastro_base.h"

class Tfrmcad_instrucao_cobranca : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmcad_instrucao_cobranca(QWidget* parent = nullptr);

    ui::DataCodeEdit* edtsituacao_titulo = nullptr;
    ui::DataCheckBox* cbgera_boleto_bancario = nullptr;
    ui::DataCheckBox* cbpermite_descontar_titulo_banco = nullptr;
    ui::DataCheckBox* cbvenda_cartao_credito = nullptr;
    ui::DataCheckBox* cbdesconta_percentual_comissao = nullptr;
    ui::DataLineEdit* edtpercentual_comissao_desconto = nullptr;

protected:
    bool verificarCampos() override;
    void registroCarregado() override;

private:
    // "%  Abatimento" shows only while the commission reduction is ticked.
    void mostrarPercentual();
};
