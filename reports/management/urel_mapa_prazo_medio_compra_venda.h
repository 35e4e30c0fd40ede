#pragma once
// The invoice instalments of a period spread over nine bands of term, with
// each band's share and the amount-weighted average term, for purchases and
// for sales.
#include "frames/relatorio_base_gerar.h"

class QLineEdit;

class Tfrmrel_mapa_prazo_medio_compra_venda : public TRelatorioGerarBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_prazo_medio_compra_venda(QWidget* pai = nullptr);

    CampoCodigoRelatorio* edtempresa = nullptr;
    PeriodoRelatorio periodo;
    QLineEdit* edttotal_compras = nullptr;
    QLineEdit* edttotal_vendas = nullptr;
    QLineEdit* edtprazo_medio_compra = nullptr;
    QLineEdit* edtprazo_medio_venda = nullptr;
    // Statements run by the last generation.
    int consultas = 0;

protected:
    QString montarTitulo() override;
    void gerarTabela(EscopoProgresso& progresso) override;
};
