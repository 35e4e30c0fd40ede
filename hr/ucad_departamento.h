#pragma once
// Departments of the company: the model of a registration screen whose
// integer code the system numbers.
#include "frames/cadastro_base.h"
#include "frames/utela_cons_base.h"

class Tfrmcad_departamento : public TfrmCadastroSimples {
    Q_OBJECT
public:
    explicit Tfrmcad_departamento(QWidget* parent = nullptr);
};

// The department lookup: the code/description table lookup.
class Tfrmcons_departamento : public TfrmTela_Cons_Nome {
    Q_OBJECT
public:
    explicit Tfrmcons_departamento(QWidget* parent = nullptr);
};

// Registers the screens of human resources with the form opener (the
// employee lookup among them).
void RegistrarTelasRH();
