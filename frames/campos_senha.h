#pragma once
// Pieces every password dialog shares: the password edit as the users know it
// and the check of a new password typed twice.
#include <QString>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

// Upper case, at most `tamanho` characters, shown as "*".
QLineEdit* CriarEditSenha(QWidget* pai, const QString& nome, int tamanho = 15);
// "&Ok" and "&Cancelar" on the right.
QHBoxLayout* LinhaBotoesOkCancelar(QPushButton* ok, QPushButton* cancelar);
// False, after its message, when the new password is empty or the two differ.
bool ConferirNovaSenha(const QString& nova, const QString& confirmacao);
