#pragma once
// The label sheets printed on an ordinary printer: two, three or four labels
// across an A4 page, each with the item's code and description.
#include "platform/report/report.h"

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

// Preview (1), print (2) or set up and print (3) the sheet; printer: the
// printer of that name (the default one when none has it; empty: default).
bool EmitirFolhaEtiquetas(FolhaEtiquetas& folha, int destino, const QString& impressora, QWidget* pai);
