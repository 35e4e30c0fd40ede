// Prepares the test database once per build, from every schema: the test
// executables copy it instead of running the whole schema again each.
#include "tests/support/test_database.h"

#include <QFile>
#include <QString>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <database file>\n", argv[0]);
        return 2;
    }
    const QString destino = QString::fromLocal8Bit(argv[1]);
    // Built beside its final name and renamed, so an interrupted build never
    // leaves a half-made database for the tests to copy.
    const QString parcial = destino + QStringLiteral(".parcial");
    QFile::remove(parcial);
    try {
        testsupport::createTestDatabase(parcial, testsupport::embeddedCredentials());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "preparar_banco_teste: %s\n", e.what());
        QFile::remove(parcial);
        return 1;
    }
    QFile::remove(destino);
    if (!QFile::rename(parcial, destino)) {
        std::fprintf(stderr, "preparar_banco_teste: cannot rename %s\n", qPrintable(parcial));
        return 1;
    }
    return 0;
}
