#pragma once
// What the chosen sales quotes consume, per quote, product and material, by
// issue date, customer (by the name on the quote), status, state and quote
// numbers.
#include "frames/relatorio_base.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

class Tfrmrel_mapa_orcamento_consumo_materia_prima : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_orcamento_consumo_materia_prima(QWidget* pai = nullptr);

    QCheckBox* cbemissao = nullptr;
    PeriodoRelatorio emissao;
    QCheckBox* cbcliente = nullptr;
    CampoCodigoRelatorio* edtcliente = nullptr;
    QCheckBox* cbstatus = nullptr;
    QComboBox* cbstatus_orcamento = nullptr;
    QCheckBox* cbestado = nullptr;
    CampoCodigoRelatorio* edtestado = nullptr;
    QCheckBox* cbnumero = nullptr;
    QLineEdit* edtnumero = nullptr;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    void validarFiltros() override;
    bool carregarDados() override;
};
