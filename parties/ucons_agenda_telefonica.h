#pragma once
// The contact lookup of the phone book, by name or code. "Novo" is always
// offered; the phone book's own screen does not act on it.
#include "frames/utela_cons_base.h"

class Tfrmcons_agenda_telefonica : public TfrmTela_Cons_Nome {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_agenda_telefonica(QWidget* parent = nullptr);

protected:
    void screenShown() override;
};
