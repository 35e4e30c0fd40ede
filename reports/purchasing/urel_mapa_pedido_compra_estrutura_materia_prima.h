#pragma once
// The items of the purchase orders of a shipping period per material, under
// the material's structure: quantity ordered, quantity invoiced and value
// with IPI.
#include "frames/relatorio_base.h"

class QCheckBox;

class Tfrmrel_mapa_pedido_compra_estrutura_materia_prima : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_pedido_compra_estrutura_materia_prima(QWidget* pai = nullptr);

    PeriodoRelatorio periodo;
    FaixaCodigosRelatorio estrutura;
    QCheckBox* cbordem = nullptr;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
};
