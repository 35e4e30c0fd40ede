#pragma once
// Payment orders: a list held on this screen only of the purchase invoices
// and expenses picked through their lookups, printed as payment orders
// through the customer print hub's "Ordem Pagamento".
#include "payables/ordem_pagamento.h"
#include "platform/ui/screen.h"

#include <functional>

class QCheckBox;
class QPushButton;
class QTableWidget;

class Tfrmmov_emissao_ordem_pagamento : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_emissao_ordem_pagamento(QWidget* parent = nullptr);
    ~Tfrmmov_emissao_ordem_pagamento() override;

    enum Coluna { Doc, Numero, Emissao, Valor, Fornecedor, NomeFornecedor };

    QCheckBox* cbnota_fiscal = nullptr; // "Selecionar uma Nota Fiscal de Compra (F2)"
    QCheckBox* cbdespesa = nullptr;     // "Selecionar uma Despesa (F3)"
    QTableWidget* DBGrid1 = nullptr;
    QPushButton* btnimprimir = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnsair = nullptr;

    // The documents listed (the empty row at the end is not one).
    const QList<LinhaOrdemPagamento>& linhas() const { return linhas_; }

    // F4 on "Doc.": the ticked kind's lookup fills the current row.
    void pesquisarDocumento();
    // Delete on a filled row: removed after the question; an empty row follows.
    void excluirLinha();
    void btnimprimirClick();
    void btnlimparClick();
    // The hub's "Ordem Pagamento" while this screen prints: the destination,
    // then the orders. False when nothing was printed.
    bool imprimirOrdens();

    // Test hooks: the destination (default: the destination dialog) and the
    // report before it goes out.
    std::function<int()> escolherDestino;
    std::function<void(RelatorioOrdensPagamento&)> aoImprimir;

protected:
    void screenShown() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void mostrar();
    void avancar();
    QList<LinhaOrdemPagamento> linhas_;
    bool ajustando_ = false;
};

// The screen whose orders the print hub prints now (none outside a print).
inline Tfrmmov_emissao_ordem_pagamento* OrdensPagamentoEmImpressao = nullptr;

// Points the print hub's "Ordem Pagamento" at the screen printing.
void RegistrarImpressaoOrdemPagamento();
