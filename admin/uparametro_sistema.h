#pragma once
// The installation parameters (PARAMETRO_SISTEMA, one row for every company):
// where the program updates are fetched. Opened only behind the support
// password. The FTP account is kept as Base64 text, as the update download
// reads it; the password is never shown in plain text.
#include "platform/db/editable_dataset.h"
#include "platform/db/transaction.h"
#include "platform/ui/data_controls.h"
#include "platform/ui/screen.h"

#include <memory>

class QLineEdit;
class QPushButton;

class Tfrmparametro_sistema : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmparametro_sistema(QWidget* parent = nullptr);
    ~Tfrmparametro_sistema() override;

    std::unique_ptr<db::Transaction> trquery1;
    std::unique_ptr<db::EditableDataset> qrparametro_sistema;
    ui::DataSource* dsparametro_sistema = nullptr;

    ui::DataLineEdit* edtendereco_ftp = nullptr;
    QLineEdit* edtusuario_ftp = nullptr;
    QLineEdit* edtsenha_ftp = nullptr;
    ui::DataLineEdit* edtdiretorio_ftp = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnCancelar = nullptr;
    QPushButton* btnSair = nullptr;

    // Row 1 in edit state, or a new row 1 when the installation has none
    // ("&Cancelar" does the same).
    void Carregar();
    void btnGravarClick();

protected:
    void screenShown() override;
    void screenClosing() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    bool senhaIlegivel_ = false; // the stored password did not open here
};
