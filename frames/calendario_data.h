#pragma once
// The calendar of the date fields (F4).
#include <QString>

class QLineEdit;

// Opens a calendar on the field's dd/mm/yyyy date (today when it holds none);
// the chosen day replaces its text and the field gets the focus back.
void EscolherDataCalendario(QLineEdit* edit, const QString& titulo);
