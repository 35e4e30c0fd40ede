#pragma once
// The lookup of the company's working-hour schedules, by description or code.
#include "frames/utela_cons_base.h"

class Tfrmcons_horario_trabalho : public TfrmTela_Cons_Nome {
    Q_OBJECT
public:
    explicit Tfrmcons_horario_trabalho(QWidget* parent = nullptr);
};
