#pragma once
// Sending label strips to the port of the label model.
#include "printing/ppla.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <stdexcept>
#include <vector>

// The folder where label files may be written (a model whose port is a
// file name writes there): the setting, else "etiquetas" in PastaServidor.
inline QString PastaSaidaEtiquetas;
QString PastaEtiquetas();

// The port as the output layer opens it. Accepted: a device under /dev (not
// a disk), a
// serial port ("serial:..."), a raw queue ("lpr:<fila>"), a Windows name the
// station maps, or a file inside PastaEtiquetas() (a bare name is taken
// there). Anything else, above all any other file, raises
// std::runtime_error "Porta de comunicação inválida..." naming the port.
QString ValidarPortaEtiqueta(const QString& porta);

// The pause after each strip, so the printer finishes one before the next
// (2000 ms); tests replace it.
inline std::function<void(int milissegundos)> PausaEntreTiras;

// Writes the strips to the port, one after the other, with the pause after
// each. Every strip is built (and its values checked) before anything is
// sent. Errors raise std::runtime_error; once strips were sent the message
// says how many of them. progresso (optional) is told each strip sent.
void EnviarTirasEtiqueta(const std::vector<ppla::Tira>& tiras, const QString& porta,
                         const std::function<void(int enviadas)>& progresso = {});
// Writes bytes in one output (the text layout).
void EnviarBytesEtiqueta(const QByteArray& bytes, const QString& porta);
