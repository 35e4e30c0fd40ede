#pragma once
// The federal list of services ("##.##"), one list for every company, each
// entry with its legal description.
#include "products/classificacao.h"

class Tfrmcad_lista_servico : public TfrmCadastroClassificacao {
    Q_OBJECT
public:
    explicit Tfrmcad_lista_servico(QWidget* parent = nullptr);

    ui::DataMemo* medescricao = nullptr;
    ui::DataComboBox* cbnivel = nullptr;
};
