#pragma once
// The label sheets printed on an ordinary printer: two, three or four labels
// across an A4 page, each with the item's code and description; and the
// envelope sheets.
#include "platform/report/report.h"
#include "printing/layouts_etiqueta.h"

#include <QString>

#include <memory>
#include <vector>

struct EntradaFolhaEtiqueta {
    int codigo = 0;
    QString descricao;
};

// The sheet ("gasmour_3", "gasmour_4" or "farvello_2") with its labels, one
// entry per label, filled across then down.
struct FolhaEtiquetas {
    report::Report relatorio;
    report::MemoryDataSource dados;
};
std::unique_ptr<FolhaEtiquetas> MontarFolhaEtiquetas(const QString& folha,
                                                     const std::vector<EntradaFolhaEtiqueta>& entradas);

// The standard envelope sheet: one label per band, 88.1 x 38.1 mm, on its
// designed page of 110.1 x 125.1 mm until the destination's paper is set.
std::unique_ptr<FolhaEtiquetas> MontarEnvelopePadrao(const std::vector<DadosEnvelope>& etiquetas);
// One envelope per A4 page, fed into the printer: five lines turned to read
// downwards (name cut at 40 characters, address, postal code and district,
// city and state, contact).
std::unique_ptr<FolhaEtiquetas> MontarEnvelopePorPagina(const std::vector<DadosEnvelope>& etiquetas);

// Preview (1), print (2) or set up and print (3) the sheet; printer: the
// printer of that name (the default one when none has it; empty: default).
bool EmitirFolhaEtiquetas(FolhaEtiquetas& folha, int destino, const QString& impressora, QWidget* pai);
