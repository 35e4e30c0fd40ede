#pragma once
// Origin of goods (the origin digit of an item), shared by all companies.
#include "fiscal_tables/cadastros_fiscais.h"

class Tfrmcad_origem_mercadoria : public TfrmCadastroFiscal {
    Q_OBJECT
public:
    explicit Tfrmcad_origem_mercadoria(QWidget* parent = nullptr);
};
