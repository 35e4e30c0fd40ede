#pragma once
// The templates the program ships for the documents it prints in text mode
// from the server folder's "docs": a new company prints them at once, and
// edits or replaces them as its forms need.
#include <QString>

#include <vector>

struct ModeloImpressaoPadrao {
    const char* caminho; // under the server folder ("docs/pedido_compra.kvp")
    const char* texto;   // the template's lines, UTF-8
};
const std::vector<ModeloImpressaoPadrao>& ModelosImpressaoPadrao();

// Writes each shipped template the server folder lacks; a file already
// there, the company's own, is left as it is. False, with the file named in
// erro, when one cannot be written.
bool InstalarModelosImpressaoPadrao(const QString& pastaServidor, QString* erro = nullptr);
