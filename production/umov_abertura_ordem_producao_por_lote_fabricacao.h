#pragma once
// "Abertura da Ordem de Produção por Lote de Fabricação...": the sales
// orders of one manufacturing batch listed with their quantities and values;
// "&Gerar" opens one garment production order for all of them, each item
// linked to its sales item, and then shows the garment order screen.
#include "platform/ui/screen.h"
#include "production/producao_faccao.h"

class QLineEdit;
class QPushButton;
class QTableWidget;

class Tfrmmov_abertura_ordem_producao_por_lote_fabricacao : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_abertura_ordem_producao_por_lote_fabricacao(QWidget* parent = nullptr);

    QLineEdit* edtlote_fabricacao = nullptr;
    QTableWidget* dbpedido_venda = nullptr;
    QLineEdit* edtquantidade = nullptr;
    QLineEdit* edttotal = nullptr;
    QPushButton* btnfiltrar = nullptr;
    QPushButton* btngerar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;

    void btnfiltrarClick();
    void btngerarClick();
    void btnlimparClick();
    void dbpedido_vendaDblClick();
    const ListaPedidosLote& lista() const { return lista_; }
    // The number of the last order opened here (0: none).
    int ordemGerada() const { return ordemGerada_; }

protected:
    void screenShown() override;

private:
    int loteDigitado() const;
    bool fabricacao() const;
    void mostrarLista();
    ListaPedidosLote lista_;
    int ordemGerada_ = 0;
};
