#pragma once
// "Atualização do Sistema ( Internet )...": fetches the signed update
// archive from the update server, unpacks it into the server's "Upgrade"
// folder and hands over to the updater, which ends the program.
#include "maintenance/atualizacao_ftp.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class Tfrmatualizacao_ftp : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmatualizacao_ftp(QWidget* parent = nullptr);

    QProgressBar* gg = nullptr;
    QLabel* lblstatus = nullptr;
    QPushButton* btnupgrade = nullptr;
    QPushButton* btnsair = nullptr;

    // The authorities the server's certificate is checked against (empty:
    // the system's; the station's INI may name a file) and the running
    // program handed to the updater (empty: this program).
    QString arquivoAutoridades;
    QString caminhoExecutavel;

    void btnupgradeClick();

protected:
    void showEvent(QShowEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    bool verificado_ = false;
};
