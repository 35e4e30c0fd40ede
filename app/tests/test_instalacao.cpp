#include "app/instalacao.h"
#include "services/globais.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/os/ini_file.h"
#include "schema/schema_scripts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
std::vector<db::Script> todosOsScripts()
{
    std::vector<db::Script> scripts;
    for (const kelmaris::SchemaScript& s : kelmaris::schemaScripts())
        scripts.push_back({QString::fromStdString(s.file), QString::fromStdString(s.sql)});
    return scripts;
}
} // namespace

TEST(Instalacao, NewStandAloneInstallationIsReadyAndKeptOnTheNextRun)
{
    QTemporaryDir pasta;
    QString erro;
    ASSERT_TRUE(PrepararInstalacaoIsolada(pasta.path(), todosOsScripts(), &erro)) << erro.toStdString();

    const QDir dados(pasta.filePath("dados"));
    EXPECT_TRUE(QFile::exists(dados.filePath("Servidor do VEXU")));
    os::IniFile ini(pasta.filePath("kelmaris.ini"));
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.value("Kelmaris", "Empresa"), QString("1"));
    EXPECT_NE(ini.value("Kelmaris", "Cliente"), QString("Sim"));

    {
        db::Database banco;
        banco.attach(dados.filePath("DADOS.FDB"), CredenciaisBanco());
        db::Transaction tr(banco);
        db::Query q(tr, "SELECT P.INATIVO, U.LOGIN, U.SENHA, U.ADMINISTRADOR_SISTEMA, "
                        "(SELECT COUNT(*) FROM PRIVILEGIO R WHERE R.EMPRESA = 1 AND R.USUARIO = U.CADASTRO "
                        "AND R.CONSULTAR = '2') DIREITOS "
                        "FROM PARSIS P JOIN USUARIO_SISTEMA U ON U.EMPRESA = P.EMPRESA WHERE P.EMPRESA = 1");
        q.open();
        ASSERT_EQ(q.recordCount(), 1);
        EXPECT_EQ(q.field("INATIVO").asString(), QString("1"));
        EXPECT_EQ(q.field("LOGIN").asString(), QString("ADMINISTRADOR"));
        // No built-in password: the administrator chooses one at the first login.
        EXPECT_TRUE(q.field("SENHA").asString().isEmpty());
        EXPECT_EQ(q.field("ADMINISTRADOR_SISTEMA").asString(), QString("2"));
        EXPECT_GE(q.field("DIREITOS").asInt(), 3);
        // Loaded fast, but the finished database writes synchronously.
        db::Query fw(tr, "SELECT MON$FORCED_WRITES FW FROM MON$DATABASE");
        fw.open();
        EXPECT_EQ(fw.field("FW").asInt(), 1);
        db::Query muda(tr, "UPDATE PARSIS SET INSTITUICAO = 'MINHA EMPRESA' WHERE EMPRESA = 1");
        muda.execute();
        tr.commit();
        banco.detach();
    }

    // A second run keeps what exists.
    ASSERT_TRUE(PrepararInstalacaoIsolada(pasta.path(), todosOsScripts(), &erro));
    db::Database banco;
    banco.attach(dados.filePath("DADOS.FDB"), CredenciaisBanco());
    db::Transaction tr(banco);
    db::Query q(tr, "SELECT INSTITUICAO FROM PARSIS WHERE EMPRESA = 1");
    q.open();
    EXPECT_EQ(q.field("INSTITUICAO").asString(), QString("MINHA EMPRESA"));
}

TEST(Instalacao, DatabaseCredentialsAreKeptReadableOnlyByTheOwner)
{
    QTemporaryDir pasta;
    const QString arquivo = QDir(pasta.path()).filePath(ArquivoCredenciaisBanco);
    // A file left readable by others is closed before the password goes in.
    {
        QFile velho(arquivo);
        ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
        velho.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                             | QFileDevice::ReadOther);
    }
    QString erro;
    ASSERT_TRUE(GravarCredenciaisBanco(pasta.path(), "OPERADOR", "\"s3nh@ x\"", &erro)) << erro.toStdString();
    EXPECT_EQ(QFile(arquivo).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    ReiniciarGlobais();
    EstacaoCliente = "Sim";
    const db::Credentials c = CredenciaisBanco(pasta.path());
    EXPECT_EQ(c.user, QString("OPERADOR"));
    EXPECT_EQ(c.password, QString("\"s3nh@ x\""));

    // A line break would add keys of its own: refused, the file as it was.
    EXPECT_FALSE(GravarCredenciaisBanco(pasta.path(), "OUTRO", "x\r\nUsuario=SYSDBA", &erro));
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_EQ(CredenciaisBanco(pasta.path()).user, QString("OPERADOR"));
    ReiniciarGlobais();
}
