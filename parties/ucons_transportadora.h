#pragma once
// The carrier lookup of the current company: one line per vehicle of each
// carrier (a carrier without vehicles on one line with the plate of its
// header), so a carrier is found by name, trade name, city, CNPJ/CPF or any
// of its plates. A choice answers the carrier in CodigoSelecionado and the
// line's vehicle number in TextoPesquisa (empty for a line without one);
// leaving without a choice answers no vehicle.
#include "frames/consulta_base.h"

class Tfrmcons_transportadora : public TfrmConsultaBase {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();

    explicit Tfrmcons_transportadora(QWidget* parent = nullptr);

    QCheckBox* cbnome = nullptr;
    QCheckBox* cbfantasia = nullptr;
    QCheckBox* cbcidade = nullptr;
    QCheckBox* cbcnpj_cpf = nullptr;
    QCheckBox* cbplaca = nullptr;
    QCheckBox* cbinativo = nullptr;

protected:
    void screenShown() override;
    void accept() override;
    void reject() override;
};
