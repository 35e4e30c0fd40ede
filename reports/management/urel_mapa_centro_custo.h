#pragma once
// The current company's cost centres over a range of codes.
#include "frames/relatorio_base.h"

class Tfrmrel_mapa_centro_custo : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_centro_custo(QWidget* pai = nullptr);

    FaixaCodigosRelatorio centro_custo;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
};
