#pragma once
// The phone book: one list of contacts shared by all companies and users,
// read by no other screen. Saves and deletes write no history rows; stepping
// through the contacts works only from the code field.
#include "frames/cadastro_base.h"

class Tfrmcad_agenda_telefonica : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit Tfrmcad_agenda_telefonica(QWidget* parent = nullptr);

    ui::DataLineEdit* edtfantasia = nullptr;
    ui::DataLineEdit* edtfone_comercial = nullptr;
    ui::DataLineEdit* edtfone_residencial = nullptr;
    ui::DataLineEdit* edtfax = nullptr;
    ui::DataLineEdit* edtcelular = nullptr;
    ui::DataLineEdit* edtemail = nullptr;
    ui::DataLineEdit* edthomepage = nullptr;
    ui::DataMemo* meobservacao = nullptr;
};
