#pragma once
// PDF files written by tests, read back with Debian's poppler tools.
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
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

// The box of the first word equal to `palavra` on a page (1-based), in
// points from the page's top-left; a null box when it is not there.
inline QRectF caixaPalavra(const QString& caminho, const QString& palavra, int pagina = 1)
{
    QProcess p;
    const QString n = QString::number(pagina);
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), n, QStringLiteral("-l"), n,
                                          caminho, QStringLiteral("-")});
    p.waitForFinished(30000);
    EXPECT_EQ(p.exitCode(), 0) << "pdftotext failed on " << caminho.toStdString();
    const auto m = QRegularExpression(QStringLiteral("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                                                     "yMax=\"([\\d.]+)\">%1</word>")
                                          .arg(QRegularExpression::escape(palavra.toHtmlEscaped())))
                       .match(QString::fromUtf8(p.readAllStandardOutput()));
    if (!m.hasMatch())
        return QRectF();
    return QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                  QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
}

} // namespace pdfteste
