#include "platform/os/ini_file.h"

#include "tests/support/arquivos_teste.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// As the older stations left it: a comment with an accent in Windows-1252,
// blanks around "=", a blank line, a quoted value, no line end at the end.
const QByteArray kOriginal =
    "; configura\xE7\xE3o da esta\xE7\xE3o\r\n"
    "[Kelmaris]\r\n"
    "Empresa=1\r\n"
    "Servidor = \\\\srv\\kelmaris \r\n"
    "\r\n"
    "; portas\r\n"
    "LPT1=LPT1\r\n"
    "\r\n"
    "[Outra]\r\n"
    "Chave=\"com aspas\"\r\n"
    "Usuario=Jos\xE9";

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("kelmaris.ini");
        write(kOriginal);
    }
    void write(const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // As text, so that a failure shows the lines.
    std::string onDisk() const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
    }
    QTemporaryDir dir;
    QString path;
};

TEST_F(IniFileTest, UntouchedFileRoundTripsByteForByte)
{
    os::IniFile ini(path);
    ASSERT_TRUE(ini.load());
    EXPECT_FALSE(ini.isModified());
    ini.setValue("KELMARIS", "empresa", "1"); // same value: no change
    EXPECT_FALSE(ini.isModified());
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(onDisk(), kOriginal.toStdString());
}

TEST_F(IniFileTest, LookupsIgnoreCaseAndDecodeWindows1252)
{
    os::IniFile ini(path);
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.value("kelmaris", "SERVIDOR"), QString("\\\\srv\\kelmaris"));
    EXPECT_EQ(ini.value("OUTRA", "chave"), QString("com aspas"));
    EXPECT_EQ(ini.value("Outra", "Usuario"), QString("José"));
    EXPECT_EQ(ini.value("Kelmaris", "Porta", "3050"), QString("3050"));
    EXPECT_EQ(ini.value("Nenhuma", "Empresa"), QString());
    EXPECT_EQ(ini.sections(), (QStringList{"Kelmaris", "Outra"}));
    EXPECT_EQ(ini.keys("KELMARIS"), (QStringList{"Empresa", "Servidor", "LPT1"}));
    EXPECT_TRUE(ini.hasKey("outra", "USUARIO"));
    EXPECT_FALSE(ini.hasKey("Kelmaris", "Usuario"));
}

TEST_F(IniFileTest, RewritesInPlaceAndAddsAtTheEndOfTheSection)
{
    os::IniFile ini(path);
    ASSERT_TRUE(ini.load());
    ini.setValue("kelmaris", "EMPRESA", "2");
    ini.setValue("Kelmaris", "Data", "05/03/2024");
    ini.setValue("Outra", "Usuario", "João");
    ini.setValue("Nova", "Sistema", "Kelmaris");
    EXPECT_TRUE(ini.isModified());
    // Nothing reaches the disk before save.
    EXPECT_EQ(onDisk(), kOriginal.toStdString());
    ASSERT_TRUE(ini.save());
    EXPECT_FALSE(ini.isModified());
    EXPECT_EQ(onDisk(), std::string("; configura\xE7\xE3o da esta\xE7\xE3o\r\n"
                                   "[Kelmaris]\r\n"
                                   "Empresa=2\r\n"
                                   "Servidor = \\\\srv\\kelmaris \r\n"
                                   "\r\n"
                                   "; portas\r\n"
                                   "LPT1=LPT1\r\n"
                                   "Data=05/03/2024\r\n"
                                   "\r\n"
                                   "[Outra]\r\n"
                                   "Chave=\"com aspas\"\r\n"
                                   "Usuario=Jo\xE3o\r\n"
                                   "[Nova]\r\n"
                                   "Sistema=Kelmaris\r\n"));

    os::IniFile again(path);
    ASSERT_TRUE(again.load());
    EXPECT_EQ(again.value("nova", "sistema"), QString("Kelmaris"));
    EXPECT_EQ(again.value("Outra", "Usuario"), QString("João"));
}

TEST_F(IniFileTest, EraseKeysAndSections)
{
    os::IniFile ini(path);
    ASSERT_TRUE(ini.load());
    ini.removeKey("KELMARIS", "servidor");
    ini.removeSection("outra");
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(onDisk(), std::string("; configura\xE7\xE3o da esta\xE7\xE3o\r\n"
                                   "[Kelmaris]\r\n"
                                   "Empresa=1\r\n"
                                   "\r\n"
                                   "; portas\r\n"
                                   "LPT1=LPT1\r\n"
                                   "\r\n"));
}

