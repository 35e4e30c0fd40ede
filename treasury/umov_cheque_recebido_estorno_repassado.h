#pragma once
// Takes back a cheque passed on to a supplier: every payment made with it
// undone, the titles given back, the expense of the pass-on reversed and
// the cheque in the company's hands again with the reason typed.
#include "treasury/cheque_repassado_tela.h"

class QStandardItemModel;
class QTableView;
class QToolButton;

class Tfrmmov_cheque_recebido_estorno_repassado : public TfrmChequeRepassadoBase {
    Q_OBJECT
public:
    explicit Tfrmmov_cheque_recebido_estorno_repassado(QWidget* parent = nullptr);

    QToolButton* btnAnterior = nullptr;
    QToolButton* btnProcurar = nullptr;
    QToolButton* btnProximo = nullptr;
    QLineEdit* edtobservacao = nullptr;
    QTableView* dbgrid = nullptr;
    QStandardItemModel* modelo = nullptr;

    // "&Estorno": reverses the cheque shown.
    void btnGravarClick();
    // "&Limpar": the company's latest cheque.
    void btnlimparClick();
    void saiuNumero();
    // Leaving "Nr. Cheque": the cheque found by its leaf.
    void saiuNumeroCheque();
    void pesquisarCheque();
    void anterior();
    void proximo();
    void procurar();

protected:
    void mostrar(const std::optional<ChequeRecebido>& c) override;
    void screenShown() override;

private:
    // The cheque of the typed number; none: told, the screen cleared.
    std::optional<ChequeRecebido> lerDigitado();
    void irPara(const QString& comparacao, bool decrescente);
    void mostrarNumero(int numero);
};
