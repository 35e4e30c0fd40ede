#pragma once
// The public key (PEM, Ed25519) whose signatures make a program file an
// update: a file installed beside the program when the program is packaged
// with one (build setting KELMARIS_CHAVE_ATUALIZACAO); its name is the build
// setting KELMARIS_ARQUIVO_CHAVE_ATUALIZACAO. An installation without it
// installs no update.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

inline const QString ArquivoChavePublicaAtualizacao = QStringLiteral(KELMARIS_ARQUIVO_CHAVE_ATUALIZACAO);

// The key installed in the folder; empty when there is none or it cannot be read.
inline QByteArray LerChavePublicaAtualizacao(const QString& pastaPrograma)
{
    QFile arquivo(QDir(pastaPrograma).filePath(ArquivoChavePublicaAtualizacao));
    if (!arquivo.open(QIODevice::ReadOnly))
        return {};
    // A PEM public key is a few lines; anything larger is not one.
    return arquivo.read(16384).trimmed();
}
