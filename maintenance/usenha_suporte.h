#pragma once
// The support password prompt that guards every support function. The
// password is this installation's own, kept as a hash in
// PARAMETRO_SISTEMA.SENHA_SUPORTE; until an administrator defines it the
// prompt accepts nothing. It only sets ResultadoSenha; each caller decides.
// Every refused password leaves a history row, and the prompt gives up as
// cancelled after TentativasSenhaSuporte refusals in a row.
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// The stored hash of the support password; empty while none was defined.
QString SenhaSuporteArmazenada();
// Stores the hash of a new support password typed twice, only while none is
// stored. Tells the user what is wrong and answers false otherwise.
bool DefinirSenhaSuporte(const QString& novaSenha, const QString& confirmacao);

inline constexpr int TentativasSenhaSuporte = 5;

// Shows the prompt through the dialog service, the Login field showing
// login (empty: the default text), and answers whether the password was
// accepted. The main menu's support entries and the support screen's own
// ask through it.
bool PedirSenhaSuporte(const QString& login = QString());

class Tfrmsenha_suporte : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmsenha_suporte(QWidget* parent = nullptr);

    QLabel* lbltitulo = nullptr;
    QLineEdit* edtlogin = nullptr;
    QLineEdit* edtsenha = nullptr;
    QPushButton* btnok = nullptr;
    QPushButton* btncancelar = nullptr;

    void btnokClick();
    void btncancelarClick();

public slots:
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    int recusas_ = 0;
};

// Asks an administrator for the new support password, twice.
class Tfrmnova_senha_suporte : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmnova_senha_suporte(QWidget* parent = nullptr);

    QLineEdit* edtnova_senha = nullptr;
    QLineEdit* edtconfirmacao = nullptr;
    QPushButton* btnok = nullptr;
    QPushButton* btncancelar = nullptr;

    void btnokClick();
};
