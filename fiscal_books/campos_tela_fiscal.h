#pragma once
// The fields the fiscal file screens share: the period's dates and the
// physical inventory chosen by its number or through its lookup.
#include <QDate>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

// A dd/mm/yyyy date field.
QLineEdit* CampoDataFiscal(QWidget* tela, const char* nome);
// The field's date; invalid when its text is not one.
QDate DataCampoFiscal(const QLineEdit* campo);
// "Data Inicial" and "Data Final" side by side, added to `raiz`.
void MontarPeriodoFiscal(QWidget* tela, QVBoxLayout* raiz, QLineEdit*& inicial, QLineEdit*& final_);

// "Listar o Inventário Físico dos Produtos" with the number and its lookup
// button, added to `linha`; the number and the button start hidden.
struct CamposInventarioFiscal {
    QCheckBox* caixa = nullptr;
    QLabel* rotulo = nullptr;
    QLineEdit* numero = nullptr;
    QPushButton* procurar = nullptr;

    void montar(QWidget* tela, QHBoxLayout* linha);
    // Shows the number and its button with the box; ticked, the number gets the focus.
    void acompanharCaixa() const;
    // The inventory lookup; a chosen inventory's number goes into the field.
    void pesquisar(QWidget* tela) const;
    // The typed number when it is at least 1; otherwise the warning, the
    // focus on the number and 0.
    int numeroValido() const;
};
