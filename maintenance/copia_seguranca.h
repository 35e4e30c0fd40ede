#pragma once
// The database backup: an online backup by the engine (never a copy of the
// file in use), compressed with gzip into one archive. The archive is written
// beside its final name and takes that name only when it is complete, so a
// failed or stopped backup leaves no partial archive behind.
#include "platform/db/database.h"

#include <QDateTime>
#include <QString>
#include <atomic>
#include <functional>

// The extension of the archives. Inside it is the engine's backup,
// gzip-compressed.
inline const QString ExtensaoCopiaSeguranca = QStringLiteral(".bck");

// "bk_" + day-month-year + "_" + hour-minute, no leading zeros, with the
// extension: bk_1-3-2024_9-5.bck.
QString NomeArquivoCopiaSeguranca(const QDateTime& momento);

struct PedidoCopiaSeguranca {
    QString conexao;           // the database, as the program connects to it
    db::Credentials credenciais;
    QString arquivo;           // the archive's full file name
    qint64 tamanhoEstimado = 0; // bytes the engine's backup is expected to take; 0 unknown
    // Percentage from 0 to 100, called from the thread running the backup.
    std::function<void(int)> progresso;
    // Set by another thread to stop the backup.
    const std::atomic<bool>* cancelar = nullptr;
};

// Runs the backup; true when the archive is complete under its name. On
// failure or cancellation answers false with the reason in erro, and no file
// of that name was written.
bool GerarCopiaSeguranca(const PedidoCopiaSeguranca& pedido, QString* erro = nullptr);
