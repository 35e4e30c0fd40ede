#include "maintenance/copia_seguranca.h"
#include "maintenance/uBackup.h"
#include "services/globais.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "platform/db/client_config.h"
#include "platform/db/query.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/modelo_banco.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <atomic>
#include <thread>

using testsupport::DatabaseTest;
using testsupport::Engine;
using testsupport::ScriptedDialogs;

namespace {

TEST(CopiaSeguranca, ArchiveNameWithoutLeadingZeros)
{
    struct Caso {
        QDateTime momento;
        const char* nome;
    };
    const Caso casos[] = {
        {QDateTime(QDate(2024, 3, 1), QTime(9, 5)), "bk_1-3-2024_9-5.bck"},
        {QDateTime(QDate(2024, 3, 7), QTime(0, 0)), "bk_7-3-2024_0-0.bck"},
        {QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), "bk_31-12-2026_23-59.bck"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(NomeArquivoCopiaSeguranca(c.momento), QString(c.nome));
}

// Runs a tool of the engine; the embedded engine answers for local files.
QString executarFerramenta(const QString& programa, const QStringList& argumentos)
{
    db::prepareClientEnvironment();
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, argumentos);
    if (!p.waitForFinished(120000))
        return QStringLiteral("não terminou");
    return p.exitCode() == 0 ? QString() : QString::fromLocal8Bit(p.readAll()) + QStringLiteral(" (falhou)");
}

// The engine's restore of an archive into a new embedded database.
db::Database restaurar(const QString& arquivo, const QString& pasta)
{
    QFile comprimido(arquivo);
    EXPECT_TRUE(comprimido.open(QIODevice::ReadOnly));
    EXPECT_EQ(comprimido.read(2), QByteArray("\x1f\x8b")) << "not gzip";
    comprimido.close();
    const QString fbk = QDir(pasta).filePath("restaurado.fbk");
    const QString fdb = QDir(pasta).filePath("restaurado.fdb");
    {
        QProcess gzip;
        gzip.setStandardOutputFile(fbk);
        gzip.start("gzip", {"-dc", arquivo});
        EXPECT_TRUE(gzip.waitForFinished(60000));
        EXPECT_EQ(gzip.exitCode(), 0);
    }
    const QString erro = executarFerramenta("gbak", {"-c", "-user", "SYSDBA", fbk, fdb});
    EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
    db::Database restaurado;
    restaurado.attach(fdb, testsupport::embeddedCredentials());
    return restaurado;
}

QList<QStringList> linhasBanco(const db::Database& banco, const QString& sql)
{
    db::Transaction tr(banco);
    db::Query q(tr, sql);
    q.open();
    QList<QStringList> r;
    for (q.first(); !q.eof(); q.next()) {
        QStringList linha;
        for (int i = 0; i < q.fieldCount(); ++i)
            linha << (q.field(i).isNull() ? QStringLiteral("<null>") : q.field(i).asString());
        r << linha;
    }
    return r;
}

using testsupport::runSql;

QStringList arquivosDa(const QString& pasta)
{
    return QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

class CopiaSegurancaBanco : public DatabaseTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(destino.isValid());
        conexao = testsupport::scratchDatabase(engine(), QUuid::createUuid().toString(QUuid::Id128) + ".fdb");
        banco.create(conexao, testsupport::credentials(engine()));
        runSql(banco, "CREATE TABLE ITEM (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60), VALOR DOUBLE PRECISION)");
    }
    void preencher(int linhas)
    {
        db::Transaction tr(banco);
        db::Query q(tr, "INSERT INTO ITEM (ID, NOME, VALOR) VALUES (:ID, :NOME, :VALOR)");
        for (int i = 1; i <= linhas; ++i) {
            q.setInt("ID", i);
            q.setString("NOME", QStringLiteral("ITEM Nº %1 ÁÇÃ").arg(i));
            q.setDouble("VALOR", i * 1.25);
            q.execute();
        }
        tr.commit();
    }
    void TearDown() override
    {
        // A stopped backup lets go of the database when the engine notices.
        QElapsedTimer espera;
        espera.start();
        while (banco.isAttached()) {
            try {
                banco.drop();
            } catch (const db::Error&) {
                if (espera.elapsed() > 60000)
                    throw;
                QThread::msleep(50);
            }
        }
    }

