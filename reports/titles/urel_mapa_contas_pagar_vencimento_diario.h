#pragma once
// Day by day, what the company has to pay in a due-date period: the open
// instalments, the pending issued cheques and the part of each month's
// fixed-expense budget the month's titles have not covered; or the titles
// alone grouped by their negotiated payment form.
#include "frames/relatorio_base.h"

class EscopoProgresso;
class QCheckBox;

class Tfrmrel_mapa_contas_pagar_vencimento_diario : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_contas_pagar_vencimento_diario(QWidget* pai = nullptr);

    CampoCodigoRelatorio* edtempresa = nullptr;
    PeriodoRelatorio periodo;
    CampoCodigoRelatorio* edtsituacao_titulo = nullptr;
    QCheckBox* cbcheque_emitidos = nullptr;
    QCheckBox* cblistar_orcados = nullptr;
    QCheckBox* cbagrupar_forma_pagamento = nullptr;
    QCheckBox* cbordenar_nome_fornecedor = nullptr;

    // Statements run by the last print besides query1 (cheques, budget items,
    // one realized-amount query per budget item).
    int consultasExecutadas() const { return consultas_; }
    // The payment-form layout when grouping, else the pair's graphic or text one.
    LayoutRelatorio* escolherLayout() override;

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    bool carregarDados() override;
    void antesDoDestino() override;

private:
    void montarLayout(LayoutRelatorio& lr, bool formaPagamento);
    void lerCheques(LinhasTabelaTrabalho& linhas, EscopoProgresso& progresso);
    void lerOrcamento(LinhasTabelaTrabalho& linhas, EscopoProgresso& progresso);
    int consultas_ = 0;
};
