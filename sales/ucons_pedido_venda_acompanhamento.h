#pragma once
// The order follow-up: the company's orders of a period, lot, customer and
// representative with ordered, invoiced and still-to-invoice quantities and
// values, their totals, the printed map, and the customer order history of
// a row.
#include "sales/acompanhamento_pedido.h"
#include "platform/ui/screen.h"

#include <memory>

class CampoCodigoRelatorio;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

class Tfrmcons_pedido_venda_acompanhamento : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmcons_pedido_venda_acompanhamento(QWidget* parent = nullptr);
    ~Tfrmcons_pedido_venda_acompanhamento() override;

    QLineEdit* edtdata_inicial = nullptr;
    QLineEdit* edtdata_final = nullptr;
    QLineEdit* edtlote_fabricacao = nullptr;
    CampoCodigoRelatorio* cliente = nullptr;
    CampoCodigoRelatorio* representante = nullptr;
    QCheckBox* cbpedido_a_faturar = nullptr;
    QCheckBox* cbpedido_producao = nullptr;
    QCheckBox* cbpedido_faturado = nullptr;
    QTableWidget* dbpedido_venda = nullptr;
    QLineEdit* edttotal_pedidos = nullptr;
    QLineEdit* edtsaldo_descontar = nullptr;
    QLineEdit* edtquantidade_producao = nullptr;
    QLineEdit* edtvalor_producao = nullptr;
    QLineEdit* edtquantidade_a_faturar = nullptr;
    QLineEdit* edtvalor_a_faturar = nullptr;
    QLineEdit* edtquantidade_faturada = nullptr;
    QLineEdit* edtvalor_faturado = nullptr;
    QPushButton* btngerar = nullptr;
    QPushButton* btnimprimir = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnsair = nullptr;

    const QList<LinhaAcompanhamento>& lista() const { return lista_; }
    void btngerarClick();
    void btnimprimirClick();
    void btnlimparClick();
    // Double click or Enter on a row: the customer order history of that order.
    void abrirHistoricoPedido();

protected:
    void screenShown() override;
    void screenClosing() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    std::unique_ptr<db::Transaction> tr_;
    QList<LinhaAcompanhamento> lista_;
    TextosTotaisAcompanhamento totais_;
};
