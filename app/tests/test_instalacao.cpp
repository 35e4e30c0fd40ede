#include "admin/uconfig_comercio.h"
#include "app/instalacao.h"
#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "maintenance/atualizacao_esquema.h"
#include "maintenance/cadastros_sistema.h"

#include "services/globais.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/os/ini_file.h"
#include "platform/os/release_manifest.h"
#include "platform/os/signature.h"
#include "schema/schema_scripts.h"
#include "tests/support/arquivos_teste.h"
#include "tests/support/scripted_dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {
std::vector<db::Script> todosOsScripts()
{
    std::vector<db::Script> scripts;
    for (const kelmaris::SchemaScript& s : kelmaris::schemaScripts())
        scripts.push_back({QString::fromStdString(s.file), QString::fromStdString(s.sql)});
    return scripts;
}

QVariant valor(const db::Database& banco, const QString& sql)
{
    db::Transaction tr(banco);
    db::Query q(tr, sql);
    q.open();
    return q.eof() ? QVariant() : q.field(0).value();
}

// The forms the user may open: rows with CONSULTAR '2' under the screen's current module.
QSet<QString> telasAbertas(const db::Database& banco, int empresa, int usuario)
{
    db::Transaction tr(banco);
    db::Query q(tr, "SELECT T.NAME_FORM FROM PRIVILEGIO P JOIN TELA_SISTEMA T ON (T.CADASTRO = P.TELA AND "
                    "T.MODULO = P.MODULO) WHERE P.EMPRESA = :E AND P.USUARIO = :U AND P.CONSULTAR = '2'");
    q.setInt("E", empresa);
    q.setInt("U", usuario);
    q.open();
    QSet<QString> r;
    for (q.first(); !q.eof(); q.next())
        r.insert(q.field(0).asString());
    return r;
}

// A new installation's folder, made once per process: the cases that look at
// what an installation leaves (not at the installation run itself) copy it.
const QTemporaryDir& instalacaoModeloTeste()
{
    static const QTemporaryDir modelo;
    static const bool feita = [] {
        QString erro;
        EXPECT_TRUE(PrepararInstalacaoIsolada(modelo.path(), todosOsScripts(), &erro)) << erro.toStdString();
        return true;
    }();
    (void)feita;
    return modelo;
}

void copiarPastaInstalacao(const QString& de, const QString& para)
{
    const QDir origem(de);
    for (const QFileInfo& f : origem.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString destino = QDir(para).filePath(f.fileName());
        if (f.isDir()) {
            ASSERT_TRUE(QDir().mkpath(destino)) << destino.toStdString();
            copiarPastaInstalacao(f.filePath(), destino);
        } else {
            ASSERT_TRUE(QFile::copy(f.filePath(), destino)) << destino.toStdString();
        }
    }
}

struct Instalada {
    QTemporaryDir pasta;
    db::Database banco;
    Instalada()
    {
        copiarPastaInstalacao(instalacaoModeloTeste().path(), pasta.path());
        banco.attach(QDir(pasta.filePath("dados")).filePath("DADOS.FDB"), CredenciaisBanco());
    }
    ~Instalada() { banco.detach(); }
};
} // namespace

// A new company prints its text documents at once: the installation writes
// the template of every document the program prints from "docs"; a template
// the company changed stays, and a server folder without them gets them.
TEST(Instalacao, TextPrinterTemplatesAreInstalledAndACompanysOwnKept)
{
    const QDir docs(QDir(instalacaoModeloTeste().path()).filePath("dados/docs"));
    for (const char* modelo : {"pedido_compra.kvp", "ordem_producao_madereira.kvp", "ordem_producao_faccao.kvp",
                               "ordem_servico.kvp", "ordem_montagem.kvp", "controle_interno.kvp", "recibo.kvp"}) {
        QFile f(docs.filePath(QString::fromLatin1(modelo)));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << modelo;
        EXPECT_TRUE(f.readAll().contains("____")) << modelo;
    }

    QTemporaryDir servidor;
    const QString proprio = QDir(servidor.path()).filePath("docs/pedido_compra.kvp");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(proprio).absolutePath()));
    {
        QFile f(proprio);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("MEU PEDIDO ____\r\n");
    }
    QString erro;
    ASSERT_TRUE(InstalarModelosImpressao(servidor.path(), &erro)) << erro.toStdString();
    QFile f(proprio);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("MEU PEDIDO ____\r\n"));
    EXPECT_TRUE(QFile::exists(QDir(servidor.path()).filePath("docs/ordem_servico.kvp")));
    EXPECT_TRUE(QFile::exists(QDir(servidor.path()).filePath("docs/recibo.kvp")));

    // A folder that cannot take them is told.
    QFile arquivo(QDir(servidor.path()).filePath("nao_e_pasta"));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    EXPECT_FALSE(InstalarModelosImpressao(arquivo.fileName(), &erro));
    EXPECT_TRUE(erro.contains("nao_e_pasta")) << erro.toStdString();
}