    PedidoCopiaSeguranca pedido(const QString& arquivo)
    {
        PedidoCopiaSeguranca p;
        p.conexao = conexao;
        p.credenciais = testsupport::credentials(engine());
        p.arquivo = arquivo;
        p.tamanhoEstimado = 1 << 20;
        return p;
    }

    QTemporaryDir destino;
    QString conexao;
    db::Database banco;
};

TEST_P(CopiaSegurancaBanco, BackupOfADatabaseInUseRestoresToAConsistentCopy)
{
    // Enough rows for the backup to take a while.
    constexpr int iniciais = 20000;
    preencher(iniciais);
    // Another station: a change it has not committed, and rows it commits
    // one by one while the backup runs.
    db::Database outra;
    outra.attach(conexao, testsupport::credentials(engine()));
    db::Transaction pendente(outra);
    db::Query muda(pendente, "UPDATE ITEM SET NOME = 'NÃO GRAVADO' WHERE ID = 1");
    muda.execute();
    db::Query novo(pendente, "INSERT INTO ITEM (ID, NOME, VALOR) VALUES (-1, 'PENDENTE', 0)");
    novo.execute();

    std::atomic<bool> parar{false};
    std::atomic<int> escritos{0};
    std::thread escritor([&] {
        db::Database estacao;
        estacao.attach(conexao, testsupport::credentials(engine()));
        for (int id = iniciais + 1; !parar.load(); ++id) {
            db::Transaction tr(estacao);
            db::Query q(tr, "INSERT INTO ITEM (ID, NOME, VALOR) VALUES (:ID, 'NOVO', :ID)");
            q.setInt("ID", id);
            q.execute();
            tr.commit();
            ++escritos;
        }
        estacao.detach();
    });
    while (escritos.load() < 20)
        std::this_thread::yield();

    const QString arquivo = QDir(destino.path()).filePath(NomeArquivoCopiaSeguranca(QDateTime::currentDateTime()));
    PedidoCopiaSeguranca p = pedido(arquivo);
    std::vector<int> progresso;
    p.progresso = [&](int v) { progresso.push_back(v); };
    QString erro;
    const bool ok = GerarCopiaSeguranca(p, &erro);
    const int durante = escritos.load();
    while (escritos.load() < durante + 5)
        std::this_thread::yield();
    parar = true;
    escritor.join();
    pendente.rollback();
    outra.detach();
    ASSERT_TRUE(ok) << erro.toStdString();
    EXPECT_EQ(arquivosDa(destino.path()), QStringList{QFileInfo(arquivo).fileName()});
    // Every company's data is in it: its owner's alone.
    EXPECT_EQ(QFileInfo(arquivo).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadUser | QFileDevice::WriteUser);
    ASSERT_FALSE(progresso.empty());
    EXPECT_EQ(progresso.back(), 100);
    EXPECT_TRUE(std::is_sorted(progresso.begin(), progresso.end()));

    db::Database restaurado = restaurar(arquivo, destino.path());
    // What the engine saw at one moment: the rows committed by then, each as
    // committed, nothing of the open transaction.
    const QList<QStringList> copia = linhasBanco(restaurado, "SELECT ID, NOME, VALOR FROM ITEM ORDER BY ID");
    restaurado.detach();
    ASSERT_GE(copia.size(), iniciais);
    EXPECT_EQ(copia.first(), (QStringList{"1", "ITEM Nº 1 ÁÇÃ", "1.25"}));
    const int ultimo = copia.last().first().toInt();
    EXPECT_EQ(copia.size(), ultimo) << "rows committed before the last one are all there";
    EXPECT_LT(ultimo, iniciais + escritos.load()) << "rows committed after the backup began are not";
    const QList<QStringList> original = linhasBanco(
        banco, QStringLiteral("SELECT ID, NOME, VALOR FROM ITEM WHERE ID BETWEEN 1 AND %1 ORDER BY ID").arg(ultimo));
    EXPECT_EQ(copia, original);
}

