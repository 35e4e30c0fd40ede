#pragma once
// "Rotina do Pagamento da Comissão dos Representantes...": a
// representative's internal control sales with their commission, what is
// already covered and the balance; a typed amount spread over the ticked
// documents as commission titles of his supplier, then settled on the
// payables screen.
#include "commercial/pagamento_comissao.h"
#include "platform/db/memory_table.h"
#include "platform/ui/screen.h"

#include <memory>

class CampoCodigoRelatorio;
class QLineEdit;
class QPushButton;
class QTableView;

namespace db {
class Transaction;
}

class Tfrmmov_pagamento_comissao_representante : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_pagamento_comissao_representante(QWidget* parent = nullptr);
    ~Tfrmmov_pagamento_comissao_representante() override;

    std::unique_ptr<db::MemoryTable> tbtemp;
    CampoCodigoRelatorio* representante = nullptr; // edtrepresentante, edtnome_representante
    QPushButton* btnfiltrar = nullptr;
    QTableView* dbcontrole_interno = nullptr;
    QLineEdit* edttotal = nullptr;
    QLineEdit* edttotal_comissao = nullptr;
    QLineEdit* edtsaldo = nullptr;
    QLineEdit* edtvalor_a_pagar = nullptr;
    QLineEdit* edtobservacao = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;

    void btnlimparClick();
    void btnfiltrarClick();
    void btnGravarClick();
    // Ticks or unticks the list's current row.
    void marcarLinha();
    // The internal control history of the current row.
    void abrirHistorico();

protected:
    void screenShown() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    std::optional<RepresentantePagamentoComissao> representanteValido();
    void atualizarTotais();
    std::unique_ptr<db::Transaction> trgeral_;
    QList<ControleComissao> lista_;
};
