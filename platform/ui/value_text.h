#pragma once
// How column values read on screen and how typed text becomes a field's text,
// shared by the bound edits and the grid.
#include "platform/db/row_store.h"
#include "platform/ui/edit_mask.h"

#include <QVariant>

namespace ui {

enum class ValueKind { Text, Integer, Number, Date, DateTime, Time };

ValueKind valueKind(db::FieldType type);

// Dates dd/mm/yyyy, times hh:mm, numbers by the format (plain with comma
// decimals when none), text through the mask. NULL shows as nothing.
QString valueToText(ValueKind kind, const QVariant& value, const EditMask& mask, const NumberFormat& format);

// The text to hand to Field::setText for what the user typed (the mask's
// literals already handled): numbers read by the format, dates checked.
// An empty text gives an empty result (NULL). Bad input is refused with a
// message to the user (see refuseInput).
QString typedToFieldText(ValueKind kind, const QString& typed, const NumberFormat& format);

} // namespace ui
