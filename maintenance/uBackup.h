#pragma once
// "Cópia de Segurança - Banco de Dados": a compressed online backup of the
// database into the folder of the previous backup or a file the user
// chooses; the date and file of the last successful backup are kept in the
// company parameters of every company.
#include <QDialog>
#include <QString>

class QCheckBox;
class QFileDialog;
class QLabel;
class QProgressBar;
class QPushButton;

class TfrmBackup : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBackup(QWidget* parent = nullptr);
    ~TfrmBackup() override;

    QLabel* lbldata = nullptr;
    QLabel* lbldiretorio = nullptr;
    QCheckBox* cbUltimo = nullptr;
    QPushButton* btniniciar = nullptr;
    QPushButton* btnsair = nullptr;
    QLabel* lbllibera_registros = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QFileDialog* sdl = nullptr; // where a new backup goes
    QFileDialog* opd = nullptr; // a backup to restore, for the server locator

    // "Iniciar": true when a backup was written.
    bool btniniciarClick();
    void btnsairClick();
    // F12: a backup first, then the release of the blocked records.
    void lbllibera_registrosClick();
    void Backupfile1Progress(int percentual);
    bool Executando() const { return executando_; }

protected:
    // Only an administrator with the right to the screen copies the database.
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void FormShow();
    bool ExecutarBackup(const QString& arquivo);
    void GravarUltimoBackup(const QString& arquivo);

    QString diretorioBackup_; // DIRETORIO_BACKUP of the lowest company
    bool executando_ = false;
    bool verificado_ = false;
};
