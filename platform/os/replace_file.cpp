#include "platform/os/replace_file.h"

#include "platform/os/log_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os {

bool replaceFile(const QString& path, const QByteArray& content, int permissions, QString* error)
{
    const QString nome = QDir::toNativeSeparators(path);
    const auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QByteArray destino = QFile::encodeName(path);
    struct stat st {};
    int modo = permissions;
    if (::lstat(destino.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode) || st.st_uid != ::getuid())
            return fail(QStringLiteral("O arquivo %1 não é um arquivo comum do usuário desta estação; nada foi gravado.")
                            .arg(nome));
        if (modo < 0)
            modo = static_cast<int>(st.st_mode & 0777);
    } else if (errno != ENOENT) {
        return fail(QStringLiteral("Não foi possível ler o arquivo %1.").arg(nome));
    }

    // A name of its own beside the file: never one a link already holds.
    int fd = -1;
    QByteArray temporario;
    for (int tentativa = 0; tentativa < 16 && fd < 0; ++tentativa) {
        temporario = destino + '.' + QByteArray::number(QRandomGenerator::system()->generate64(), 16) + ".novo";
        // Closed to others while it is written, unless the mode is the umask's.
        fd = ::open(temporario.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    modo < 0 ? 0666 : 0600);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return fail(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(nome));
    bool ok = writeAll(fd, content) && (modo < 0 || ::fchmod(fd, static_cast<mode_t>(modo)) == 0) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(temporario.constData(), destino.constData()) == 0;
    if (!ok) {
        ::unlink(temporario.constData());
        return fail(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(nome));
    }
    // The rename itself reaches the disk with the folder.
    const int pasta = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                             O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (pasta >= 0) {
        ::fsync(pasta);
        ::close(pasta);
    }
    return true;
}

} // namespace os
