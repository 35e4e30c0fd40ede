#pragma once
// Production processes of the company, numbered by the system.
#include "frames/cadastro_base.h"

class Tfrmcad_processo_producao : public TfrmCadastroSimples {
    Q_OBJECT
public:
    explicit Tfrmcad_processo_producao(QWidget* parent = nullptr);
};
