#pragma once
// Meals served on a date: one line per employee and meal, with the cost
// centre that bears it, its value and the share the employee pays (the
// company's default for new lines). The record is stored before its first
// line; a line is checked before it is stored and stays on screen when refused.
#include "frames/movimento_base.h"

class Tfrmmov_controle_alimentacao : public TfrmMovimentoBase {
    Q_OBJECT
public:
    explicit Tfrmmov_controle_alimentacao(QWidget* parent = nullptr);

    ui::DataLineEdit* edtdata = nullptr;
    GradeDetalhe* dbitens = nullptr;

protected:
    RegrasItemMovimento regrasItem() override;
    void valoresPadrao(db::RecordSet& r) override;
    QString observacaoMovimento() const override;
    void excluirDetalhes(db::Transaction& tr) override;

private:
    QVariant digitouFuncionario(const QString& texto);
};
