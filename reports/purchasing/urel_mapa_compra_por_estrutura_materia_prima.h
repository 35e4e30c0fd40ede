#pragma once
// The purchase invoices received in a period per material within a material
// structure: quantity, value with IPI and average price, by structure.
#include "frames/relatorio_base.h"

class Tfrmrel_mapa_compra_por_estrutura_materia_prima : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_compra_por_estrutura_materia_prima(QWidget* pai = nullptr);

    PeriodoRelatorio periodo;
    CampoCodigoRelatorio* estrutura = nullptr;
    FaixaCodigosRelatorio materia_prima;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    bool carregarDados() override;
};
