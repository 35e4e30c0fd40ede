#pragma once
// The invoice header row: the one list of its stored columns, from which the
// read statement (with its joins and the in-memory LAST_ copies) and the
// insert and update statements are made, and the status values.
#include <QString>
#include <QStringList>

namespace registro_nota {

enum Exclusao { Nenhuma = 0, SemInclusao = 1, SemAlteracao = 2 };
// A date-time column of which the program uses the date: read as a date.
inline constexpr int SomenteData = 4;

struct ColunaNota {
    const char* nome;
    int exclusao; // Exclusao flags and SomenteData
};

// Every stored column of NOTA, in the table's order.
const ColunaNota* colunas(int* quantidade);
QStringList nomesColunas();
// Columns the insert writes (every one but the export data the export
// dialog writes and the cancellation reason).
QStringList colunasInclusao();
// Columns the update writes: as the insert, less the key, the numeric code
// of the access key and the observation lines the due-dates form edits.
QStringList colunasAlteracao();

// One invoice by :EMPRESA, :SERIE, :NUMERO, with the joined descriptions and
// the LAST_ copies of the stored values.
QString sqlLeitura();
QString sqlInclusao();
QString sqlAlteracao();
// The update of some of those columns only.
QString sqlAlteracao(const QStringList& colunas);
QString sqlExclusao();

} // namespace registro_nota

// Status values of NOTA.STATUS.
namespace status_nota {
inline const QString Pendente = QStringLiteral("Pendente");
inline const QString Faturada = QStringLiteral("Faturada");
inline const QString Cancelada = QStringLiteral("Cancelada");
inline const QString NfePendente = QStringLiteral("NFE Pendente");
inline const QString NfeGerada = QStringLiteral("NFE Gerada");
inline const QString NfeAutorizada = QStringLiteral("NFE Autorizada");
inline const QString NfeCancelada = QStringLiteral("NFE Cancelada");
inline const QString NfeInutilizada = QStringLiteral("NFE Inutilizada");
inline const QString NfeDenegada = QStringLiteral("NFE Denegada");

// The invoice opens locked: only representative, commission, volume, cubage
// and number of volumes stay open. A cancelled or denied electronic invoice
// is closed like a cancelled one.
bool Bloqueia(const QString& status);
// Saving is refused.
bool RecusaGravacao(const QString& status);
} // namespace status_nota
