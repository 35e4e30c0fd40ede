#pragma once
// What the program writes into a database it creates or starts on: the
// modules and screens of the screen register, the program's version and the
// support contact. Screens are inserted only when no row has their form name,
// so a row an administrator has changed stays as he left it; each screen
// inserted opens to the administrators.
#include "frames/menu_principal.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"

#include <QList>
#include <QString>

// Every screen of the program, each form name once: the screens the schema
// upgrade registers (with its descriptions and modules), those of the main
// menu, and those opened from elsewhere that check the user's rights.
QList<TelaCatalogo> CatalogoTelasSistema();
// The catalogue's row of that form name (empty when it has none).
TelaCatalogo TelaCatalogoSistema(const QString& nomeFormulario);
// The modules of those screens.
QList<ModuloCatalogo> CatalogoModulosSistema();

// Registers one screen when no row has its form name (lower case) yet, under
// the highest code plus one, open to the administrators of every company
// (the others get it through the rights screen). True when it was inserted.
bool CadastrarTelaSistema(db::Transaction& tr, const QString& nomeFormulario, const QString& descricao, int modulo);

// Registers the modules and screens of the catalogue that the database lacks,
// moves the cost-centre map out of the finance module, and removes the
// retired invoice screens with their favourites. One station at a time; one
// commit. Answers the codes of the screens added.
QList<int> RegistrarTelasSistema(const db::Database& banco, const QList<TelaCatalogo>& telas = CatalogoTelasSistema(),
                                 const QList<ModuloCatalogo>& modulos = CatalogoModulosSistema());

// Every user who may open the screen origem may open destino too (a window
// that screen opens), in each company; rights already stored stay.
void EstenderDireitoTela(db::Transaction& tr, const QString& origem, const QString& destino);

// Opens every registered screen to the user in the company (the first
// administrator of a new installation: the administrator flag gives no rights).
void ConcederTodasTelas(db::Transaction& tr, int empresa, int usuario);

// PARSIS.VERSAO of every company becomes the program's version, unless a
// company already holds a later one. True when a row changed.
bool GravarVersaoSistema(db::Transaction& tr, const QString& versao);

// The support contact quoted in the program's messages (SOFTWARE_HOUSE row 1).
struct ContatoSoftwareHouse {
    QString nome;
    QString fone;
    QString celular;
    QString email;
    QString homePage;
};
// Writes row 1 when the table has none.
void GravarSoftwareHouse(db::Transaction& tr, const ContatoSoftwareHouse& contato);
