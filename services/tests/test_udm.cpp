#include "services/funcoes_arquivo.h"
#include "services/globais.h"
#include "services/parsis.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/script.h"
#include "tests/support/test_database.h"
#include "tests/support/modelo_banco.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <tuple>

using testsupport::DatabaseTest;

namespace {

using testsupport::novaEmpresa;

using testsupport::runSql;

class DataModule : public DatabaseTest {
protected:
    void SetUp() override
    {
        ReiniciarGlobais();
        banco = open();
        modulo = std::make_unique<Tdm>(banco);
        dm = modulo.get();
        EmpresaAtual = novaEmpresa();
    }
    void TearDown() override
    {
        modulo.reset();
        ParsisEmpresaAtual().limpar();
        ReiniciarGlobais();
    }
    db::Database banco;
    std::unique_ptr<Tdm> modulo;
};

} // namespace

TEST_P(DataModule, OpensCompanyUserAndSupportContact)
{
    runSql(banco, QStringLiteral("INSERT INTO PARSIS (EMPRESA, INSTITUICAO, VERSAO, UTILIZA_NFE) "
                                 "VALUES (%1, 'Metalúrgica Exemplo', '2.26.12', '2')")
                      .arg(EmpresaAtual));
    runSql(banco, QStringLiteral("INSERT INTO DEPARTAMENTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (%1, 3, 'VENDAS')")
                      .arg(EmpresaAtual));
    runSql(banco, QStringLiteral("INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, NOME_COMPLETO, "
                                 "DEPARTAMENTO, ADMINISTRADOR_SISTEMA, INATIVO) "
                                 "VALUES (%1, 5, 'JOSE', 'JOSÉ DA SILVA', 3, '2', '1')")
                      .arg(EmpresaAtual));
    runSql(banco, "UPDATE OR INSERT INTO SOFTWARE_HOUSE (CADASTRO, NOME, CELULAR) VALUES (1, 'Suporte', "
                  "'(47) 99999-0000') MATCHING (CADASTRO)");
    UsuarioAtual = 5;
    dm->AbrirParametrosEmpresa();

    EXPECT_EQ(ParsisEmpresaAtual().texto(parsis::Coluna::INSTITUICAO), QString("Metalúrgica Exemplo"));
    EXPECT_TRUE(ParametroAtivo("UTILIZA_NFE"));
    EXPECT_EQ(NomeEmpresa, QString("Metalúrgica Exemplo"));
    EXPECT_EQ(LoginUsuario, QString("JOSE"));
    EXPECT_EQ(NomeUsuario, QString("JOSÉ DA SILVA"));
    EXPECT_TRUE(UsuarioAdministrador);
    EXPECT_EQ(dm->qrusuario->field("DESCRICAO_DEPARTAMENTO").asString(), QString("VENDAS"));
    EXPECT_TRUE(MontarLinkConversaSuporte().endsWith("phone=5547999990000"));

    // A company without a row: every switch off.
    EmpresaAtual = novaEmpresa();
    dm->AbrirParametrosEmpresa();
    EXPECT_FALSE(ParametroAtivo("UTILIZA_NFE"));
    EXPECT_TRUE(ParsisEmpresaAtual().isNull(parsis::Coluna::INSTITUICAO));
}

