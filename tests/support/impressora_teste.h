#pragma once
// What a text printer of kelmaris.ini printed, as a test reads it: a port
// ending in ".TXT" writes a preview file of its own (SaidaImpressora::previa).
#include "services/impressao_texto.h"

#include <QByteArray>
#include <QFile>

namespace testsupport {

// The bytes of the preview the last text-printer opening wrote; empty when
// that opening had none.
inline QByteArray TextoImpresso()
{
    QFile f(ArquivoImpressora.previa());
    return !ArquivoImpressora.previa().isEmpty() && f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace testsupport

#include "platform/os/desktop.h"

#include <QStringList>
#include <QUrl>

namespace testsupport {

// For its life, the previews the program shows are noted here instead of
// starting the desktop's editor.
class PreviasMostradas {
public:
    PreviasMostradas()
    {
        os::setDesktopHandOver([this](const QUrl& u) {
            abertos << u.toLocalFile();
            return true;
        });
    }
    ~PreviasMostradas() { os::setDesktopHandOver(nullptr); }
    PreviasMostradas(const PreviasMostradas&) = delete;
    PreviasMostradas& operator=(const PreviasMostradas&) = delete;

    QStringList abertos;
};

} // namespace testsupport
