#pragma once
// The DACTE: the printed companion of an authorised CT-e, one A4 page of
// boxes over the bill's row, its carried NF-e two per line, and the access
// key as a Code 128 bar code.
#include "platform/report/datasource.h"
#include "platform/report/report.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

class QWidget;
namespace db {
class Transaction;
}

// The bars of a Code 128 symbol of the digits (set C), as runs of dark
// modules: (first module, width) pairs; total is the symbol's width in
// modules. Empty when the text cannot be encoded.
struct BarrasCode128 {
    QList<QPair<int, int>> barras;
    int modulos = 0;
};
BarrasCode128 CodificarCode128(const QString& digitos);

// The rows the DACTE prints for a CT-e of the current company: its header
// columns on every row, two carried documents per row in DOC_1/CHAVE_1 and
// DOC_2/CHAVE_2 (a bill without documents still gives one row). Null when
// the CT-e does not exist.
std::unique_ptr<report::MemoryDataSource> LerDadosDacte(db::Transaction& tr, int serie, int numero);

// The layout over those rows for the bill's access key (its bars are drawn
// from it); impressao is the moment printed at the foot.
void MontarDacte(report::Report& relatorio, const QString& chave, const QDateTime& impressao);

// Reads, lays out and sends the DACTE where the destination dialog says.
void ImprimirDacte(int serie, int numero, QWidget* parent);
