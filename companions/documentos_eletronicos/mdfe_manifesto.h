#pragma once
// What the stand-in does for a cargo manifest handed to it: "Gerar_XML"
// builds the model-58 access key, records the file name, the batch and
// "MDFE Gerado", guarded by the status it read; while an "MDFe.autorizar"
// marker lies beside it, "MDFE Autorizado".
#include <QString>
#include <QStringList>

// argumentos: the command line after the program's name ("Gerar_XML",
// company, series, number, "0"); pasta: the stand-in's folder. Empty when
// done or not asked of it, else what failed.
QString ExecutarManifestoCompanheiro(const QStringList& argumentos, const QString& pasta);
