#pragma once
// Working-hour schedules: the two weekday periods and the Saturday period
// with their coffee breaks, the tolerance and the weekly rest (DSR). Every
// time typed is normalised and checked; the save checks them all again.
#include "frames/cadastro_base.h"

#include <QHash>

class Tfrmcad_horario_trabalho : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmcad_horario_trabalho(QWidget* parent = nullptr);

    // The time fields by column (ENTRADA_01_SEGUNDA_A_SEXTA ... DSR).
    QHash<QString, ui::DataLineEdit*> campos;

protected:
    bool verificarCampos() override;
    void valoresPadrao(db::RecordSet& registro) override;
    void screenShown() override;

private:
    ui::DataLineEdit* campoHora(const QString& rotulo, const QString& coluna);
};
