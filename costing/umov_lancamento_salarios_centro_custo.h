#pragma once
// A month's payroll of one cost centre, split over accounts; deleting it
// takes its paid "FP" titles with it, their payments reversed.
#include "frames/movimento_base.h"

#include "payables/exclusao_titulos_pagar.h"

class QComboBox;

class Tfrmmov_lancamento_salarios_centro_custo : public TfrmMovimentoBase {
    Q_OBJECT
public:
    explicit Tfrmmov_lancamento_salarios_centro_custo(QWidget* parent = nullptr);

    ui::DataLineEdit* edtano = nullptr;
    ui::DataComboBox* cbmes = nullptr;
    ui::DataCodeEdit* edtcentro_custo = nullptr;
    ui::DataLineEdit* edtsalario_liquido = nullptr;
    QPushButton* btnvencimento = nullptr;
    GradeDetalhe* RxDBGrid1 = nullptr;

protected:
    RegrasItemMovimento regrasItem() override;
    void valoresPadrao(db::RecordSet& r) override;
    bool verificarCampos() override;
    void antesGravar() override;
    bool podeExcluir() override;
    void excluirDetalhes(db::Transaction& tr) override;
    QString referenciaLog(const QVariant& codigo) const override;
    QString observacaoLog() const override;

private:
    void saiuCentro();
    QString descricaoCentro() const;
    QList<RegistroLogPagar> logsTitulos_;
    // The payments the deletion's questions were decided on.
    int pagamentosLidos_ = 0;
};
