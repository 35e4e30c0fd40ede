#pragma once
// The database the program in the stand-in's folder works on.
#include "platform/db/database.h"

#include <QString>

// Through the program's INI, its server folder or the stand-alone data
// folder and its credential settings; throws when they cannot be found.
db::Database AbrirBancoDoProgramaCompanheiro(const QString& pasta);
