#pragma once
// The screen lookup: the screens for which the logged user has a rights row
// in the current company (whatever the right), by description or by code.
// A caller may narrow it with FiltroPesquisa on the rights row ("P.CONSULTAR").
#include "frames/consulta_base.h"

class Tfrmcons_tela_sistema : public TfrmConsultaBase {
    Q_OBJECT
public:
    explicit Tfrmcons_tela_sistema(QWidget* parent = nullptr);

    QTableView* DBGrid1;
    QCheckBox* cbordem;
};
