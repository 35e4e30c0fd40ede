#pragma once
// The frame of the screens that act on a cheque passed on to a supplier:
// the cheque's number with its lookup (passed-on cheques first), the
// cheque's details shown read-only, the reason typed by the user and the
// buttons. The cheque changes only through the cheque operations.
#include "platform/ui/screen.h"
#include "treasury/cheques_recebidos.h"

#include <QString>

#include <optional>

class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TfrmChequeRepassadoBase : public ui::Screen {
    Q_OBJECT
public:
    TfrmChequeRepassadoBase(const QString& nomeFormulario, const QString& titulo, QWidget* parent = nullptr);

    QLineEdit* edtnumero = nullptr;
    QToolButton* btnnumero = nullptr;
    QLabel* lbstatus = nullptr;
    QLineEdit* edtbanco = nullptr;
    QLineEdit* edtnome_banco = nullptr;
    QLineEdit* edtagencia = nullptr;
    QLineEdit* edtnumero_conta = nullptr;
    QLineEdit* edtnumero_cheque = nullptr;
    QLineEdit* edtemissao = nullptr;
    QLineEdit* edtvencimento = nullptr;
    QLineEdit* edtvalor = nullptr;
    QLineEdit* edtcliente = nullptr;
    QLineEdit* edtnome_cliente = nullptr;
    QLineEdit* edttitular = nullptr;
    QLineEdit* edtmotivo_devolucao = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;

    // The cheque shown (none when the fields are empty).
    const std::optional<ChequeRecebido>& cheque() const { return cheque_; }
    int numeroDigitado() const;

protected:
    QFormLayout* formulario() const { return form_; }
    QHBoxLayout* linhaBotoes() const { return botoes_; }
    // A read-only field of the cheque's details on the form.
    QLineEdit* campoLeitura(const char* nome, int largura = 0);
    // Shows a cheque in the fields (none: empties them) and keeps it.
    virtual void mostrar(const std::optional<ChequeRecebido>& c);
    // The stored cheque of the current company (none when it does not exist).
    static std::optional<ChequeRecebido> ler(int numero);
    // The reason is required: false (told, focus on it) when empty.
    bool motivoInformado(const QString& rotulo);
    // The history row of the change made to the cheque; `semEstorno`: made
    // without the reversal of an excess whose destination was not recorded.
    void registrarLog(const ChequeRecebido& c, const QString& observacao, bool semEstorno = false);
    QString valorTela(double v) const;

private:
    QFormLayout* form_ = nullptr;
    QHBoxLayout* botoes_ = nullptr;
    std::optional<ChequeRecebido> cheque_;
};
