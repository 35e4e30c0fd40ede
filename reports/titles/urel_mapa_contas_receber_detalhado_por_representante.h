#pragma once
#include <memory>
// Receivable titles, or their receipts, per sales representative, with
// representative and general totals; by e-mail, each representative gets a
// PDF of his own rows.
#include "frames/relatorio_base.h"

class QCheckBox;
class QComboBox;

class Tfrmrel_mapa_contas_receber_detalhado_por_representante : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_contas_receber_detalhado_por_representante(QWidget* pai = nullptr);

    QCheckBox* cbfiltrar_empresa = nullptr;
    CampoCodigoRelatorio* edtempresa = nullptr;
    QCheckBox* cbfiltrar_data = nullptr;
    QComboBox* cbfiltro_data = nullptr;
    PeriodoRelatorio periodo;
    QCheckBox* cbfiltrar_representante = nullptr;
    CampoCodigoRelatorio* edtrepresentante = nullptr;
    QCheckBox* cbfiltrar_instrucao_cobranca = nullptr;
    CampoCodigoRelatorio* edtinstrucao_cobranca = nullptr;
    QCheckBox* cblistar_todos_titulos = nullptr;
    QCheckBox* cblistar_titulos_abertos = nullptr;
    QCheckBox* cblistar_titulos_pagos = nullptr;
    QCheckBox* cbseparar_vendedores = nullptr;
    QCheckBox* cbordenar_nome_cliente = nullptr;

    // Receipts mode: receipt dates, or "Títulos Recebidos".
    bool ModoPagos() const;
    // The representatives met in the rows, in code order.
    const QList<DestinatarioRelatorio>& Representantes() const { return representantes_; }

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    void validarFiltros() override;
    bool carregarDados() override;
    LayoutRelatorio* escolherLayout() override;
    void enviarPorEmail(LayoutRelatorio& layout) override;
    void antesDoDestino() override;

private:
    QString assuntoEmail() const;
    QString corpoEmail() const;
    void montarLayout(LayoutRelatorio& lr, bool pagos);

    QList<DestinatarioRelatorio> representantes_;
    std::unique_ptr<DestinatariosPorParte> destinatarios_;
    bool ordenarNome_ = false;
};
