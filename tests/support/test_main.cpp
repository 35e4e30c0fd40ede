// Entry point of every test executable: the program's application object
// (offscreen under ctest) so screens, timers and dialogs run inside tests.
#include "platform/ui/application.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // ctest names the source tree; a test run by hand finds it here.
    if (qEnvironmentVariableIsEmpty("KELMARIS_SOURCE_DIR"))
        qputenv("KELMARIS_SOURCE_DIR", KELMARIS_SOURCE_DIR_PADRAO);
    ui::Application app(argc, argv);
    // The passwords kept in test databases are sealed with a key of the
    // test run's own, never one beside the built programs.
    QTemporaryDir chaves;
    if (qEnvironmentVariableIsEmpty("KELMARIS_CHAVE_SEGREDOS"))
        qputenv("KELMARIS_CHAVE_SEGREDOS", QFile::encodeName(chaves.filePath(QStringLiteral("kelmaris-segredos.key"))));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
