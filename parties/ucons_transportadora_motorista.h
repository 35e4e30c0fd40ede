#pragma once
// The drivers of one carrier (TransportadoraAtual) by name, CNPJ/CPF or
// number; a choice answers the driver's number (SEQ) in CodigoSelecionado.
#include "frames/consulta_base.h"

class Tfrmcons_transportadora_motorista : public TfrmConsultaBase {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();

    explicit Tfrmcons_transportadora_motorista(QWidget* parent = nullptr);

    QCheckBox* cbnome = nullptr;
    QCheckBox* cbcnpj_cpf = nullptr;

protected:
    void screenShown() override;
    void reject() override;
};