TEST(Instalacao, NewStandAloneInstallationIsReadyAndKeptOnTheNextRun)
{
    QTemporaryDir pasta;
    // The program and its updater as the installation script put them there.
    testearquivos::escrever(pasta.filePath("kelmaris"), "programa", true);
    testearquivos::escrever(pasta.filePath("atualizar"), "atualizador", true);
    QString erro;
    ASSERT_TRUE(PrepararInstalacaoIsolada(pasta.path(), todosOsScripts(), &erro)) << erro.toStdString();

    // The station's list of what it has: no older release is taken for newer.
    const QString manifesto = pasta.filePath(os::ManifestFileName);
    EXPECT_EQ(testearquivos::ler(manifesto),
              os::manifestText({{"kelmaris", VersaoPrograma, os::sha256Hex("programa")},
                                {"atualizar", VersaoPrograma, os::sha256Hex("atualizador")}}));
    EXPECT_FALSE(QFileInfo::exists(manifesto + os::SignatureSuffix));
    // One an update kept is the station's from then on.
    testearquivos::escrever(manifesto, "kelmaris;9.9.9;" + os::sha256Hex("outro") + "\n");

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
    EXPECT_EQ(testearquivos::ler(manifesto), "kelmaris;9.9.9;" + os::sha256Hex("outro") + "\n");
    db::Database banco;
    banco.attach(dados.filePath("DADOS.FDB"), CredenciaisBanco());
    db::Transaction tr(banco);
    db::Query q(tr, "SELECT INSTITUICAO FROM PARSIS WHERE EMPRESA = 1");
    q.open();
    EXPECT_EQ(q.field("INSTITUICAO").asString(), QString("MINHA EMPRESA"));
}

