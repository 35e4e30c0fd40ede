#pragma once
// Shows a local file (an invoice's XML, for example) as text inside the
// program, XML indented and read in the encoding it declares; nothing is
// fetched from the network: a web address goes to the desktop's browser.
// "Salvar arquivo no computador" saves a copy of the file shown.
#include <QDialog>

#include <functional>

class QPlainTextEdit;
class QPushButton;
class QWidget;

// The text shown for a file's bytes: well-formed XML indented, any other
// text as it is (UTF-8, or Windows-1252 when it is not UTF-8).
QString TextoExibicaoArquivo(const QByteArray& conteudo);

class Tfrmnavegador : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmnavegador(QWidget* parent = nullptr);

    QString Endereco;
    QPlainTextEdit* navegador = nullptr;
    QWidget* pnbotoes = nullptr;
    QPushButton* btnsalvar_arquivo = nullptr;

    // The save dialog and the desktop's browser (tests answer them).
    std::function<QString(const QString& sugestao)> escolherArquivoSalvar;
    std::function<void(const QString& endereco)> abrirNoNavegador;

    void FormShow();
    void btnsalvar_arquivoClick();

protected:
    void showEvent(QShowEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    bool mostrado_ = false;
};

// Installs the window as AbrirNavegador's.
void InstalarJanelaNavegador();
