// The services' passwords at rest: sealed with the installation's key kept
// outside the database, opened only in memory, and the clear values of older
// databases sealed once.
#include "services/funcoes_arquivo.h"
#include "services/segredos.h"
#include "platform/os/secret_box.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/modelo_banco.h"
#include "tests/support/test_database.h"
#include "platform/db/query.h"
#include "platform/db/script.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A key file of the test's own for the time of one test.
class ChaveDoTeste {
public:
    ChaveDoTeste() : anterior_(qgetenv("KELMARIS_CHAVE_SEGREDOS"))
    {
        caminho = pasta_.filePath(QStringLiteral("kelmaris-segredos.key"));
        qputenv("KELMARIS_CHAVE_SEGREDOS", QFile::encodeName(caminho));
    }
    ~ChaveDoTeste() { qputenv("KELMARIS_CHAVE_SEGREDOS", anterior_); }
    // A key of its own, as another installation's.
    void criar() const
    {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(os::randomBytes(os::SecretKeySize).toBase64() + '\n');
        f.close();
        ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
    QString caminho;

private:
    QTemporaryDir pasta_;
    QByteArray anterior_;
};

QString mensagem(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ErroSegredo& e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<nenhum erro>");
}

} // namespace

// An installation of its own: the tables that keep sealed passwords and the
// key's check value, on the test's engine.
class ChaveSegredosInstalacao : public testsupport::DatabaseTest {
protected:
    void SetUp() override
    {
        static int contador = 0;
        banco = db::createDatabase(
            testsupport::scratchDatabase(engine(), QStringLiteral("segredos_%1.fdb").arg(++contador)),
            testsupport::credentials(engine()),
            {{QStringLiteral("segredos"),
              QStringLiteral("CREATE TABLE PARAMETRO_SISTEMA (CADASTRO INTEGER NOT NULL PRIMARY KEY, "
                             "SENHA_FTP VARCHAR(200), VERIFICACAO_CHAVE_SEGREDOS VARCHAR(100));\n"
                             "CREATE TABLE PARSIS (EMPRESA INTEGER NOT NULL PRIMARY KEY, CERTIFICADO_SENHA "
                             "VARCHAR(200), EMAIL_SENHA VARCHAR(200), NFE_FTP_SENHA VARCHAR(200));\n"
                             "INSERT INTO PARAMETRO_SISTEMA (CADASTRO) VALUES (1);\n"
                             "INSERT INTO PARSIS (EMPRESA) VALUES (1);\n")}});
    }
    void TearDown() override { banco.drop(); }

    // Sealed as a screen does before it stores the value, in its transaction.
    QString selar(const QString& claro, const char* coluna = "CERTIFICADO_SENHA")
    {
        db::Transaction tr(banco);
        const QString selado = CifrarSegredo(tr, claro);
        db::Query q(tr, QStringLiteral("UPDATE PARSIS SET %1 = :V WHERE EMPRESA = 1").arg(QLatin1String(coluna)));
        q.setString("V", selado);
        q.execute();
        tr.commit();
        return selado;
    }
    void sql(const QString& texto) { testsupport::runSql(banco, texto); }
    // The key's check value the database keeps; empty for none.
    QString verificacao()
    {
        const QString v = testsupport::firstValue(
            banco, QStringLiteral("SELECT VERIFICACAO_CHAVE_SEGREDOS FROM PARAMETRO_SISTEMA WHERE CADASTRO = 1"));
        return v == QLatin1String("<null>") ? QString() : v;
    }

    db::Database banco;
};

