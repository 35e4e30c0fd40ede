#pragma once
// "Impressão do Boleto Bancário": the boletos of the document the print hub
// hands over (TipoDocumento, SerieDocumento, NumeroDocumento), on the account
// the titles were issued on, the company's only boleto account, or one the
// user picks; with or without a protest.
#include "platform/ui/screen.h"

#include <functional>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

class Tfrmmov_emissao_boleto : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_emissao_boleto(QWidget* parent = nullptr);

    QGroupBox* gbconta = nullptr;
    QLineEdit* edtconta = nullptr;
    QToolButton* btnconta = nullptr;
    QLineEdit* edtdescricao_conta = nullptr;
    QLineEdit* edtagencia = nullptr;
    QLineEdit* edtnumero_conta = nullptr;
    QCheckBox* cbprotesto = nullptr;
    QPushButton* btnimprimir = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;

    // The account lookup (boleto accounts); tests replace it. 0: none chosen.
    std::function<int()> escolherConta;

    void btnimprimirClick();
    void btnlimparClick();
    void edtcontaExit();
    void edtcontaButtonClick();

protected:
    void screenShown() override;

private:
    // Fills the four account fields from the account (false: none, emptied).
    bool mostrarConta(int conta);
    void limparConta();
    // Decides on show whether the run starts by itself.
    void iniciar();
};
