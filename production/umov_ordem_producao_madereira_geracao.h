#pragma once
// Generation of a production order from the sales orders that still have
// something to produce: the order view (whole sales orders) or, with the
// product-group filter, the product view (sales-order items whose quantity
// may be lowered). "&Gerar" stores the order and opens it.
#include "platform/ui/screen.h"
#include "production/producao_madereira.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableWidget;

class Tfrmmov_ordem_producao_madereira_geracao : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_ordem_producao_madereira_geracao(QWidget* parent = nullptr);

    QCheckBox* cbfiltrar_empresa = nullptr;
    QCheckBox* cbfiltrar_regiao = nullptr;
    QCheckBox* cbfiltrar_grupo = nullptr;
    QCheckBox* cbfiltrar_subgrupo = nullptr;
    QCheckBox* cbfiltrar_estado = nullptr;
    QLineEdit* edtempresa = nullptr;
    QLineEdit* edtregiao = nullptr;
    QLineEdit* edtgrupo = nullptr;
    QLineEdit* edtsubgrupo = nullptr;
    QComboBox* cbestado = nullptr;
    QLabel* lbnome_empresa = nullptr;
    QLabel* lbnome_regiao = nullptr;
    QLabel* lbnome_grupo = nullptr;
    QLabel* lbnome_subgrupo = nullptr;
    QTableWidget* dbpedido = nullptr;
    QTableWidget* dbproduto = nullptr;
    QLabel* lbtotal = nullptr;
    QLabel* lbvalor_total = nullptr;
    QPushButton* btnfiltrar = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;
    QMenu* pmseleciona = nullptr;

    void btnfiltrarClick();
    void btnlimparClick();
    void btnGravarClick();
    void pm_seleciona_registroClick();
    bool visaoProdutos() const;
    // The order view is typed into: a sales order number on a row (found:
    // the row takes the order, selected; not found: the row is emptied), Del
    // to drop a row, Down on the last row for a new one.
    void tbtempPEDIDOSetText(int linha, const QString& texto);
    void excluirPedido();
    void novaLinhaPedido();
    // The cell a grid goes on to when one is entered from the keyboard, and Enter.
    void dbpedidoColEnter(int linha, int coluna);
    void dbprodutoColEnter(int linha, int coluna);
    bool gradeEnter(QTableWidget* grade);
    // F4 in a filter field: its lookup, the code chosen and its name shown.
    void pesquisar(QLineEdit* campo, QLabel* nome);

    std::vector<PedidoPendente> pedidos;
    std::vector<ItemPendente> itens;
    std::vector<bool> selecionados;

protected:
    void screenShown() override;

private:
    void ExibirListaProdutos(bool produtos);
    bool ValidarFiltros(FiltroGeracao& f);
    void mostrarLista();
    void mostrarTotal();
    // The code typed in a filter field read, its name shown beside; a blank
    // field empties it; one not on file is refused where it was typed (the
    // typing kept). False when refused.
    bool lerNome(QLineEdit* campo, QLabel* nome);
    bool carregando_ = false;
};
