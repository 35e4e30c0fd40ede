#pragma once
// Modules, the groups of screens rights are granted by. Opened from the
// support tools: no access check of its own and no history rows.
#include "frames/cadastro_base.h"

class Tfrmcad_modulo_sistema : public TfrmCadastroSimples {
    Q_OBJECT
public:
    explicit Tfrmcad_modulo_sistema(QWidget* parent = nullptr);
};
