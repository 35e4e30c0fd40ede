#include "frames/maiusculas_digitadas.h"

#include "services/funcoes_texto.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

void MaiusculasDigitadas::instalar(QWidget* campo)
{
    campo->installEventFilter(new MaiusculasDigitadas(campo));
}

bool MaiusculasDigitadas::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() != QEvent::KeyPress)
        return false;
    auto* tecla = static_cast<QKeyEvent*>(evento);
    const QString texto = tecla->text();
    if (texto.isEmpty() || !texto.at(0).isLetter() || MaiusculasComAcentos(texto) == texto)
        return false;
    QKeyEvent maiuscula(QEvent::KeyPress, tecla->key(), tecla->modifiers(), MaiusculasComAcentos(texto));
    QCoreApplication::sendEvent(objeto, &maiuscula);
    return true;
}
