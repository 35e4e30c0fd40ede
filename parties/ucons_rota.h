#pragma once
// The route lookup: routes by description (or code), inactive routes hidden
// until F7 and then drawn in red.
#include "frames/consulta_base.h"

class Tfrmcons_rota : public TfrmConsultaBase {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_rota(QWidget* parent = nullptr);

protected:
    // Always the description order, from the text the caller handed.
    void screenShown() override;
};
