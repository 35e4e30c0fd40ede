#pragma once
// What the two cheque settlements of a supplier's titles share: the cheque
// list typed row by row, "Saldo", "Total", "Desconto" and "Data Baixa", and
// "Baixar": the checks, the excess choices asked before anything is
// written, the run in one transaction, the history rows after its commit.
#include "payables/baixa_cheque_pagar.h"
#include "platform/ui/screen.h"

#include <optional>

class QBoxLayout;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TelaBaixaChequesPagar : public ui::Screen {
    Q_OBJECT
public:
    TelaBaixaChequesPagar(const QString& nome, const QString& titulo, TipoChequePagar tipo, QWidget* parent);

    QTableWidget* DBGrid1 = nullptr; // the cheques typed
    QLineEdit* edtconta = nullptr;   // customers' cheques: the account holding them
    QLineEdit* edtdescricao_conta = nullptr;
    QLineEdit* edtdata_baixa = nullptr;
    QLineEdit* edttotal = nullptr;
    QLineEdit* edtdesconto = nullptr;
    QLineEdit* edtsaldo = nullptr;
    QPushButton* btnbaixar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnsair = nullptr;

    void limpar();
    void baixar();
    // The row typed goes into the list after its checks; false when refused (told).
    virtual bool aceitarLinha() = 0;
    void excluirLinha();
    double total() const;
    const QList<TituloPagar>& titulos() const { return titulos_; }

protected:
    // The row fields, laid out by each screen above the list's totals.
    virtual void montarLinha(QBoxLayout* linha) = 0;
    virtual void limparLinha() = 0;
    virtual void limparCheques() = 0;
    virtual void removerCheque(int linha) = 0;
    virtual QList<double> valoresCheques() const = 0;
    // The screen's own part of the run: its cheques (and account).
    virtual void completarPedido(PedidoChequesPagar& p) = 0;
    // After the commit (the copies and the cheque printer).
    virtual void depoisDaBaixa(const ResultadoChequesPagar&) {}
    // A cheque row appended to the grid.
    void adicionarLinhaGrade(const QStringList& textos);
    // Builds the layout; each screen calls it at the end of its constructor.
    void montar(const QStringList& colunas);
    void screenShown() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    bool saiuConta();
    QList<QLineEdit*> camposLinha_;
    // The row's fields that make it a cheque typed (not those the screen
    // fills itself), and what a row dropped for want of its register lacks.
    QList<QLineEdit*> camposDigitados_;
    QString semCadastro_;

private:
    // The choices for the excesses the run will meet, asked now; false when
    // the user gave one up (nothing is written then).
    bool perguntarExcessos(PedidoChequesPagar& p);
    TipoChequePagar tipo_;
    QList<TituloPagar> titulos_;
    // The company-cheque screen asks its choice and change account once.
    std::optional<EscolhaExcedentePagar> escolhaTela_;
};

// The value typed in a money field ("1.234,50").
double ValorCampoPagar(QLineEdit* e);
