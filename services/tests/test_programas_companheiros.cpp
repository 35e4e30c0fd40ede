// The companion launcher against the recording stand-in, the NF-e paths and
// the register of received NF-e.
#include "tests/support/modulo_teste.h"
#include "tests/support/numero_tomado.h"
#include "services/funcoes_arquivo.h"
#include "services/globais.h"
#include "services/programas_companheiros.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/os/process.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using testsupport::DatabaseTest;
using testsupport::ScriptedDialogs;

namespace {

// Lines of the stand-in's log: each start's arguments, or "fechado".
QList<QStringList> lerLog(const QString& caminho)
{
    // A file that cannot be opened, such as a log not written yet, gives an empty list, so callers
    // can poll before the first start has logged anything.
    QList<QStringList> linhas;
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return linhas;
    for (const QByteArray& linha : f.readAll().split('\n')) {
        // Splitting on the newline leaves an empty piece after the last line, which would
        // otherwise be counted as one more start.
        if (linha.isEmpty())
            continue;
        const QJsonDocument doc = QJsonDocument::fromJson(linha);
        // A line that is no JSON array is kept whole as a row of one text, so a marker such as
        // "fechado" compares equal to a list holding just that word.
        if (!doc.isArray()) {
            linhas.append(QStringList{QString::fromUtf8(linha)});
            continue;
        }
        QStringList argumentos;
        for (const QJsonValue& v : doc.array())
            argumentos << v.toString();
        linhas.append(argumentos);
    }
    return linhas;
}

// Reads the whole log again every 20 ms until it has the wanted number of lines or 10 seconds have
// gone by. On a timeout it returns what there is, so the result can be shorter than asked, and
// longer if more was logged: callers must check the size before they index it.
QList<QStringList> aguardarLinhas(const QString& caminho, int quantidade)
{
    QElapsedTimer t;
    t.start();
    QList<QStringList> linhas = lerLog(caminho);
    while (linhas.size() < quantidade && t.elapsed() < 10000) {
        QThread::msleep(20);
        linhas = lerLog(caminho);
    }
    return linhas;
}

// Gives each test a private folder holding the two programs the launcher looks for, and points the
// launcher's global folder at it. The copies run as real processes, so tests see them just through
// their logs and through the process count.
class Companheiros : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReiniciarGlobais();
        ASSERT_TRUE(pasta.isValid());
        for (const char* nome : {"NFe", "CTe"})
            ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/" COMPANHEIRO_DOCUMENTOS), pasta.filePath(QString::fromLatin1(nome))));
        // These globals are set after the reset, which would otherwise undo them. The company,
        // user and edition come back as fields 2, 6 and 7 of the logged command.
        PastaProgramasCompanheiros = pasta.path();
        EmpresaAtual = 1;
        UsuarioAtual = 5;
        VersaoCompilacao = QStringLiteral("Industria");
    }
    void TearDown() override
    {
        // The copies are ended here, while the folder still exists, because its files are removed
        // when the member is destroyed after this method. A process left running could outlive its
        // test.
        QFile::remove(pasta.filePath(QStringLiteral("NFe.manter")));
        for (const char* nome : {"NFe", "CTe"})
            os::terminateOwnProcesses(pasta.filePath(QString::fromLatin1(nome)));
        PastaProgramasCompanheiros.clear();
        ReiniciarGlobais();
    }
    QString log(const char* programa) const { return pasta.filePath(QString::fromLatin1(programa) + ".log"); }
    // Completes the four leading fields to the nine expected ones. The "5" and "Industria" repeat
    // what SetUp puts in the globals, so a test that changes the user or the edition has to spell
    // out its own list.
    QStringList campos(QStringList inicio, const QString& campo9 = QString()) const
    {
        return inicio << QStringLiteral("0") << QStringLiteral("5") << QStringLiteral("Industria")
                      << ObterNomePrograma() << campo9;
    }

    // Owns the folder on disk: it and its contents go when the fixture is destroyed.
    QTemporaryDir pasta;
};

