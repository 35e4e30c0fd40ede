#pragma once
// The title-situation lookup of the company, by description or by code; the
// inactive situations only after "Listar os Inativos ( F5 )". The chosen code
// comes back in CodigoSelecionado.
#include "frames/utela_cons_base.h"

class Tfrmcons_situacao_titulo : public TfrmTela_Cons_Nome {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();

    explicit Tfrmcons_situacao_titulo(QWidget* parent = nullptr);
    explicit Tfrmcons_situacao_titulo(const db::Database& banco, QWidget* parent = nullptr);
};
