#pragma once
// The sales representatives of the company by state: one block of contact
// data per representative, the count of each state and of the whole list.
#include "frames/relatorio_base.h"

class QCheckBox;

class Tfrmrel_mapa_representante_venda : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_representante_venda(QWidget* pai = nullptr);

    FaixaCodigosRelatorio estado;
    QCheckBox* cbinativo = nullptr;
    QCheckBox* cbordem = nullptr;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;

private:
    void montarLayout(LayoutRelatorio& lr);
};
