#pragma once
// One sub-assembly line of a product (NumeroDocumento, SequenciaDocumento,
// the sub-assembly in ProdutoAtual): its measures and up to three materials,
// each with its consumption formula and production sector. The line is only
// ever updated, never inserted or removed here.
#include "platform/db/editable_dataset.h"
#include "platform/ui/data_controls.h"
#include "platform/ui/data_source.h"
#include "platform/ui/screen.h"

#include <memory>

class QLabel;
class QPushButton;

// Opens the formula screen of a product's sub-assembly line modally, with the
// caller's caption restored afterwards.
void AbrirFormulaSubconjunto(const QString& tituloChamador, int produto, int seq, int subconjunto);

class Tfrmcad_produto_subconjunto_formula : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmcad_produto_subconjunto_formula(QWidget* parent = nullptr);
    ~Tfrmcad_produto_subconjunto_formula() override;

    std::unique_ptr<db::Transaction> trquery1;
    std::unique_ptr<db::EditableDataset> query1;
    ui::DataSource* dsquery1 = nullptr;

    ui::DataLineEdit* edtproduto = nullptr;
    ui::DataLineEdit* edtdescricao_produto = nullptr;
    ui::DataLineEdit* edtsubconjunto = nullptr;
    ui::DataLineEdit* edtdescricao_subconjunto = nullptr;
    ui::DataLineEdit* edtaltura = nullptr;
    ui::DataLineEdit* edtlargura = nullptr;
    ui::DataLineEdit* edtcomprimento = nullptr;
    QLabel* lbaltura = nullptr;
    QLabel* lblargura = nullptr;
    QLabel* lbcomprimento = nullptr;
    ui::DataCodeEdit* edtchapa = nullptr;
    ui::DataCodeEdit* edtformula_consumo_chapa = nullptr;
    ui::DataCodeEdit* edtsetor_chapa = nullptr;
    ui::DataCodeEdit* edttinta = nullptr;
    ui::DataCodeEdit* edtformula_consumo_tinta = nullptr;
    ui::DataCodeEdit* edtsetor_tinta = nullptr;
    ui::DataCodeEdit* edtborracha = nullptr;
    ui::DataCodeEdit* edtformula_consumo_borracha = nullptr;
    ui::DataCodeEdit* edtsetor_borracha = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnExcluir = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;

    void btnLimparClick();
    void btnGravarClick();
    void btnExcluirClick();

protected:
    void screenShown() override;
    void screenClosing() override;

private:
    enum class TipoCampoFormula { Material, Formula, Setor };
    ui::DataCodeEdit* campo(TipoCampoFormula tipo, const QString& coluna, const QString& colunaDescricao,
                            const QString& rotulo);
    // The code now in the field checked; kept with its description or emptied.
    void validar(TipoCampoFormula tipo, ui::DataCodeEdit* edit, const QString& coluna, const QString& colunaDescricao);
    void pesquisar(TipoCampoFormula tipo, ui::DataCodeEdit* edit, const QString& coluna, const QString& colunaDescricao);
    bool gravarLinha();
    void editar();
};
