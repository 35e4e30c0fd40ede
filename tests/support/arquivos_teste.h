#pragma once
// Small file helpers for tests that work on real temporary folders.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

namespace testearquivos {

// Writes the bytes (creating the folders); optionally marks it executable.
inline void escrever(const QString& caminho, const QByteArray& conteudo, bool executavel = false)
{
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << caminho.toStdString();
    f.write(conteudo);
    f.close();
    if (executavel)
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

inline QByteArray ler(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Waits for a file that another process writes.
inline bool aguardarArquivo(const QString& caminho, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!QFileInfo::exists(caminho)) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(20);
    }
    return true;
}

} // namespace testearquivos
