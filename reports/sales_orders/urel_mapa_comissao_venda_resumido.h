#pragma once
// One line per representative with his net sales of a period, their share
// of the period's sales and his commission.
#include "frames/relatorio_base_gerar.h"

class QLineEdit;

class Tfrmrel_mapa_comissao_venda_resumido : public TRelatorioGerarBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_comissao_venda_resumido(QWidget* pai = nullptr);

    CampoCodigoRelatorio* edtempresa = nullptr;
    PeriodoRelatorio periodo;
    QLineEdit* edtbase_calculo = nullptr;
    QLineEdit* edtvalor_comissao = nullptr;

protected:
    QString montarTitulo() override;
    void gerarTabela(EscopoProgresso& progresso) override;
};
