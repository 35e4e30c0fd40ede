#pragma once
// The user lookup of the current company: by login, inactive users hidden
// until asked for and drawn in red.
#include "frames/utela_cons_base.h"

class Tfrmcons_usuario_sistema : public TfrmTela_Cons_Nome {
    Q_OBJECT
public:
    explicit Tfrmcons_usuario_sistema(QWidget* parent = nullptr);

    QCheckBox* cbinativo;
};
