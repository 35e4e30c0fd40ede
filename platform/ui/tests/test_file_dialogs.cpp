#include "platform/ui/file_dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(FileDialogs, StartInTheDocumentsFolderThenInTheFolderLastUsed)
{
    // Never the folder the program was started from.
    QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documentos.isEmpty() || !QFileInfo(documentos).isDir())
        documentos = QDir::homePath();
    EXPECT_EQ(ui::startFolder(), documentos);
    EXPECT_EQ(ui::startPath(), documentos);
    EXPECT_EQ(ui::startPath("relatorio.pdf"), QDir(documentos).filePath("relatorio.pdf"));

    QTemporaryDir usada;
    ASSERT_TRUE(usada.isValid());
    ui::rememberFolder(usada.path());
    EXPECT_EQ(ui::startFolder(), QDir::cleanPath(usada.path()));
    EXPECT_EQ(ui::startPath("relatorio.pdf"), QDir(usada.path()).filePath("relatorio.pdf"));
    // A suggestion that names its folder keeps it.
    EXPECT_EQ(ui::startPath("/srv/certificados/empresa.pfx"), QString("/srv/certificados/empresa.pfx"));

    // A folder removed since falls back to the documents.
    usada.remove();
    EXPECT_EQ(ui::startFolder(), documentos);
}
