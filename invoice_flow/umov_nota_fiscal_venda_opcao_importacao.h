#pragma once
// "Opção de Importação": which kind of document "Importar Produtos (F12)"
// bills into the invoice. The choice comes back in OpcaoImportacao.
#include "platform/ui/screen.h"

class QRadioButton;
class QPushButton;

class Tfrmmov_nota_fiscal_venda_opcao_impressao : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_nota_fiscal_venda_opcao_impressao(QWidget* parent = nullptr);

    QRadioButton* rbprimeira = nullptr;
    QRadioButton* rbremessa = nullptr;
    QRadioButton* rbdevolucao = nullptr;
    QPushButton* btnselecionar = nullptr;
    QPushButton* btnSair = nullptr;

    void btnselecionarClick();
    // The first choice's caption, from the company's billing.
    void prepareLayout() override;

protected:
    void screenShown() override;

private:
    bool faturaPedido_ = false;
};

// The first choice's kind: orders in a company that bills from orders,
// internal control documents otherwise.
bool FaturamentoPorPedidoCliente(const QString& formaFaturamento);
