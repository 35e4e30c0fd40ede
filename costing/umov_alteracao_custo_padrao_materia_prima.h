#pragma once
// Standard cost of many materials at once: the active materials of a
// structure or of the supplier of their last purchase, an adjustment for
// all, single lines corrected by percentage or new cost, saved together.
#include "costing/planilha_custo.h"
#include "platform/db/memory_table.h"
#include "platform/ui/screen.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

class Tfrmmov_alteracao_custo_padrao_materia_prima : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_alteracao_custo_padrao_materia_prima(QWidget* parent = nullptr);
    ~Tfrmmov_alteracao_custo_padrao_materia_prima() override;

    std::unique_ptr<db::MemoryTable> tbtemp;
    QRadioButton* rbestrutura = nullptr;
    QRadioButton* rbfornecedor = nullptr;
    QLabel* lbcadastro = nullptr;
    QLabel* lbdescricao = nullptr;
    QLineEdit* edtcadastro = nullptr;
    QLineEdit* edtdescricao = nullptr;
    QLineEdit* edtpercentual_reajuste = nullptr;
    QPushButton* btnfiltrar = nullptr;
    QTableView* RxDBGrid1 = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;

    void rgfiltroClick();
    void btnlimparClick();
    // The supplier or structure typed read: its name shown; one not on file
    // is refused where it was typed, the typing kept. False when refused.
    bool edtcadastroExit();
    void edtcadastroButtonClick();
    void btnfiltrarClick();
    void btnGravarClick();
    // The cell the grid goes on to when `atual` is entered.
    void RxDBGrid1ColEnter(const QModelIndex& atual);

protected:
    void screenShown() override;

private:
    bool porFornecedor() const;
    bool ajustando_ = false; // one of the pair is being set from the other
    QMetaObject::Connection focoMudou_;
};
