#pragma once
// The daily sales of internal control documents of the current company by
// collection instruction, each line with its share of the day, the day's
// total, and a summary of the period by collection instruction.
#include "frames/relatorio_base.h"

class Tfrmrel_mapa_controle_interno_diario : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_controle_interno_diario(QWidget* pai = nullptr);

    PeriodoRelatorio periodo;
    FaixaCodigosRelatorio representante;

    // The period's summary of the last run: one line per collection instruction.
    struct LinhaResumo {
        QString descricao;
        double total = 0;
        double percentual = 0;
    };
    const QList<LinhaResumo>& resumo() const { return resumo_; }
    double totalPeriodo() const { return totalPeriodo_; }

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    void validarFiltros() override;
    bool carregarDados() override;

private:
    QList<LinhaResumo> resumo_;
    double totalPeriodo_ = 0;
};
