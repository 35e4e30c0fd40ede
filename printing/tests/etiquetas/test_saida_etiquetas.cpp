// Label strips sent to the model's port: which ports are accepted, a serial
// printer that hangs up mid-run, and a raw print queue.
#include "printing/saida_etiquetas.h"
#include "printing/tests/etiquetas/ppla_teste.h"
#include "services/globais.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The output folder, the pause hook and the port map are globals shared by the process. SetUp
// points the first two at this test's own directory and list, and TearDown clears all three so
// that nothing reaches the next test.
class SaidaEtiquetas : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only the path is set and the folder is not created, so a file port has to work when the
        // folder does not exist yet.
        PastaSaidaEtiquetas = pasta.filePath(QStringLiteral("etiquetas"));
        pausas.clear();
        // Replaces the real wait: the test runs without delay and can check the pauses asked for.
        // The lambda holds this, so it must be dropped before the fixture is destroyed.
        PausaEntreTiras = [this](int ms) { pausas.push_back(ms); };
    }
    void TearDown() override
    {
        PastaSaidaEtiquetas.clear();
        PausaEntreTiras = nullptr;
        MapeamentoPortasEstacao.clear();
    }
    static ppla::Tira tira(const QString& texto)
    {
        ppla::Tira t;
        ppla::Texto x;
        x.texto = texto;
        t.registros.push_back(x);
        return t;
    }
    QTemporaryDir pasta;
    std::vector<int> pausas;
};

