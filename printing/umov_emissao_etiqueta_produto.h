#pragma once
// Product labels from a typed list: one row per product or bar code with its
// number of labels, printed in the layout of the company's label model.
#include "platform/ui/screen.h"
#include "printing/layouts_etiqueta.h"

#include <memory>

class QPushButton;
class QTableWidget;
namespace db {
class Transaction;
}

// One row of the list.
struct LinhaEtiquetaProduto {
    int produto = 0;
    QString codigoBarra;
    QString descricao, referencia, unidade, icms, tipoProduto;
    int quantidade = 1;
    double precoVenda = 0;
};

// Prints the rows in the layout the model's description selects, to the
// model's port (a sheet goes through the destination dialog). Rows whose code
// is no valid EAN-13 print without a bar code; in bar-code mode they are
// named once. False when nothing was printed (told why).
bool ImprimirEtiquetasLista(const std::vector<LinhaEtiquetaProduto>& linhas, const QString& modelo,
                            const QString& porta, bool modoCodigoBarra);

class Tfrmmov_emissao_etiqueta_produto : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_emissao_etiqueta_produto(QWidget* parent = nullptr);
    ~Tfrmmov_emissao_etiqueta_produto() override;

    // Grid columns.
    enum Coluna { ColCodigo, ColDescricao, ColReferencia, ColUnidade, ColQuantidade, ColPreco };

    QTableWidget* dbproduto = nullptr;
    QPushButton* btnimprimir = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnsair = nullptr;

    void btnimprimirClick();
    void btnlimparClick();
    // The code typed in a row, looked up as the screen's mode says.
    void digitouCodigo(int linha);
    // The product lookup of the row.
    void pesquisarProduto(int linha);
    // Enter in the grid: the next column, or "&Imprimir" from an empty last row.
    void enterNaGrade();
    // The rows that pass the checks (product, description, count).
    std::vector<LinhaEtiquetaProduto> linhasValidas() const;
    bool modoCodigoBarra() const { return modoCodigoBarra_; }
    // An empty row at the end of the list (count 1).
    void novaLinha();

protected:
    void screenShown() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    std::unique_ptr<db::Transaction> trgeral_;
    bool modoCodigoBarra_ = false;
    bool preenchendo_ = false;
    bool linhaCompleta(int linha) const;
    void preencher(int linha, const LinhaEtiquetaProduto& l);
    void esvaziar(int linha);
    void verificarLinha(int linha);
    LinhaEtiquetaProduto linha(int r) const;
};
