#pragma once

// The remittance layouts of the banks as tables, and the check every
// remittance passes before it is written. Banks without a table of their own
// are checked against the frame every CNAB file shares (record kinds,
// sequence numbers, counts).

#include "collection_engine/layout_cnab.h"

// The bank's remittance table for the layout, or the shared CNAB 240 or CNAB
// 400 frame; null for a layout that is neither.
const layout_cnab::Layout* TabelaRemessa(const QString& codigoBanco, TLayoutArquivo layout);

// Raises EvqCobranca naming the title, line, record and field of the first
// fault when the records break the bank's layout.
void ValidarRemessa(const QString& codigoBanco, TLayoutArquivo layout, const QStringList& registros);
