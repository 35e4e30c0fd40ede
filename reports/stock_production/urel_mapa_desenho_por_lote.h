#pragma once
// The drawings of one production lot, sector by sector, each sector on a
// page of its own, with the revision of each drawing.
#include "frames/relatorio_base.h"

class Tfrmrel_mapa_desenho_por_lote : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_desenho_por_lote(QWidget* pai = nullptr);

    CampoCodigoRelatorio* lote = nullptr;  // the reference beside it
    QLineEdit* edtdescricao_referencia = nullptr;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    void validarFiltros() override;

private:
    void montarLayout(LayoutRelatorio& lr);
};
