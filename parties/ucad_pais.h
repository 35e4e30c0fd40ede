#pragma once
// Countries, shared by all companies, by their Central Bank code (Brazil is
// 1058). A country that cities still name can be deleted.
#include "frames/cadastro_base.h"

class Tfrmcad_pais : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmcad_pais(QWidget* parent = nullptr);
};
