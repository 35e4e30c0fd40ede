#pragma once
// The value prompt every lookup opens when the user starts typing: one field
// whose keys are filtered, and separators added, by the search mode.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Applies one typed character to the text as the prompt does in a search
// mode: at the caret, over the selection (inicioSelecao, tamanhoSelecao);
// cursor then stands after it. False when the mode refuses the character
// (nothing changes).
bool AplicarTeclaPesquisa(QString& texto, int& cursor, int inicioSelecao, int tamanhoSelecao, QChar tecla,
                          const QString& modo);
// The same, typed at the end of the text.
bool AplicarTeclaPesquisa(QString& texto, QChar tecla, const QString& modo);

class TfrmConsulta : public QDialog {
    Q_OBJECT
public:
    explicit TfrmConsulta(QWidget* parent = nullptr);

    QLabel* lbprocura;
    QLineEdit* edtprocura;
    QPushButton* btnok;

    void btnokClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
};

// Shows the prompt over the protocol globals (RotuloPesquisa, TextoPesquisa,
// ModoPesquisa); true when confirmed (TextoPesquisa then holds the value).
bool MostrarConsulta();
