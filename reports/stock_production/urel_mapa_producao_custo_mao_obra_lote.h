#pragma once
// The labour of a production lot machine by machine, from the daily
// production control records of the lot: the productive, programming,
// fixture, tool and cleaning hours, the time per unit of the lot and the
// labour cost at each record's hourly rate, with the lot's totals.
#include "frames/relatorio_base_gerar.h"

class QLineEdit;

class Tfrmrel_mapa_producao_custo_mao_obra_lote : public TRelatorioGerarBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_producao_custo_mao_obra_lote(QWidget* pai = nullptr);

    CampoCodigoRelatorio* edtlote = nullptr;
    QLineEdit* edtdescricao_referencia = nullptr;
    QLineEdit* edtquantidade = nullptr;
    QLineEdit* edttotal_horas = nullptr;
    QLineEdit* edttotal_mao_obra = nullptr;
    QLineEdit* edtcusto_unitario = nullptr;

protected:
    QString montarTitulo() override;
    void validarFiltros() override;
    void gerarTabela(EscopoProgresso& progresso) override;

private:
    void mostrarLote();
    void montarLayout(LayoutRelatorio& lr);

    struct Lote {
        int numero = 0;
        QString referencia, descricao;
        int quantidade = 0;
    };
    std::optional<Lote> lerLote(int numero);
    Lote lote_;
    QString quantidadeAnterior_;  // shown before the lot field last changed
    // What the header prints: the lot as the last generation read it.
    QString cabecalhoLote_, cabecalhoQuantidade_;
    double custoUnitario_ = 0;
};
