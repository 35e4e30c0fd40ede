#pragma once
// "Consulta das Despesas...": the company's expenses by number, supplier,
// document or issue date; the chosen number comes back in CodigoSelecionado.
#include "frames/consulta_base.h"

class Tfrmcons_despesa : public TfrmConsultaBase {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();
    explicit Tfrmcons_despesa(QWidget* parent = nullptr);
};
