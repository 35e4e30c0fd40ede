#pragma once
// The products a lot may be programmed for: active products made in
// programmed lots (GERA_PROGRAMACAO_LOTE "2"), by description or reference;
// F5 adds the inactive ones. The chosen product comes back in CodigoSelecionado.
#include "frames/utela_cons_base.h"

class Tfrmcons_produto_programacao_lote : public Tfrmtela_cons_nome_fantasia {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_produto_programacao_lote(QWidget* parent = nullptr);
};
