#pragma once
// The payment-form lookup of the company. It always opens on the first
// description, honours the caller's FiltroPesquisa (the accounting payment
// forms only, for example) and shows inactive forms, in red, only after
// "Listar os Inativos ( F7 )". The chosen code comes back in CodigoSelecionado.
#include "frames/consulta_base.h"

class Tfrmcons_forma_pagamento : public TfrmConsultaBase {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();

    explicit Tfrmcons_forma_pagamento(QWidget* parent = nullptr);
    explicit Tfrmcons_forma_pagamento(const db::Database& banco, QWidget* parent = nullptr);

    QTableView* DBGrid1;
    QCheckBox* cbordem;
    QCheckBox* cbinativo;
    QPushButton* btnnovo;

protected:
    void screenShown() override;
};
