#pragma once
// A billed sales invoice of the customer history: header, totals, items,
// the electronic-invoice data and events, stepping through the customer's
// billed invoices, the NF-e shown through the companion, the due dates.
#include "parties/visao_historico.h"

class QPushButton;
class QToolButton;

class Tfrmcons_historico_cliente_nota_fiscal : public TfrmVisaoHistorico {
    Q_OBJECT
public:
    explicit Tfrmcons_historico_cliente_nota_fiscal(QWidget* parent = nullptr);
    ~Tfrmcons_historico_cliente_nota_fiscal() override;

    std::unique_ptr<db::Query> qrnota, qrit_nota, qrit_nota_eventos;
    QLineEdit* edtnumero = nullptr;
    QLineEdit* edtserie = nullptr;
    QToolButton* btnanterior = nullptr;
    QToolButton* btnproximo = nullptr;
    QTableView* dbit_nota = nullptr;
    QTableView* dbnota_fiscal_eventos = nullptr;
    QPushButton* btnvencimento = nullptr;
    QPushButton* btnvisualizar = nullptr;

    void abrir(int serie, int numero);
    // The buttons: the customer's billed invoices across the series.
    void anterior();
    void proximo();
    // F7 and F8: the invoices "Faturada" of the series the caller named in
    // SerieDocumento (and "Vencto" since), not necessarily the one on display.
    void anteriorNaSerie();
    void proximoNaSerie();
    void btnvencimentoClick();
    void btnvisualizarClick();
    // Double click, F3 or F4 on an event.
    void abrirEvento();

protected:
    // A double click on the window's background steps back, as the button.
    void mouseDoubleClickEvent(QMouseEvent* evento) override;

private:
    void passo(bool paraTras, bool naSerie);
};
