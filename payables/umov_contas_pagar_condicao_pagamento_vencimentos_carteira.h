#pragma once
// "Vencimento dos Títulos a Pagar...": the titles of a document that has
// them already, typed in a grid. Open titles take a new issue date, due date
// and value; new titles are added at the end; a title with any payment is
// shown in grey and never changed; no title is deleted here. Each row is
// stored when it is left, in its own transaction.
#include "payables/condicao_pagamento_pagar.h"
#include "platform/db/record_set.h"
#include "platform/db/transaction.h"
#include "platform/ui/screen.h"

#include <optional>

class GradeDetalhe;
class QPushButton;

class Tfrmmov_contas_pagar_condicao_pagamento_vencimentos_carteira : public ui::Screen {
    Q_OBJECT
public:
    Tfrmmov_contas_pagar_condicao_pagamento_vencimentos_carteira(const DocumentoTitulosPagar& documento,
                                                                QWidget* parent = nullptr);
    ~Tfrmmov_contas_pagar_condicao_pagamento_vencimentos_carteira() override;

    GradeDetalhe* RxDBGrid1 = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;

    // The document's titles again, with a new row at the end.
    void ler();
    // "&Limpar": the pending change dropped, a new row at the end.
    void btnlimparClick();
    // Entering the value of a row without one proposes what the titles lack;
    // false when the titles already add up (the dialog closes).
    bool proporValor();
    // The closing check; false keeps the dialog open.
    bool podeFechar();

protected:
    void screenShown() override;
    void closeEvent(QCloseEvent* evento) override;
    void reject() override;

private:
    double somaTitulos();
    // The row being posted, checked and stored on its own transaction;
    // false: refused (told) and its change dropped.
    bool gravarLinha(db::RecordSet& r);
    // The row being typed stored as leaving it would; false when refused.
    bool gravarDigitado();

    DocumentoTitulosPagar doc_;
    db::Transaction trGrade_;
    QList<TituloPagar> titulos_;
    std::optional<TituloPagar> gravado_;
    bool fechando_ = false;
    bool linhaRecusada_ = false; // the row last posted was refused (told)
};
