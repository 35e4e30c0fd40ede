#pragma once
// The write-off of goods under control: the open control rows of the other
// direction that belong to the invoice's party (by CNPJ/CPF), the quantity
// each is written off by typed per row, all recorded at once.
#include "platform/db/memory_table.h"
#include "platform/ui/screen.h"
#include "services/operacao_mercadoria.h"

#include <memory>

class QPushButton;
class QTableView;

namespace db {
class Transaction;
}

class Tfrmmov_controle_operacao_mercadoria_baixa : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_controle_operacao_mercadoria_baixa(PedidoBaixaOperacao pedido, QWidget* parent = nullptr);
    ~Tfrmmov_controle_operacao_mercadoria_baixa() override;

    std::unique_ptr<db::MemoryTable> tbtemp;
    QTableView* DBGrid1 = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;

    // Fills the list again, throwing away what was typed. False when there
    // is nothing to list.
    bool btnlimparClick();
    // Records the typed quantities; true when written (the screen closes).
    bool btnGravarClick();
    // The write-off rows the last "Gravar" recorded.
    int gravadas() const { return gravadas_; }

protected:
    void screenShown() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    db::Transaction& transacao();
    void preencherTipo(const QString& tipo);
    void irParaQuantidade();
    PedidoBaixaOperacao pedido_;
    std::unique_ptr<db::Transaction> propria_;
    int gravadas_ = 0;
    int colunaQuantidade_ = 0;
};

// The hook the invoices open the screen through (AbrirBaixaOperacaoMercadoria).
void RegistrarBaixaOperacaoMercadoria();
