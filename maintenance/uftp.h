#pragma once
// The support staff's FTP window: browses the support server over TLS,
// downloads and uploads single files, makes and removes folders and files
// (after a question), and packs or unpacks single files as cabinets on the
// local disk. It starts with the host and user this station used last; the
// password is typed each time and never kept.
#include "platform/transfer/ftp_client.h"

#include <QDialog>

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

class Tfrmftp : public QDialog {
    Q_OBJECT
public:
    // arquivoIni: the station's INI (empty: the program's own).
    explicit Tfrmftp(QWidget* parent = nullptr, const QString& arquivoIni = QString());
    ~Tfrmftp() override;

    QLineEdit* edtprovedor = nullptr;
    QLineEdit* edtusuario = nullptr;
    QLineEdit* edtsenha = nullptr;
    QLineEdit* edtdiretorio = nullptr;
    QListWidget* lblista = nullptr;
    QListWidget* lblista_data_tamanho = nullptr;
    QListWidget* lbaux = nullptr;
    QListWidget* lbinformacao = nullptr;
    QGroupBox* gbprocessando = nullptr;
    QLabel* lblstatus = nullptr;
    QLabel* lblvelocidade = nullptr;
    QProgressBar* gg = nullptr;
    QPushButton* btnconectar = nullptr;
    QPushButton* btnbaixar = nullptr;
    QPushButton* btninserir = nullptr;
    QPushButton* btnnova_pasta = nullptr;
    QPushButton* btnexcluir = nullptr;
    QPushButton* btnvoltar = nullptr;
    QPushButton* btncancelar = nullptr;
    QPushButton* btnsair = nullptr;
    QPushButton* btndiretorio = nullptr;
    QPushButton* btncompactar = nullptr;
    QPushButton* btndescompactar = nullptr;

    // Port of the server and the authorities its certificate is checked
    // against (empty: the system's), from the station's INI.
    int porta = 21;
    QString arquivoAutoridades;
    // The file dialogs and the folder-name prompt (tests answer them).
    std::function<QString(const QString& titulo, const QString& sugestao)> escolherArquivoSalvar;
    std::function<QString(const QString& titulo)> escolherArquivoAbrir;
    std::function<QString(const QString& titulo, const QString& rotulo)> pedirTexto;

    ftp::Client& cliente() { return ftp_; }

    void btnconectarClick();
    void ListarPasta(const QString& pasta);
    void lbauxClick();
    void btnbaixarClick();
    void btninserirClick();
    void btnnova_pastaClick();
    void btndiretorioClick();
    void btnexcluirClick();
    void btnvoltarClick();
    void btncancelarClick() { cancelar_ = true; }
    void btncompactarClick();
    void btndescompactarClick();

protected:
    void showEvent(QShowEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    ftp::Client ftp_;
    QString arquivoIni_;
    bool verificado_ = false;
    bool transferindo_ = false;
    bool cancelar_ = false;
    void selecionar(int linha);
    ftp::Progress progresso(const QString& titulo, const QString& status);
    void fimTransferencia();
    // Tells the user what went wrong in an FTP step; socketMensagem is the
    // step's own text for a lost connection.
    void tratarErro(const std::exception& e, const QString& quedaConexao);
    void atualizarBotoes();
};
