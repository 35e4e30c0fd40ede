#pragma once
// The stock documents of finished products (entries and issues): a product
// grid whose first column names the product by code, bar code or reference
// as the company's switches say, with its description (or complement),
// unit, quantity and, where stock movements carry one, the cost centre.
#include "frames/movimento_base.h"

class TfrmMovimentoProduto : public TfrmMovimentoBase {
    Q_OBJECT
public:
    using TfrmMovimentoBase::TfrmMovimentoBase;

    ui::DataCodeEdit* edtfuncionario = nullptr;
    ui::DataLineEdit* edtemissao = nullptr;
    GradeDetalhe* dbproduto = nullptr;

protected:
    // The employee and the issue date, required.
    void adicionarFuncionarioEmissao();
    // Builds the grid (after montar()). colunaReferencia: where a reference
    // typed under UTILIZA_REFERENCIA is kept.
    void montarGradeProduto(const QString& titulo, const QString& colunaReferencia);
    QString observacaoMovimento() const override;
    void valoresPadrao(db::RecordSet& r) override;
};

// The code column of a product document: the bar code with stock per bar
// code, colunaReferencia under UTILIZA_REFERENCIA, the product code otherwise;
// the read-only columns passed over.
DeclaracaoMovimento ComColunaCodigoProduto(DeclaracaoMovimento m, const QString& colunaReferencia);