// A history may make another company current: the company's parameters are
// that company's, the user stays the person who logged in, even where his
// code there belongs to another user.
TEST_P(DataModule, AnotherCurrentCompanyKeepsTheUserWhoLoggedIn)
{
    const int login = EmpresaAtual;
    const int outra = novaEmpresa();
    for (const auto& [empresa, nome, usuario, administrador] :
         {std::tuple{login, "Matriz", "JOSE", "1"}, std::tuple{outra, "Filial", "MARIA", "2"}}) {
        runSql(banco, QStringLiteral("INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (%1, '%2')")
                          .arg(empresa)
                          .arg(QString::fromLatin1(nome)));
        runSql(banco, QStringLiteral("INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, NOME_COMPLETO, "
                                     "ADMINISTRADOR_SISTEMA, INATIVO) VALUES (%1, 5, '%2', '%2', '%3', '1')")
                          .arg(empresa)
                          .arg(QString::fromLatin1(usuario), QString::fromLatin1(administrador)));
    }
    EmpresaLogin = login;
    UsuarioAtual = 5;
    EmpresaAtual = outra;
    dm->AbrirParametrosEmpresa();
    EXPECT_EQ(ParsisEmpresaAtual().texto(parsis::Coluna::INSTITUICAO), QString("Filial"));
    EXPECT_EQ(NomeEmpresa, QString("Filial"));
    EXPECT_EQ(LoginUsuario, QString("JOSE"));
    EXPECT_FALSE(UsuarioAdministrador);
    EmpresaAtual = login;
    dm->AbrirParametrosEmpresa();
    EXPECT_EQ(NomeEmpresa, QString("Matriz"));
    EXPECT_EQ(LoginUsuario, QString("JOSE"));
}

// A switch whose read fails (the connection lost) gives the session back:
// the program never goes on in the other company, or as its user.
TEST_P(DataModule, ASwitchWhoseReadFailsGivesTheSessionBack)
{
    const int login = EmpresaAtual;
    const int outra = novaEmpresa();
    EmpresaLogin = login;
    UsuarioAtual = 5;
    {
        db::Database semConexao;
        Tdm perdido(semConexao);
        dm = &perdido;
        EXPECT_ANY_THROW(EmpresaAtualTemporaria{outra});
        EXPECT_EQ(EmpresaAtual, login);
        EXPECT_ANY_THROW(UsuarioTemporarioNaEmpresa(outra, 7));
        EXPECT_EQ(EmpresaLogin, login);
        EXPECT_EQ(UsuarioAtual, 5);
        EXPECT_EQ(UsuariosComprovados.count(login), 0u);
    }
    dm = modulo.get();
}

TEST_P(DataModule, ReopeningKeepsWorkLeftOnTheGeneralTransaction)
{
    db::Query q(*dm->trgeral, QStringLiteral("INSERT INTO MODULO_SISTEMA (CADASTRO, DESCRICAO) VALUES (:C, 'PENDENTE')"));
    q.setInt("C", EmpresaAtual);
    q.execute();
    dm->AbrirParametrosEmpresa();

    db::Database outra = open();
    db::Transaction tr(outra);
    db::Query v(tr, "SELECT COUNT(*) N FROM MODULO_SISTEMA WHERE CADASTRO = :C");
    v.setInt("C", EmpresaAtual);
    v.open();
    EXPECT_EQ(v.field("N").asInt(), 1);
}

TEST_P(DataModule, UserLoadRefusesAnOutdatedUserTable)
{
    // A database the schema upgrade has not reached: the user table lacks
    // the newer columns, and the user globals stay as they were.
    const QString caminho = testsupport::scratchDatabase(engine(), QStringLiteral("antigo_%1.fdb").arg(EmpresaAtual));
    db::Database antigo = db::createDatabase(
        caminho, testsupport::credentials(engine()),
        {{"antigo", "CREATE TABLE USUARIO_SISTEMA (EMPRESA INTEGER, CADASTRO INTEGER, LOGIN VARCHAR(50), "
                    "NOME_COMPLETO VARCHAR(50), SENHA VARCHAR(200));"}});
    Tdm velho(antigo);
    dm = &velho;
    LoginUsuario = "ANTES";
    EXPECT_FALSE(CarregarUsuario());
    EXPECT_EQ(LoginUsuario, QString("ANTES"));
    dm = modulo.get();
    antigo.drop();
}

