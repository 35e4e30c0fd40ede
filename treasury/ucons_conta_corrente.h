#pragma once
// The account lookup of the company, opened by nearly every financial
// screen: by description ("*" searches inside it) or by code, honouring the
// caller's FiltroPesquisa; inactive accounts only after "Listar os Inativos
// ( F7 )", in red. The chosen code comes back in CodigoSelecionado.
#include "frames/consulta_base.h"

class Tfrmcons_conta_corrente : public TfrmConsultaBase {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();

    explicit Tfrmcons_conta_corrente(QWidget* parent = nullptr);
    explicit Tfrmcons_conta_corrente(const db::Database& banco, QWidget* parent = nullptr);

    QTableView* DBGrid1;
    QCheckBox* cbordem;
    QCheckBox* cbinativo;
    QPushButton* btnnovo;

protected:
    void screenShown() override;
};
