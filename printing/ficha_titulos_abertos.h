#pragma once
// The open titles of one customer: the list, or the receipt of the titles
// the caller marked, one line per title with the total of their balances.
#include "printing/ficha_cadastro.h"

#include <QList>
#include <QString>

// A title of the customer the calling screen marked.
struct TituloRecibo {
    QString documento;
    int numero = 0;
    int serie = 0;
    int seq = 0;
};

class FichaTitulosAbertos : public FichaCadastro {
public:
    // Reads at once, on a transaction of its own. The receipt lists the
    // open titles among marcados only: another station's marks never count.
    FichaTitulosAbertos(int empresa, int cliente, bool recibo, const QList<TituloRecibo>& marcados = {});
};
