#pragma once
// ABC curve of a period's purchases by supplier: invoice value with IPI,
// the invoice's operation nature generating operational billing.
#include "reports/purchasing/curva_abc_compra_base.h"

class Tfrmrel_mapa_curva_abc_compra_por_fornecedor : public TCurvaAbcCompraBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_curva_abc_compra_por_fornecedor(QWidget* pai = nullptr);
};
