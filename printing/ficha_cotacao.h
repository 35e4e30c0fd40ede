#pragma once
// The quotation request sent to each supplier asked: the company, the
// supplier as the quotation copied it, the materials with their reference
// values, the totals, the delivery term and the remarks.
#include "printing/ficha_cadastro.h"

class FichaCotacao : public FichaCadastro {
public:
    // The request of the quotation's supplier row seq, read at once.
    FichaCotacao(int empresa, int numero, int seq);
};

// One request per supplier row of the quotation, in SEQ order, to
// DestinoImpressao as the destination dialog left it (4: a PDF mailed to
// the supplier's e-mail or to one asked for; "Não" or an empty address stops
// the run). A supplier whose request has no rows is told and stops the run.
void ImprimirCotacao(int empresa, int numero, QWidget* dono);
