#pragma once
// The current company's chart of accounts over a range of codes.
#include "frames/relatorio_base.h"

class Tfrmrel_mapa_plano_contas : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_plano_contas(QWidget* pai = nullptr);

    FaixaCodigosRelatorio plano_contas;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;

private:
    void montarLayout(LayoutRelatorio& lr);
};
