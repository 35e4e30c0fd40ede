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

namespace db {
class EditableDataset;
}
namespace ui {
class DataSource;
}

// A service password kept sealed in a row (services/segredos.h): shown
// opened in its bound edit, sealed again just before the row is written.
// False, after its message, when it cannot be opened (the sealed value then
// stays as stored) or sealed (nothing is to be written).
bool AbrirSenhaGuardada(db::EditableDataset& dados, ui::DataSource& fonte, const QString& coluna);
bool SelarSenhaGuardada(db::EditableDataset& dados, const QString& coluna);