// Reopening the parameters gives what the company's row holds now, whatever
// changed it since the last opening; with nothing changed, the row is not
// read again.
TEST_P(DataModule, ReopeningGivesTheRowAsItIsNow)
{
    auto gravar = [&](const QString& sql) {
        db::Database outra = open();
        db::Transaction tr(outra);
        db::Query q(tr, sql);
        q.setInt("E", EmpresaAtual);
        q.execute();
        tr.commit();
    };
    auto instituicao = [] {
        dm->AbrirParametrosEmpresa();
        return ParsisEmpresaAtual().isNull(parsis::Coluna::INSTITUICAO)
                   ? QStringLiteral("<null>")
                   : ParsisEmpresaAtual().texto(parsis::Coluna::INSTITUICAO);
    };
    EXPECT_EQ(instituicao(), "<null>");
    gravar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (:E, 'Primeira')");
    EXPECT_EQ(instituicao(), "Primeira");

    // Nothing changed: what is held stays.
    EXPECT_EQ(instituicao(), "Primeira");

    // Committed by another station, twice between two openings.
    gravar("UPDATE PARSIS SET INSTITUICAO = 'Segunda' WHERE EMPRESA = :E");
    gravar("UPDATE PARSIS SET INSTITUICAO = 'Terceira' WHERE EMPRESA = :E");
    EXPECT_EQ(instituicao(), "Terceira");

    // Changed on the general transaction, which the opening commits.
    {
        db::Query q(*dm->trgeral, "UPDATE PARSIS SET INSTITUICAO = 'Quarta' WHERE EMPRESA = :E");
        q.setInt("E", EmpresaAtual);
        q.execute();
    }
    EXPECT_EQ(instituicao(), "Quarta");

    // A value set in memory only is replaced by the stored one.
    ParsisEmpresaAtual().definir(parsis::Coluna::INSTITUICAO, QStringLiteral("Só na memória"));
    EXPECT_EQ(instituicao(), "Quarta");

    // Another company, then back.
    const int primeira = EmpresaAtual;
    EmpresaAtual = novaEmpresa();
    EXPECT_EQ(instituicao(), "<null>");
    EmpresaAtual = primeira;
    EXPECT_EQ(instituicao(), "Quarta");

    // The row deleted, then made again with the same text by another station.
    gravar("DELETE FROM PARSIS WHERE EMPRESA = :E");
    EXPECT_EQ(instituicao(), "<null>");
    gravar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (:E, 'Quarta')");
    EXPECT_EQ(instituicao(), "Quarta");
}

// A column added to the table while the program runs: the held row gains it
// at the next opening although the row itself was not written again.
TEST_P(DataModule, ReopeningAfterTheTableGainedAColumnReadsIt)
{
    const QString caminho = testsupport::scratchDatabase(engine(), QStringLiteral("parsis_%1.fdb").arg(EmpresaAtual));
    db::CreateOptions opcoes;
    opcoes.forcedWrites = false;
    db::Database pequeno = db::createDatabase(
        caminho, testsupport::credentials(engine()),
        {{"parsis", "CREATE TABLE PARSIS (EMPRESA INTEGER NOT NULL, INSTITUICAO VARCHAR(60));"}}, opcoes);
    runSql(pequeno, QStringLiteral("INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (%1, 'Pequena')").arg(EmpresaAtual));
    {
        Tdm local(pequeno);
        dm = &local;
        dm->AbrirParametrosEmpresa();
        EXPECT_EQ(ParsisEmpresaAtual().texto(parsis::Coluna::INSTITUICAO), QString("Pequena"));
        EXPECT_TRUE(ParsisEmpresaAtual().isNull(parsis::Coluna::VERSAO));

        runSql(pequeno, "ALTER TABLE PARSIS ADD VERSAO VARCHAR(20) DEFAULT '3.1.4' NOT NULL");
        dm->AbrirParametrosEmpresa();
        EXPECT_EQ(ParsisEmpresaAtual().texto(parsis::Coluna::VERSAO), QString("3.1.4"));
        EXPECT_EQ(ParsisEmpresaAtual().texto(parsis::Coluna::INSTITUICAO), QString("Pequena"));
        if (dm->trgeral->isActive())
            dm->trgeral->commit();
    }
    dm = modulo.get();
    pequeno.drop();
}

