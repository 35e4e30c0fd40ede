#pragma once
// What the stand-in does for a transport bill handed to it: "Gerar_XML"
// builds the model-57 access key, records the file name and "CTE Gerada",
// and, while a "CTe.autorizar" marker lies beside it, the authorisation
// with its protocol and batch. "Enviar_XML_CC" authorises a correction
// letter ("CCE Autorizada", its file name, protocol and batch).
#include <QString>
#include <QStringList>

// argumentos: the command line after the program's name ("Gerar_XML",
// company, series, number, "0"); pasta: the stand-in's folder. Empty when
// done or not asked of it, else what failed.
QString ExecutarConhecimentoCompanheiro(const QStringList& argumentos, const QString& pasta);
