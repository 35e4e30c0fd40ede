#pragma once
// CEST codes (shared by all companies); the NCM codes each applies to come
// only from the installation scripts.
#include "app/cadastro_base.h"

class Tfrmcad_cest : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmcad_cest(QWidget* parent = nullptr);

    ui::DataMemo* mmdescricao = nullptr;
    ui::DataCheckBox* ckinativo = nullptr;

protected:
    void valoresPadrao(db::RecordSet& r) override;
    void registroCarregado() override;
};
