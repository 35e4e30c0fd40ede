#pragma once
// The lookup of the standard revenue and expense texts, shared by all
// companies, by description or by code; the chosen code comes back in
// CodigoSelecionado.
#include "frames/utela_cons_base.h"

class Tfrmcons_descricao_receita_despesa : public TfrmTela_Cons_Nome {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();

    explicit Tfrmcons_descricao_receita_despesa(QWidget* parent = nullptr);
    explicit Tfrmcons_descricao_receita_despesa(const db::Database& banco, QWidget* parent = nullptr);

protected:
    void screenShown() override;
};
