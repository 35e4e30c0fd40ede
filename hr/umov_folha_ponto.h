#pragma once
// Time sheets: for one employee and period, the times he started and ended
// two work periods on each day, with a reason for the day. The sheet is
// stored before its first day; a new day proposes the next date and the
// times of the employee's schedule. Printed with the hours of each day
// measured against that schedule.
#include "frames/movimento_base.h"
#include "hr/folha_ponto.h"

class QPushButton;

class Tfrmmov_folha_ponto : public TfrmMovimentoBase {
    Q_OBJECT
public:
    explicit Tfrmmov_folha_ponto(QWidget* parent = nullptr);

    ui::DataCodeEdit* edtfuncionario = nullptr;
    ui::DataLineEdit* edtperiodo_inicial = nullptr;
    ui::DataLineEdit* edtperiodo_final = nullptr;
    GradeDetalhe* dbitens = nullptr;
    QPushButton* btnImprimir = nullptr;

    // "&Imprimir": from its button the sheet is saved first.
    void imprimir(ui::Trigger origem = ui::Trigger::Button);
    // Leaving the date of the current day row (the grid does it when the
    // cursor leaves the column).
    void saiuDia();

protected:
    RegrasItemMovimento regrasItem() override;
    QString observacaoMovimento() const override;
    void aposGravar(const QVariant& codigo) override;

private:
    QVariant digitouHora(const QString& coluna, const QString& texto);
    QDate ultimoDiaGuardado(bool& existe);
    bool gravado_ = false;
};
