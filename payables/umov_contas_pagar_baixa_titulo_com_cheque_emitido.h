#pragma once
// "Baixa dos Títulos com Cheques Emitidos...": a supplier's titles paid with
// cheques the company writes from its own accounts, recorded "Pendente"
// until they clear; afterwards a copy of the cheques and, where the company
// prints cheques, the cheques themselves.
#include "payables/recibo_fornecedor.h"
#include "payables/tela_baixa_cheques_pagar.h"
#include "platform/report/datasource.h"
#include "platform/report/report.h"

#include <functional>

// The copy of one issued cheque (A4 portrait), with whom it paid and for what.
struct DadosCopiaChequePagar {
    ChequeEmitidoBaixaPagar cheque;
    DadosReciboFornecedor fornecedor; // "Pago a:", "Endereço:"
    QString referencia;               // the titles the cheque paid
    QDate hoje;
};
class CopiaChequePagar {
public:
    explicit CopiaChequePagar(const DadosCopiaChequePagar& d);
    report::Report& relatorio() { return relatorio_; }

private:
    report::MemoryDataSource fonte_;
    report::Report relatorio_;
};

class Tfrmmov_contas_pagar_baixa_titulo_com_cheque_emitido : public TelaBaixaChequesPagar {
    Q_OBJECT
public:
    explicit Tfrmmov_contas_pagar_baixa_titulo_com_cheque_emitido(QWidget* parent = nullptr);

    QLineEdit* edtconta_cheque = nullptr;
    QLineEdit* edtdescricao_conta_cheque = nullptr;
    QLineEdit* edtnumero_cheque = nullptr;
    QLineEdit* edtemissao = nullptr;
    QLineEdit* edtvencimento = nullptr;
    QLineEdit* edtvalor = nullptr;

    bool aceitarLinha() override;
    QList<ChequeEmitidoBaixaPagar> cheques() const { return cheques_; }
    // Tests see each copy before it goes out.
    std::function<void(CopiaChequePagar&)> aoImprimirCopia;

protected:
    void montarLinha(QBoxLayout* linha) override;
    void limparLinha() override;
    void limparCheques() override { cheques_.clear(); }
    void removerCheque(int linha) override { cheques_.removeAt(linha); }
    QList<double> valoresCheques() const override;
    void completarPedido(PedidoChequesPagar& p) override;
    void depoisDaBaixa(const ResultadoChequesPagar& r) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QList<ChequeEmitidoBaixaPagar> cheques_;
};