// A file that cannot be opened reads as empty, so a missing output shows up in the comparisons
// that follow.
QByteArray ler(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(SaidaEtiquetas, OnlyDevicesQueuesMappedNamesAndFilesOfTheLabelFolderAreAccepted)
{
    const QString protegido = pasta.filePath(QStringLiteral("DADOS.FDB"));
    QFile f(protegido);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("banco");
    f.close();
    ASSERT_TRUE(QDir().mkpath(PastaSaidaEtiquetas));
    // The link's own path is inside the label folder but its target is not, so a check on the name
    // alone would accept it.
    ASSERT_TRUE(QFile::link(protegido, PastaSaidaEtiquetas + QStringLiteral("/atalho.txt")));
    MapeamentoPortasEstacao[QStringLiteral("LPT1")] = QStringLiteral("/dev/usb/lp0");

    // A bare file name is taken inside the label folder. A station name such as LPT1 is accepted
    // only through the map, which is why LPT2 is refused.
    const std::vector<std::pair<QString, bool>> casos = {
        {QStringLiteral("/dev/usb/lp0"), true},
        {QStringLiteral("serial:/dev/ttyUSB0@9600,8,N,1"), true},
        {QStringLiteral("lpr:Zebra_Etiquetas"), true},
        {QStringLiteral("LPT1"), true},
        {QStringLiteral("etiquetas.txt"), true},
        {PastaSaidaEtiquetas + QStringLiteral("/saida.prn"), true},
        {QStringLiteral("LPT2"), false},                            // not mapped on this station
        {protegido, false},                                         // any other file
        {QStringLiteral("../DADOS.FDB"), false},
        {QStringLiteral("/dev/../etc/passwd"), false},
        {QStringLiteral("atalho.txt"), false},                      // a link out of the folder
        {QStringLiteral("/tmp"), false},
        {QString(), false},
    };
    std::vector<std::pair<QString, bool>> todos = casos;
    // A disk of this machine, when it shows one.
    for (const QString& disco : {QStringLiteral("/dev/sda"), QStringLiteral("/dev/vda"), QStringLiteral("/dev/loop0")})
        if (QFileInfo::exists(disco))
            todos.push_back({disco, false});
    for (const auto& [porta, aceita] : todos) {
        bool aceitou = true;
        try {
            ValidarPortaEtiqueta(porta);
        } catch (const std::runtime_error& e) {
            aceitou = false;
            // The empty port and the unmapped LPT2 are refused too, but their message is not held
            // to this prefix.
            if (!porta.isEmpty() && porta != QLatin1String("LPT2"))
                EXPECT_TRUE(QString::fromStdString(e.what()).startsWith(QStringLiteral("Porta de comunicação inválida...")))
                    << e.what();
        }
        EXPECT_EQ(aceitou, aceita) << porta.toStdString();
    }
    // Refused ports are never opened: the database file is untouched.
    EXPECT_THROW(EnviarTirasEtiqueta({tira(QStringLiteral("A"))}, protegido), std::runtime_error);
    EXPECT_EQ(ler(protegido), QByteArray("banco"));
}

TEST_F(SaidaEtiquetas, AFilePortGetsEveryStripWithThePauseAfterEach)
{
    EnviarTirasEtiqueta({tira(QStringLiteral("UM")), tira(QStringLiteral("DOIS"))}, QStringLiteral("job.prn"));
    const std::vector<ppla_teste::TiraLida> lidas =
        ppla_teste::LerJob(ler(PastaSaidaEtiquetas + QStringLiteral("/job.prn")));
    ASSERT_EQ(lidas.size(), 2u);
    EXPECT_EQ(lidas[1].registros[0].dados, QStringLiteral("DOIS"));
    // The pause follows the last strip as well, so two strips give two pauses of 2000 ms.
    EXPECT_EQ(pausas, std::vector<int>({2000, 2000}));
    // A value out of range is found before anything is sent.
    ppla::Tira ruim = tira(QStringLiteral("X"));
    ruim.avanco = 800;
    // The bad strip comes second, so this shows that all strips are built before the port is
    // opened. Otherwise NOVO would already be in the file and the count below would not still be
    // 2.
    EXPECT_THROW(EnviarTirasEtiqueta({tira(QStringLiteral("NOVO")), ruim}, QStringLiteral("job.prn")), ppla::ErroPpla);
    EXPECT_EQ(ppla_teste::LerJob(ler(PastaSaidaEtiquetas + QStringLiteral("/job.prn"))).size(), 2u);
}

// A pseudo-terminal stands in for the serial line: the test holds the master end as the printer,
// and the code under test opens the slave by its name.
TEST_F(SaidaEtiquetas, ASerialPrinterHangingUpAfterTheFirstStripIsToldWithTheStripsSent)
{
    int mestre = -1;
    int escravo = -1;
    char nome[256] = {};
    ASSERT_EQ(::openpty(&mestre, &escravo, nome, nullptr, nullptr), 0);
    // Raw mode keeps the terminal layer from altering bytes. With output processing on, each \n
    // would become \r\n and the strip would no longer match the format. The slave stays open here
    // so the setting lasts until the sender opens it.
    termios cru{};
    ::tcgetattr(escravo, &cru);
    ::cfmakeraw(&cru);
    ::tcsetattr(escravo, TCSANOW, &cru);
    QByteArray recebido;
    // The printer reads the first strip and hangs up during the pause.
    PausaEntreTiras = [&](int) {
        pollfd p{mestre, POLLIN, 0};
        char buf[4096];
        // Reads until the line has been silent for 300 ms, since a strip may arrive in several
        // pieces.
        while (::poll(&p, 1, 300) > 0) {
            const ssize_t n = ::read(mestre, buf, sizeof buf);
            if (n <= 0)
                break;
            recebido.append(buf, n);
        }
        // Closing the master makes later writes to the slave fail, as when a printer is unplugged.
        // Setting it to -1 keeps a later pause from closing it again, and poll ignores a negative
        // descriptor.
        if (mestre >= 0) {
            ::close(mestre);
            mestre = -1;
        }
    };
    const QString porta = QStringLiteral("serial:") + QString::fromLocal8Bit(nome);
    try {
        EnviarTirasEtiqueta({tira(QStringLiteral("UM")), tira(QStringLiteral("DOIS")), tira(QStringLiteral("TRES"))},
                            porta);
        ADD_FAILURE() << "the hang-up was not told";
    } catch (const std::runtime_error& e) {
        const QString m = QString::fromStdString(e.what());
        // The count tells the user where to resume: the first strip was sent and the other two
        // were not.
        EXPECT_TRUE(m.contains(QStringLiteral("1 de 3 tiras de etiquetas foram enviadas"))) << e.what();
        EXPECT_TRUE(m.contains(porta)) << e.what();
    }
    ASSERT_EQ(ppla_teste::LerJob(recebido).size(), 1u);
    ::close(escravo);
}

TEST_F(SaidaEtiquetas, ARawQueueReceivesTheWholeRun)
{
    const QString bin = pasta.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString registro = pasta.filePath(QStringLiteral("lpr.txt"));
    const QString copia = pasta.filePath(QStringLiteral("lpr.dat"));
    {
        // The block closes the script before it is run; until then its text may still be buffered,
        // and a file open for writing cannot be executed.
        QFile lpr(bin + QStringLiteral("/lpr"));
        ASSERT_TRUE(lpr.open(QIODevice::WriteOnly));
        // The script logs its arguments one per line and copies the file named by the last one.
        // With five arguments the eval becomes last=${5}. The copy lets the test read the data
        // even if the sender deletes its own file afterwards.
        lpr.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + registro.toUtf8()
                  + "'; done\neval last=\\${$#}\n/bin/cp \"$last\" '" + copia.toUtf8() + "'\n");
        lpr.setPermissions(lpr.permissions() | QFileDevice::ExeOwner);
    }
    const QByteArray caminhoAntigo = qgetenv("PATH");
    // With only this folder in PATH the system's lpr cannot be found, which is also why the script
    // calls /bin/cp by its full path.
    qputenv("PATH", bin.toUtf8());
    EnviarTirasEtiqueta({tira(QStringLiteral("UM")), tira(QStringLiteral("DOIS"))}, QStringLiteral("lpr:Zebra"));
    qputenv("PATH", caminhoAntigo);
    // Only the first four arguments are fixed; the file name after them may vary. The raw option
    // has the queue pass the commands on without converting them.
    EXPECT_EQ(QString::fromUtf8(ler(registro)).split(u'\n', Qt::SkipEmptyParts).mid(0, 4),
              QStringList({"-o", "raw", "-P", "Zebra"}));
    // Both strips must come in one call: a second call would overwrite the copy and leave a single
    // strip in it.
    EXPECT_EQ(ppla_teste::LerJob(ler(copia)).size(), 2u);
}
