#pragma once
// "Duplicar Registro (F11)": a new invoice as a copy of the one shown, with
// its items, service items and referenced documents. What belongs to the
// electronic life of the source (numbers, statuses, protocols, XML) stays
// behind; the copy starts as a fresh invoice of today.
#include "invoice/nota_fiscal_venda.h"

#include <QSet>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace duplicacao_nota {

// Columns of each part the copy leaves out (besides the key of the new
// invoice and every in-memory LAST_ copy).
const QSet<QString>& ExclusoesCabecalho();
const QSet<QString>& ExclusoesItem();
const QSet<QString>& ExclusoesServico();
const QSet<QString>& ExclusoesReferencia();

// One row of a part as the copy writes it: the source's values but those
// excluded, LAST_ copies and empty texts.
QVariantMap CopiarLinha(const QVariantMap& origem, const QSet<QString>& exclusoes);

// The copy, on the invoice's own services: "Limpar" starts the new invoice,
// the header is saved as a header save, each item and service item goes
// through its save, the references are written. False when it stopped (a
// refusal was told; what was saved before stays). `confirmar` answers the
// item save's questions.
bool DuplicarNota(NotaFiscalVenda& nota, int serieOrigem, int numeroOrigem,
                  const std::function<bool(const QString&)>& confirmar);

} // namespace duplicacao_nota
