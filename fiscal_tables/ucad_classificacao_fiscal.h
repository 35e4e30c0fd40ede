#pragma once
// NCM classifications (shared by all companies) with the ST parameters of
// the current company per destination state in a grid below.
#include "frames/cadastro_base.h"
#include "fiscal_tables/cadastros_icms.h"

class Tfrmcad_classificacao_fiscal : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmcad_classificacao_fiscal(QWidget* parent = nullptr);

    ui::DataLineEdit* edtexcessao_fiscal = nullptr;
    ui::DataLineEdit* edtaliquota_imposto_nacional = nullptr;
    ui::DataLineEdit* edtaliquota_imposto_importacao = nullptr;
    ui::DataCheckBox* ckinativo = nullptr;
    GradeDetalhe* dbimpostos = nullptr; // IMPOSTOS_CLASSIFICACAO_FISCAL

    // The grid's first step: the NCM row is saved so that tax rows refer to it.
    bool entrarGrade();
    // The grid's "Estado" column: F4 answers the state chosen in the
    // lookup (empty: none), F3 opens the state rates' registration.
    QString pesquisarEstado();
    void abrirCadastroEstado();

protected:
    void valoresPadrao(db::RecordSet& r) override;
    bool podeExcluir() override;
    void excluirDetalhes(db::Transaction& tr) override;
    void antesGravar() override;
    void registroCarregado() override;

private:
    void reabrirImpostos();
    // The state of the company's rates: its name, none when not registered.
    std::optional<QString> nomeEstado(const QString& estado);
};