TEST(Instalacao, AdministratorOfANewInstallationSeesEveryScreenOfTheMenu)
{
    Instalada inst;
    const QSet<QString> abertas = telasAbertas(inst.banco, 1, 1);
    for (const TelaCatalogo& t : CatalogoTelasSistema())
        EXPECT_TRUE(abertas.contains(t.nomeFormulario)) << t.nomeFormulario.toStdString();

    // Every entry the rights decide shows, and every screen an entry opens passes the check.
    const VisibilidadeMenu v = CalcularVisibilidadeMenu(abertas, false);
    int entradas = 0;
    for (const EntradaMenu& e : EntradasMenu()) {
        if (e.tipo != TipoEntradaMenu::Item || !*e.pai)
            continue;
        const QString nome = QString::fromUtf8(e.nome);
        ++entradas;
        // The "mn" entries are shown by the window itself, whatever the rights.
        if (!e.tem(FlagSempreVisivel) && !nome.startsWith(QLatin1String("mn")))
            EXPECT_TRUE(v.entradas.value(nome)) << nome.toStdString();
        for (const char* classe : {e.classe, e.classeAlternativa})
            if (classe)
                EXPECT_TRUE(abertas.contains(NomeFormulario(QString::fromUtf8(classe)))) << classe;
    }
    EXPECT_GT(entradas, 380);
    for (const char* topo : {"mngeral", "mncompras", "mnvendas", "mnfinanceiro", "mnproducao", "mncustos",
                             "mnrecursos_humanos", "mnexportacao", "mngerencial", "mnemissao"})
        EXPECT_TRUE(v.entradas.value(QString::fromLatin1(topo))) << topo;

    // The screens are grouped in one module per menu, all of them registered.
    EXPECT_EQ(valor(inst.banco, "SELECT COUNT(*) FROM TELA_SISTEMA T WHERE NOT EXISTS "
                                "(SELECT 1 FROM MODULO_SISTEMA M WHERE M.CADASTRO = T.MODULO)").toInt(), 0);
    EXPECT_EQ(valor(inst.banco, "SELECT DESCRICAO FROM MODULO_SISTEMA WHERE CADASTRO = 5").toString(),
              QString("PRODUÇÃO"));
    EXPECT_EQ(valor(inst.banco, "SELECT DESCRICAO || '|' || MODULO FROM TELA_SISTEMA WHERE NAME_FORM = 'frmcad_cliente'")
                  .toString(),
              QString("CLIENTES|3"));
    // The schema upgrade's own rows keep their texts.
    EXPECT_EQ(valor(inst.banco, "SELECT DESCRICAO || '|' || MODULO FROM TELA_SISTEMA WHERE NAME_FORM = 'frmcad_cest'")
                  .toString(),
              QString("CADASTRO CODIGO ESPECIFICADOR DA SUBSTITUICAO TRIBUTARIA|3"));
    // Messages name the maker; the status bar shows the program's version.
    EXPECT_EQ(valor(inst.banco, "SELECT NOME FROM SOFTWARE_HOUSE WHERE CADASTRO = 1").toString(), NomeSoftwareHousePadrao);
    EXPECT_EQ(valor(inst.banco, "SELECT VERSAO FROM PARSIS WHERE EMPRESA = 1").toString(), VersaoPrograma);
    EXPECT_FALSE(VersaoPrograma.isEmpty());
    // Made from the schema files: no upgrade step is due, the layout is the program's.
    EXPECT_EQ(VerificarEstadoEsquema(inst.banco).situacao, SituacaoEsquema::Atual);
}

// The configuration screen asks for the commission due day on every save:
// the company of a new installation has one, so the administrator's first
// save of the configuration goes through.
TEST(Instalacao, ConfigurationOfTheNewCompanySavesAtOnce)
{
    Instalada inst;
    ReiniciarGlobais();
    Tdm modulo(inst.banco);
    dm = &modulo;
    EmpresaAtual = 1;
    UsuarioAtual = 1;
    SenhaSupervisorConfiguracao = [] { return true; };
    testsupport::ScriptedDialogs dialogos;
    bool gravou = false;
    {
        Tfrmconfig_comercio tela;
        tela.show();
        QCoreApplication::processEvents();
        gravou = tela.Gravar();
    }
    SenhaSupervisorConfiguracao = nullptr;
    dm = nullptr;
    ReiniciarGlobais();
    EXPECT_TRUE(gravou);
    EXPECT_TRUE(dialogos.shown().empty()) << dialogos.lastText().toStdString();
}

TEST(Instalacao, SupportContactComesFromTheIniOfTheInstallation)
{
    QTemporaryDir pasta;
    os::IniFile ini(pasta.filePath("kelmaris.ini"));
    ini.setValue("Kelmaris", "Empresa", "1");
    ini.setValue("Kelmaris", "Software_house", "SUPORTE LOCAL LTDA");
    ini.setValue("Kelmaris", "Software_house_fone", "(051)3333-4444");
    ini.setValue("Kelmaris", "Software_house_celular", "(051)99999-0000");
    ASSERT_TRUE(ini.save());
    QString erro;
    ASSERT_TRUE(PrepararInstalacaoIsolada(pasta.path(), todosOsScripts(), &erro)) << erro.toStdString();
    db::Database banco;
    banco.attach(QDir(pasta.filePath("dados")).filePath("DADOS.FDB"), CredenciaisBanco());
    EXPECT_EQ(valor(banco, "SELECT NOME || '|' || FONE_01 || '|' || CELULAR FROM SOFTWARE_HOUSE").toString(),
              QString("SUPORTE LOCAL LTDA|(051)3333-4444|(051)99999-0000"));
    banco.detach();
}