TEST_P(ChaveSegredosInstalacao, SealedWithAKeyFileOnlyItsOwnerReads)
{
    ChaveDoTeste chave;
    ASSERT_FALSE(QFileInfo::exists(chave.caminho));

    const QString selada = selar(QStringLiteral("Senha#Certificado1"));

    // The first password sealed makes the key, closed to others.
    ASSERT_TRUE(QFileInfo::exists(chave.caminho));
    EXPECT_EQ(QFileInfo(chave.caminho).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(os::isSealedText(selada));
    EXPECT_FALSE(selada.contains(QStringLiteral("Senha")));
    EXPECT_LE(selada.size(), os::sealedLength(18));
    EXPECT_EQ(DecifrarSegredo(selada), QStringLiteral("Senha#Certificado1"));
    // Never the same text twice; sealed values and empty ones are kept.
    EXPECT_NE(selar(QStringLiteral("Senha#Certificado1")), selada);
    EXPECT_EQ(selar(selada), selada);
    EXPECT_EQ(selar(QString()), QString());
    // A value stored before the conversion is the password itself.
    EXPECT_EQ(DecifrarSegredo(QStringLiteral("antiga")), QStringLiteral("antiga"));
    EXPECT_EQ(DecifrarSegredoBase64(CodificarBase64(QStringLiteral("ftp#1"))), QStringLiteral("ftp#1"));
    EXPECT_EQ(DecifrarSegredoBase64(selar(QStringLiteral("ftp#1"))), QStringLiteral("ftp#1"));

    // A key others may read is not used, and the user is told how to close it.
    QFile f(chave.caminho);
    ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    const QString aberta = QStringLiteral("O arquivo %1 pode ser lido ou alterado por outros usuários deste computador; "
                                          "as senhas guardadas no banco de dados não serão abertas assim.\n\nDeixe-o "
                                          "legível somente pelo seu dono com o comando:\nchmod 600 \"%1\"")
                               .arg(chave.caminho);
    EXPECT_EQ(mensagem([&] { DecifrarSegredo(selada); }), aberta);
    EXPECT_EQ(mensagem([&] { selar(QStringLiteral("x")); }), aberta);
    ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    // A station without the key says where it goes.
    QFile::remove(chave.caminho);
    EXPECT_TRUE(mensagem([&] { DecifrarSegredo(selada); })
                    .startsWith(QStringLiteral("A chave das senhas guardadas no banco de dados não foi encontrada")));
}

// One key per installation: only its first station makes it; any other is
// told to copy it, and never seals with one of its own.
TEST_P(ChaveSegredosInstalacao, OnlyTheFirstStationMakesTheKeyTheOthersAreToldToCopyIt)
{
    ChaveDoTeste primeira;
    const QString selada = selar(QStringLiteral("cert#1"));
    ASSERT_TRUE(QFileInfo::exists(primeira.caminho));
    EXPECT_TRUE(os::isSealedText(verificacao())) << verificacao().toStdString();

    const QString copiar = QStringLiteral("A chave das senhas guardadas no banco de dados não foi encontrada nesta estação");
    const QString outraChave = QStringLiteral("A chave desta estação (%1) não é a chave desta instalação");
    {
        ChaveDoTeste segunda;
        EXPECT_TRUE(mensagem([&] { selar(QStringLiteral("smtp#1"), "EMAIL_SENHA"); }).startsWith(copiar));
        EXPECT_FALSE(QFileInfo::exists(segunda.caminho));
        // A database that kept sealed values before it had a check value.
        sql(QStringLiteral("UPDATE PARAMETRO_SISTEMA SET VERIFICACAO_CHAVE_SEGREDOS = NULL"));
        EXPECT_TRUE(mensagem([&] { selar(QStringLiteral("smtp#1"), "EMAIL_SENHA"); }).startsWith(copiar));
        EXPECT_FALSE(QFileInfo::exists(segunda.caminho));
        // A key of another installation seals nothing here.
        segunda.criar();
        EXPECT_TRUE(mensagem([&] { selar(QStringLiteral("smtp#1"), "EMAIL_SENHA"); })
                        .startsWith(outraChave.arg(segunda.caminho)));
        EXPECT_TRUE(verificacao().isEmpty());
    }
    // The installation's key records its check value again, and a wrong key
    // is told by it.
    EXPECT_EQ(DecifrarSegredo(selada), QStringLiteral("cert#1"));
    selar(QStringLiteral("smtp#1"), "EMAIL_SENHA");
    EXPECT_TRUE(os::isSealedText(verificacao()));
    {
        ChaveDoTeste segunda;
        segunda.criar();
        EXPECT_TRUE(mensagem([&] { selar(QStringLiteral("ftp#1"), "NFE_FTP_SENHA"); })
                        .startsWith(outraChave.arg(segunda.caminho)));
    }
    // The key copied with its mode: the other station seals and opens.
    {
        ChaveDoTeste copia;
        ASSERT_TRUE(QFile::copy(primeira.caminho, copia.caminho));
        const QString ftp = selar(QStringLiteral("ftp#1"), "NFE_FTP_SENHA");
        EXPECT_EQ(DecifrarSegredo(ftp), QStringLiteral("ftp#1"));
        EXPECT_EQ(DecifrarSegredo(selada), QStringLiteral("cert#1"));
    }
}

KELMARIS_ON_BOTH_ENGINES(ChaveSegredosInstalacao);

class ConversaoSegredos : public TesteComModulo {};

TEST_P(ConversaoSegredos, ADatabaseWithClearPasswordsHoldsNoneAfterwards)
{
    executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO, CERTIFICADO_SENHA, EMAIL_SENHA, NFE_FTP_SENHA) "
             "VALUES (:E, 'CONVERSAO', 'cert#1', 'smtp#1', 'ftp#1')",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, EMAIL_SENHA, INATIVO) "
             "VALUES (:E, 3, 'ANA', 'smtp#ana', '1')",
             {{"E", EmpresaAtual}});
    executar("UPDATE OR INSERT INTO PARAMETRO_SISTEMA (CADASTRO, SENHA_FTP) VALUES (1, :S) MATCHING (CADASTRO)",
             {{"S", CodificarBase64(QStringLiteral("atualiza#1"))}});
    struct Coluna {
        const char* sql;
        const char* claro;
    };
    const Coluna colunas[] = {
        {"SELECT CERTIFICADO_SENHA FROM PARSIS WHERE EMPRESA = :E", "cert#1"},
        {"SELECT EMAIL_SENHA FROM PARSIS WHERE EMPRESA = :E", "smtp#1"},
        {"SELECT NFE_FTP_SENHA FROM PARSIS WHERE EMPRESA = :E", "ftp#1"},
        {"SELECT EMAIL_SENHA FROM USUARIO_SISTEMA WHERE EMPRESA = :E AND CADASTRO = 3", "smtp#ana"},
        {"SELECT SENHA_FTP FROM PARAMETRO_SISTEMA WHERE CADASTRO = 1 AND CAST(:E AS INTEGER) IS NOT NULL",
         "atualiza#1"},
    };

    for (int vez = 1; vez <= 2; ++vez) {
        db::Transaction tr(banco);
        const int selados = CifrarSegredosArmazenados(tr);
        tr.commit();
        // Every clear value once; nothing the second time.
        if (vez == 1)
            EXPECT_GE(selados, 5);
        else
            EXPECT_EQ(selados, 0);
        for (const Coluna& c : colunas) {
            SCOPED_TRACE(c.sql);
            const QString armazenado = ler(QString::fromLatin1(c.sql), {{"E", EmpresaAtual}});
            EXPECT_TRUE(os::isSealedText(armazenado)) << armazenado.toStdString();
            EXPECT_EQ(DecifrarSegredo(armazenado), QString::fromLatin1(c.claro));
        }
    }
    // No clear value is left in any row of any company.
    EXPECT_EQ(ler("SELECT COUNT(*) FROM PARSIS WHERE (CERTIFICADO_SENHA <> '' AND CERTIFICADO_SENHA NOT LIKE 'ks1:%') "
                  "OR (EMAIL_SENHA <> '' AND EMAIL_SENHA NOT LIKE 'ks1:%') "
                  "OR (NFE_FTP_SENHA <> '' AND NFE_FTP_SENHA NOT LIKE 'ks1:%')"),
              QString("0"));
    EXPECT_EQ(ler("SELECT COUNT(*) FROM USUARIO_SISTEMA WHERE EMAIL_SENHA <> '' AND EMAIL_SENHA NOT LIKE 'ks1:%'"),
              QString("0"));
}

