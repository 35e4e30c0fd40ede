#pragma once
// Lookup of the SPED item types; answers the code in CodigoSelecionado, -1
// when none was chosen (0 is a code). Inactive types are listed, in red,
// only with F5.
#include "fiscal_tables/consultas_fiscais.h"

class Tfrmcons_tipo_item_produto : public TfrmConsultaFiscal {
    Q_OBJECT
public:
    explicit Tfrmcons_tipo_item_produto(QWidget* parent = nullptr);
};
