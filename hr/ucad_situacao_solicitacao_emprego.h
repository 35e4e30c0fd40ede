#pragma once
// Statuses of job applications, and their lookup (a contains search with
// "*", the code order when a digit is typed).
#include "frames/cadastro_base.h"
#include "frames/utela_cons_base.h"

class Tfrmcad_situacao_solicitacao_emprego : public TfrmCadastroSimples {
    Q_OBJECT
public:
    explicit Tfrmcad_situacao_solicitacao_emprego(QWidget* parent = nullptr);
};

class Tfrmcons_situacao_solicitacao_emprego : public TfrmTela_Cons_Nome {
    Q_OBJECT
public:
    explicit Tfrmcons_situacao_solicitacao_emprego(QWidget* parent = nullptr);

protected:
    void screenShown() override;
};