// Each command must reach the program as nine separate arguments, with empty third and fourth
// texts sent as "0". For example, Imprimir_NFE with "2" and "77" arrives as Imprimir_NFE, 1, 2,
// 77, 0, 5, Industria, the program name and an empty text.
TEST_F(Companheiros, ComandosDasTelasChegamComOsNoveCampos)
{
    struct Caso {
        QString comando, campo3, campo4, quinto, campo9;
        QStringList esperado3e4;
    };
    // The path with blanks in Visualizar_NFE shows that the ninth field stays one argument and is
    // not split at its spaces.
    const Caso casos[] = {
        {"Gerar_XML", "1", "1234", "0", "", {"1", "1234"}},
        {"Imprimir_NFE", "2", "77", "", "", {"2", "77"}},
        {"Visualizar_NFE", "", "", "", "/tmp/nota compra 12.xml", {"0", "0"}},
        {"Confirmação_Operação", "", "915", "", "", {"0", "915"}},
        {"Gerenciar_NFE", "", "", "", "", {"0", "0"}},
        {"Manifestação", "", "", "", "", {"0", "0"}},
        {"Inutilizar", "", "", "7", "", {"0", "0"}}, // a fifth text of 7 still gives "0"
        {"Copiar_XML", "", "", "", "", {"0", "0"}},
        {"Selecionar_Certificado_Digital", "", "", "", "", {"0", "0"}},
    };
    // The log grows through the whole loop, so the nth case waits for n lines and compares the
    // last one.
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.comando.toStdString());
        ASSERT_TRUE(ExecutarNFe(c.comando, c.campo3, c.campo4, c.quinto, c.campo9));
        // Waiting for the line before the next launch keeps the log in the order of the cases, as
        // each start is a process of its own.
        const QList<QStringList> linhas = aguardarLinhas(log("NFe"), ++n);
        ASSERT_EQ(linhas.size(), n);
        EXPECT_EQ(linhas.last(), campos(QStringList{c.comando, "1"} << c.esperado3e4, c.campo9));
    }
}

TEST_F(Companheiros, CteETesteDoCertificado)
{
    // Values other than those of SetUp show that company and user are read from the globals at the
    // time of the call.
    UsuarioAtual = 12;
    EmpresaAtual = 3;
    ASSERT_TRUE(ExecutarCTe(QStringLiteral("Gerenciar_CTE")));
    QList<QStringList> linhas = aguardarLinhas(log("CTe"), 1);
    ASSERT_EQ(linhas.size(), 1);
    EXPECT_EQ(linhas[0], (QStringList{"Gerenciar_CTE", "3", "0", "0", "0", "12", "Industria", ObterNomePrograma(), ""}));

    VerificarValidadeCertificado();
    // The certificate check goes to the NFe program, whose log is still empty here, so its line is
    // the first one although CTe has already run.
    linhas = aguardarLinhas(log("NFe"), 1);
    ASSERT_EQ(linhas.size(), 1);
    // Just the command and fields 3 to 5 are compared. Reading with value() gives an empty text
    // for a missing field, so a short line fails the check instead of stopping the program.
    EXPECT_EQ(linhas[0].value(0), QStringLiteral("Validade_Certificado"));
    EXPECT_EQ(linhas[0].mid(2, 3), (QStringList{"0", "0", "0"}));
}

// Builds the text without starting a process, so it needs no folder and sets and resets the
// globals itself. The empty ninth field adds nothing after its separator, which is why the
// expected line ends in a blank.
TEST(LinhaComando, CamposSeparadosPorUmBrancoTerminandoNoBrancoDoCampoOito)
{
    ReiniciarGlobais();
    EmpresaAtual = 1;
    UsuarioAtual = 5;
    VersaoCompilacao = QStringLiteral("Industria");
    const QString linha = LinhaComandoCompanheiro(ArgumentosProgramaCompanheiro("Gerar_XML", "1", "1234", ""));
    EXPECT_EQ(linha, QStringLiteral("Gerar_XML 1 1 1234 0 5 Industria ") + ObterNomePrograma() + " ");
    ReiniciarGlobais();
}

