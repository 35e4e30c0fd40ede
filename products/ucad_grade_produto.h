#pragma once
// Size grids: a named list of up to fifteen size labels, in the order
// products are ordered, produced and labelled size by size.
#include "products/classificacao.h"

#include <QList>

class Tfrmcad_grade_produto : public TfrmCadastroClassificacao {
    Q_OBJECT
public:
    explicit Tfrmcad_grade_produto(QWidget* parent = nullptr);

    // TAMANHO_01 to TAMANHO_15, in order.
    QList<ui::DataLineEdit*> tamanhos;
};
