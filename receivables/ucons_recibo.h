#pragma once
// The receipts of the company by number, reference or issue date; the
// chosen number comes back in CodigoSelecionado.
#include "frames/utela_cons_base.h"

class Tfrmcons_recibo : public TfrmTela_Cons_Mov_Data {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_recibo(QWidget* parent = nullptr);
};