KELMARIS_ON_BOTH_ENGINES(ConversaoSegredos);

// A password that does not open is told as what it is: the station's key is
// not the installation's (copy it), or the value itself is damaged (type it
// again).
class SenhaGuardada : public TesteComModulo {};

TEST_P(SenhaGuardada, WrongKeyIsToldApartFromADamagedValue)
{
    db::Transaction tr(banco);
    tr.start();
    const QString selada = CifrarSegredo(tr, QStringLiteral("smtp#1"));
    tr.commit();
    ASSERT_EQ(DecifrarSegredo(selada), QStringLiteral("smtp#1"));

    QString danificada = selada;
    danificada[10] = danificada[10] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    EXPECT_EQ(mensagem([&] { DecifrarSegredo(danificada); }),
              QStringLiteral("Uma senha guardada no banco de dados está danificada e não abre com a chave desta "
                             "instalação. Informe a senha novamente."));
    ChaveDoTeste outra;
    outra.criar();
    EXPECT_EQ(mensagem([&] { DecifrarSegredo(selada); }),
              QStringLiteral("A chave desta estação (%1) não é a chave desta instalação: as senhas guardadas no banco "
                             "de dados não abrem com ela. Copie a chave, com o mesmo modo 600, de uma estação que abre "
                             "essas senhas.")
                  .arg(outra.caminho));
}

KELMARIS_ON_BOTH_ENGINES(SenhaGuardada);
