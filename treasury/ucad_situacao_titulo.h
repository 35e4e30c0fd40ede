#pragma once
// Title situations of the company: a label for the state of receivable and
// payable titles, with the switches that leave its titles out of the
// financial reports and of the cash-flow forecast.
#include "frames/cadastro_base.h"

class Tfrmcad_situacao_titulo : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmcad_situacao_titulo(QWidget* parent = nullptr);

    ui::DataCheckBox* cbnao_listar_relatorios_financeiros = nullptr;
    ui::DataCheckBox* cbnao_lista_previsao_fluxo_caixa = nullptr;
    ui::DataCheckBox* cbinativo = nullptr;
};
