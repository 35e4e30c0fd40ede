#pragma once
// "Emissão de Aviso de Embarque...": the shipping notice of a list of issued
// invoices (graphic report only; nothing is written).
#include "invoice_flow/selecao_notas_expedicao.h"

#include <functional>

class Tfrmmov_nota_fiscal_venda_emissao_aviso_embarque : public TfrmSelecaoNotasExpedicao {
    Q_OBJECT
public:
    explicit Tfrmmov_nota_fiscal_venda_emissao_aviso_embarque(QWidget* parent = nullptr);

    void btnImprimirClick();
    // The destination dialog (text printing unticked and disabled); tests put
    // their own answer in its place.
    std::function<int()> escolherDestino;
};