TEST(DataModuleConnection, StandAloneStationUsesTheDataFolderFile)
{
    ReiniciarGlobais();
    EstacaoCliente = "Não";
    PastaServidor = "/opt/kelmaris/dados";
    EXPECT_EQ(CaminhoBancoConexao(), QString("/opt/kelmaris/dados/DADOS.FDB"));
    EstacaoCliente = "Sim";
    PastaServidor = "\\\\SRV\\D\\Dados";
    PortaServidor = "3050";
    EXPECT_EQ(CaminhoBancoConexao(), QString("SRV/3050:D:\\Dados\\DADOS.FDB"));
    CaminhoServidorLinux = "/opt/base/";
    EXPECT_EQ(CaminhoBancoConexao(), QString("/opt/base/"));
    ReiniciarGlobais();
}

TEST(DataModuleConnection, CredentialsComeFromTheSettingsNeverFromTheProgram)
{
    ReiniciarGlobais();
    qunsetenv("KELMARIS_DB_USER");
    qunsetenv("KELMARIS_DB_PASSWORD");
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());

    // Stand-alone: the embedded engine needs no password.
    EstacaoCliente = "Não";
    db::Credentials c = CredenciaisBanco(pasta.path());
    EXPECT_EQ(c.user, QString("SYSDBA"));
    EXPECT_TRUE(c.password.isEmpty());

    // A client station without them is refused, told where they go.
    EstacaoCliente = "Sim";
    try {
        CredenciaisBanco(pasta.path());
        ADD_FAILURE() << "no error";
    } catch (const ErroCredenciaisBanco& e) {
        const QString m = QString::fromUtf8(e.what());
        EXPECT_TRUE(m.startsWith("O usuário e a senha do banco de dados não estão configurados nesta estação."))
            << e.what();
        EXPECT_TRUE(m.contains(QDir(pasta.path()).filePath("kelmaris-banco.ini"))) << e.what();
    }
    // The data module of such a station does not connect.
    PastaServidor = "\\\\127.0.0.1\\dados";
    PortaServidor = "1";
    EXPECT_THROW(Tdm(), ErroCredenciaisBanco);
    EXPECT_EQ(dm, nullptr);

    // From the installation's settings file; the quotes keep the blanks.
    const QString arquivo = QDir(pasta.path()).filePath("kelmaris-banco.ini");
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Banco]\r\nUsuario=OPERADOR\r\nSenha=\" s3nh@ \"\r\n");
    f.close();
    // Readable (or writable) by others: refused, told how to close it.
    for (const QFileDevice::Permissions aberto :
         {QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther,
          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup,
          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::WriteOther}) {
        ASSERT_TRUE(f.setPermissions(aberto));
        try {
            CredenciaisBanco(pasta.path());
            ADD_FAILURE() << "no error for mode " << int(aberto);
        } catch (const ErroCredenciaisBanco& e) {
            const QString m = QString::fromUtf8(e.what());
            EXPECT_TRUE(m.startsWith("O arquivo " + arquivo + " pode ser lido ou alterado por outros usuários"))
                << e.what();
            EXPECT_TRUE(m.endsWith("chmod 600 \"" + arquivo + "\"")) << e.what();
        }
    }
    ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    c = CredenciaisBanco(pasta.path());
    EXPECT_EQ(c.user, QString("OPERADOR"));
    EXPECT_EQ(c.password, QString(" s3nh@ "));

    // The environment comes first.
    qputenv("KELMARIS_DB_USER", "SERVICO");
    qputenv("KELMARIS_DB_PASSWORD", "segredo");
    c = CredenciaisBanco(pasta.path());
    EXPECT_EQ(c.user, QString("SERVICO"));
    EXPECT_EQ(c.password, QString("segredo"));
    qunsetenv("KELMARIS_DB_USER");
    qunsetenv("KELMARIS_DB_PASSWORD");
    ReiniciarGlobais();
}

KELMARIS_ON_BOTH_ENGINES(DataModule);
