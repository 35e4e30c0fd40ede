#pragma once
// Kinds of occurrence recorded on receivable titles: the status a title may
// take and whether it leaves its bank. A kind in use is never deleted.
#include "frames/cadastro_base.h"

class Tfrmcad_ocorrencia_titulo : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmcad_ocorrencia_titulo(QWidget* parent = nullptr);

    ui::DataCodeEdit* edtsituacao_titulo = nullptr;
    ui::DataCheckBox* cbretira_titulo_banco = nullptr;

protected:
    bool podeExcluir() override;
};
