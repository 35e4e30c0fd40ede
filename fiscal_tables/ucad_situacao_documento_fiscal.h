#pragma once
// Situation of a fiscal document, shared by all companies; 0 is a code.
#include "fiscal_tables/cadastros_fiscais.h"

class Tfrmcad_situacao_documento_fiscal : public TfrmCadastroFiscal {
    Q_OBJECT
public:
    explicit Tfrmcad_situacao_documento_fiscal(QWidget* parent = nullptr);
};
