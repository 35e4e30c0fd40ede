#pragma once
// "S I N T E G R A": the SINTEGRA file of a period, whole or of the transport
// bills only, with the physical inventory when one is chosen.
#include "fiscal_books/campos_tela_fiscal.h"
#include "platform/ui/screen.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class Tfrmmov_sintegra : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_sintegra(QWidget* parent = nullptr);

    QLineEdit* edtdata_inicial = nullptr;
    QLineEdit* edtdata_final = nullptr;
    QCheckBox* cbgerar_cte = nullptr;
    QCheckBox* cblistar_inventario = nullptr;
    QLabel* lblnumero_inventario = nullptr;
    QLineEdit* edtnumero_inventario = nullptr;
    QPushButton* btnProcurar = nullptr;
    QPushButton* btngerar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;

    void btngerarClick();
    void btnlimparClick();
    void btnProcurarClick();
    void cblistar_inventarioClick();
    // The file of the last run that succeeded (empty otherwise).
    const QString& arquivoGerado() const { return arquivoGerado_; }

protected:
    void screenShown() override;

private:
    CamposInventarioFiscal inventario_;
    bool emExecucao_ = false;
    QString arquivoGerado_;
};
