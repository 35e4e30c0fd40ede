#pragma once
// The support company's contact as the status bars show it.
#include <QString>

// A column of the software house's contact row (empty when there is none).
QString CampoContatoSuporte(const char* nome);
// The scrolling support line, from the software house's contact.
QString MontarTextoSuporte();
// The support line scrolled by one step: its first two characters to its end.
QString RotacionarTextoSuporte(const QString& texto);
