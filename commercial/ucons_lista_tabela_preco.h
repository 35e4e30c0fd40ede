#pragma once
// The lookup of the company's price lists by description or list number; the
// chosen list's NUMERO comes back in CodigoSelecionado.
#include "frames/consulta_base.h"

class Tfrmcons_lista_tabela_preco : public TfrmConsultaBase {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();

    explicit Tfrmcons_lista_tabela_preco(QWidget* parent = nullptr);
};
