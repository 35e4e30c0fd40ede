#include "platform/os/desktop.h"
#include "platform/os/process.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

TEST(Process, ArgumentsReachTheProgramUntouchedWithoutAShell)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList args{"com espaço", "\"aspas\"", "$(touch invadido)", ";", "a'b", "*"};
    // The script only writes "$@" out; the arguments themselves never pass a shell.
    QStringList argv{"-c", "printf '%s\\n' \"$@\" > saida.txt; exit 7", "sh"};
    argv += args;
    const os::RunResult r = os::runAndWait("/bin/sh", argv, dir.path());
    ASSERT_TRUE(r.started) << r.error.toStdString();
    EXPECT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 7);
    QFile out(dir.filePath("saida.txt"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(out.readAll()), args.join('\n') + '\n');
    EXPECT_FALSE(QFile::exists(dir.filePath("invadido")));
}

TEST(Process, MissingProgramAndTimeout)
{
    const os::RunResult missing = os::runAndWait("/nao/existe/programa", {});
    EXPECT_FALSE(missing.started);
    EXPECT_FALSE(missing.error.isEmpty());

    const os::RunResult slow = os::runAndWait("sleep", {"5"}, QString(), 100);
    EXPECT_TRUE(slow.started);
    EXPECT_FALSE(slow.finished);
    // Left running at the timeout, and ours to end.
    EXPECT_TRUE(os::terminateOwnProcesses("sleep"));
}

TEST(Process, EndsOnlyProcessesStartedHere)
{
    QProcess foreign; // not started through the registry
    foreign.start("sleep", {"30"});
    ASSERT_TRUE(foreign.waitForStarted());

    int ended = -1;
    EXPECT_FALSE(os::terminateOwnProcesses("sleep", &ended));
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(foreign.state(), QProcess::Running);
    EXPECT_FALSE(os::isOwnProcess(foreign.processId()));

    QString error;
    const qint64 pid = os::startProgram("sleep", {"30"}, QString(), &error);
    ASSERT_GT(pid, 0) << error.toStdString();
    EXPECT_TRUE(os::isOwnProcess(pid));
    // By file name, whatever the case; the executable's full path works too.
    EXPECT_TRUE(os::terminateOwnProcesses("SLEEP", &ended));
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(os::isOwnProcess(pid));
    EXPECT_EQ(foreign.state(), QProcess::Running);

    EXPECT_EQ(os::startProgram("/nao/existe", {}, QString(), &error), -1);
    foreign.kill();
    foreign.waitForFinished();
}

TEST(Process, ProgramLocationAndHost)
{
    EXPECT_TRUE(QFile::exists(os::programFilePath()));
    EXPECT_EQ(os::programDirectory(), QFileInfo(os::programFilePath()).absolutePath());
    EXPECT_FALSE(os::hostName().isEmpty());
}

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        os::setDesktopHandOver([this](const QUrl& url) {
            handedOver.push_back(url);
            return answer;
        });
    }
    void TearDown() override { os::setDesktopHandOver(nullptr); }
    std::vector<QUrl> handedOver;
    bool answer = true;
};

TEST_F(DesktopTest, MissingFileAndMissingFolderAreToldApartBeforeTheHandOver)
{
    QTemporaryDir dir;
    EXPECT_EQ(os::openWithDesktop(dir.filePath("nao_existe.pdf")), os::OpenFileNotFound);
    EXPECT_EQ(os::openWithDesktop(dir.filePath("sem_pasta/arquivo.pdf")), os::OpenPathNotFound);
    EXPECT_EQ(os::openWithDesktop(dir.filePath("sem_pasta/")), os::OpenPathNotFound);
    EXPECT_TRUE(handedOver.empty());
}

TEST_F(DesktopTest, ExistingTargetsAndAddressesAreHandedOver)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("relatorio com espaço.pdf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(os::openWithDesktop(f.fileName()), os::OpenOk);
    EXPECT_EQ(os::openWithDesktop(dir.path()), os::OpenOk);
    EXPECT_EQ(os::openWithDesktop("https://exemplo.invalid/a?b=1"), os::OpenOk);
    ASSERT_EQ(handedOver.size(), 3u);
    EXPECT_EQ(handedOver[0], QUrl::fromLocalFile(f.fileName()));
    EXPECT_EQ(handedOver[2].toString(), QString("https://exemplo.invalid/a?b=1"));

    answer = false;
    EXPECT_EQ(os::openWithDesktop(f.fileName()), os::OpenNoAssociation);
}

} // namespace
