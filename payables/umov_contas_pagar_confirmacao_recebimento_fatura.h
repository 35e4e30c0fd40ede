#pragma once
#include <QDate>
#include <QString>
// "Confirmação do Recebimento da Fatura...": the company's pending payable
// titles, whose suppliers' invoices are confirmed as received (with the
// day) or withdrawn, one by one.
#include "payables/confirmacao_fatura_pagar.h"
#include "platform/db/memory_table.h"
#include "platform/ui/screen.h"

class QPushButton;
class QRadioButton;
class QTableView;
namespace ui {
class DataTableModel;
}

// The invoice-receipt date asked after a confirmation: today unless the
// user chooses to type one that is a valid date.
QDate PerguntarDataRecebimentoFatura(const QString& tituloTela);

class Tfrmmov_contas_pagar_confirmacao_recebimento_fatura : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_contas_pagar_confirmacao_recebimento_fatura(QWidget* parent = nullptr);

    QTableView* DBGrid1 = nullptr;
    QRadioButton* rbpendente = nullptr;
    QRadioButton* rbconfirmado = nullptr;
    QRadioButton* rbtodos = nullptr;
    QPushButton* btnconfirmar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;
    db::MemoryTable qrpagar;

    void ler();
    const QList<TituloConfirmacaoFatura>& titulos() const { return titulos_; }
    // Confirms or withdraws the current title, asking as the screen asks.
    void btnconfirmarClick();
    void btnlimparClick();
    // The typed searches: "number/instalment" and the start of a supplier's name.
    void pesquisarNumero(const QString& inicio);
    void pesquisarNome(const QString& inicio);
    void ordenarPorColuna(int coluna);

protected:
    void screenShown() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    FiltroConfirmacaoFatura filtro() const;
    QList<TituloConfirmacaoFatura> titulos_;
    ui::DataTableModel* modelo_ = nullptr;
    QString ordem_ = OrdemInicialConfirmacaoFatura;
};
