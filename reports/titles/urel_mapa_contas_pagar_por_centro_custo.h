#pragma once
// Payables by cost centre and account (detailed, or a table of totals), by
// day of one of the titles' dates, or along the five levels of the chart of
// accounts: the titles (all or open) or the payments made on them.
#include "frames/relatorio_filtros.h"

class QCheckBox;
class QComboBox;

class Tfrmrel_mapa_contas_pagar_por_centro_custo : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_contas_pagar_por_centro_custo(QWidget* pai = nullptr);

    QCheckBox* cbfiltrar_empresa = nullptr;
    QCheckBox* cbfiltrar_documento = nullptr;
    QCheckBox* cbfiltrar_data = nullptr;
    QCheckBox* cbfiltrar_fornecedor = nullptr;
    QCheckBox* cbfiltrar_centro_custo = nullptr;
    QCheckBox* cbfiltrar_plano_contas = nullptr;
    CampoCodigoRelatorio* edtempresa = nullptr;
    QComboBox* cbdocumento = nullptr;
    QComboBox* cbfiltro = nullptr;
    PeriodoRelatorio periodo;
    CampoCodigoRelatorio* edtfornecedor = nullptr;
    FaixaCodigosRelatorio centro_custo;
    FaixaCodigosRelatorio plano_contas;
    QCheckBox* cblistar_todos_titulos = nullptr;
    QCheckBox* cblistar_titulos_abertos = nullptr;
    QCheckBox* cblistar_titulos_pagos = nullptr;
    QCheckBox* cblistar_titulos_contabeis = nullptr;
    QCheckBox* cblistar_resumido = nullptr;
    QCheckBox* cblistar_observacoes = nullptr;
    QCheckBox* cbanalitico = nullptr;
    QCheckBox* cbsintetico = nullptr;
    QCheckBox* cbagrupar_centro_custo = nullptr;
    QCheckBox* cbagrupar_plano_contas = nullptr;
    QCheckBox* cbagrupar_data = nullptr;
    QCheckBox* cbordem_numerica = nullptr;
    QCheckBox* cbordem_alfabetica = nullptr;

    LayoutRelatorio* escolherLayout() override;
    // Statements the last run executed (the chart-of-accounts grouping reads
    // the chart once, whatever the number of titles).
    int consultasExecutadas() const { return consultas_; }

protected:
    QString montarTitulo() override;
    void validarFiltros() override;
    void montarConsulta(SqlRelatorio& sql) override;
    bool carregarDados() override;

private:
    enum Tipo { Emissao = 0, Vencimento = 1, Pagamento = 2 };
    bool pagos() const;
    int tipoData() const;
    // The date column of the day groups: the kind chosen; with none, the
    // payment date of payments and the due date of titles.
    QString colunaDia(bool pagamentos) const;
    QList<OpcaoFiltroRelatorio> opcoes() const;
    void condicoes(SqlRelatorio& sql) const;
    void carregarDocumentos();
    void carregarNiveis();
    void ajustarAlturas();
    void montarLayoutLinhas(LayoutRelatorio& lr, bool pagamentos, bool porData);
    void montarLayoutSintetico(LayoutRelatorio& lr);
    void montarLayoutPlanoContas(LayoutRelatorio& lr);
    int consultas_ = 0;
};
