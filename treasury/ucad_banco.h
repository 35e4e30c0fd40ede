#pragma once
// Banks, shared by all companies, under their clearing codes (1 for bank
// 001), with the bank's rates. A bank that cheques, accounts, titles or
// parties still name is not deleted.
#include "frames/cadastro_base.h"

class Tfrmcad_banco : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmcad_banco(QWidget* parent = nullptr);

    ui::DataLineEdit* edtnome = nullptr;
    ui::DataLineEdit* edttaxa_bordero = nullptr;
    ui::DataLineEdit* edttaxa_duplicata = nullptr;
    ui::DataLineEdit* edttaxa_iof = nullptr;
};
