// Entry point of every test executable: the program's application object
// (offscreen under ctest) so screens, timers and dialogs run inside tests.
#include "platform/db/client_config.h"
#include "platform/ui/application.h"
#include "tests/support/guarda_modais.h"
#include "tests/support/test_database.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace {

double segundosProcessador()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_utime.tv_sec + uso.ru_stime.tv_sec + (uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
}

// Records each test's processor time (all threads of the process) beside the
// wall time GoogleTest reports, so scripts/timings can tell the tests that
// compute from those that wait (sleeps, lock waits, the server's work).
class TempoProcessador : public ::testing::EmptyTestEventListener {
    double inicio_ = 0;
    void OnTestStart(const ::testing::TestInfo&) override { inicio_ = segundosProcessador(); }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        ::testing::Test::RecordProperty("processor_ms",
                                        static_cast<int>((segundosProcessador() - inicio_) * 1000 + 0.5));
    }
};

} // namespace

// The password hashing of the code under test (services/senhas.h), present
// when the executable links it. The library's recommended cost spends about
// a tenth of a second and 16 MB of fresh memory on every hash and every
// login's check; the lowest cost runs the same code, so the tests run at it.
unsigned long DefinirCustoHashSenha(unsigned long custo) __attribute__((weak));

// The source tree this build was configured from (generated with the build).
extern const char* const KelmarisPastaFontesPadrao;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // ctest names the source tree; a test run by hand finds it here.
    if (qEnvironmentVariableIsEmpty("KELMARIS_SOURCE_DIR"))
        qputenv("KELMARIS_SOURCE_DIR", KelmarisPastaFontesPadrao);
    // Each test process holds its embedded databases alone: its attachments
    // then share one cache and one copy of the metadata. An executable whose
    // tests let another program open its embedded files at the same time
    // declares it (kelmaris_add_test SHARED_FILES).
    if (qEnvironmentVariableIsEmpty("KELMARIS_TEST_SHARED_FILES"))
        db::setEmbeddedAccess(db::EmbeddedAccess::Exclusive);
    ui::Application app(argc, argv);
    // A modal window the test leaves unanswered fails it instead of hanging.
    testsupport::GuardaModais guardaModais;
    // The passwords kept in test databases are sealed with a key of the
    // test run's own, never one beside the built programs.
    QTemporaryDir chaves;
    if (qEnvironmentVariableIsEmpty("KELMARIS_CHAVE_SEGREDOS"))
        qputenv("KELMARIS_CHAVE_SEGREDOS", QFile::encodeName(chaves.filePath(QStringLiteral("kelmaris-segredos.key"))));
    if (DefinirCustoHashSenha)
        DefinirCustoHashSenha(1);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TempoProcessador);
    const int resultado = RUN_ALL_TESTS();
    testsupport::detachKeptConnections();
    return resultado;
}
