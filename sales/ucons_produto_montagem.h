#pragma once
// "Consulta de Montagem de produtos": the active assembly models of a product
// (MateriaPrimaAtual) with their cut and piece rows; confirming one hands its
// code back in ProdutoMontagemAtual with the dialog accepted.
#include "platform/ui/screen.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;

class Tfrmcons_produto_montagem : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmcons_produto_montagem(QWidget* parent = nullptr);

    QLineEdit* edtcodigo = nullptr;
    QLineEdit* edtdescricao = nullptr;
    QTableWidget* dbmontagem = nullptr;
    QTabWidget* pgmontagem = nullptr;
    QLabel* lbldescricao_corte = nullptr;
    QLabel* lbldescricao_pecas = nullptr;
    QTableWidget* dbcorte = nullptr;
    QTableWidget* dbpecas = nullptr;
    QPushButton* btnvoltar = nullptr;
    QPushButton* btnnovo = nullptr;
    QPushButton* btnSair = nullptr;

    // Shows product p and its active models (MateriaPrimaAtual 0 when it does not exist).
    void mostrarProduto(int produto);
    // The current model's code (0: none).
    int modeloAtual() const;
    // "Voltar": asks and hands the current model back.
    void confirmar();

protected:
    void screenShown() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void mostrarDetalhes();
    QString textoEntrada_;
};
