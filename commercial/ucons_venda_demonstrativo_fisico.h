/*
 * Declares the screen's state: the widgets are plain pointers that Qt frees through their parents,
 * while the memory table behind the grid and the transaction belong to the screen itself.
 */
#pragma once
// Six years of monthly quantities sold of one product or of every product
// of one reference, invoices and internal controls together.
#include "commercial/posicao_venda.h"
#include "platform/db/memory_table.h"
#include "platform/ui/screen.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace db {
class Transaction;
}

class Tfrmcons_venda_demonstrativo_fisico : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmcons_venda_demonstrativo_fisico(QWidget* parent = nullptr);
    // Defined in the .cpp, where db::Transaction is a complete type; the unique_ptr below cannot
    // delete one that is merely declared.
    ~Tfrmcons_venda_demonstrativo_fisico() override;

    QRadioButton* rbproduto = nullptr;    // rgfiltrar "Produto"
    QRadioButton* rbreferencia = nullptr; // rgfiltrar "Referência"
    QLabel* lblcadastro = nullptr;
    QLineEdit* edtcadastro = nullptr;
    QLabel* lbldescricao = nullptr;
    QLineEdit* edtdescricao = nullptr;
    std::unique_ptr<db::MemoryTable> tbtemp;
    QTableView* dbvenda_fisica = nullptr;
    // Six labels and six totals, oldest year first; the same index in both lists is the same year.
    QList<QLabel*> lblanos;
    QList<QLineEdit*> edttotais;
    QPushButton* btngerar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;

    void filtroAlterado();
    void edtcadastroExit();
    void edtcadastroButtonClick();
    void btngerarClick();
    void btnlimparClick();

protected:
    void screenShown() override;

private:
    // Read from the radio buttons at each call, so there is no separate flag to keep in step.
    bool porReferencia() const;
    std::unique_ptr<db::Transaction> tr_;
};
