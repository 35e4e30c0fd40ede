#pragma once
// The lookups of documents (invoices, internal controls, transport
// documents) order them alike: by number (F2) and by emission date (F3, a
// day's documents by number), both newest first, and by the party's name
// (F4). None adds a record, reads a filter, searches by asterisk or changes
// the order by what is typed; a column's title orders by it.
#include "frames/consulta_base.h"

// The three orders and those choices into `d`; what differs is the boxes'
// captions and the name column.
void DeclararOrdensDocumento(DeclaracaoConsulta& d, const QString& caixaNumero, const QString& caixaEmissao,
                             const QString& colunaNome, const QString& caixaNome);
