#pragma once
// The list of the company's employees with their documents, position, dates,
// salary, address and exams, filtered by hiring and dismissal periods, by the
// employees still employed and by cost centre, department, position and
// schedule.
#include "frames/relatorio_base.h"

class QCheckBox;

class Tfrmrel_mapa_funcionario : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_funcionario(QWidget* pai = nullptr);

    QCheckBox* cbdata_admissao = nullptr;
    PeriodoRelatorio admissao;
    QCheckBox* cbdata_demissao = nullptr;
    PeriodoRelatorio demissao;
    QCheckBox* cbcentro_custo = nullptr;
    CampoCodigoRelatorio* edtcentro_custo = nullptr;
    QCheckBox* cbdepartamento = nullptr;
    CampoCodigoRelatorio* edtdepartamento = nullptr;
    QCheckBox* cbcargo = nullptr;
    CampoCodigoRelatorio* edtcargo = nullptr;
    QCheckBox* cbhorario = nullptr;
    CampoCodigoRelatorio* edthorario = nullptr;
    QCheckBox* cbativos = nullptr;
    QCheckBox* cbnumerica = nullptr;
    QCheckBox* cbalfabetica = nullptr;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    void validarFiltros() override;

private:
    void montarLayout(LayoutRelatorio& lr);
};
