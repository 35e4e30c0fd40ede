#pragma once
// Product structures: each company's four-level classification tree, one
// row per node keyed by its dotted code (materials have the same screen on
// their own table).
#include "products/classificacao.h"

// A structure screen: the masked code, the description as typed, the kind
// and the "Inativo" box.
class TfrmCadastroEstrutura : public TfrmCadastroClassificacao {
    Q_OBJECT
public:
    explicit TfrmCadastroEstrutura(const MembroClassificacao& membro, QWidget* parent = nullptr);

    ui::DataComboBox* cbtipo = nullptr;
};

class Tfrmcad_estrutura_produto : public TfrmCadastroEstrutura {
    Q_OBJECT
public:
    explicit Tfrmcad_estrutura_produto(QWidget* parent = nullptr);
};
