#pragma once
// Manual write-off of pending orders: the orders with quantities still to
// invoice, marked by a double click and marked invoiced with the invoice
// number and date asked for each.
#include "sales/faturamento_manual_pedido.h"
#include "platform/ui/screen.h"

#include <memory>

class CampoCodigoRelatorio;
class QPushButton;
class QTableWidget;

class Tfrmmov_pedido_venda_baixa_manual : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_pedido_venda_baixa_manual(QWidget* parent = nullptr);
    ~Tfrmmov_pedido_venda_baixa_manual() override;

    CampoCodigoRelatorio* cliente = nullptr;
    QTableWidget* RxDBGrid1 = nullptr;
    QPushButton* btnfiltrar = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnsair = nullptr;

    struct LinhaBaixa {
        PedidoPendenteBaixa pedido;
        bool selecionado = false;
    };
    const QList<LinhaBaixa>& lista() const { return lista_; }

    void btnfiltrarClick();
    void btnGravarClick();
    void btnlimparClick();
    // Toggles the mark of the current row.
    void pm_seleciona_registroClick();
    // Removes the current row from this write-off only.
    void excluirLinha();

protected:
    void screenShown() override;
    void screenClosing() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void mostrarLista();
    void acrescentarLinhaEmBranco();

    std::unique_ptr<db::Transaction> tr_;
    QList<LinhaBaixa> lista_;
};
