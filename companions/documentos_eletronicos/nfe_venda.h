#pragma once
// What the stand-in does for a sales invoice handed to it: the program's
// database, reached as the program reaches it, gets the invoice's status,
// access key and, while a marker file asks for it, the authorisation (with
// the stock of a company that moves it only then); and the cancellations the
// management window's user makes.
#include <QString>
#include <QStringList>

// argumentos: the command line after the program's name ("Gerar_XML",
// company, series, number, ...); pasta: the stand-in's folder. Empty when
// done or not asked of it, else what failed.
QString ExecutarNotaVendaCompanheiro(const QStringList& argumentos, const QString& pasta);
