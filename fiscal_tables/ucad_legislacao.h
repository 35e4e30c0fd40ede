#pragma once
// Legal texts of the company, of sales ("Venda") or purchases ("Compra").
#include "fiscal_tables/cadastros_fiscais.h"

class Tfrmcad_legislacao : public TfrmCadastroFiscal {
    Q_OBJECT
public:
    explicit Tfrmcad_legislacao(QWidget* parent = nullptr);

    ui::DataComboBox* cbtipo_lancamento = nullptr;
    ui::DataMemo* meobservacao = nullptr;
};
