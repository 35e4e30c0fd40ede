/*
 * Round-trips encoded pictures through the database and checks that a bound image control follows
 * the query. The query selects its own parameter from RDB$DATABASE, Firebird's one-row system
 * table, so no table or stored data is needed.
 */
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/data_controls.h"
#include "tests/support/test_database.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <gtest/gtest.h>

namespace {

// Encodes a plain 24x16 image in memory; a format Qt cannot write leaves the array empty, which
// the caller asserts against.
QByteArray pictureBytes(const char* format)
{
    QImage img(24, 16, QImage::Format_RGB32);
    img.fill(QColor(10, 200, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, format);
    return bytes;
}

TEST(DataImageOnDatabase, ShowsPicturesReadFromABlob)
{
    db::Database database = testsupport::openEmbedded();
    db::Transaction tr(database);
    db::Query q(tr, "SELECT CAST(:FOTO AS BLOB SUB_TYPE 0) AS FOTO FROM RDB$DATABASE");
    ui::DataSource source(&q);
    ui::DataImage image;
    image.bind(&source, "FOTO");

    QList<QByteArray> formats{"PNG", "BMP"};
    // JPEG support is an optional Qt plugin, unlike PNG and BMP.
    if (QImageWriter::supportedImageFormats().contains("jpeg"))
        formats << "JPEG";
    for (const QByteArray& format : formats) {
        const QByteArray bytes = pictureBytes(format.constData());
        ASSERT_FALSE(bytes.isEmpty()) << format.constData();
        // The control stays bound across rounds, so reopening alone must refresh it.
        q.close();
        q.setBlob("FOTO", bytes);
        q.open();
        EXPECT_EQ(q.field("FOTO").asByteArray(), bytes);
        ASSERT_TRUE(image.hasPicture()) << format.constData();
        EXPECT_EQ(image.image().size(), QSize(24, 16));
        EXPECT_FALSE(image.pixmap().isNull());
    }

    // A null blob still returns one row, hence Browse with no picture.
    q.close();
    q.setNull("FOTO");
    q.open();
    EXPECT_FALSE(image.hasPicture());
    EXPECT_EQ(q.state(), db::DatasetState::Browse);
}

} // namespace
