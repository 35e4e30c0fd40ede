#pragma once
// The vehicles of one carrier (TransportadoraAtual) by plate or number; a
// choice answers the plate in TextoPesquisa, leaving answers none.
#include "frames/consulta_base.h"

class Tfrmcons_transportadora_placa : public TfrmConsultaBase {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();

    explicit Tfrmcons_transportadora_placa(QWidget* parent = nullptr);

    QCheckBox* cbplaca = nullptr;

protected:
    void screenShown() override;
    void accept() override;
    void reject() override;

private:
    int codigoAnterior_ = 0;
};
