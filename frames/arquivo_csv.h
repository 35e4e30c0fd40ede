#pragma once
// The CSV files the reports write for spreadsheets: every field followed by
// ";", lines ended by CR LF, Windows-1252 text, numbers with a decimal comma,
// NULL as nothing; a field is quoted (quotes doubled) only when it holds ";",
// a quote or a line break.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <QMetaType>

// A text a spreadsheet would take for a formula (it begins with "=", "+",
// "-", "@", a tab or a carriage return) with an apostrophe before it, so the
// cell shows it as text.
QString NeutralizarFormulaCsv(const QString& texto);
// A number printed with a fixed count of decimals (decimal comma, no
// thousands separator). A cell is neutralised by its type, never by its text:
// a number stays a number (an expense of -20,00 is written as -20,00).
struct NumeroCsv {
    double valor = 0;
    int decimais = 2;
};
QVariant CelulaNumeroCsv(double valor, int decimais);
// One field as it goes into the file (not yet encoded); text is neutralised.
QString CampoCsv(const QVariant& valor);
// One line, encoded, CR LF included.
QByteArray LinhaCsv(const QVariantList& campos);
// Writes the lines to a temporary file beside the target and renames it over
// the target only when everything was written: a failed write leaves the old
// file as it was. False with the reason in *erro.
bool SalvarCsv(const QString& caminho, const QList<QVariantList>& linhas, QString* erro = nullptr);
// The name a chosen file is written under: any other extension (or none)
// becomes ".csv".
QString NomeArquivoCsv(const QString& escolhido);

// ---- A report's rows as a CSV file the user places ----
class QWidget;
namespace db {
class RecordSet;
}

// One column of a report's CSV file: its title, the row's field and, for a
// number, the decimals it is printed with (written without thousands
// separators); -1: the value as stored.
struct ColunaCsv {
    QString titulo;
    QString campo;
    int decimais = -1;
};
// The title line and one line per row of the record set, from its first row.
QList<QVariantList> LinhasCsvRegistros(db::RecordSet& registros, const QList<ColunaCsv>& colunas);
// Asks where to save (the save dialog proposing `nomeProposto`), writes the
// lines there (as ".csv") and tells where they went, or why they did not.
// False when nothing was written.
bool GravarCsvEscolhido(QWidget* pai, const QString& nomeProposto, const QList<QVariantList>& linhas);

Q_DECLARE_METATYPE(NumeroCsv)
