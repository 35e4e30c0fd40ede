/*
 * Runs one measure against the same database file through the embedded engine and then, if the
 * environment names one, through a server. The file lives in a temporary folder that is deleted
 * when MedirNosMotores returns, so `medir` must keep no path into it. The timing and memory
 * helpers read the process's own clock and status.
 */
#include "bench/support/motores.h"

#include "bench/support/comparacao_empresas.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace benchsupport {

double Milissegundos(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

long PicoMemoriaKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // A line such as "VmHWM:   51200 kB" loses its six-character label and the blanks, and the
    // first word left gives 51200.
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:"))
            return l.mid(6).trimmed().split(' ').front().toLong();
    return 0;
}

void MedirNosMotores(const QString& arquivo, const QString& oQue, const QString& dados,
                     const std::function<void(const char* motor, const db::Database& banco, const QString& pasta)>& medir)
{
    QTemporaryDir dir;
    // The server runs as another user: it opens the file in this folder.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    const QString caminho = CriarBancoAnunciado(dir, arquivo, oQue, {{QStringLiteral("notas"), dados}});
    {
        // The block ends this connection's life before the server opens the same file.
        db::Database banco;
        banco.attach(caminho, {QStringLiteral("SYSDBA"), {}, {}});
        medir("embedded", banco, dir.path());
    }
    const QString servidor = qEnvironmentVariable("KELMARIS_BENCH_SERVER");
    if (servidor.isEmpty()) {
        std::printf("server    skipped (KELMARIS_BENCH_SERVER not set)\n");
    } else {
        // Opening the folder to other users is not enough: the file needs its own read and write
        // permission for them.
        QFile::setPermissions(caminho, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                                           QFileDevice::WriteOther);
        db::Database banco;
        banco.attach(servidor + QLatin1Char(':') + caminho,
                     {QStringLiteral("SYSDBA"), qEnvironmentVariable("KELMARIS_BENCH_SERVER_PASSWORD"), {}});
        medir("server", banco, dir.path());
    }
    // The peak never falls, so it covers creating the database and both measures, but not the
    // memory of the server's own process.
    std::printf("peak memory %ld KiB\n", PicoMemoriaKb());
}

} // namespace benchsupport
