#pragma once
// A product's stock by size and colour, read from its bar codes.
#include "platform/ui/screen.h"
#include "stock/saldos_estoque.h"

class QLineEdit;
class QPushButton;
class QTableWidget;

class Tfrmcons_estoque_produto_grade : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmcons_estoque_produto_grade(QWidget* parent = nullptr);

    QLineEdit* edtreferencia = nullptr;
    QLineEdit* edtdescricao_produto = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QLineEdit* edttotal = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;

    void btnlimparClick();
    void edtreferenciaExit();
    void edtreferenciaButtonClick();
    void mostrar(const GradeEstoque& grade);

protected:
    void screenShown() override { btnlimparClick(); }
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};
