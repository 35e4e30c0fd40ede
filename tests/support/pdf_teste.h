#pragma once
// PDF files written by tests, read back with Debian's poppler tools.
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace pdfteste {

// The text of a PDF, laid out as on the page.
inline QString textoPdf(const QString& caminho)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), caminho, QStringLiteral("-")});
    p.waitForFinished(30000);
    EXPECT_EQ(p.exitCode(), 0) << "pdftotext failed on " << caminho.toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The first page rendered as a PNG picture at the resolution given; returns
// the picture's path (beside `prefixo`), empty when the tool failed.
inline QString paginaPng(const QString& caminhoPdf, const QString& prefixo, int dpi)
{
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                          QStringLiteral("-singlefile"), caminhoPdf, prefixo});
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << "pdftoppm failed on " << caminhoPdf.toStdString();
    return p.exitCode() == 0 ? prefixo + QStringLiteral(".png") : QString();
}

} // namespace pdfteste