TEST_P(CopiaSegurancaBanco, StoppedBackupLeavesNoArchive)
{
    preencher(2000);
    const QString arquivo = QDir(destino.path()).filePath("bk_1-1-2025_1-1.bck");
    std::atomic<bool> cancelar{false};
    PedidoCopiaSeguranca p = pedido(arquivo);
    p.cancelar = &cancelar;
    p.tamanhoEstimado = 1000;
    p.progresso = [&](int v) {
        if (v > 0)
            cancelar = true;
    };
    QString erro;
    EXPECT_FALSE(GerarCopiaSeguranca(p, &erro));
    EXPECT_EQ(erro, QString("Cópia de segurança cancelada."));
    EXPECT_TRUE(arquivosDa(destino.path()).isEmpty()) << arquivosDa(destino.path()).join(", ").toStdString();
    // The database goes on as before.
    EXPECT_EQ(linhasBanco(banco, "SELECT COUNT(*) FROM ITEM").first().first().toInt(), 2000);
}

TEST_P(CopiaSegurancaBanco, WriteFailureLeavesNoArchive)
{
    // Compressed, more than the small disk below holds.
    preencher(5000);
    // A folder nobody may write into, not even the administrator.
    QString erro;
    EXPECT_FALSE(GerarCopiaSeguranca(pedido("/proc/self/bk_1-1-2025_1-1.bck"), &erro));
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_FALSE(QFile::exists("/proc/self/bk_1-1-2025_1-1.bck"));

    // A disk that fills up half way.
    QTemporaryDir pequeno;
    if (geteuid() != 0 || mount("tmpfs", pequeno.path().toLocal8Bit().constData(), "tmpfs", 0, "size=8k") != 0)
        GTEST_SKIP() << "a small file system needs the administrator";
    const QString arquivo = QDir(pequeno.path()).filePath("bk_1-1-2025_1-1.bck");
    erro.clear();
    const bool ok = GerarCopiaSeguranca(pedido(arquivo), &erro);
    const QStringList restos = arquivosDa(pequeno.path());
    umount(pequeno.path().toLocal8Bit().constData());
    EXPECT_FALSE(ok);
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_TRUE(restos.isEmpty()) << restos.join(", ").toStdString();
}

// ---- The screen ----

class TelaBackup : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        // The screen backs up with the program's database account.
        const db::Credentials c = testsupport::credentials(engine());
        qputenv("KELMARIS_DB_USER", c.user.toUtf8());
        qputenv("KELMARIS_DB_PASSWORD", c.password.toUtf8());
        executar(QStringLiteral("UPDATE OR INSERT INTO PARSIS (EMPRESA, INSTITUICAO, INATIVO) VALUES "
                                "(%1, 'BACKUP', '1') MATCHING (EMPRESA)").arg(EmpresaAtual));
        executar("UPDATE PARSIS SET DATA_BACKUP = NULL, DIRETORIO_BACKUP = NULL");
        DefinirRelogioEstacao([] { return QDateTime(QDate(2024, 3, 1), QTime(9, 5)); });
        // An administrator with the right to the screen.
        UsuarioAtual = 1;
        UsuarioAdministrador = true;
        concederAcesso({QStringLiteral("frmbackup")});
    }
    void TearDown() override
    {
        DefinirRelogioEstacao(nullptr);
        qunsetenv("KELMARIS_DB_USER");
        qunsetenv("KELMARIS_DB_PASSWORD");
        TesteComModulo::TearDown();
    }
    // Companies whose row records the file, and all companies.
    std::pair<int, int> registradas(const QString& arquivo)
    {
        const auto l = linhasBanco(banco, QStringLiteral("SELECT (SELECT COUNT(*) FROM PARSIS WHERE DIRETORIO_BACKUP = '%1' "
                                                    "AND DATA_BACKUP = '2024-03-01'), COUNT(*) FROM PARSIS")
                                         .arg(arquivo));
        return {l.first().at(0).toInt(), l.first().at(1).toInt()};
    }

    QTemporaryDir pasta;
};

