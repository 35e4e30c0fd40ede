#pragma once
// The small dialogs every screen shares: where a report goes, how many copies
// of a document, and the function-key help. Their answers are the print
// globals of services/globais.h.
#include "services/globais.h"

#include <QAbstractButton>
#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

// Registers the shared dialogs that are opened through the form opener.
void RegistrarTelasDialogos();

// Base of the shared dialogs: the dialog sees the keys before its controls;
// Enter presses the focused button or moves to the next control, Esc closes
// the dialog unanswered.
class DialogoCompartilhado : public QDialog {
public:
    explicit DialogoCompartilhado(QWidget* pai = nullptr) : QDialog(pai) {}

protected:
    // Call once the controls exist.
    void verTeclasPrimeiro();
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    // Keys of one dialog, seen before Enter and Esc; true when consumed.
    virtual bool teclaDoDialogo(QKeyEvent*) { return false; }
    // Enter in the form's last field presses its button, as a click does
    // (elsewhere Enter moves on to the next field).
    void enterNoUltimoCampo(QWidget* campo, QAbstractButton* botao);

private:
    QPointer<QWidget> ultimoCampo_;
    QPointer<QAbstractButton> botaoUltimoCampo_;
};

// Where a report goes. Answers in DestinoImpressao, ImpressaoDos and TipoPapel;
// closing it any way but "&Ok" leaves DestinoImpressao 0.
class TfrmDestino : public DialogoCompartilhado {
public:
    explicit TfrmDestino(QWidget* pai = nullptr);

    QGroupBox* gbdestino;
    QRadioButton* rbVideo;
    QRadioButton* rbImpressora;
    QRadioButton* rbemail;
    QCheckBox* cbConfigurar;
    QCheckBox* cbDOS;
    QComboBox* cbtipo_papel_impressora;
    QPushButton* btnOk;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void btnOkClick();
    void cbDOSClick(bool marcado);
};

// Shows the destination dialog modally; returns DestinoImpressao.
int EscolherDestinoImpressao();

// How many copies of a document: the caller sets the question (lbtexto) and
// may rename the count label (lbcopias). Answer in QuantidadeCopias.
class Tfrmselecao_copias_imprimir : public DialogoCompartilhado {
public:
    explicit Tfrmselecao_copias_imprimir(QWidget* pai = nullptr);

    QLabel* lbtexto;
    QLabel* lbcopias;
    QSpinBox* edtcopias;
    QPushButton* btnSim;
    QPushButton* btnNao;

protected:
    void showEvent(QShowEvent* evento) override;
    bool teclaDoDialogo(QKeyEvent* tecla) override;
    void reject() override;

private:
    void btnSimClick();
    void btnNaoClick();
};

// Asks the copies question modally; an empty label keeps "Cópias.:".
// Returns QuantidadeCopias.
// maximo > 0 caps the copies the dialog accepts.
int PerguntarQuantidadeCopias(const QString& texto, const QString& rotuloCopias = QString(), int maximo = 0);

// The table of function keys with the support telephone.
class Tfrmajuda_tecla_funcao : public QDialog {
public:
    explicit Tfrmajuda_tecla_funcao(QWidget* pai = nullptr);

    QLabel* lbsuporte;
    QPushButton* btnFechar;
};
