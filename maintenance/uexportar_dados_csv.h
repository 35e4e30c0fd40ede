#pragma once
// "Exportação de dados para arquivo CSV": one company's master data and
// titles written as the eleven files of the import layout (exportacao_csv.h).
#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QFileDialog;
class QLineEdit;
class QPushButton;

class Tfrmexportar_dados_csv : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmexportar_dados_csv(QWidget* parent = nullptr);

    QLineEdit* edtcodigo_empresa = nullptr;
    QComboBox* cmb_layout = nullptr;
    QList<QCheckBox*> caixas; // one per section, in the order of writing
    QPushButton* btnexportar = nullptr;
    QFileDialog* dlgpasta = nullptr;

    // "Exportar": true when every checked file was written.
    bool btnexportarClick();
    const QString& pasta() const { return pasta_; }

protected:
    void showEvent(QShowEvent* evento) override;

private:
    QString pasta_;          // the folder of the last export
    QString pastaEscolhida_; // a folder chosen in the dialog, remembered while the screen is open
    bool verificado_ = false;
};
