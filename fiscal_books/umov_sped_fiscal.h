#pragma once
// "Geração do SPED FISCAL": the month's EFD ICMS/IPI file of the company's own
// invoices, checked before it is written, optionally packed and handed to
// the mail program for the accountant.
#include "fiscal_books/campos_tela_fiscal.h"
#include "platform/ui/screen.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class Tfrmmov_sped_fiscal : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_sped_fiscal(QWidget* parent = nullptr);

    QLineEdit* edtdata_inicial = nullptr;
    QLineEdit* edtdata_final = nullptr;
    QGroupBox* rgfinalidade_arquivo = nullptr;
    QButtonGroup* finalidades = nullptr;
    QCheckBox* cblistar_itens_nfe = nullptr;
    QCheckBox* cbcompactar = nullptr;
    QCheckBox* cblistar_inventario = nullptr;
    QLabel* lblnumero_inventario = nullptr;
    QLineEdit* edtnumero_inventario = nullptr;
    QPushButton* btnProcurar = nullptr;
    QGroupBox* rgmotivo_inventario = nullptr;
    QButtonGroup* motivos = nullptr;
    QCheckBox* cbutiliza_bloco_k = nullptr;
    QCheckBox* cbordenar_por_tipo_item = nullptr;
    QLabel* lblprogresso = nullptr;
    QProgressBar* pbprogresso = nullptr;
    QPushButton* btncancelar = nullptr;
    QPushButton* btngerar = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnsair = nullptr;

    void btngerarClick();
    void btnlimparClick();
    void btnProcurarClick();
    void cblistar_inventarioClick();
    // The file of the last run that succeeded (empty otherwise).
    const QString& arquivoGerado() const { return arquivoGerado_; }

protected:
    void screenShown() override;
    void reject() override;

private:
    bool gerar();
    CamposInventarioFiscal inventario_;
    void enviarEmail();
    bool emExecucao_ = false;
    bool cancelado_ = false;
    QString arquivoGerado_;
};
