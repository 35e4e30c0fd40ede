#pragma once
// ABC curve of a period's purchases by material: item value without IPI,
// the item's operation nature generating operational billing.
#include "reports/purchasing/curva_abc_compra_base.h"

class Tfrmrel_mapa_curva_abc_compra_por_materia_prima : public TCurvaAbcCompraBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_curva_abc_compra_por_materia_prima(QWidget* pai = nullptr);
};
