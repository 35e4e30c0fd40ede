#pragma once
// Payable titles in detail: one line per instalment (all or open, with the
// pending issued cheques among the open ones) or one per payment, optionally
// per supplier; open titles print from the work table, payments from the query.
#include "frames/relatorio_filtros.h"

class QCheckBox;
class QComboBox;

class Tfrmrel_mapa_contas_pagar_detalhado : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_contas_pagar_detalhado(QWidget* pai = nullptr);

    QCheckBox* cbfiltrar_empresa = nullptr;
    QCheckBox* cbfiltrar_data = nullptr;
    QCheckBox* cbfiltrar_documento = nullptr;
    QCheckBox* cbfiltrar_fornecedor = nullptr;
    CampoCodigoRelatorio* edtempresa = nullptr;
    QComboBox* cbfiltro_data = nullptr;
    PeriodoRelatorio periodo;
    QComboBox* cbdocumento = nullptr;
    CampoCodigoRelatorio* edtfornecedor = nullptr;
    CampoCodigoRelatorio* edtfornecedor_final = nullptr;
    QCheckBox* cblistar_todos_titulos = nullptr;
    QCheckBox* cblistar_titulos_abertos = nullptr;
    QCheckBox* cblistar_titulos_pagos = nullptr;
    QCheckBox* cblistar_titulos_contabeis = nullptr;
    QCheckBox* cblistar_referencia = nullptr;
    QCheckBox* cblistar_observacao = nullptr;
    QCheckBox* cblistar_cheques_emitidos = nullptr;
    QCheckBox* cblistar_conta_pagamento = nullptr;
    QCheckBox* cbagrupar_fornecedor = nullptr;

    // Payments are listed: payment dates, or "Títulos Pagos".
    bool modoPagamento() const;
    LayoutRelatorio* escolherLayout() override;

protected:
    QString montarTitulo() override;
    void validarFiltros() override;
    void montarConsulta(SqlRelatorio& sql) override;
    bool carregarDados() override;

private:
    enum Tipo { Emissao = 0, Vencimento = 1, Pagamento = 2 };
    QList<OpcaoFiltroRelatorio> opcoes() const;
    void lerCheques(LinhasTabelaTrabalho& linhas);
    void montarLayout(LayoutRelatorio& lr, const QString& tipo);
};
