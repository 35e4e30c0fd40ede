#pragma once
// A cost centre's hours of a month, budgeted, actual and approved: the hours
// available and worked, and the actual cost of a worked hour from the
// month's titles of the centre.
#include "frames/cadastro_base.h"

#include <QHash>

class Tfrmmov_horas_trabalhadas_centro_custo : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmmov_horas_trabalhadas_centro_custo(QWidget* parent = nullptr);

    ui::DataLineEdit* edtano = nullptr;
    ui::DataComboBox* cbmes = nullptr;
    ui::DataLineEdit* edtdata = nullptr;
    ui::DataCodeEdit* edtcentro_custo = nullptr;
    // The measure and cost fields by column name ("HORA_EXTRA_REAL").
    QHash<QString, ui::DataLineEdit*> campos;

    // Each variant's derived hours again; the actual one also its hour cost.
    void CalcularHorasDisponiveis(const QString& variante);
    void CalcularHorasTrabalhadas(const QString& variante);
    void CalcularCustoHoraRealizado();

protected:
    void valoresPadrao(db::RecordSet& r) override;
    bool verificarCampos() override;
    void registroCarregado() override;
    QString referenciaLog(const QVariant& codigo) const override;

private:
    void saiuCentro();
    // Another row of the period typed (0: none).
    int horasDoPeriodo();
    double valor(const QString& coluna) const;
};
