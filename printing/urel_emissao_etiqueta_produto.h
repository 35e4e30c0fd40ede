#pragma once
// Labels of one product in one colour, a number of labels per size of the
// product's grid, each with the code of its size and colour.
#include <optional>
#include "printing/campos_etiqueta.h"
#include "platform/ui/screen.h"
#include "printing/layouts_etiqueta.h"

#include <array>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace db {
class Transaction;
}

// The labels of a grid run: for each size (name, count) in order, the code
// of the product, size and colour (else of the size without colour, lowest
// SEQ). Sizes without a code are named in semCodigo and left out; codes
// that are no valid EAN-13 print without a bar code and are named in
// invalidos. tresColunas: the text without the colour.
struct EtiquetasGrade {
    std::vector<EntradaEtiquetaGrade> entradas;
    QStringList semCodigo, invalidos;
};
EtiquetasGrade MontarEtiquetasGrade(db::Transaction& tr, int produto, int cor,
                                    const std::vector<std::pair<QString, int>>& tamanhos, bool tresColunas);

class Tfrmrel_emissao_etiqueta_produto : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmrel_emissao_etiqueta_produto(QWidget* parent = nullptr);
    ~Tfrmrel_emissao_etiqueta_produto() override;

    QLineEdit* edtreferencia = nullptr;
    QLineEdit* edtdescricao_produto = nullptr;
    QLineEdit* edtcor = nullptr;
    QLineEdit* edtdescricao_cor = nullptr;
    std::array<QLabel*, 15> lbtamanho{};
    std::array<QLineEdit*, 15> edtquantidade_tamanho_grade{};
    QCheckBox* cbimprimir_preco_produto = nullptr;
    QPushButton* btnimprimir = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnsair = nullptr;

    void btnimprimirClick();
    void btnlimparClick();
    void saiuReferencia();
    void saiuCor();

protected:
    void screenShown() override;

private:
    std::unique_ptr<db::Transaction> trgeral_;
    int produto_ = 0;
    double preco_ = 0;
    std::array<QString, 15> tamanhos_;
    std::optional<ProdutoEtiqueta> carregado_;
    void mostrarGrade();
    void mostrarProduto(const std::optional<ProdutoEtiqueta>& p);
};
