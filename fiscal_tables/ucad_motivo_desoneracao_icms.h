#pragma once
// ICMS relief reasons (shared by all companies) with the ICMS situations each
// may be used with.
#include "frames/cadastro_base.h"
#include "fiscal_tables/cadastros_icms.h"

class Tfrmcad_motivo_desoneracao_icms : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmcad_motivo_desoneracao_icms(QWidget* parent = nullptr);

    ui::DataCheckBox* ckinativo = nullptr;
    GradeDetalhe* dbtributo = nullptr; // IT_MOTIVO_DESONERACAO_ICMS

    // The grid's first step: the reason is saved so that its rows refer to it.
    bool entrarGrade();
    // The grid's "Tributo" column (F4, ellipsis): the ICMS code chosen in
    // the lookup, empty when none.
    QString pesquisarTributo();

protected:
    void valoresPadrao(db::RecordSet& r) override;
    void excluirDetalhes(db::Transaction& tr) override;
    void antesGravar() override;
    void registroCarregado() override;

private:
    void reabrirTributos();
};
