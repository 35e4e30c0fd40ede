#pragma once
// "Consulta dos Adiantamentos Recebidos...": the company's customer advances
// by number, date or customer name, newest first; the chosen advance's
// number comes back in CodigoSelecionado.
#include "frames/consulta_base.h"

class Tfrmcons_adiantamento_recebimento : public TfrmConsultaBase {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_adiantamento_recebimento(QWidget* parent = nullptr);
};
