#pragma once
// The lookup of one supplier's properties: the caller hands the supplier in
// CodigoSelecionado and gets back the chosen property's number (0 for none).
#include "frames/consulta_base.h"

class Tfrmcons_fornecedor_propriedade : public TfrmConsultaBase {
    Q_OBJECT
public:
    // The supplier is CodigoSelecionado when the lookup is created.
    static DeclaracaoConsulta declaracao(int fornecedor);

    explicit Tfrmcons_fornecedor_propriedade(QWidget* parent = nullptr);

protected:
    void reject() override;
};
