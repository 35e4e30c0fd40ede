#pragma once
// The station's clock. Tests set a fixed moment; the program reads the real one.
#include <QDateTime>
#include <functional>

QDateTime AgoraEstacao();
QDate HojeEstacao();
// nullptr goes back to the real clock.
void DefinirRelogioEstacao(std::function<QDateTime()> relogio);
