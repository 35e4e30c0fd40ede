#pragma once
// The employee lookup of the company: by nickname (as it opens), name or
// code, the inactive employees only when asked for; the chosen employee
// comes back in CodigoSelecionado and his time-card number in TextoPesquisa.
#include "frames/utela_cons_base.h"

class Tfrmcons_funcionario : public Tfrmtela_cons_nome_fantasia {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();

    explicit Tfrmcons_funcionario(QWidget* parent = nullptr);

protected:
    void screenShown() override;
    void aoEscolher() override;
};
