#pragma once
// Standard observations of fiscal entries, per company.
#include "fiscal_tables/cadastros_fiscais.h"

class Tfrmcad_observacao_lancamento_fiscal : public TfrmCadastroFiscal {
    Q_OBJECT
public:
    explicit Tfrmcad_observacao_lancamento_fiscal(QWidget* parent = nullptr);

    ui::DataMemo* medescricao = nullptr;

protected:
    // The observation may be long and spread over lines: the code alone.
    QString referenciaLog(const QVariant& codigo) const override;
};
