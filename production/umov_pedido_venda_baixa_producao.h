#pragma once
// The produced quantity of sales-order items typed by hand: the items still
// to produce of one sales order or of a customer's orders of a period, a
// quantity typed on those produced, and "Baixar" adding each to the item.
#include "platform/ui/screen.h"
#include "production/baixa_producao_pedido.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolButton;

class Tfrmmov_pedido_venda_baixa_producao : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_pedido_venda_baixa_producao(QWidget* parent = nullptr);

    QRadioButton* rbpor_numero = nullptr;
    QRadioButton* rbpor_periodo = nullptr;
    QGroupBox* gbimportacao_por_pedido = nullptr;
    QGroupBox* gbimportacao_por_periodo = nullptr;
    QLineEdit* edtnumero_pedido = nullptr;
    QLineEdit* edtcliente_pedido = nullptr;
    QLineEdit* edtnome_cliente_pedido = nullptr;
    QLineEdit* edtfantasia_cliente_pedido = nullptr;
    QLineEdit* edtdata_inicial = nullptr;
    QLineEdit* edtdata_final = nullptr;
    QLineEdit* edtcliente_periodo = nullptr;
    QLineEdit* edtnome_cliente_periodo = nullptr;
    QLineEdit* edtfantasia_cliente_periodo = nullptr;
    QPushButton* btnfiltrar_pedido = nullptr;
    QPushButton* btnfiltrar_periodo = nullptr;
    QTableWidget* dbpedido_venda = nullptr;
    QPushButton* btnbaixar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnsair = nullptr;

    void btnlimparClick();
    void btnfiltrar_pedidoClick();
    void btnfiltrar_periodoClick();
    void btnbaixarClick();
    void edtnumero_pedidoExit();
    void edtnumero_pedidoButtonClick();
    void edtcliente_periodoExit();
    void edtcliente_periodoButtonClick();
    void rgopcao_importacaoClick();

    // The working list (tbtemp).
    const std::vector<LinhaBaixaProducao>& linhas() const { return linhas_; }

protected:
    void screenShown() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void mostrarLinhas();
    void digitouQuantidade(int linha);
    void mostrarPedido(const std::optional<PedidoBaixaProducao>& p);
    void mostrarCliente(int codigo);
    std::vector<LinhaBaixaProducao> linhas_;
    bool carregando_ = false;
};
