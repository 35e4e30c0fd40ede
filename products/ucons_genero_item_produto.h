#pragma once
// Lookup of the SPED item genres: each description on one line in the grid
// and whole in the memo below it; answers the code in CodigoSelecionado, -1
// when none was chosen. Inactive genres are listed, in red, only with F12.
#include "fiscal_tables/consultas_fiscais.h"

class Tfrmcons_genero_item_produto : public TfrmConsultaFiscal {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_genero_item_produto(QWidget* parent = nullptr);
};