TEST_F(Companheiros, ProgramaAusenteAvisaENaoIniciaNada)
{
    // With this copy gone the launcher has nothing to start under the name NFe.
    QFile::remove(pasta.filePath(QStringLiteral("NFe")));
    ScriptedDialogs dialogos;
    // The answer is queued before the call because the warning is shown, and answered, while
    // ExecutarNFe is still running.
    dialogos.answerOk();
    EXPECT_FALSE(ExecutarNFe(QStringLiteral("Gerar_XML"), "1", "10"));
    ASSERT_EQ(dialogos.shown().size(), 1u);
    // The launcher's text, then where the program goes: it is not part of the system.
    EXPECT_EQ(dialogos.lastText(),
              QStringLiteral("O sistema não conseguiu localizar o arquivo \"NFe.exe\" para o comando \"Gerar_XML\"\n"
                             "O programa não faz parte do sistema: instale-o na pasta \"")
                  + QDir::toNativeSeparators(pasta.path() + QStringLiteral("/")) + QStringLiteral("\" com o nome \"NFe\"."));
    // The log would exist had a process started, so its absence backs up the false result.
    EXPECT_FALSE(QFile::exists(log("NFe")));

    // The certificate check at every start asks nothing of a station that
    // has no NF-e program: the actions that need it say where it goes.
    dialogos.clear();
    VerificarValidadeCertificado();
    EXPECT_TRUE(dialogos.shown().empty());
    EXPECT_FALSE(QFile::exists(log("NFe")));
}

TEST_F(Companheiros, NovaChamadaFechaAInstanciaAberta)
{
    // An empty file is enough: its presence beside the program is what this test sets up, and it
    // must be there before the first launch.
    QFile manter(pasta.filePath(QStringLiteral("NFe.manter")));
    ASSERT_TRUE(manter.open(QIODevice::WriteOnly));
    manter.close();
    ASSERT_TRUE(ExecutarNFe(QStringLiteral("Gerenciar_NFE")));
    // The first copy must have logged its start before the second call, or there might be no
    // running instance to close yet.
    ASSERT_EQ(aguardarLinhas(log("NFe"), 1).size(), 1);
    ASSERT_TRUE(ExecutarNFe(QStringLiteral("Manifestação")));
    const QList<QStringList> linhas = aguardarLinhas(log("NFe"), 3);
    // The order of the three lines is the point: start, "fechado", new start. The old copy has
    // ended its work before the new one logs its command.
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_EQ(linhas[0].value(0), QStringLiteral("Gerenciar_NFE"));
    EXPECT_EQ(linhas[1], QStringList{QStringLiteral("fechado")});
    EXPECT_EQ(linhas[2].value(0), QStringLiteral("Manifestação"));
}

// A copy still sending its document is asked to close but never forced:
// the new command is refused, told, and the copy finishes its work.
TEST_F(Companheiros, CopiaAindaEnviandoNaoEForcadaAFechar)
{
    QFile demora(pasta.filePath(QStringLiteral("CTe.demora")));
    ASSERT_TRUE(demora.open(QIODevice::WriteOnly));
    demora.write("4000");
    // Closing the file puts its text on disk before the program is launched.
    demora.close();
    ASSERT_TRUE(ExecutarCTe(QStringLiteral("Gerenciar_CTE")));
    ASSERT_EQ(aguardarLinhas(log("CTe"), 1).size(), 1);
    ScriptedDialogs dialogos;
    dialogos.answerOk();
    EXPECT_FALSE(ExecutarCTe(QStringLiteral("Gerenciar_CTE")));
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("O Aplicativo CTe.exe ainda está em execução, concluindo o documento "
                                                  "anterior. Aguarde o término e tente novamente..."));
    const QList<QStringList> linhas = aguardarLinhas(log("CTe"), 2);
    // The second line is "concluido" and not a command, so the refused call started nothing and
    // the first copy reached its own end.
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_EQ(linhas[1], QStringList{QStringLiteral("concluido")});
    // Once it has ended, the next command starts.
    QFile::remove(demora.fileName());
    // The copy can still be alive for a moment after writing its last line, and a launch in that
    // gap could be refused again, so the test waits for the process itself to go.
    QElapsedTimer t;
    t.start();
    while (os::runningOwnProcesses(pasta.filePath(QStringLiteral("CTe"))) > 0 && t.elapsed() < 10000)
        QThread::msleep(20);
    EXPECT_TRUE(ExecutarCTe(QStringLiteral("Gerenciar_CTE")));
    // Three lines in all: the first start, its "concluido" and this new start.
    EXPECT_EQ(aguardarLinhas(log("CTe"), 3).size(), 3);
}

