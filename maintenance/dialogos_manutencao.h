#pragma once
// What the maintenance dialogs outside the screens' base share as they show.
#include <functional>

class QObject;
class QString;
class QWidget;

// The access check on the dialog's first show only (`verificado` remembers
// it): true when the check ran now and the dialog may stay open.
bool VerificarAcessoNaPrimeiraVez(QWidget* tela, bool& verificado);

// A dialog reserved to administrators (it reaches every company's data): for
// anyone else the message and the dialog refused. True when it may stay open.
bool SomenteAdministrador(QWidget* tela, bool administrador, const QString& mensagem);

// Runs the work on a thread of its own while the dialog keeps painting (the
// user's clicks and keys wait until it ends); the progress the work queued
// for the dialog is delivered before this returns.
void TrabalharAoLadoDaTela(QObject* tela, const std::function<void()>& trabalho);
