/*
 * Declares the filter form of a report over receivables: optional filters, a choice of titles or
 * payments, and a choice of grouping. The form fits into the base report through four overrides,
 * for the title, the query, the filter check and the layout, while the public const methods turn
 * the state of the controls into a grouping, a payments flag and a layout name.
 */
#pragma once
// Receivable titles, or the payments received on them, per cost centre and
// account, optionally per sales representative, in detail or summed per
// account.
#include "frames/relatorio_base.h"

class QCheckBox;
class QComboBox;

class Tfrmrel_mapa_contas_receber_por_centro_custo : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_contas_receber_por_centro_custo(QWidget* pai = nullptr);

    // The pointers start null, and the Qt types are only forward declared above, so code that
    // dereferences them needs the full Qt headers.
    QCheckBox* cbfiltrar_empresa = nullptr;
    CampoCodigoRelatorio* edtempresa = nullptr;
    QCheckBox* cbfiltrar_data = nullptr;
    QComboBox* cbfiltro = nullptr;
    PeriodoRelatorio periodo;
    QCheckBox* cbfiltrar_cliente = nullptr;
    CampoCodigoRelatorio* edtcliente = nullptr;
    QCheckBox* cbfiltrar_representante = nullptr;
    CampoCodigoRelatorio* edtrepresentante = nullptr;
    QCheckBox* cbfiltrar_centro_custo = nullptr;
    CampoCodigoRelatorio* edtcentro_custo = nullptr;
    QCheckBox* cbfiltrar_plano_contas = nullptr;
    CampoCodigoRelatorio* edtplano_contas = nullptr;
    QCheckBox* cblistar_todos_titulos = nullptr;
    QCheckBox* cblistar_titulos_abertos = nullptr;
    QCheckBox* cblistar_titulos_pagos = nullptr;
    QCheckBox* cbagrupar_centro_plano_contas = nullptr;
    QCheckBox* cbagrupar_vendedor_centro_plano_contas = nullptr;
    QCheckBox* cbagrupar_centro = nullptr;
    QCheckBox* cbagrupar_centro_vendedor = nullptr;
    QCheckBox* cbordem_numerica = nullptr;
    QCheckBox* cbordem_alfabetica = nullptr;

    // The values follow the order of the four cbagrupar_ boxes above.
    enum Agrupamento { CentroPlano, VendedorCentroPlano, Centro, CentroVendedor };
    Agrupamento AgrupamentoEscolhido() const;
    // Payments are listed: "Títulos Recebidos", or payment dates chosen.
    bool ListaPagamentos() const;
    QString NomeLayout() const;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    void validarFiltros() override;
    LayoutRelatorio* escolherLayout() override;

private:
    // A layout depends on both the grouping and whether payments are listed.
    void montarLayout(const QString& nome, Agrupamento agrupamento, bool pagos);
    bool contaAnalitica_ = false;
};
