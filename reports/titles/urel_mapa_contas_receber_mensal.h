#pragma once
// Receivable titles one line each, grouped by year and month of the issue,
// due or receipt date: all titles, the open ones with days late and interest
// per day, or the receipts of a period.
#include "frames/relatorio_base.h"

class QCheckBox;
class QComboBox;

class Tfrmrel_mapa_contas_receber_mensal : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_contas_receber_mensal(QWidget* pai = nullptr);

    CampoCodigoRelatorio* edtempresa = nullptr;
    PeriodoRelatorio periodo;
    QComboBox* cbfiltro = nullptr;
    FaixaCodigosRelatorio cliente;
    FaixaCodigosRelatorio forma_pagamento;
    GrupoOpcoesRelatorio rgexibir;
    QCheckBox* cbforma_pagamento = nullptr;
    QCheckBox* cbreferencia = nullptr;
    QCheckBox* cbdescricao_receita = nullptr;

    enum Exibir { Todos = 0, Abertos = 1, Recebidos = 2 };

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    LayoutRelatorio* escolherLayout() override;

private:
    void aoMudarFiltro();
    void aoMudarExibir();
    void montarTitulos(LayoutRelatorio& lr);
    void montarRecebimentos(LayoutRelatorio& lr);
};
