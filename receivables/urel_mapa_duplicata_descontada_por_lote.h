#pragma once
// The sales orders of one production lot whose collection instruction allows
// discounting: the discounted ones (in red) with the interest the institution
// keeps, the others pending, and the totals of both.
#include "receivables/urel_mapa_duplicata_descontada.h"

class Tfrmrel_mapa_duplicata_descontada_por_lote : public TMapaDuplicataDescontadaBase {
    Q_OBJECT
public:
    explicit Tfrmrel_mapa_duplicata_descontada_por_lote(QWidget* pai = nullptr);

    QLineEdit* edtlote = nullptr;
    QLineEdit* edttotal_pedido = nullptr;
    QLineEdit* edttotal_pendente = nullptr;
    QLineEdit* edttotal_descontado = nullptr;
    QLineEdit* edttotal_juros = nullptr;
    QLineEdit* edttotal_saldo = nullptr;
    QLineEdit* edtpercentual = nullptr;
    const MapaDuplicataDescontadaLote& mapa() const { return mapa_; }

protected:
    void gerarMapa() override;
    int quantidadeLinhas() const override { return static_cast<int>(mapa_.linhas.size()); }
    QPair<int, int> pedidoClienteLinha(int linha) const override;
    void mostrarMapa() override;
    void limparMapa() override;
    void carregarTabela() override;

private:
    MapaDuplicataDescontadaLote mapa_;
};

// The landscape map of the lot's orders.
void MontarMapaDuplicataDescontadaLote(report::Layout& l, const MapaDuplicataDescontadaLote& mapa);