TEST(CaminhosNFe, PastaDaEmpresaXmlECartaDeCorrecao)
{
    ReiniciarGlobais();
    PastaServidor = QStringLiteral("/srv/kelmaris/");
    EmpresaAtual = 1;
    EXPECT_EQ(ObterPastaNFeEmpresa(), QStringLiteral("/srv/kelmaris/NF-e/Empresa_001/"));
    const QString chave = QStringLiteral("35240312345678000199550010000012341000012345");
    // The month folder comes from the key, whose digits 3 to 6 are "2403", giving 202403. Company
    // 1 is padded to three digits as 001.
    EXPECT_EQ(ObterArquivoXmlNFe(chave),
              QStringLiteral("/srv/kelmaris/NF-e/Empresa_001/202403/NFe/") + chave + QStringLiteral("-nfe.xml"));
    // A company above 999 keeps all its digits. The correction letter is filed by the date passed
    // in, April, although the key says March, and its sequence 1 is written as "01" after the key.
    EmpresaAtual = 1234;
    EXPECT_EQ(ObterArquivoXmlCCe(1, chave, QDate(2024, 4, 2)),
              QStringLiteral("/srv/kelmaris/NF-e/Empresa_1234/202404/Evento/CCe/110110") + chave
                  + QStringLiteral("01-ProcEventoNFe.xml"));
    ReiniciarGlobais();
}

// Adds nothing to its base; it gives these tests a suite name that can be instantiated for each
// engine.
class NfDestinada : public TesteComModulo {
protected:
};

TEST_P(NfDestinada, RegistraUmaVezPorChaveENumeraPorEmpresa)
{
    // In the 44-digit key, digits 23 to 25 are the series and 26 to 34 the number: here 001 and
    // 000001234, in the second key 002 and 000009999.
    const QString chave1 = QStringLiteral("35240312345678000199550010000012341000012345");
    const QString chave2 = QStringLiteral("35240312345678000199550020000099991000054321");
    RegistrarNfDestinada("", "12.345.678/0001-99", chave1, "FORNECEDOR UM LTDA", "05/03/2024 10:20:30", 1234.56,
                         "Autorizada", "Pendente");
    // The same call again must neither fail nor add a row.
    RegistrarNfDestinada("", "12.345.678/0001-99", chave1, "FORNECEDOR UM LTDA", "05/03/2024 10:20:30", 1234.56,
                         "Autorizada", "Pendente");
    // This date is in ISO form, unlike the day-first one above, and the row must hold 08:00, the
    // clock time written in the text.
    RegistrarNfDestinada("000000000000123", "12.345.678/0001-99", chave2, "FORNECEDOR UM LTDA",
                         "2024-03-06T08:00:00-03:00", 10, "Autorizada", "Pendente");

    // Read on another connection: the rows were committed.
    db::Database outra = open();
    db::Transaction tr(outra);
    db::Query q(tr, QStringLiteral("SELECT NUMERO, NSU, CNPJ_CPF, CHAVE_ACESSO, NOME_DESTINATARIO, EMISSAO, TOTAL, "
                                   "STATUS, SITUACAO, SERIE_NOTA_FISCAL, NUMERO_NOTA_FISCAL "
                                   "FROM REGISTRO_NF_DESTINADA WHERE EMPRESA = :EMPRESA ORDER BY NUMERO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.open();
    // Three calls, two keys, two rows.
    ASSERT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.field("NUMERO").asInt(), 1);
    EXPECT_EQ(q.field("CHAVE_ACESSO").asString(), chave1);
    EXPECT_EQ(q.field("EMISSAO").asDateTime(), QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)));
    EXPECT_DOUBLE_EQ(q.field("TOTAL").asDouble(), 1234.56);
    EXPECT_EQ(q.field("STATUS").asString(), QStringLiteral("Autorizada"));
    EXPECT_EQ(q.field("SITUACAO").asString(), QStringLiteral("Pendente"));
    EXPECT_EQ(q.field("SERIE_NOTA_FISCAL").asInt(), 1);
    EXPECT_EQ(q.field("NUMERO_NOTA_FISCAL").asInt(), 1234);
    q.next();
    // The repeated registration used up no number, so the second key follows directly with 2.
    EXPECT_EQ(q.field("NUMERO").asInt(), 2);
    EXPECT_EQ(q.field("NSU").asString(), QStringLiteral("000000000000123"));
    EXPECT_EQ(q.field("EMISSAO").asDateTime(), QDateTime(QDate(2024, 3, 6), QTime(8, 0)));
    EXPECT_EQ(q.field("SERIE_NOTA_FISCAL").asInt(), 2);

    // The same key in another company is that company's own row.
    const int primeira = EmpresaAtual;
    EmpresaAtual = proximaEmpresa();
    RegistrarNfDestinada("", "", chave1, "", "", 0, "Autorizada", "Pendente");
    // A new transaction is begun so that the count does not depend on whether the older one can
    // see a row committed after it started.
    tr.commit();
    tr.start();
    db::Query outraEmpresa(tr, QStringLiteral("SELECT COUNT(*) N FROM REGISTRO_NF_DESTINADA WHERE CHAVE_ACESSO = :C "
                                              "AND EMPRESA IN (:A, :B)"));
    outraEmpresa.setString("C", chave1);
    outraEmpresa.setInt("A", primeira);
    outraEmpresa.setInt("B", EmpresaAtual);
    outraEmpresa.open();
    EXPECT_EQ(outraEmpresa.field("N").asInt(), 2);
}

