#include "platform/db/client_config.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The engine loads what its configuration folder names: only a folder of the
// user's own that nobody else may change is taken.
TEST(PastaClienteFirebird, OnlyAFolderOfTheUsersOwnThatNoOneElseWrites)
{
    QTemporaryDir raiz;
    ASSERT_TRUE(raiz.isValid());
    const QString propria = raiz.filePath("propria");
    const QString aberta = raiz.filePath("aberta");
    const QString grupo = raiz.filePath("grupo");
    for (const QString& p : {propria, aberta, grupo})
        ASSERT_TRUE(QDir().mkpath(p));
    ASSERT_TRUE(QFile::setPermissions(propria, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    ASSERT_TRUE(QFile::setPermissions(aberta, QFileDevice::Permissions(0x7777)));
    ASSERT_TRUE(QFile::setPermissions(grupo, QFileDevice::Permissions(0x7770)));
    const QString atalho = raiz.filePath("atalho");
    ASSERT_TRUE(QFile::link(propria, atalho));
    const std::pair<QString, bool> casos[] = {
        {propria, true}, {aberta, false}, {grupo, false}, {atalho, false}, {raiz.filePath("nao_existe"), false},
    };
    for (const auto& [pasta, segura] : casos)
        EXPECT_EQ(db::clientFolderSafe(pasta), segura) << pasta.toStdString();
}

} // namespace
