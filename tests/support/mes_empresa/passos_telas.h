#pragma once
// What the month's steps do on a screen as its user does (passos_mes.cpp),
// for the step files that drive screens of their own.
#include "platform/db/database.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

class QLineEdit;
class QWidget;

namespace mes_empresa::passos_detalhe {

// A screen shown offscreen as the user opens it, the active window.
void Mostrar(QWidget& tela);
// A field entered, what it held replaced by the typed text, and left for the
// next one (as Tab leaves it).
void Digitar(QLineEdit* campo, const QString& texto, QWidget* seguinte);
// A statement with its parameters bound, in a transaction of its own.
void Executar(const db::Database& banco, const QString& sql, const QVariantMap& parametros);
// The step stops: "<passo>: <motivo>".
[[noreturn]] void Falhar(const QString& passo, const QString& motivo);

} // namespace mes_empresa::passos_detalhe
