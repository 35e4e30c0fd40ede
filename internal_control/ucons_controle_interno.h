#pragma once
// The internal control documents of the company by number (highest first),
// issue date (newest first) or customer name; the chosen number comes back in
// CodigoSelecionado.
#include "frames/consulta_base.h"

class Tfrmcons_controle_interno : public TfrmConsultaBase {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_controle_interno(QWidget* parent = nullptr);
};
