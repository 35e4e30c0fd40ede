#pragma once
// "Importação dos Pedidos de Venda...": the sales-order items still to bill,
// by order number or by customer and period; the user marks rows, changes
// the quantity to bill and hands the rows back (services/importacao_documentos.h).
#include "invoice_flow/importacao_pedido_venda.h"
#include "invoice_flow/picker_importacao.h"
#include "platform/ui/screen.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

class Tfrmmov_nota_fiscal_venda_importacao_pedido_venda : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_nota_fiscal_venda_importacao_pedido_venda(QWidget* parent = nullptr);
    ~Tfrmmov_nota_fiscal_venda_importacao_pedido_venda() override;

    QComboBox* cbopcao = nullptr;
    QGroupBox* gbnumero = nullptr;
    QGroupBox* gbperiodo = nullptr;
    QLineEdit* edtnumero_pedido = nullptr;
    QLineEdit* edtcliente_numero = nullptr;
    QLineEdit* edtnome_numero = nullptr;
    QLineEdit* edtfantasia_numero = nullptr;
    QLineEdit* edtdata_inicial = nullptr;
    QLineEdit* edtdata_final = nullptr;
    QLineEdit* edtcliente = nullptr;
    QLineEdit* edtnome_cliente = nullptr;
    QLineEdit* edtfantasia_cliente = nullptr;
    QPushButton* btnfiltrar_numero = nullptr;
    QPushButton* btnfiltrar_periodo = nullptr;
    QTableWidget* dbitens = nullptr;
    QCheckBox* ckmarcar = nullptr;
    QPushButton* btnImportar = nullptr;
    QPushButton* btnLimpar = nullptr;
    QPushButton* btnSair = nullptr;

    ListaImportacaoPedido& lista() { return *lista_; }
    void btnLimparClick();
    void FiltrarNumero();
    void FiltrarPeriodo();
    void btnImportarClick();
    void MarcarTodosClick();

protected:
    void screenShown() override;

private:
    void mostrarLista();
    void mostrarLinha(int linha);
    void lerPedido();
    void pesquisarPedido();
    std::unique_ptr<ListaImportacaoPedido> lista_;
    GrupoNumeroPicker grupoNumero_;
    GrupoPeriodoPicker grupoPeriodo_; // the fields of the group by number, as one
    bool mostrando_ = false;
};
