#pragma once
// The chart of accounts with one amount per month of a year, from January
// to the reference month, of the payable and receivable titles by issue or
// by settlement.
#include "frames/relatorio_base_gerar.h"

class QComboBox;

class Tfrmrel_mapa_balancete_financeiro_mensal : public TRelatorioGerarBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_balancete_financeiro_mensal(QWidget* pai = nullptr);

    CampoCodigoRelatorio* edtempresa = nullptr;
    QComboBox* cbano = nullptr;
    QComboBox* cbmes = nullptr;
    QComboBox* cbfiltro = nullptr;
    // The month captions of the last generation, leftmost first.
    QStringList titulosMeses;

protected:
    QString montarTitulo() override;
    void gerarTabela(EscopoProgresso& progresso) override;

private:
    void colunasGrade();
};