// Another station registers an invoice under the number this registration
// is about to take (two purchase invoices closed at once): this one takes
// the next number, inside the caller's transaction, instead of refusing the
// whole closing.
TEST_P(NfDestinada, NumeroTomadoPorOutraEstacaoPassaAoSeguinte)
{
    const QString chave = QStringLiteral("35240312345678000199550010000012341000012345");
    // The callback receives the number about to be used and stores a row under it, which makes the
    // collision happen on every run instead of by chance.
    NumeroTomadoPorOutraEstacao outra([this](int numero) {
        executar("INSERT INTO REGISTRO_NF_DESTINADA (EMPRESA, NUMERO, CHAVE_ACESSO) VALUES (:E, :N, 'DA OUTRA')",
                 {{"E", EmpresaAtual}, {"N", numero}});
    });
    // Without waiting, a clash is reported at once, and read committed lets the next look see the
    // row the other station has just committed.
    db::Transaction tr(banco, db::readCommittedNoWait());
    tr.start();
    EXPECT_TRUE(RegistrarNfDestinada(tr, "", "", chave, "", "", 10, "Autorizada", "Pendente"));
    tr.commit();
    // The callback ran once, for number 1; the second try with 2 met no rival.
    EXPECT_EQ(outra.tomados(), QList<int>{1});
    EXPECT_EQ(linhas("SELECT NUMERO, CHAVE_ACESSO FROM REGISTRO_NF_DESTINADA WHERE EMPRESA = :E ORDER BY NUMERO",
                     {{"E", EmpresaAtual}}),
              (QStringList{QStringLiteral("1|DA OUTRA"), QStringLiteral("2|") + chave}));
}

TEST_P(NfDestinada, DataDeEmissaoIlegivelNaoGravaNada)
{
    // Day 32 of month 13 cannot be read as a date, while the key has the usual 44 digits, so the
    // date is what causes the exception.
    EXPECT_THROW(RegistrarNfDestinada("", "", QString(44, QLatin1Char('1')), "", "32/13/2024", 1, "Autorizada",
                                      "Pendente"),
                 std::invalid_argument);
    db::Query q(*dm->trgeral, QStringLiteral("SELECT COUNT(*) N FROM REGISTRO_NF_DESTINADA WHERE EMPRESA = :E"));
    q.setInt("E", EmpresaAtual);
    q.open();
    EXPECT_EQ(q.field("N").asInt(), 0);
}

// Parameterised tests run only once their suite is instantiated, which this line does for the ones
// above.
KELMARIS_ON_BOTH_ENGINES(NfDestinada);

} // namespace
