#pragma once
// The catalogue of the CT-e fields a correction letter may change, shared by
// all companies: its registration screen and its lookup (by number or by
// description, both ways; "*" lists the descriptions holding a text).
#include "frames/cadastro_base.h"
#include "frames/consulta_base.h"

class Tfrmcad_campos_carta_correcao_cte : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmcad_campos_carta_correcao_cte(QWidget* parent = nullptr);

    ui::DataLineEdit* edtgrupo = nullptr;
    ui::DataLineEdit* edtnome = nullptr;
    ui::DataComboBox* cbtipo = nullptr;
};

class Tfrmcons_campos_carta_correcao_cte : public TfrmConsultaBase {
    Q_OBJECT
public:
    explicit Tfrmcons_campos_carta_correcao_cte(QWidget* parent = nullptr);
    static DeclaracaoConsulta declaracao();
};
