#pragma once
// A database as the earlier system leaves it, made from a new one of this
// program: the legacy catalogue's tables and columns taken out, the older
// names and widths put back, the earlier system's own job-application table,
// and rows in every table the steps touch. Triggers, views, procedures,
// foreign keys and indexes are taken out too: the layout completion makes
// them again, so an upgraded copy must come back to a new database's layout.
#include "platform/db/database.h"
#include "tests/support/modelo_banco.h"

#include <QString>
#include <QStringList>

db::Database CriarBancoLegado(testsupport::Engine engine);
// A new database of this program, made from its schema files.
db::Database CriarBancoPrograma(testsupport::Engine engine);
// A new database made from these scripts. Each of the three is a copy of a
// model made once per run; while this file is linked, the upgrade's scratch
// database of the schema files is one too.
db::Database CriarBancoScripts(testsupport::Engine engine, const std::vector<db::Script>& scripts);

// Lines of the upgraded layout (DescricaoCatalogoEsquema) that a new
// database does not have: what the earlier system had and this program does
// not define, kept with its data.
bool DiferencaEsperadaLegado(const QString& linha);

QString ValorLegado(const db::Database& banco, const QString& sql);
void ExecutarLegado(const db::Database& banco, const QString& sql);
