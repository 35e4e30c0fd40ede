#pragma once
// The validator of the FCI file (import-content sheets) built from the FCI
// layout table transcribed into fci_v010.tsv, independent of the writer:
// framing (CR LF, no "|" at the ends, UTF-8), the record order of blocks 0,
// 5 and 9, every field against the table, and the counting records (0990,
// 5990, 9900, 9990, 9999).
#include "tests/support/validador_fiscal/validador_fiscal.h"

namespace validador {

const Leiaute& LeiauteFci();
std::vector<Achado> ValidarFci(const QByteArray& conteudo);

} // namespace validador