TEST_P(TelaBackup, OnlyAnAdministratorWithTheRightCopiesTheDatabase)
{
    struct Caso {
        bool administrador;
        const char* consultar;
        const char* mensagem;
    };
    const Caso casos[] = {
        {false, "2", "Somente um administrador do sistema pode fazer a cópia de segurança do banco de dados. "
                     "Consulte o Administrador do Sistema."},
        {true, "1", "Usuário sem Permissão de Acesso. Consulte o Administrador do Sistema.\nTela: \" "
                    "Cópia de Segurança - Banco de Dados \""},
    };
    RegistrarFormulario(QStringLiteral("TfrmBackup"), [] { return new TfrmBackup; });
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.mensagem);
        UsuarioAdministrador = caso.administrador;
        executar("UPDATE PRIVILEGIO SET CONSULTAR = :C WHERE EMPRESA = :E AND USUARIO = :U",
                 {{"C", QString::fromLatin1(caso.consultar)}, {"E", EmpresaAtual}, {"U", UsuarioAtual}});
        if (dm->trprivilegio->isActive())
            dm->trprivilegio->commit();
        ScriptedDialogs dialogos;
        dialogos.answerOk();
        // Opened as the menu opens it: refused, and nothing is copied.
        EXPECT_EQ(AbrirFormulario(QStringLiteral("TfrmBackup"), nullptr, true), nullptr);
        EXPECT_EQ(dialogos.lastText(), QString::fromUtf8(caso.mensagem));
        EXPECT_EQ(ler("SELECT COUNT(*) FROM PARSIS WHERE DATA_BACKUP IS NOT NULL"), QString("0"));
    }
}

