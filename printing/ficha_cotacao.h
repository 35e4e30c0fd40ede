#pragma once
// The quotation request sent to each supplier asked: the issuer, the
// supplier as the quotation copied it, the materials (with the prices known
// so far, or without prices in the customer hub's form), empty totals for
// the supplier to fill in, what the supplier is asked to tell and the
// quotation's remark.
#include "printing/ficha_cadastro.h"

class FichaCotacao : public FichaCadastro {
public:
    // The request of the quotation's supplier row seq, read at once; with
    // precos the value, IPI and total of each material where positive.
    FichaCotacao(int empresa, int numero, int seq, bool precos = true);
};

// One request per supplier row of the quotation, in SEQ order, to
// DestinoImpressao as the destination dialog left it (4: a PDF, in a folder
// of its own, mailed to the supplier's e-mail or to one asked for). A
// supplier without rows, or whose address the user declines or leaves empty,
// is told and skipped, and the run goes on with the next one. precos: the
// fixed hub's request with the known prices; without, the customer hub's.
void ImprimirCotacao(int empresa, int numero, QWidget* dono, bool precos = true);
