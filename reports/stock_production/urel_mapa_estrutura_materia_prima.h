#pragma once
// The list of the company's material structures between two codes, parents
// before their children (the codes' own text order).
#include "frames/relatorio_base.h"

class Tfrmrel_mapa_estrutura_materia_prima : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_estrutura_materia_prima(QWidget* pai = nullptr);

    FaixaCodigosRelatorio estrutura;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;

private:
    void montarLayout(LayoutRelatorio& lr);
};