TEST(Instalacao, LaterStartRegistersOnlyWhatIsNewAndKeepsTheAdministratorsChanges)
{
    Instalada inst;
    auto executar = [&](const QString& sql) {
        db::Transaction tr(inst.banco);
        db::Query q(tr, sql);
        q.execute();
        tr.commit();
    };
    executar("UPDATE TELA_SISTEMA SET DESCRICAO = 'MEUS CLIENTES', MODULO = 9 WHERE NAME_FORM = 'frmcad_cliente'");
    executar("UPDATE MODULO_SISTEMA SET DESCRICAO = 'VENDAS E PÓS-VENDA' WHERE CADASTRO = 3");
    // A cost-centre map left under finance by an older version, one retired
    // invoice screen with a favourite, and an older version stamp.
    executar("UPDATE TELA_SISTEMA SET MODULO = 4 WHERE NAME_FORM = 'frmrel_mapa_centro_custo'");
    executar("INSERT INTO TELA_SISTEMA (CADASTRO, DESCRICAO, NAME_FORM, MODULO) "
             "VALUES (9001, 'CANCELAMENTO NF', 'frmmov_nota_fiscal_venda_cancelamento', 3)");
    executar("INSERT INTO REGISTRO_TELA_FAVORITO (EMPRESA, USUARIO, TELA, NOME_EXIBICAO, FAVORITO) "
             "VALUES (1, 1, 9001, 'CANCELAR', 'Sim')");
    executar("UPDATE PARSIS SET VERSAO = '2.20.01'");
    executar("INSERT INTO PARSIS (EMPRESA, INSTITUICAO, INATIVO, VERSAO) VALUES (2, 'FILIAL', '1', '9.99.99')");
    // A clerk beside the first administrator, and the branch's own administrator.
    executar("INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, INATIVO, ADMINISTRADOR_SISTEMA) "
             "VALUES (1, 2, 'BALCAO', '1', '1')");
    executar("INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, INATIVO, ADMINISTRADOR_SISTEMA) "
             "VALUES (2, 1, 'GERENTE', '1', '2')");
    const int antes = valor(inst.banco, "SELECT COUNT(*) FROM TELA_SISTEMA").toInt();
    const int ultimo = valor(inst.banco, "SELECT MAX(CADASTRO) FROM TELA_SISTEMA").toInt();

    QList<TelaCatalogo> catalogo = CatalogoTelasSistema();
    catalogo.append({"frmcad_tela_nova", "TELA NOVA DESTA VERSÃO", 2});
    const QList<int> adicionadas = RegistrarTelasSistema(inst.banco, catalogo);
    ASSERT_EQ(adicionadas.size(), 1);
    EXPECT_EQ(adicionadas.first(), ultimo + 1);
    EXPECT_EQ(valor(inst.banco, "SELECT NAME_FORM || '|' || DESCRICAO || '|' || MODULO FROM TELA_SISTEMA "
                                "WHERE CADASTRO = " + QString::number(ultimo + 1)).toString(),
              QString("frmcad_tela_nova|TELA NOVA DESTA VERSÃO|2"));
    EXPECT_EQ(valor(inst.banco, "SELECT DESCRICAO || '|' || MODULO FROM TELA_SISTEMA WHERE NAME_FORM = 'frmcad_cliente'")
                  .toString(),
              QString("MEUS CLIENTES|9"));
    EXPECT_EQ(valor(inst.banco, "SELECT DESCRICAO FROM MODULO_SISTEMA WHERE CADASTRO = 3").toString(),
              QString("VENDAS E PÓS-VENDA"));
    // Registered again under production: the map's old rights no longer apply.
    EXPECT_EQ(valor(inst.banco, "SELECT MODULO FROM TELA_SISTEMA WHERE NAME_FORM = 'frmrel_mapa_centro_custo'").toInt(), 5);
    EXPECT_GT(valor(inst.banco, "SELECT CADASTRO FROM TELA_SISTEMA WHERE NAME_FORM = 'frmrel_mapa_centro_custo'").toInt(),
              ultimo + 1);
    EXPECT_EQ(valor(inst.banco, "SELECT COUNT(*) FROM TELA_SISTEMA WHERE CADASTRO = 9001").toInt(), 0);
    EXPECT_EQ(valor(inst.banco, "SELECT COUNT(*) FROM REGISTRO_TELA_FAVORITO WHERE TELA = 9001").toInt(), 0);
    // One screen added, one retired.
    EXPECT_EQ(valor(inst.banco, "SELECT COUNT(*) FROM TELA_SISTEMA").toInt(), antes);
    // A new screen opens to the administrators of every company; the other
    // users wait for the rights screen.
    EXPECT_TRUE(telasAbertas(inst.banco, 1, 1).contains("frmcad_tela_nova"));
    EXPECT_TRUE(telasAbertas(inst.banco, 2, 1).contains("frmcad_tela_nova"));
    EXPECT_FALSE(telasAbertas(inst.banco, 1, 2).contains("frmcad_tela_nova"));
    // Only what was registered now (the map again, under production): the
    // branch's administrator gets no other screen.
    EXPECT_EQ(telasAbertas(inst.banco, 2, 1), (QSet<QString>{"frmcad_tela_nova", "frmrel_mapa_centro_custo"}));

    // The next start finds nothing to add; the version follows the program.
    EXPECT_TRUE(RegistrarTelasSistema(inst.banco, catalogo).isEmpty());
    AtualizarCadastrosSistema(inst.banco);
    EXPECT_EQ(valor(inst.banco, "SELECT VERSAO FROM PARSIS WHERE EMPRESA = 1").toString(), VersaoPrograma);
    EXPECT_EQ(valor(inst.banco, "SELECT VERSAO FROM PARSIS WHERE EMPRESA = 2").toString(), QString("9.99.99"));
}

