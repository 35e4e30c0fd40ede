#pragma once
// The suppliers' prices of a quotation: one row per material with its last
// purchase, and per coded supplier its price, ICMS rate and net price; the
// prices stored together and the comparison printed or mailed with the
// lowest net price of each material marked.
#include "platform/ui/screen.h"
#include "purchasing/cotacao.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The rows of the screen: the material columns, then three per supplier.
class ModeloPrecosCotacao : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int colunasFixas = 8;

    void definir(cotacao::PrecosCotacao precos);
    const cotacao::PrecosCotacao& precos() const { return precos_; }

    // The supplier of a column (-1: a material column) and which of its three.
    static int fornecedorDaColuna(int coluna) { return coluna < colunasFixas ? -1 : (coluna - colunasFixas) / 3; }
    static int parteDaColuna(int coluna) { return (coluna - colunasFixas) % 3; } // 0 price, 1 ICMS, 2 net
    static int colunaPreco(int fornecedor) { return colunasFixas + 3 * fornecedor; }

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& i, int papel) const override;
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override;
    Qt::ItemFlags flags(const QModelIndex& i) const override;
    bool setData(const QModelIndex& i, const QVariant& valor, int papel) override;

private:
    cotacao::PrecosCotacao precos_;
};

// The supplier's colour: green, red and blue in turn.
QColor CorTituloFornecedor(int n);

// The price grid: the cursor never rests on a net price; Enter goes from a
// supplier's price to its ICMS rate and then down to the next material.
class GradePrecosCotacao : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
    QWidget* destinoFim = nullptr;    // after the last material
    QWidget* destinoSubida = nullptr; // Up on the first price of the first row
    // Hands a cell being typed to the row.
    void terminarEdicao();
    // Enter (the screen's key): from a price to its ICMS rate, from a rate
    // down to the next material.
    void avancar();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void currentChanged(const QModelIndex& atual, const QModelIndex& anterior) override;
    void focusInEvent(QFocusEvent* e) override;
};

class Tfrmmov_cotacao_preco : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_cotacao_preco(QWidget* parent = nullptr);
    ~Tfrmmov_cotacao_preco() override;

    QLineEdit* edtnumero = nullptr;
    QToolButton* btnconsulta = nullptr;
    QToolButton* btnAnterior = nullptr;
    QToolButton* btnProximo = nullptr;
    QLineEdit* edtemissao = nullptr;
    QLineEdit* edtdata = nullptr;
    QLabel* lbsem_codigo = nullptr;
    QTableView* dbcotacao_aux = nullptr;
    GradePrecosCotacao* dbcotacao = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnimprimir = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;
    ModeloPrecosCotacao modelo;

    // Loads quotation n (0: an empty screen).
    void carregar(int numero);
    void gravar(ui::Trigger origem = ui::Trigger::Program);
    void imprimir();
    void limpar();
    void pesquisar();
    void anterior();
    void proximo();
    int numero() const { return numero_; }

protected:
    void screenShown() override;

private:
    void passo(bool paraTras);
    int numero_ = 0;
    std::vector<cotacao::LinhaPrecos> lidas_; // the prices as loaded
    bool primeiraEntrada_ = false;
};
