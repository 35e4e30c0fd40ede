#pragma once
// "Grade do Produto...": the quantity of each size of an order item's
// product. Opened with the grid, order, item and product of the item; hands
// the confirmed quantities back (and in QuantidadesGrade / TotalGrade).
#include "platform/ui/screen.h"
#include "sales/pedido_venda_faccao.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class Tfrmmov_pedido_venda_grade_produto : public ui::Screen {
    Q_OBJECT
public:
    struct Entrada {
        int grade = 0, numero = 0, seq = 0, produto = 0;
        QString referencia, descricaoProduto, descricaoCor;
    };
    Tfrmmov_pedido_venda_grade_produto(const Entrada& entrada, QWidget* parent = nullptr);

    QLineEdit* edtreferencia = nullptr;
    QLineEdit* edtdescricao_produto = nullptr;
    QLineEdit* edtdescricao_cor = nullptr;
    std::array<QLabel*, TamanhosGrade> lbltamanho{};
    std::array<QLineEdit*, TamanhosGrade> edtquantidade{};
    QPushButton* btngravar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;

    // The confirmed sizes; nothing when the dialog was left without them.
    std::optional<GradeConfirmada> resultado;

    void limpar();
    void gravar();

protected:
    void screenShown() override;

private:
    Entrada entrada_;
    std::array<bool, TamanhosGrade> existe_{};
    bool gradeLida_ = false;
};
