#pragma once
// "Vencimento dos Títulos a Pagar...": the titles of a document that has
// them already. Open titles take a new issue date, due date and value; new
// titles are added; a title with any payment is shown in grey and never
// changed. Each row is stored on its own, in its own transaction.
#include "payables/condicao_pagamento_pagar.h"
#include "platform/db/memory_table.h"
#include "platform/ui/screen.h"

class QLineEdit;
class QPushButton;
class QTableView;
namespace ui {
class DataTableModel;
}

class Tfrmmov_contas_pagar_condicao_pagamento_vencimentos_carteira : public ui::Screen {
    Q_OBJECT
public:
    Tfrmmov_contas_pagar_condicao_pagamento_vencimentos_carteira(const DocumentoTitulosPagar& documento,
                                                                QWidget* parent = nullptr);

    QTableView* RxDBGrid1 = nullptr;
    db::MemoryTable qrpagar;
    // The row being typed: a stored title chosen in the grid, or a new one.
    QLineEdit* edtparcela = nullptr;
    QLineEdit* edtemissao = nullptr;
    QLineEdit* edtvencimento = nullptr;
    QLineEdit* edtvalor = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;

    void ler();
    // The grid's row into the fields (a paid one cannot be changed).
    void editarLinha(int linha);
    // "&Limpar": a new row.
    void btnlimparClick();
    // Entering the value of a row without one proposes what the titles lack;
    // false when the titles already add up (the dialog closes).
    bool proporValor();
    // Stores the row typed; false when refused (told).
    bool gravarLinha();
    // The closing check; false keeps the dialog open.
    bool podeFechar();

protected:
    void screenShown() override;
    void closeEvent(QCloseEvent* evento) override;
    void reject() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    double somaTitulos();

    DocumentoTitulosPagar doc_;
    ui::DataTableModel* modelo_ = nullptr;
    QList<TituloPagar> titulos_;
    int seqEditado_ = 0;
    bool fechando_ = false;
};