TEST_P(TelaBackup, FirstBackupAsksWhereThenTheSameFolderIsUsed)
{
    ScriptedDialogs dialogos;
    TfrmBackup tela;
    tela.show();
    EXPECT_EQ(tela.windowTitle(), QString("Cópia de Segurança - Banco de Dados"));
    EXPECT_TRUE(tela.cbUltimo->isChecked());
    EXPECT_TRUE(tela.lbldata->text().isEmpty());

    // Nothing recorded yet: the save dialog, even with the box ticked; giving
    // it up writes nothing.
    dialogos.onDialog([&](QDialog& d) {
        EXPECT_EQ(&d, tela.sdl);
        EXPECT_EQ(d.windowTitle(), QString("Destino da Cópia de Segurança"));
        // Not the folder the program was started from.
        const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        EXPECT_EQ(static_cast<QFileDialog&>(d).directory().absolutePath(),
                  QFileInfo(documentos).isDir() ? documentos : QDir::homePath());
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(tela.btniniciarClick());
    EXPECT_TRUE(dialogos.shown().empty());

    const QString primeiro = QDir(pasta.path()).filePath("minha_copia.bck");
    dialogos.onDialog([&](QDialog& d) {
        auto& sdl = static_cast<QFileDialog&>(d);
        EXPECT_TRUE(sdl.selectedFiles().value(0).section('/', -1).startsWith("bk_1-3-2024_9-5"));
        sdl.setDirectory(pasta.path());
        sdl.selectFile(QDir(pasta.path()).filePath("minha_copia"));
        return int(QDialog::Accepted);
    });
    dialogos.answerOk();
    EXPECT_TRUE(tela.btniniciarClick());
    EXPECT_EQ(dialogos.lastText(), QString("Backup executado com Sucesso. Verifique..."));
    EXPECT_TRUE(QFile::exists(primeiro));
    EXPECT_FALSE(tela.ProgressBar1->isVisible());
    const auto [comArquivo, total] = registradas(primeiro);
    EXPECT_EQ(comArquivo, total);
    EXPECT_EQ(tela.lbldata->text(), QString("01/03/2024"));
    EXPECT_EQ(tela.lbldiretorio->text(), pasta.path());

    // The next one goes to the same folder under its dated name, no question asked.
    dialogos.answerOk();
    EXPECT_TRUE(tela.btniniciarClick());
    const QString segundo = QDir(pasta.path()).filePath("bk_1-3-2024_9-5.bck");
    EXPECT_TRUE(QFile::exists(segundo));
    EXPECT_EQ(registradas(segundo).first, registradas(segundo).second);

    // F12: the same backup first, then the release after the question.
    QFile::remove(segundo);
    dialogos.answerOk().answer(ui::Button::Yes).answerOk();
    QTest::keyClick(&tela, Qt::Key_F12);
    ASSERT_EQ(dialogos.shown().size(), 5u);
    EXPECT_EQ(dialogos.shown()[2].text, QString("Backup executado com Sucesso. Verifique..."));
    EXPECT_EQ(dialogos.shown()[3].text, QString("Desejas realmente liberar os Registros?\nAlguns registros podem ser "
                                                "perdidos com a liberação"));
    EXPECT_EQ(dialogos.shown()[4].text, QString("Registros liberados da memória com sucesso..."));
    EXPECT_TRUE(QFile::exists(segundo));
    tela.close();
}

TEST_P(TelaBackup, MissingFolderAndFailedBackupKeepTheLastBackupRecorded)
{
    const QString perdido = pasta.path() + "/apagada/bk_1-1-2024_1-1.bck";
    executar(QStringLiteral("UPDATE PARSIS SET DATA_BACKUP = '2024-01-01', DIRETORIO_BACKUP = '%1'").arg(perdido));
    ScriptedDialogs dialogos;
    TfrmBackup tela;
    tela.show();
    EXPECT_EQ(tela.lbldata->text(), QString("01/01/2024"));
    dialogos.answerOk();
    EXPECT_FALSE(tela.btniniciarClick());
    EXPECT_EQ(dialogos.lastText(), "Diretório do Backup não Encontrado. Verifique se a Pasta não foi excluida.\n"
                                       + pasta.path() + "/apagada");

    // A folder where nothing can be written: the failure message, no archive,
    // the last backup still the one recorded.
    tela.cbUltimo->setChecked(false);
    dialogos.onDialog([&](QDialog& d) {
        static_cast<QFileDialog&>(d).selectFile("/proc/self/copia.bck");
        return int(QDialog::Accepted);
    });
    dialogos.answerOk();
    EXPECT_FALSE(tela.btniniciarClick());
    EXPECT_EQ(dialogos.lastText(), QString("Ocorreu um erro ao executar o Backup. Verifique..."));
    EXPECT_FALSE(QFile::exists("/proc/self/copia.bck"));
    EXPECT_EQ(registradas(perdido).first, 0);
    EXPECT_EQ(linhasBanco(banco, QStringLiteral("SELECT COUNT(*) FROM PARSIS WHERE DIRETORIO_BACKUP = '%1' AND "
                                           "DATA_BACKUP = '2024-01-01'").arg(perdido))
                  .first()
                  .first()
                  .toInt(),
              registradas(perdido).second);
    EXPECT_EQ(tela.lbldata->text(), QString("01/01/2024"));
}

} // namespace

KELMARIS_ON_BOTH_ENGINES(CopiaSegurancaBanco);
KELMARIS_ON_BOTH_ENGINES(TelaBackup);
