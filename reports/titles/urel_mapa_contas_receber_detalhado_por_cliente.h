#pragma once
// Receivable titles with any mix of nine filters, listed plain, per customer
// with the customer's received cheques, per collection instruction and
// customer, for a state, one block per date, or as the payments received.
#include "frames/relatorio_base.h"

#include <QHash>
#include <QPair>

class QCheckBox;
class QComboBox;
class QLineEdit;

class Tfrmrel_mapa_contas_receber_detalhado_por_cliente : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_contas_receber_detalhado_por_cliente(QWidget* pai = nullptr);

    QCheckBox* cbfiltrar_empresa = nullptr;
    CampoCodigoRelatorio* edtempresa = nullptr;
    QCheckBox* cbfiltrar_data = nullptr;
    QComboBox* cbfiltro_data = nullptr;
    PeriodoRelatorio periodo;
    QCheckBox* cbfiltrar_documento = nullptr;
    QComboBox* cbdocumento = nullptr;
    QLineEdit* edtdocumento_numero = nullptr;
    QCheckBox* cbfiltrar_cliente = nullptr;
    CampoCodigoRelatorio* edtcliente = nullptr;
    QCheckBox* cbfiltrar_situacao_titulo = nullptr;
    CampoCodigoRelatorio* edtsituacao_titulo = nullptr;
    QCheckBox* cbfiltrar_instrucao_cobranca = nullptr;
    CampoCodigoRelatorio* edtinstrucao_cobranca = nullptr;
    QCheckBox* cbfiltrar_banco = nullptr;
    CampoCodigoRelatorio* edtbanco = nullptr;
    QCheckBox* cbfiltrar_estado = nullptr;
    CampoCodigoRelatorio* edtestado = nullptr;
    QCheckBox* cbfiltrar_associado = nullptr;
    CampoCodigoRelatorio* edtassociado = nullptr;
    QCheckBox* cblistar_todos_titulos = nullptr;
    QCheckBox* cblistar_titulos_abertos = nullptr;
    QCheckBox* cblistar_titulos_pagos = nullptr;
    QCheckBox* cblistar_observacao = nullptr;
    QCheckBox* cbagrupar = nullptr;
    QCheckBox* cbagrupar_data = nullptr;
    QCheckBox* cbagrupar_instrucao_cobranca = nullptr;

    // The layout the options choose now.
    QString NomeLayout() const;
    // The received cheques of a customer group, as the last run read them:
    // seven columns of lines (bank, number, issue, due, value, holder, status).
    QStringList ChequesDoCliente(int empresa, int cliente) const;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    void validarFiltros() override;
    bool carregarDados() override;
    LayoutRelatorio* escolherLayout() override;

private:
    bool pagos() const;
    QString ordenacao(bool comPagamentos) const;
    void lerCheques();
    void montarLayouts();

    // Cheques of each (company, customer), read in one statement per run.
    QHash<QPair<int, int>, QStringList> cheques_;
};
