#pragma once
// A caption that acts as a link: underlined, with a hand cursor, running an
// action when clicked; it may take another colour while the mouse is over it.
#include <QColor>
#include <QString>
#include <functional>

class QLabel;
class QWidget;

// corSobre: the text's colour while the mouse is over it (black again when
// it leaves); an invalid colour keeps the text as it is.
QLabel* CriarRotuloLink(const QString& texto, const QString& nome, QWidget* pai, std::function<void()> aoClicar,
                        const QColor& corSobre = QColor());