TEST_F(IniFileTest, ValuesThatWouldStartLinesOfTheirOwnAreRefused)
{
    os::IniFile ini(path);
    ASSERT_TRUE(ini.load());
    struct Caso {
        const char* secao;
        const char* chave;
        const char* valor;
    };
    const Caso casos[] = {
        {"Kelmaris", "Servidor", "x\r\nUsuario_banco=y"}, // an existing key
        {"Kelmaris", "Nova", "x\nUsuario_banco=y"},        // a new key
        {"Nova", "Chave", "x\rUsuario_banco=y"},           // a new section
        {"Kelmaris", "Chave\r\nUsuario_banco", "y"},
        {"Kelmaris", "Usuario_banco=y", "z"},
        {"Kelmaris]\r\n[Outra", "Usuario_banco", "y"},
        {"Kelmaris]x", "Chave", "y"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.chave);
        EXPECT_FALSE(ini.setValue(c.secao, c.chave, c.valor));
    }
    EXPECT_FALSE(ini.isModified());
    EXPECT_TRUE(ini.setValue("Kelmaris", "Servidor", "/srv/dados"));
    ASSERT_TRUE(ini.save());

    os::IniFile again(path);
    ASSERT_TRUE(again.load());
    for (const QString& secao : again.sections())
        EXPECT_FALSE(again.hasKey(secao, "Usuario_banco")) << secao.toStdString();
    EXPECT_EQ(again.sections(), (QStringList{"Kelmaris", "Outra"}));
    EXPECT_EQ(again.value("Kelmaris", "Servidor"), QString("/srv/dados"));
}

TEST_F(IniFileTest, MissingFileIsCreatedWithCrLf)
{
    os::IniFile ini(dir.filePath("sub/novo.ini"));
    EXPECT_FALSE(ini.load());
    ini.setValue("Kelmaris", "Cliente", "Sim");
    ini.setValue("Kelmaris", "Servidor", "/srv/dados");
    ASSERT_TRUE(ini.save());
    QFile f(dir.filePath("sub/novo.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("[Kelmaris]\r\nCliente=Sim\r\nServidor=/srv/dados\r\n"));
}

// A settings file is replaced whole by a file of this user: a link put in
// its place is neither written through nor followed, its mode stays, and a
// disk that fills up while it is written leaves it as it was.
TEST_F(IniFileTest, SavedBesideAndRenamedOverNeverThroughALink)
{
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    {
        os::IniFile ini(path);
        ASSERT_TRUE(ini.load());
        ini.setValue("Kelmaris", "Empresa", "2");
        {
            testearquivos::LimiteTamanhoArquivo discoCheio(16);
            EXPECT_FALSE(ini.save());
        }
        EXPECT_EQ(testearquivos::ler(path), kOriginal);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kelmaris.ini"});
        ASSERT_TRUE(ini.save());
    }
    EXPECT_TRUE(testearquivos::ler(path).contains("Empresa=2\r\n"));
    EXPECT_EQ(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const QString alvo = dir.filePath("alheio.txt");
    testearquivos::escrever(alvo, "intacto");
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::link(alvo, path));
    os::IniFile ini(path);
    ini.setValue("Kelmaris", "Empresa", "3");
    EXPECT_FALSE(ini.save());
    EXPECT_EQ(testearquivos::ler(alvo), QByteArray("intacto"));
    EXPECT_TRUE(QFileInfo(path).isSymLink());
}

} // namespace

#include "platform/os/outside_file.h"

namespace {

TEST(ArquivoExterno, ReadUpToItsLimitAndRefusedBeyondNamingFileAndLimit)
{
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("retorno.txt"));
    const qint64 limite = 1024 * 1024;
    for (const qint64 tamanho : {limite, limite + 1}) {
        SCOPED_TRACE(tamanho);
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(QByteArray(tamanho, 'x')), tamanho);
        f.close();
        const os::OutsideFile lido = os::readOutsideFile(caminho, limite);
        EXPECT_EQ(lido.ok, tamanho <= limite);
        EXPECT_EQ(lido.data.size(), tamanho <= limite ? tamanho : 0);
        EXPECT_EQ(lido.error, tamanho <= limite ? QString()
                                                : QStringLiteral("O arquivo %1 tem mais de 1,0 MB, o limite para arquivos "
                                                                 "recebidos, e não foi lido.")
                                                      .arg(caminho));
    }
}

} // namespace