// The login file is replaced whole: a disk that fills up while it is
// written, or a crash, leaves the old login, and a hard link to the old file
// (a copy kept aside) is never written through.
TEST(Instalacao, DatabaseLoginIsReplacedWholeNeverCutInPlace)
{
    QTemporaryDir pasta;
    const QString arquivo = QDir(pasta.path()).filePath(ArquivoCredenciaisBanco);
    QString erro;
    ASSERT_TRUE(GravarCredenciaisBanco(pasta.path(), "OPERADOR", "antiga#1", &erro)) << erro.toStdString();
    const QByteArray antes = testearquivos::ler(arquivo);
    const QString copia = QDir(pasta.path()).filePath(QStringLiteral("copia-guardada.ini"));
    ASSERT_EQ(::link(QFile::encodeName(arquivo).constData(), QFile::encodeName(copia).constData()), 0);

    {
        testearquivos::LimiteTamanhoArquivo discoCheio(8);
        EXPECT_FALSE(GravarCredenciaisBanco(pasta.path(), "NOVO", "nova#2", &erro));
    }
    EXPECT_EQ(testearquivos::ler(arquivo), antes);
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "a part left behind";

    ASSERT_TRUE(GravarCredenciaisBanco(pasta.path(), "NOVO", "nova#2", &erro)) << erro.toStdString();
    ReiniciarGlobais();
    EstacaoCliente = "Sim";
    EXPECT_EQ(CredenciaisBanco(pasta.path()).user, QString("NOVO"));
    EXPECT_EQ(testearquivos::ler(copia), antes);
    EXPECT_EQ(QFile(arquivo).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ReiniciarGlobais();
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

    // Written again: what else the file holds stays.
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("[Outra]\r\nChave=valor\r\n");
    }
    ASSERT_TRUE(GravarCredenciaisBanco(pasta.path(), "NOVO", "n0va", &erro)) << erro.toStdString();
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().contains("[Outra]\r\nChave=valor"));
    }
    EXPECT_EQ(CredenciaisBanco(pasta.path()).user, QString("NOVO"));

    // A link in its place is neither written through nor read.
    QTemporaryDir outra;
    const QString alvo = QDir(outra.path()).filePath("alheio.ini");
    {
        QFile f(alvo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Banco]\r\nUsuario=ALHEIO\r\nSenha=alheia\r\n");
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    ASSERT_TRUE(QFile::remove(arquivo));
    ASSERT_TRUE(QFile::link(alvo, arquivo));
    EXPECT_FALSE(GravarCredenciaisBanco(pasta.path(), "INVASOR", "x", &erro));
    {
        QFile f(alvo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("[Banco]\r\nUsuario=ALHEIO\r\nSenha=alheia\r\n"));
    }
    EXPECT_THROW(CredenciaisBanco(pasta.path()), ErroCredenciaisBanco);
    ReiniciarGlobais();
}
