#pragma once
// Daily production control: the day, the production order worked on, the
// sector and the shift, and the products finished with their whole
// quantities, each entered into stock as it is stored.
#include "frames/movimento_base.h"

class Tfrmmov_controle_producao_diaria : public TfrmMovimentoBase {
    Q_OBJECT
public:
    explicit Tfrmmov_controle_producao_diaria(QWidget* parent = nullptr);

    ui::DataLineEdit* edtdata = nullptr;
    ui::DataCodeEdit* edtnumero_ordem_producao = nullptr;
    ui::DataCodeEdit* edtsetor = nullptr;
    ui::DataCodeEdit* edthorario_trabalho = nullptr;
    GradeDetalhe* dbproduto = nullptr;
    QPushButton* btnimprimir = nullptr;

    // The fields' leave rules and lookups.
    void edtnumero_ordem_producaoExit();
    void edtsetorExit();
    void edthorario_trabalhoExit();
    void edtnumero_ordem_producaoButtonClick();
    void edtsetorButtonClick();
    void edthorario_trabalhoButtonClick();
    // Applies a sector code (as typed or answered by the lookup).
    void aplicarSetor(const QString& codigo);

protected:
    RegrasItemMovimento regrasItem() override;
    QString observacaoMovimento() const override;
    void valoresPadrao(db::RecordSet& r) override;

private:
    void editarCabecalho();
    void aplicarOrdem(const QString& texto);
    void aplicarHorario(int codigo);
    bool complemento_ = false;
};
