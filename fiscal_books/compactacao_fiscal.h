#pragma once
// Packs one fiscal file into a ZIP archive beside it (same name, ".zip"),
// written under a temporary name and renamed only when complete.
#include <QString>

// The archive's path; raises std::runtime_error on failure.
QString CompactarArquivoFiscal(const QString& arquivo);
