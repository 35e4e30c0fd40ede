#pragma once
// The supplier lookup of the current company, by code, name, trade name,
// city or CNPJ/CPF (inactive suppliers listed on request, in red). Besides
// the code in CodigoSelecionado it answers the chosen supplier's CNPJ/CPF.
#include "frames/consulta_base.h"

// CNPJ/CPF of the supplier chosen last in the supplier lookup.
inline QString CnpjCpfSelecionado;

class Tfrmcons_fornecedor : public TfrmConsultaBase {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();

    explicit Tfrmcons_fornecedor(QWidget* parent = nullptr);

    QCheckBox* cbnome = nullptr;
    QCheckBox* cbfantasia = nullptr;
    QCheckBox* cbcidade = nullptr;
    QCheckBox* cbcnpj_cpf = nullptr;

protected:
    void screenShown() override;
    void accept() override;
};
