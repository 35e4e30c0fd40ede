#pragma once
// "Grade do Produto...": the pieces of each size one order item asks for,
// typed over the product's size grid. The dialog only reads: the stored
// item's sizes are shown while the row still has the product on the screen,
// and the confirmed sizes go back in `resposta`. One dialog serves the
// garment production order and the service order (the item table differs).
#include "platform/ui/screen.h"
#include "production/producao_faccao.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <optional>

class QVBoxLayout;

// What the size dialogs (this one and the write-off ones) share: the three
// read-only fields over the grid (reference, product, colour), and the
// "&Gravar" (F10), "&Limpar" (F5) and "&Sair" buttons under it with F1 and
// F2 (function keys, customer history).
struct PartesDialogoGrade {
    QLineEdit* referencia = nullptr;
    QLineEdit* descricaoProduto = nullptr;
    QLineEdit* descricaoCor = nullptr;
};
PartesDialogoGrade MontarCabecalhoDialogoGrade(QWidget& dialogo, QVBoxLayout* raiz);
struct BotoesDialogoGrade {
    QPushButton* gravar = nullptr;
    QPushButton* limpar = nullptr;
    QPushButton* sair = nullptr;
};
BotoesDialogoGrade MontarBotoesDialogoGrade(ui::Screen& dialogo, QVBoxLayout* raiz, const std::function<void()>& gravar,
                                            const std::function<void()>& limpar);

// The item the sizes are typed for.
struct PedidoGradeItem {
    TabelaItemGrade tabela = TabelaItemGrade::OrdemProducao;
    int numero = 0, seq = 0;
    int produto = 0; // the product now on the row (may differ from the stored one)
    int grade = 0;
    QString referencia, descricaoProduto, descricaoCor;
};

class Tfrmmov_ordem_producao_faccao_grade_produto : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_ordem_producao_faccao_grade_produto(const PedidoGradeItem& pedido, QWidget* parent = nullptr);

    QLineEdit* edtreferencia = nullptr;
    QLineEdit* edtdescricao_produto = nullptr;
    QLineEdit* edtdescricao_cor = nullptr;
    std::array<QLabel*, TamanhosGrade> lbltamanho{};
    std::array<QLineEdit*, TamanhosGrade> edtquantidade_tamanho_grade{};
    QPushButton* btngravar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;

    // The confirmed sizes and their sum; nothing when the dialog was left.
    std::optional<GradeConfirmada> resposta;

    void btnlimparClick();
    void btngravarClick();

protected:
    void screenShown() override;

private:
    PedidoGradeItem pedido_;
    std::optional<GradeTamanhos> grade_;
    void focarPrimeiro(int n = 0);
};

// The same dialog over the service order's items.
class Tfrmmov_ordem_servico_grade_produto : public Tfrmmov_ordem_producao_faccao_grade_produto {
    Q_OBJECT
public:
    explicit Tfrmmov_ordem_servico_grade_produto(PedidoGradeItem pedido, QWidget* parent = nullptr);
};

// Shows the dialog of the item's table modally; the confirmed sizes, or
// nothing when it was left without them.
std::optional<GradeConfirmada> InformarGradeItem(const PedidoGradeItem& pedido, QWidget* parent);
