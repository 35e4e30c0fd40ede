#pragma once
// The stock adjustment of a material: an exit, an entry or a counted
// balance, with its standard cost; each save is one adjustment and clears
// the screen.
#include "platform/ui/screen.h"
#include "stock/acerto_estoque.h"

#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace db {
class Transaction;
}

class Tfrmmov_acerto_estoque_materia_prima : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_acerto_estoque_materia_prima(QWidget* parent = nullptr);
    ~Tfrmmov_acerto_estoque_materia_prima() override;

    QLineEdit* edtmateria_prima = nullptr;
    QLineEdit* edtdescricao = nullptr;
    QLineEdit* edtsaldo = nullptr;
    QComboBox* cbtipo = nullptr;
    QLineEdit* edtquantidade = nullptr;
    QLineEdit* edtcusto = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;

    void btnGravarClick();
    void btnlimparClick();
    // The typed code read when the field is left.
    void saiuMaterial();
    void pesquisarMaterial();

protected:
    void screenShown() override;

private:
    // Shows the material (true) or empties its fields after telling why.
    bool mostrarMaterial(int codigo, bool pelaPesquisa);
    std::unique_ptr<db::Transaction> tr_;
    double saldoMostrado_ = 0;
};
