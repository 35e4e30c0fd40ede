#pragma once
// The company's vehicles by description, plate or code; inactive ones
// listed on request, in red.
#include "frames/consulta_base.h"

class Tfrmcons_veiculo : public TfrmConsultaBase {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao();

    explicit Tfrmcons_veiculo(QWidget* parent = nullptr);

    QCheckBox* cbdescricao = nullptr;
    QCheckBox* cbplaca = nullptr;
    QCheckBox* cbinativo = nullptr;

protected:
    void screenShown() override;
};
