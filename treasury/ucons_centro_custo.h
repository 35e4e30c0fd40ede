#pragma once
// The cost-centre lookup of the company. It opens in the description order
// from the caller's TextoPesquisa; a kind in FiltroPesquisa ("Auxiliar")
// lists only the centres of that kind, and the inactive ones show, in red,
// only after "Listar os Inativos ( F7 )". The chosen code comes back in
// CodigoSelecionado.
#include "frames/consulta_base.h"

class Tfrmcons_centro_custo : public TfrmConsultaBase {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();

    explicit Tfrmcons_centro_custo(QWidget* parent = nullptr);
    explicit Tfrmcons_centro_custo(const db::Database& banco, QWidget* parent = nullptr);

    QTableView* DBGrid1;
    QCheckBox* cbordem;
    QCheckBox* cbinativo;
    QPushButton* btnnovo;

protected:
    void screenShown() override;
};
