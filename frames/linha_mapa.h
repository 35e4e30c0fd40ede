#pragma once
// A row's columns by name, for rules that work on a row as a whole.
#include "platform/db/record_set.h"

#include <QStringList>
#include <QVariantMap>

// The current row's columns (NULL as an empty QVariant).
QVariantMap LinhaComoMapa(const db::RecordSet& linha, const QStringList& colunas);
// The values written back into the row being edited, each only when it changed.
void MapaNaLinha(const QVariantMap& mapa, db::RecordSet& linha);
