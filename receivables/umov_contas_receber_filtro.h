#pragma once
// The receivables of every customer, narrowed by the filter dialog (F11).
#include "receivables/umov_contas_receber.h"

class Tfrmmov_contas_receber_filtro : public TfrmListaContasReceber {
    Q_OBJECT
public:
    explicit Tfrmmov_contas_receber_filtro(QWidget* parent = nullptr);
};
