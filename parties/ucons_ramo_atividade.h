#pragma once
// The lookups of the four code tables of each company (lines of business,
// supplier types, freight types, regions): the table lookup of code and
// description with each one's captions.
#include "frames/utela_cons_base.h"
#include "parties/ucad_ramo_atividade.h"

class TfrmConsultaTabelaCodigo : public TfrmTela_Cons_Nome {
    Q_OBJECT
public:
    static DeclaracaoConsulta declaracao(const MembroTabelaCodigo& membro);
    explicit TfrmConsultaTabelaCodigo(const MembroTabelaCodigo& membro, QWidget* parent = nullptr);
};
