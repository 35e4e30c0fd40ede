#pragma once
// The budgeted and actual expenses of a quarter per direct or indirect cost
// centre and account, with the quarter's and the year's totals, and under
// each centre its months' working days, hours, staff and hourly cost.
#include "frames/relatorio_base_gerar.h"
#include "reports/management/regras_despesas_trimestrais.h"

class QComboBox;

class Tfrmrel_mapa_despesas_centro_custo_trimestral : public TRelatorioGerarBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_despesas_centro_custo_trimestral(QWidget* pai = nullptr);

    CampoCodigoRelatorio* edtempresa = nullptr;
    QComboBox* cbano = nullptr;
    QComboBox* cbmes = nullptr;
    // Statements the last generation ran (one per source).
    int consultas = 0;

    // One measure of a centre's month: budget and actual (empty: no row).
    struct HorasMes {
        std::map<QString, double> valores;
    };
    // The hours of the quarter at printing, per company and centre, by position in the quarter.
    std::map<std::pair<int, int>, std::array<std::optional<HorasMes>, 3>> horas;
    // Per company and centre, the months' budget and actual sums (budget, actual, ...).
    std::map<std::pair<int, int>, std::array<double, 6>> somasCentro;

protected:
    QString montarTitulo() override;
    void gerarTabela(EscopoProgresso& progresso) override;
    void antesDoDestino() override;

private:
    void colunasGrade(const QStringList& meses);
    int ano_ = 0;
    int primeiroMes_ = 1;
    QStringList nomesMeses_;
};
