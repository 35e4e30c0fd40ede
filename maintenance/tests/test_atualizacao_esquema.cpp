// The recorded schema upgrade: the operations' statements and log, a
// database of an earlier layout brought to the program's, a run cut short and
// resumed, one station at a time, the reference-data scripts and the start-up
// check.
#include "maintenance/atualizacao_esquema.h"
#include "services/numeracao.h"
#include "maintenance/uatualizacao.h"
#include "services/mensagens.h"
#include "frames/formularios.h"
#include "maintenance/telas_manutencao.h"
#include "maintenance/tests/banco_legado.h"
#include "parties/copia_cliente.h"
#include "receivables/baixa_receber.h"
#include "services/parsis.h"
#include "receivables/historico_receber.h"
#include "services/globais.h"
#include "services/segredos.h"
#include "services/senhas.h"
#include "services/funcoes_arquivo.h"
#include "services/udm.h"
#include "platform/db/error.h"
#include "platform/db/query.h"
#include "platform/db/script.h"
#include "platform/os/cp1252.h"
#include "platform/os/desktop.h"
#include "platform/os/release_manifest.h"
#include "platform/os/secret_box.h"
#include "platform/os/signature.h"
#include "services/atualizacao_programa.h"
#include "schema/schema_scripts.h"
#include "tests/support/arquivos_teste.h"
#include "tests/support/modelo_sem_trecho.h"
#include "tests/support/rascunho_esquema.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/test_database.h"
#include "tests/support/texto_teste.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTimer>

#include <deque>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using testsupport::Engine;

// A database of its own on the engine, made from these scripts.
db::Database criarBanco(Engine engine, const std::vector<db::Script>& scripts)
{
    return CriarBancoScripts(engine, scripts);
}

// Turns the schema texts built into the program into scripts, keeping their order: a later file
// may refer to tables that an earlier one makes.
std::vector<db::Script> esquemaAtual()
{
    std::vector<db::Script> s;
    for (const kelmaris::SchemaScript& e : kelmaris::schemaScripts())
        s.push_back({QString::fromStdString(e.file), QString::fromStdString(e.sql)});
    return s;
}

// The schema files as they stood in an earlier released layout, in their order.
std::vector<db::Script> esquemaAnterior()
{
    // The earlier layout is read from the source tree, whose path comes from the environment. The
    // check on the folder matters because entryList gives an empty list for a missing one, and the
    // tests would then run on an empty database.
    const QDir pasta(qEnvironmentVariable("KELMARIS_SOURCE_DIR") + QStringLiteral("/maintenance/tests/dados/esquema_anterior"));
    std::vector<db::Script> s;
    EXPECT_TRUE(pasta.exists()) << pasta.path().toStdString();
    // The files are sorted by name, and that is the order they run in, so their names have to put
    // a table before the files that use it.
    for (const QString& arquivo : pasta.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        s.push_back({arquivo, QString::fromUtf8(testearquivos::ler(pasta.filePath(arquivo)))});
    return s;
}

using testsupport::runSql;

// Gives one value as text. Unlike an empty text, a null comes back as "<null>", and several checks
// below compare with that word, for example when LIST finds no row.
QString valor(const db::Database& banco, const QString& sql)
{
    return ValorLegado(banco, sql);
}

// Every row of the table as text, in key order.
QString conteudo(const db::Database& banco, const QString& tabela, const QString& ordem)
{
    // The table's name goes straight into the FROM, so a caller may add a condition after it, as
    // the checks that leave the EXECUCAO row out do. The order should be by a unique key, or two
    // readings of the same rows could differ.
    db::Transaction tr(banco);
    db::Query q(tr, QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(tabela, ordem));
    q.open();
    QStringList linhas;
    for (; !q.eof(); q.next()) {
        QStringList campos;
        // A null is written out as a word, so that a field changed from null to empty text shows
        // as a difference.
        for (int i = 0; i < q.fieldCount(); ++i)
            campos << (q.field(i).isNull() ? QStringLiteral("<null>") : q.field(i).asString());
        linhas << campos.join(QLatin1Char('|'));
    }
    return linhas.join(QLatin1Char('\n'));
}

// Lists for a failure message what only the first list has (-) and what only the second has (+).
// It compares them as sets, so lists that differ just in order or in repeated lines give an empty
// text even though the EXPECT_EQ fails. At most 60 lines of 300 characters are shown.
QString diferencas(const QStringList& a, const QStringList& b)
{
    const QSet<QString> sa(a.begin(), a.end());
    const QSet<QString> sb(b.begin(), b.end());
    QStringList out;
    for (const QString& l : a)
        if (!sb.contains(l))
            out << QStringLiteral("- ") + l.left(300);
    for (const QString& l : b)
        if (!sa.contains(l))
            out << QStringLiteral("+ ") + l.left(300);
    return out.mid(0, 60).join(QLatin1Char('\n'));
}

// One run of the upgrade with its own log folder. Members are destroyed in reverse order, so the
// engine and the log go before the folder that holds the log's file; declared the other way round,
// the folder would be removed under an open file. The objects are scoped tightly in the tests for
// the same reason: a run ends with its block.
struct Execucao {
    QTemporaryDir pasta;
    std::shared_ptr<LogAtualizacao> log;
    std::unique_ptr<AtualizacaoEsquema> motor;
    Execucao(const db::Database& banco, const QString& estacao = QStringLiteral("ESTACAO_TESTE"))
    {
        // The moment is fixed instead of taken from the clock. It names the log file and gives the
        // version stamped on the companies, so 5 March 2026 leads to 2.26.03 in the checks.
        log = std::make_shared<LogAtualizacao>(pasta.path(), QDateTime(QDate(2026, 3, 5), QTime(9, 7)));
        motor = std::make_unique<AtualizacaoEsquema>(banco, log, estacao, 1);
    }
    // Closes the log before reading it, so that what was still buffered is in the file. It belongs
    // after the run, when nothing more will be logged.
    QByteArray textoLog()
    {
        log->fechar();
        return testearquivos::ler(log->caminho());
    }
};

// Rows of the earlier layout: two customers, their titles and orders.
void linhasAnteriores(const db::Database& banco)
{
    // The mail password is stored in clear text here, as the earlier layout kept it, so that the
    // test can see the upgrade seal it and still recover the same text.
    runSql(banco, QStringLiteral("INSERT INTO PARSIS (EMPRESA, INSTITUICAO, INATIVO, GERA_CODIGO_BARRA, EMAIL_SENHA) "
                                 "VALUES (1, 'EMPRESA 1', '1', '1', 'SMTP-CLARA-30-CARACTERES-12345')"));
    // Entry 500 was numbered by hand, before the history had a sequence; the upgrade has to set
    // the sequence at 500 or beyond, or new entries would repeat numbers already used.
    runSql(banco, QStringLiteral("INSERT INTO LOG_SISTEMA (EMPRESA, USUARIO, NUMERO, STATUS) VALUES (1, 1, 500, 'Inclusão')"));
    runSql(banco, QStringLiteral("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, CNPJ_CPF) VALUES (1, 1, 'ANA PECAS LTDA', '11.222.333/0001-81')"));
    runSql(banco, QStringLiteral("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, CNPJ_CPF) VALUES (1, 2, 'BRUNO FERRAGENS', '123.456.789-09')"));
    // i % 2 + 1 alternates the customers: titles 1 and 3 belong to customer 2, titles 2 and 4 to
    // customer 1. A copy of the names that mixed up rows would show at once.
    for (int i = 1; i <= 4; ++i)
        runSql(banco, QStringLiteral("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ) VALUES (1, 'NF', %1, %2, 1, 1)")
                       .arg(i % 2 + 1)
                       .arg(i));
    runSql(banco, QStringLiteral("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE) VALUES (1, 10, 2)"));
    // Order 20 names supplier 3, who is not registered yet, and order 21 names none. Both have to
    // end with an empty supplier name instead of null.
    runSql(banco, QStringLiteral("INSERT INTO PEDIDO_COMPRA (EMPRESA, NUMERO, FORNECEDOR) VALUES (1, 20, 3)"));
    runSql(banco, QStringLiteral("INSERT INTO PEDIDO_COMPRA (EMPRESA, NUMERO) VALUES (1, 21)"));
    runSql(banco, QStringLiteral("INSERT INTO IT_PEDIDO_COMPRA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA) VALUES (1, 20, 1, 5)"));
    // Internal control documents: a customer's, an unregistered customer's, none.
    for (const auto& [numero, cliente] : {std::pair{30, "1"}, std::pair{31, "9"}, std::pair{32, "NULL"}})
        runSql(banco, QStringLiteral("INSERT INTO CONTROLE_INTERNO (EMPRESA, NUMERO, CLIENTE) VALUES (1, %1, %2)")
                       .arg(numero)
                       .arg(QString::fromLatin1(cliente)));
}

} // namespace

// ---- operations --------------------------------------------------------------------

TEST(AtualizacaoEsquemaOperacoes, StatementsAndLogEntriesAsSent)
{
    db::Database banco = criarBanco(Engine::Embedded, {{QStringLiteral("teste"), QStringLiteral(R"sql(
CREATE TABLE T (A INTEGER, B VARCHAR(5), C VARCHAR(10));
CREATE VIEW V (A, B) AS SELECT A, B FROM T;
SET TERM ^ ;
CREATE TRIGGER V_BI FOR V ACTIVE BEFORE INSERT POSITION 0 AS BEGIN INSERT INTO T (A, B) VALUES (NEW.A, NEW.B); END^
CREATE TRIGGER V_BU FOR V ACTIVE BEFORE UPDATE POSITION 0 AS BEGIN UPDATE T SET B = NEW.B WHERE A = OLD.A; END^
SET TERM ; ^
)sql")}});
    // The operations are called directly here, without running the upgrade's steps. The cases go
    // through the interface that steps use, while e owns the log they write to.
    Execucao e(banco);
    OperacoesEsquema& a = *e.motor;
    // What follows a successful statement in the log: the database's name, placed in the log's
    // folder, and a line of 80 equal signs. Failed and skipped operations do not end up with
    // exactly this text, so comparing it tells them apart.
    const QString ok = QDir(e.pasta.path()).filePath(QStringLiteral("DADOS.FDB")) + QStringLiteral("\r\n") + QString(80, QLatin1Char('=')) + QStringLiteral("\r\n");
    // An operation, the result it returns and the exact text it adds to the log. The result is
    // true when the statement ran and false when there was nothing to do.
    struct Caso {
        const char* nome;
        std::function<bool()> operacao;
        bool resultado;
        QString esperado; // log entries the operation writes
    };
    // The cases run in order on one table and build on each other: X is added as VARCHAR(10) and
    // then asked for again with 20, which is skipped; B has width 5, so 5 is already done and 8 is
    // not; Y is added near the start and dropped at the end. Moving a case changes the result of
    // others.
    const std::vector<Caso> casos = {
        {"VARCHAR(10)", [&] { return a.AdicionarCampo("X", "T", "varchar", "10", "", "Não"); }, true,
         QStringLiteral(" ALTER TABLE T ADD X VARCHAR(10)\r\n\r\n") + ok},
        {"BLOB without size", [&] { return a.AdicionarCampo("Y", "T", "BLOB", "", "", "Nao"); }, true,
         QStringLiteral(" ALTER TABLE T ADD Y BLOB\r\n\r\n") + ok},
        {"DEFAULT 'A' and sim -> NOT NULL", [&] { return a.AdicionarCampo("Z", "T", "VARCHAR", "1", "A", "sim"); }, true,
         QStringLiteral(" ALTER TABLE T ADD Z VARCHAR(1) DEFAULT 'A' NOT NULL\r\n\r\n") + ok},
        {"existing column skipped", [&] { return a.AdicionarCampo("X", "T", "VARCHAR", "20", "", "Não"); }, false, {}},
        {"TYPE INTEGER unchecked", [&] { return a.AlterarTipoCampo("A", "T", "INTEGER", ""); }, true,
         QStringLiteral(" ALTER TABLE T\r ALTER A TYPE INTEGER\r\n\r\n") + ok},
        {"same width counts as done", [&] { return a.AlterarTipoCampo("B", "T", "VARCHAR", "5"); }, false, {}},
        {"narrower width counts as done", [&] { return a.AlterarTipoCampo("C", "T", "VARCHAR", "3"); }, false, {}},
        {"wider width", [&] { return a.AlterarTipoCampo("B", "T", "VARCHAR", "8"); }, true,
         QStringLiteral(" ALTER TABLE T\r ALTER B TYPE VARCHAR(8)\r\n\r\n") + ok},
        {"index", [&] { return a.CriarIndice("IDX", "T", "A, B", false); }, true,
         QStringLiteral(" CREATE  INDEX IDX ON T(A, B)\r\n\r\n") + ok},
        {"index again skipped", [&] { return a.CriarIndice("IDX", "T", "A, B", false); }, false, {}},
        {"DESCENDING", [&] { return a.CriarIndice("IDXD", "T", "A", true); }, true,
         QStringLiteral(" CREATE DESCENDING INDEX IDXD ON T(A)\r\n\r\n") + ok},
        {"missing column logs nothing", [&] { return a.ExcluirCampo("NAO_HA", "T"); }, false, {}},
        {"view with two triggers", [&] { a.ExcluirView("V"); return true; }, true,
         QStringLiteral("DROP TRIGGER V_BI\r\n\r\n") + ok + QStringLiteral("DROP TRIGGER V_BU\r\n\r\n") + ok
             + QStringLiteral("DROP VIEW V\r\n\r\n") + ok},
        {"missing view does nothing", [&] { a.ExcluirView("V"); return true; }, true, {}},
        {"value bound, condition with accents", [&] { a.AtualizarValorCampo("C", "T", "Não", "C = 'Não' OR A = 2"); return true; },
         true, QStringLiteral(" UPDATE T SET C = :VALOR WHERE C = 'Não' OR A = 2\r\n\r\n") + ok},
        {"drop column", [&] { return a.ExcluirCampo("Y", "T"); }, true, QStringLiteral(" ALTER TABLE T  DROP Y\r\n\r\n") + ok},
    };
    qsizetype antes = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(c.operacao(), c.resultado);
        // The whole file is read again and only the part after the previous case is compared. The
        // offset counts bytes, so the cut is made before the text is decoded from Windows-1252.
        const QByteArray agora = testearquivos::ler(e.log->caminho());
        EXPECT_EQ(os::fromCp1252(agora.mid(antes)).toStdString(), c.esperado.toStdString());
        // Moves the offset even when a check failed, so that one wrong entry does not also fail
        // the cases after it. The last value is used again below for the refused update.
        antes = agora.size();
    }
    // The log name from the screen's moment, and its 8-bit characters.
    EXPECT_TRUE(e.log->caminho().endsWith(QStringLiteral("/Upgrade/Upgrade_05-03-2026_09-07.txt")));
    // The log says what was sent; the catalogue says what exists. Both indexes are there once
    // each, although IDX was asked for twice, and the view is gone.
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME IN ('IDX', 'IDXD')")), "2");
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'V'")), "0");

    // A lower-case "where" gets a second WHERE: the engine refuses it, the
    // failure is logged and stops the caller.
    EXPECT_THROW(a.AtualizarValorCampo("C", "T", "NF", "where A = 1"), ErroAtualizacao);
    // antes still marks the end of the last successful case, so the rest of the log is the refused
    // statement alone.
    const QByteArray log = e.textoLog().mid(antes);
    // The engine's own message stands between these two checks and may vary, so only the start,
    // with the statement and "Erro..:", and the closing lines are compared.
    EXPECT_TRUE(log.startsWith(" UPDATE T SET C = :VALOR WHERE where A = 1\r\n\r\nErro..:  ")) << log.toStdString();
    EXPECT_TRUE(log.endsWith("DADOS.FDB\r\n" + QByteArray(80, '=') + "\r\n"));
    banco.drop();
}

TEST(AtualizacaoEsquemaOperacoes, LogIsWindows1252WithCrLf)
{
    QTemporaryDir pasta;
    LogAtualizacao log(pasta.path(), QDateTime(QDate(2024, 12, 31), QTime(23, 59)));
    // The text handed in already ends with a line break. The log adds one more, which gives the
    // blank line the check below expects after the statement.
    log.registrarSucesso(QStringLiteral("UPDATE T SET C = 'Ação'\r\n"));
    log.fechar();
    const QByteArray bytes = testearquivos::ler(log.caminho());
    EXPECT_TRUE(log.caminho().endsWith(QStringLiteral("Upgrade_31-12-2024_23-59.txt")));
    // In Windows-1252 the two accented letters take one byte each, E7 and E3. UTF-8 would write
    // two bytes for each and this comparison would fail.
    EXPECT_TRUE(bytes.startsWith("UPDATE T SET C = 'A\xe7\xe3o'\r\n\r\n"));
    // Two line feeds in a row would mean that a carriage return was lost between lines.
    EXPECT_FALSE(bytes.contains("\n\n"));
}

// ---- the layout taken from the schema files -------------------------------------------

namespace {

// The tests below replace the program's whole layout with a small one, yet a run still records its
// steps and stamps a version on the companies. Their layouts therefore carry these two tables
// along with the table being tested.
const QString TabelaRegistro = QStringLiteral(
    "CREATE TABLE ATUALIZACAO_ESQUEMA (PASSO VARCHAR(80) NOT NULL, DESCRICAO VARCHAR(200), VERSAO_PROGRAMA VARCHAR(20), "
    "ESTACAO VARCHAR(60), USUARIO INTEGER, INICIO TIMESTAMP, FIM TIMESTAMP, SITUACAO VARCHAR(20), "
    "PENDENCIA BLOB SUB_TYPE TEXT, CONSTRAINT PK_ATUALIZACAO_ESQUEMA PRIMARY KEY (PASSO));\n"
    "CREATE TABLE PARSIS (EMPRESA INTEGER NOT NULL, VERSAO VARCHAR(20), CONSTRAINT PK_PARSIS PRIMARY KEY (EMPRESA));\n");

} // namespace

TEST(AtualizacaoEsquemaLayout, WhatTheFilesAddAndWhatCannotBeWidened)
{
    // C is full: 'LONGO DEMA' has exactly 10 characters, so it would not fit in the 5 that the new
    // files give the column. B has room and can be widened.
    db::Database banco = criarBanco(Engine::Embedded, {{QStringLiteral("antes"), QStringLiteral(
        "CREATE TABLE T (A INTEGER NOT NULL, B VARCHAR(10), C VARCHAR(10), CONSTRAINT PK_T PRIMARY KEY (A));\n"
        "INSERT INTO T (A, B, C) VALUES (1, 'UM', 'LONGO DEMA');\n")}});
    // Files changed meanwhile: a wider and a narrower column, a required
    // column with its default, an index, a sequence, a trigger and a view.
    const QString depois = TabelaRegistro + QStringLiteral(
        "CREATE TABLE T (A INTEGER NOT NULL, B VARCHAR(20), C VARCHAR(5), N INTEGER DEFAULT 7 NOT NULL, "
        "CONSTRAINT PK_T PRIMARY KEY (A));\n"
        "CREATE DESCENDING INDEX IDXB_T ON T (B, A);\n"
        "CREATE SEQUENCE SEQ_T;\n"
        "CREATE VIEW VIEW_T (A, B) AS SELECT A, B FROM T;\n"
        "SET TERM ^ ;\nCREATE TRIGGER T_01 FOR T ACTIVE BEFORE INSERT POSITION 0 AS BEGIN NEW.B = UPPER(NEW.B); END^\nSET TERM ; ^\n");
    {
        Execucao e(banco);
        // With no steps, the run does just one thing: it compares the database with the scripts
        // given on the next line and adds what is missing.
        e.motor->passos.clear();
        e.motor->scriptsEsquema = {{QStringLiteral("depois"), depois}};
        e.motor->Executar();
    }
    // The old row shows each decision: A and B are kept, C still has its 10 characters although
    // the files say 5, and the new required column N took its default 7 in a row that existed
    // before it.
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT A || B || C || N FROM T")), "1UMLONGO DEMA7");
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT RDB$FIELD_LENGTH FROM RDB$FIELDS F JOIN RDB$RELATION_FIELDS R ON "
                                          "R.RDB$FIELD_SOURCE = F.RDB$FIELD_NAME WHERE R.RDB$RELATION_NAME = 'T' AND R.RDB$FIELD_NAME = 'B'")),
              "20");
    // The new trigger puts B in capitals and the column's default fills N, so the row read through
    // the new view gives DOIS7. One check covers the trigger, the view and the default.
    runSql(banco, QStringLiteral("INSERT INTO T (A, B) VALUES (2, 'dois')"));
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT V.B || T.N FROM VIEW_T V JOIN T ON T.A = V.A WHERE V.A = 2")), "DOIS7");
    // Index type 1 in the catalogue means descending; an ascending index of the same name would
    // give a count of 0.
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IDXB_T' AND RDB$INDEX_TYPE = 1")), "1");
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'SEQ_T'")), "1");

    // A changed trigger is installed again in place; a text column that the
    // files make a number stops the run, named, with nothing dropped.
    Execucao e(banco);
    // The second run gets the same layout with two changes, so nothing else is left to do. C goes
    // from text to a number, which cannot be done with the rows it holds.
    e.motor->passos.clear();
    e.motor->scriptsEsquema = {{QStringLiteral("depois"), QString(depois).replace(QStringLiteral("UPPER(NEW.B)"), QStringLiteral("LOWER(NEW.B)"))
                                                          .replace(QStringLiteral("C VARCHAR(5)"), QStringLiteral("C INTEGER"))}};
    try {
        e.motor->Executar();
        // Reached only if the run finished. Without it, a run that quietly converted or dropped
        // the column would pass the test.
        ADD_FAILURE() << "C cannot become a number";
    } catch (const ErroAtualizacao& erro) {
        EXPECT_TRUE(erro.mensagem.startsWith(QStringLiteral("A coluna T.C é VARCHAR(10)"))) << erro.mensagem.toStdString();
    }
    // The column and its content are as they were: the refusal came before anything was done to C.
    // The log below carries the same message the exception did.
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT C FROM T WHERE A = 1")), "LONGO DEMA");
    EXPECT_TRUE(e.textoLog().contains("Erro..:  A coluna T.C"));
    banco.drop();
}

// A table that gained more columns since the database was made than the
// engine keeps formats of a table (255) still reaches the files' layout in
// one run, its rows kept.
TEST(AtualizacaoEsquemaLayout, ATableThatGainedHundredsOfColumnsIsCompleted)
{
    db::Database banco = criarBanco(Engine::Embedded, {{QStringLiteral("antes"), QStringLiteral(
        "CREATE TABLE T (A INTEGER NOT NULL, CONSTRAINT PK_T PRIMARY KEY (A));\n"
        "INSERT INTO T (A) VALUES (1);\n")}});
    QStringList colunas;
    // 300 optional text columns and, after them, a required one with a default. One ALTER TABLE
    // for each would need 301 formats, more than the 255 the engine keeps, so the columns have to
    // be added many to a statement.
    for (int i = 1; i <= 300; ++i)
        colunas << QStringLiteral("C%1 VARCHAR(20)").arg(i);
    colunas << QStringLiteral("D INTEGER DEFAULT 5 NOT NULL");
    {
        Execucao e(banco);
        e.motor->passos.clear();
        e.motor->scriptsEsquema = {{QStringLiteral("depois"), TabelaRegistro + QStringLiteral("CREATE TABLE T (A INTEGER NOT NULL, %1, "
                                                                                                "CONSTRAINT PK_T PRIMARY KEY (A));\n")
                                                                                  .arg(colunas.join(QStringLiteral(", ")))}};
        e.motor->Executar();
    }
    // A, the 300 columns C1 to C300 and D make 302. Fewer would mean that the run stopped part of
    // the way.
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'T'")), "302");
    // The row from before has no value in C300 and the default 5 in D; its key is unchanged.
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT A || '/' || COALESCE(C300, '-') || '/' || D FROM T")), "1/-/5");
    runSql(banco, QStringLiteral("INSERT INTO T (A, C300) VALUES (2, 'ULTIMA')"));
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT C300 || D FROM T WHERE A = 2")), "ULTIMA5");
    banco.drop();
}

// ---- a database of the earlier layout ---------------------------------------------------

class AtualizacaoEsquemaBanco : public testsupport::DatabaseTest {};

TEST_P(AtualizacaoEsquemaBanco, EarlierLayoutReachesTheProgramsLayoutAndASecondRunDoesNothing)
{
    // The database comes from the old files and gets its rows before the upgrade, so each step has
    // to work on data and not just on empty tables.
    db::Database banco = criarBanco(engine(), esquemaAnterior());
    linhasAnteriores(banco);
    // The freight modalities as that layout wrote them, but for the
    // third-party one, whose indicator a user set.
    runSql(banco, QStringLiteral("UPDATE MODALIDADE_FRETE SET INDICADOR_TIPO_FRETE = 9 WHERE CADASTRO = 2"));
    const QString indicadoresFrete = QStringLiteral(
        "SELECT LIST(CADASTRO || '=' || INDICADOR_TIPO_FRETE, ',') FROM (SELECT * FROM MODALIDADE_FRETE ORDER BY CADASTRO)");
    // The starting point is checked first: 0 and 1 hold the old indicators 1 and 2, and 2 holds
    // the user's 9. After the upgrade the same query must show 0=0 and 1=1 with 2=9 unchanged.
    ASSERT_EQ(valor(banco, indicadoresFrete).toStdString(), "0=1,1=2,2=9,3=3,4=4,9=9");
    runSql(banco, QStringLiteral("INSERT INTO PARSIS (EMPRESA, INSTITUICAO, INATIVO, GERA_CODIGO_BARRA, VERSAO) "
                                 "VALUES (2, 'EMPRESA 2', '1', '1', '2.27.11')"));
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Pendente);
    {
        Execucao e(banco);
        EXPECT_GT(e.motor->Executar(), 0);
    }
    // A database made new from the program's own files is the measure. Comparing the catalogue
    // descriptions covers what no single check below looks at.
    db::Database novo = testsupport::openDatabase(engine());
    const QStringList esperado = DescricaoCatalogoEsquema(novo);
    const QStringList obtido = DescricaoCatalogoEsquema(banco);
    // On failure the message lists only the differing lines, because the two lists themselves are
    // far too long to read side by side.
    EXPECT_EQ(obtido, esperado) << diferencas(obtido, esperado).toStdString();

    // The received-invoice list, newest first by number and issue.
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT RDB$INDEX_TYPE || ':' || (SELECT LIST(TRIM(RDB$FIELD_NAME), ',') FROM "
                                          "(SELECT RDB$FIELD_NAME FROM RDB$INDEX_SEGMENTS WHERE RDB$INDEX_NAME = "
                                          "'IDX_REGISTRO_NF_DESTINADA_01' ORDER BY RDB$FIELD_POSITION)) FROM RDB$INDICES "
                                          "WHERE RDB$INDEX_NAME = 'IDX_REGISTRO_NF_DESTINADA_01'")),
              "1:EMPRESA,NUMERO,EMISSAO");

    // Time sheets and meals: their tables and the employee indexes the
    // employee's deletion reads through.
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT LIST(N, ',') FROM (SELECT TRIM(RDB$RELATION_NAME) N FROM RDB$RELATIONS "
                                          "WHERE RDB$RELATION_NAME IN ('FOLHA_PONTO', 'IT_FOLHA_PONTO', "
                                          "'CONTROLE_ALIMENTACAO', 'IT_CONTROLE_ALIMENTACAO') ORDER BY 1)")),
              "CONTROLE_ALIMENTACAO,FOLHA_PONTO,IT_CONTROLE_ALIMENTACAO,IT_FOLHA_PONTO");
    // The order of the columns counts as well as their presence: with EMPRESA first and
    // FUNCIONARIO second, the index serves a search for one employee of one company.
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT LIST(TRIM(RDB$FIELD_NAME), ',') FROM (SELECT RDB$FIELD_NAME FROM "
                                          "RDB$INDEX_SEGMENTS WHERE RDB$INDEX_NAME = 'IDXFUNCIONARIO_FOLHA_PONTO' "
                                          "ORDER BY RDB$FIELD_POSITION)")),
              "EMPRESA,FUNCIONARIO");
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT LIST(TRIM(RDB$FIELD_NAME), ',') FROM (SELECT RDB$FIELD_NAME FROM "
                                          "RDB$INDEX_SEGMENTS WHERE RDB$INDEX_NAME = 'IDXFUNCIONARIO_IT_CONTROLE_ALIM' "
                                          "ORDER BY RDB$FIELD_POSITION)")),
              "EMPRESA,FUNCIONARIO");

    // The derived columns of the customer filled in.
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT LIST(NUMERO || '=' || COALESCE(CLIENTE_NOME, '?'), ',') FROM (SELECT NUMERO, CLIENTE_NOME FROM RECEBER ORDER BY NUMERO)")).toStdString(),
              "1=BRUNO FERRAGENS,2=ANA PECAS LTDA,3=BRUNO FERRAGENS,4=ANA PECAS LTDA");
    // Order 10 belongs to customer 2 and was stored before the columns existed, so both the name
    // and the number come from the step's copy, not from a trigger.
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT CLIENTE_NOME || '/' || CLIENTE_CNPJ_CPF FROM PEDIDO_VENDA WHERE NUMERO = 10")),
              "BRUNO FERRAGENS/123.456.789-09");
    // The supplier's on the purchase orders: never null (the earlier layout
    // has no supplier register), then kept by the triggers.
    const QString fornecedores = QStringLiteral("SELECT LIST(NUMERO || '=' || NOME_FORNECEDOR || '/' || CNPJ_CPF_FORNECEDOR, ',') "
                                                "FROM (SELECT * FROM PEDIDO_COMPRA ORDER BY NUMERO)");
    // The empty parts between the signs mean empty texts. A null would have made that order's text
    // null, and LIST would have left the order out.
    EXPECT_EQ(valor(banco, fornecedores).toStdString(), "20=/,21=/");
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT COUNT(*) FROM PEDIDO_COMPRA WHERE VALOR_PENDENTE = 0")), "2");
    // From now on the lines keep it.
    runSql(banco, QStringLiteral("UPDATE IT_PEDIDO_COMPRA SET STATUS = 'Pendente', QUANTIDADE_CONSUMO = 10, "
                                 "QUANTIDADE_FATURADA = 4, VALOR = 2.5 WHERE NUMERO = 20"));
    // The pending value is (10 - 4) × 2.5 = 15: what was ordered less what was billed, at the
    // line's price. It was 0 before this update of the line.
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT CAST(VALOR_PENDENTE AS INTEGER) FROM PEDIDO_COMPRA WHERE NUMERO = 20")), "15");
    // Registering supplier 3 after the fact fills order 20, which already named him; order 21
    // names no supplier and stays empty.
    runSql(banco, QStringLiteral("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CNPJ_CPF) VALUES (1, 3, 'CARLA ACOS', '22.333.444/0001-05')"));
    EXPECT_EQ(valor(banco, fornecedores).toStdString(), "20=CARLA ACOS/22.333.444/0001-05,21=/");
    // The customer's name on the internal control documents: never null,
    // then kept by the triggers as the register changes.
    const QString documentos = QStringLiteral("SELECT LIST(NUMERO || '=' || NOME_CLIENTE, ',') "
                                              "FROM (SELECT * FROM CONTROLE_INTERNO ORDER BY NUMERO)");
    // Document 30 found its customer, 31 names customer 9, who is not registered, and 32 names
    // none. The last two have an empty name instead of null.
    EXPECT_EQ(valor(banco, documentos).toStdString(), "30=ANA PECAS LTDA,31=,32=");
    runSql(banco, QStringLiteral("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (1, 9, 'DORA TECIDOS')"));
    // Two different changes are tested together: customer 9 being registered reaches document 31,
    // and the document's own change of customer reaches 32.
    runSql(banco, QStringLiteral("UPDATE CONTROLE_INTERNO SET CLIENTE = 2 WHERE NUMERO = 32"));
    EXPECT_EQ(valor(banco, documentos).toStdString(), "30=ANA PECAS LTDA,31=DORA TECIDOS,32=BRUNO FERRAGENS");
    // New customers and suppliers get their participant code from the
    // database: the supplier twin's, or the company's next one.
    runSql(banco, QStringLiteral("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, CNPJ_CPF) VALUES (1, 10, 'CARLA', '22.333.444/0001-05')"));
    // Customer 10 has the same CNPJ as supplier 3 and must share his code; customer 9 has no such
    // twin and must get another. Codes are also required to be above 0, so that two missing ones
    // do not count as equal.
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT IIF(C.PARTICIPANTE_SPED_FISCAL > 0 AND C.PARTICIPANTE_SPED_FISCAL = F.PARTICIPANTE_SPED_FISCAL "
                                          "AND D.PARTICIPANTE_SPED_FISCAL > 0 AND D.PARTICIPANTE_SPED_FISCAL <> F.PARTICIPANTE_SPED_FISCAL, 'sim', 'nao') "
                                          "FROM CLIENTE C JOIN FORNECEDOR F ON F.EMPRESA = 1 AND F.CADASTRO = 3 "
                                          "JOIN CLIENTE D ON D.EMPRESA = 1 AND D.CADASTRO = 9 WHERE C.EMPRESA = 1 AND C.CADASTRO = 10")),
              "sim");
    // CIF and FOB get the SPED freight indicators of the layouts the program
    // writes (their NF-e codes); the user's own indicator stays.
    EXPECT_EQ(valor(banco, indicadoresFrete).toStdString(), "0=0,1=1,2=9,3=3,4=4,9=9");
    // Every company is stamped with the month the upgrade screen was opened
    // (March 2026 here), also one that held a later stamp.
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT LIST(EMPRESA || '=' || VERSAO, ' ') FROM (SELECT * FROM PARSIS ORDER BY EMPRESA)")),
              "1=2.26.03 2=2.26.03");
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);
    // The mail password no longer clear, and still the same password; the
    // history's sequence past the rows numbered before it.
    const QString senha = valor(banco, QStringLiteral("SELECT EMAIL_SENHA FROM PARSIS WHERE EMPRESA = 1"));
    // Two checks are needed: the stored text no longer shows the password, and deciphering it
    // gives back the same one. Either alone would pass for a lost or an unchanged password.
    EXPECT_FALSE(senha.contains(QLatin1String("CLARA")));
    EXPECT_EQ(DecifrarSegredo(senha).toStdString(), "SMTP-CLARA-30-CARACTERES-12345");
    // The installation's row with the check value of the key that sealed it.
    EXPECT_TRUE(os::isSealedText(
        valor(banco, QStringLiteral("SELECT VERIFICACAO_CHAVE_SEGREDOS FROM PARAMETRO_SISTEMA WHERE CADASTRO = 1"))));
    // GEN_ID with a step of 0 reads the sequence without moving it. At 500 or more, the next
    // history entry comes after the one stored by hand.
    EXPECT_GE(valor(banco, QStringLiteral("SELECT GEN_ID(GEN_LOG_SISTEMA, 0) FROM RDB$DATABASE")).toInt(), 500);
    // The triggers installed keep the copy from now on.
    runSql(banco, QStringLiteral("UPDATE CLIENTE SET NOME = 'ANA PECAS SA' WHERE CADASTRO = 1"));
    // Title 2 is customer 1's and was filled in by the step. The renaming reaches it and document
    // 30, so the triggers work on rows older than themselves.
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT CLIENTE_NOME FROM RECEBER WHERE NUMERO = 2")).toStdString(), "ANA PECAS SA");
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT NOME_CLIENTE FROM CONTROLE_INTERNO WHERE NUMERO = 30")).toStdString(), "ANA PECAS SA");

    // A second run: no step, no row changed, nothing in its log.
    const QString antes = conteudo(banco, QStringLiteral("RECEBER"), QStringLiteral("NUMERO"))
                          + conteudo(banco, QStringLiteral("PEDIDO_VENDA"), QStringLiteral("NUMERO"))
                          + conteudo(banco, QStringLiteral("PARSIS"), QStringLiteral("EMPRESA"))
                          + conteudo(banco, QStringLiteral("ATUALIZACAO_ESQUEMA WHERE PASSO <> 'EXECUCAO'"), QStringLiteral("PASSO"));
    Execucao segunda(banco);
    // The result counts what the run did. 0 together with an empty log means that no statement was
    // sent for the layout or for a step.
    EXPECT_EQ(segunda.motor->Executar(), 0);
    EXPECT_EQ(segunda.textoLog(), QByteArray());
    // The same four tables are read again and compared as text. The EXECUCAO row belongs to the
    // run itself, not to a step, and is left out of both readings so that a write to it does not
    // count.
    EXPECT_EQ(conteudo(banco, QStringLiteral("RECEBER"), QStringLiteral("NUMERO"))
                  + conteudo(banco, QStringLiteral("PEDIDO_VENDA"), QStringLiteral("NUMERO"))
                  + conteudo(banco, QStringLiteral("PARSIS"), QStringLiteral("EMPRESA"))
                  + conteudo(banco, QStringLiteral("ATUALIZACAO_ESQUEMA WHERE PASSO <> 'EXECUCAO'"), QStringLiteral("PASSO")),
              antes);
    banco.drop();
}

// A database whose materials are still in a table of their own: nothing
// copies them into the product register, so the upgrade is refused before it
// writes anything, naming the table; the steps the program shows never tell
// to drop it. Emptied, the table no longer holds the upgrade back.
TEST_P(AtualizacaoEsquemaBanco, MaterialsInATableOfTheirOwnRefuseTheUpgradeUntouched)
{
    // The first of the guards is the one for the materials' table. The steps shown to the user
    // must reach a fourth one and must not use the word for deleting, since that table may hold
    // the sole copy of the materials.
    const QString passos = GuardasEsquema().front().passos;
    EXPECT_FALSE(passos.contains(QStringLiteral("Exclua"))) << passos.toStdString();
    EXPECT_TRUE(passos.contains(QStringLiteral("4º"))) << passos.toStdString();

    db::Database banco = criarBanco(engine(), esquemaAnterior());
    linhasAnteriores(banco);
    runSql(banco, QStringLiteral("CREATE TABLE MATERIA_PRIMA (EMPRESA INTEGER NOT NULL, CADASTRO INTEGER NOT NULL, "
                                 "DESCRICAO VARCHAR(100))"));
    for (int i = 1; i <= 3; ++i)
        runSql(banco, QStringLiteral("INSERT INTO MATERIA_PRIMA (EMPRESA, CADASTRO, DESCRICAO) VALUES (1, %1, 'MATERIAL')")
                          .arg(i));
    // The catalogue is described before the run, so that the refusal can be shown to have left no
    // table, column or trigger behind.
    const QStringList antes = DescricaoCatalogoEsquema(banco);
    {
        Execucao e(banco);
        try {
            e.motor->Executar();
            ADD_FAILURE() << "the upgrade ran";
        } catch (const AtualizacaoRecusada& r) {
            // A refusal has its own exception type, apart from the error of a step that failed.
            // Its message carries the count, 3, and the table's name.
            EXPECT_TRUE(r.mensagem.contains(QStringLiteral("3 Material(is) na Tabela \"MATERIA_PRIMA\"")))
                << r.mensagem.toStdString();
        }
    }
    EXPECT_EQ(DescricaoCatalogoEsquema(banco), antes);
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT COUNT(*) FROM MATERIA_PRIMA")), "3");
    // Only the rows go; the table stays. The guard therefore asks whether materials are stored
    // there, not whether the table exists.
    runSql(banco, QStringLiteral("DELETE FROM MATERIA_PRIMA"));
    {
        Execucao e(banco);
        EXPECT_GT(e.motor->Executar(), 0);
    }
    // The leftover empty table does not count against the layout: the state is current although
    // the program's files do not make MATERIA_PRIMA.
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);
    banco.drop();
}

// A database of the program before the rules of return invoices and the
// electronic-invoice views: its trigger that fired before a write now fires
// after it, two views gain columns and new rules come; its
// rows stay and the new rules work on them.
TEST_P(AtualizacaoEsquemaBanco, RulesOfTheProgramBeforeReturnsAndViewsReplacedKeepingItsRows)
{
    // Today's files are used with one exception: the maintenance file is exchanged for its earlier
    // text. That gives the program just before the rules changed, without a full copy of its
    // schema.
    std::vector<db::Script> scripts = esquemaAtual();
    const QString antes = QString::fromUtf8(testearquivos::ler(qEnvironmentVariable("KELMARIS_SOURCE_DIR")
                                                               + QStringLiteral("/maintenance/tests/dados/manutencao_antes_regras_devolucao.sql")));
    for (db::Script& s : scripts)
        if (s.name.endsWith(QLatin1String("maintenance/schema.sql")))
            s.sql = antes;
    db::Database banco = criarBanco(engine(), scripts);
    // That program had run every step it knew.
    testsupport::concluirPassos(banco, {QStringLiteral("regras_devolucao_visoes_nfe"),
                                        QStringLiteral("nf_destinada_serie_numero_texto")});
    // 9 is the status this company gives a title lowered by a return. It comes back at the end of
    // the test as the status of title 100.
    runSql(banco, QStringLiteral("INSERT INTO PARSIS (EMPRESA, INATIVO, GERA_CODIGO_BARRA, SITUACAO_TITULO_DEVOLUCAO_VENDA) "
                                 "VALUES (1, '1', '1', 9)"));
    runSql(banco, QStringLiteral("INSERT INTO REGISTRO_NF_DESTINADA (EMPRESA, NUMERO, CHAVE_ACESSO) "
                                 "VALUES (1, 1, '42261212345678000195550010000004561000004561')"));
    runSql(banco, QStringLiteral("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DEVOLUCAO) VALUES (1, '1202', '2')"));
    // Invoice 100 has a title of 80 open. Return 101, worth 30, refers to it by its XML
    // identification and is left at "NFE Gerada", so that its authorisation happens under the new
    // rules.
    runSql(banco, QStringLiteral("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, CLIENTE, STATUS, IDENTIFICACAO_XML) "
                                 "VALUES (1, 1, 100, 7, 'NFE Autorizada', 'CHAVE-100')"));
    runSql(banco, QStringLiteral("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VALOR, SALDO, "
                                 "SALDO_LIQUIDO, SITUACAO_TITULO) VALUES (1, 'NF', 7, 100, 1, 1, 80, 80, 80, 1)"));
    runSql(banco, QStringLiteral("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, CLIENTE, STATUS, NOTA_ENTRADA, "
                                 "NATUREZA_OPERACAO, TOTAL) VALUES (1, 1, 101, 7, 'NFE Gerada', '2', '1202', 30)"));
    runSql(banco, QStringLiteral("INSERT INTO IT_NOTA_REFERENCIADA (EMPRESA, SERIE, NUMERO, SEQ, IDENTIFICACAO_ARQUIVO_XML) "
                                 "VALUES (1, 1, 101, 1, 'CHAVE-100')"));
    const EstadoEsquema estado = VerificarEstadoEsquema(banco);
    EXPECT_EQ(estado.situacao, SituacaoEsquema::Pendente);
    // The pending steps are listed by their descriptions, as a user reads them, and in the order
    // they will run. Exactly two are expected, the two left out of the record above.
    EXPECT_EQ(estado.pendentes,
              (QStringList{QStringLiteral("Regras do banco: notas de devolução, visões do programa da NF-e e procedimentos"),
                           QStringLiteral("Série e número das notas destinadas como os caracteres da chave de acesso")}));
    {
        Execucao e(banco);
        e.motor->Executar();
    }
    db::Database novo = testsupport::openDatabase(engine());
    const QStringList esperado = DescricaoCatalogoEsquema(novo);
    const QStringList obtido = DescricaoCatalogoEsquema(banco);
    EXPECT_EQ(obtido, esperado) << diferencas(obtido, esperado).toStdString();
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);
    // The stock written through the product view needs no exception any more.
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT COUNT(*) FROM RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NAME = 'SALDO_PRODUTO_ESTOQUE'")), "0");

    // The rows of before, still derived and now duplicated by a complete
    // document; the pending return authorised lowers the earlier title.
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT SERIE_NOTA_FISCAL || '/' || NUMERO_NOTA_FISCAL FROM REGISTRO_NF_DESTINADA "
                                          "WHERE NUMERO = 1")),
              "001/000000456");
    // The first document is turned into a summary, and the complete one that follows has the same
    // access key. The rule then marks the summary as a duplicate, although its row is older than
    // the rule.
    runSql(banco, QStringLiteral("UPDATE REGISTRO_NF_DESTINADA SET TIPO_XML = 'Resumido' WHERE NUMERO = 1"));
    runSql(banco, QStringLiteral("INSERT INTO REGISTRO_NF_DESTINADA (EMPRESA, NUMERO, CHAVE_ACESSO, TIPO_XML) "
                                 "VALUES (1, 2, '42261212345678000195550010000004561000004561', 'Completo')"));
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT DUPLICADA FROM REGISTRO_NF_DESTINADA WHERE NUMERO = 1")), "Sim");
    // The return was stored before the upgrade and is authorised after it. The title drops from 80
    // to 80 - 30 = 50 and takes the company's status 9.
    runSql(banco, QStringLiteral("UPDATE NOTA SET STATUS = 'NFE Autorizada' WHERE NUMERO = 101"));
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT SALDO FROM RECEBER WHERE NUMERO = 100")), "50");
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT SITUACAO_TITULO FROM RECEBER WHERE NUMERO = 100")), "9");
    banco.drop();
}

TEST_P(AtualizacaoEsquemaBanco, RunCutAfterAStepsStructureResumesThereAndWritesOnce)
{
    db::Database banco = criarBanco(engine(), esquemaAnterior());
    linhasAnteriores(banco);
    // A step of the test's own counts its data work.
    const PassoAtualizacao contagem{QStringLiteral("teste_contagem"), QStringLiteral("Contagem do teste"), {},
                                    [](db::Transaction& tr) {
                                        // The data work adds a plus sign to the company's name, so
                                        // the name itself counts how often it ran: one sign for
                                        // once, two for twice.
                                        db::Query q(tr, QStringLiteral("UPDATE PARSIS SET INSTITUICAO = INSTITUICAO || '+'"));
                                        q.execute();
                                    }};
    // The program's own first step, after the earlier system's.
    const QString primeiro = QStringLiteral("derivados_cliente_receber_pedido_venda");
    {
        Execucao e(banco);
        e.motor->passos.push_back(contagem);
        // The hook is called after a step's structure is in place and before its data work.
        // Throwing there is how the test cuts the run at exactly that point.
        e.motor->aposEstrutura = [&](const QString& passo) {
            if (passo == primeiro)
                throw ErroAtualizacao(passo, QStringLiteral("interrompido"));
        };
        try {
            e.motor->Executar();
            ADD_FAILURE() << "the run should have stopped";
        } catch (const ErroAtualizacao& erro) {
            // The error names the step it was thrown in, so the run stopped there and not at an
            // earlier one.
            EXPECT_EQ(erro.passo, primeiro);
        }
    }
    // Its structure stayed, its values did not come yet.
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT SITUACAO FROM ATUALIZACAO_ESQUEMA WHERE PASSO = '") + primeiro + "'"),
              SituacaoPendente);
    // COUNT of a column leaves nulls out. The query would fail without the column, so 0 proves
    // both that the structure is there and that no name was copied yet.
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT COUNT(CLIENTE_NOME) FROM RECEBER")), "0");
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Pendente);
    // The first turn resumes the interrupted step and finishes the rest; the second must find
    // nothing to do. The test's step is added again each time, because a new run starts with the
    // program's own list.
    for (int vez = 0; vez < 2; ++vez) {
        Execucao e(banco);
        e.motor->passos.push_back(contagem);
        e.motor->Executar();
    }
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT SITUACAO FROM ATUALIZACAO_ESQUEMA WHERE PASSO = '") + primeiro + "'"),
              SituacaoConcluido);
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT COUNT(CLIENTE_NOME) FROM RECEBER")), "4");
    // One plus sign after two complete runs: the data work was done once. The interrupted run
    // never reached this step, as the company's name would otherwise have two.
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT INSTITUICAO FROM PARSIS WHERE EMPRESA = 1")), "EMPRESA 1+");
    banco.drop();
}

// The sales orders of the layout before their copy of the customer's name
// took the register's 70 characters: the column at 50, the lookup's
// expression indexes made over it, the triggers that copy the name.
db::Database bancoNomePedido50(Engine engine)
{
    // The undoing goes from what depends to what is depended on: triggers, then the indexes over
    // the name, then the column itself. Making them again goes the other way, with the column
    // first at 50 characters.
    const QString arquivo = QStringLiteral("sales/schema.sql");
    const QStringList indices{QStringLiteral("IDXLISTA_NOME_PEDIDO_VENDA"), QStringLiteral("IDXLISTA_NOME_DESC_PEDIDO_VENDA"),
                              QStringLiteral("IDXLS_NOME_PEDIDO_VENDA"), QStringLiteral("IDXLS_NOME_DESC_PEDIDO_VENDA")};
    QStringList desfazer{QStringLiteral("DROP TRIGGER CLIENTE_PEDIDO_VENDA"), QStringLiteral("DROP TRIGGER PEDIDO_VENDA_CLIENTE")};
    QString refazer = QStringLiteral("ALTER TABLE PEDIDO_VENDA ADD CLIENTE_NOME VARCHAR(50);\n");
    for (const QString& i : indices) {
        desfazer << QStringLiteral("DROP INDEX ") + i;
        // The excerpt begins at " INDEX " followed by the name, so that the right index is found,
        // and this leaves out the words before it. They are put back in front: CREATE DESCENDING
        // for the names with DESC, plain CREATE for the others.
        refazer += testsupport::trechoEsquema(arquivo, QStringLiteral(" INDEX ") + i + QStringLiteral(" ON"), QStringLiteral(";"))
                       .prepend(i.contains(QLatin1String("DESC")) ? QStringLiteral("CREATE DESCENDING") : QStringLiteral("CREATE"))
                   + QLatin1Char('\n');
    }
    desfazer << QStringLiteral("ALTER TABLE PEDIDO_VENDA DROP CLIENTE_NOME");
    // The triggers are taken as today's file has them; the narrow column is what makes the layout
    // an earlier one. The excerpt ends with the SET TERM that restores the terminator.
    refazer += QStringLiteral("SET TERM ^ ;\n")
               + testsupport::trechoEsquema(arquivo, QStringLiteral("CREATE TRIGGER PEDIDO_VENDA_CLIENTE"),
                                            QStringLiteral("SET TERM ; ^"));
    return testsupport::modeloDesfeito(engine, desfazer, {refazer});
}

TEST_P(AtualizacaoEsquemaBanco, OrdersTakeTheCustomersWholeNameAfterTheUpgrade)
{
    db::Database banco = bancoNomePedido50(engine());
    // This name has 60 + 9 = 69 characters, and the next has 66 + 4 = 70, the column's full new
    // width. Both are beyond 50, and the second also checks the limit itself.
    const QString nome = QString(60, u'N') + QStringLiteral(" DE SOUZA");
    const QString outro = QString(66, u'R') + QStringLiteral(" S/A");
    runSql(banco, QStringLiteral("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (1, 5, '%1')").arg(nome));
    runSql(banco, QStringLiteral("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME) VALUES (1, 6, 'CURTO')"));
    runSql(banco, QStringLiteral("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE) VALUES (1, 2, 6)"));
    // That layout refused the long name on an order; the first upgrade of an
    // older database kept its first 50 characters.
    EXPECT_THROW(runSql(banco, QStringLiteral("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE) VALUES (1, 9, 5)")),
                 db::Error);
    // With the trigger active, the name would be copied from the register and refused, as just
    // shown. Switched off for one insert, it lets order 1 hold the first 50 characters.
    runSql(banco, QStringLiteral("ALTER TRIGGER PEDIDO_VENDA_CLIENTE INACTIVE"));
    runSql(banco, QStringLiteral("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, CLIENTE_NOME) VALUES (1, 1, 5, '%1')")
                      .arg(nome.left(50)));
    runSql(banco, QStringLiteral("ALTER TRIGGER PEDIDO_VENDA_CLIENTE ACTIVE"));
    // Every other step done, as on a database of that layout.
    RegistrarEsquemaCriado(banco);
    // The record says that every step was run, and deleting one row makes that step pending again.
    // The order of the two calls matters, since the registration would write the row back.
    runSql(banco, QStringLiteral("DELETE FROM ATUALIZACAO_ESQUEMA WHERE PASSO = 'nome_cliente_pedido_venda_70'"));
    ASSERT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Pendente);

    {
        Execucao e(banco);
        EXPECT_GT(e.motor->Executar(), 0);
    }
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F "
                                          "ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE WHERE R.RDB$RELATION_NAME = "
                                          "'PEDIDO_VENDA' AND R.RDB$FIELD_NAME = 'CLIENTE_NOME'")),
              "70");
    const auto nomes = [&] {
        return valor(banco, QStringLiteral("SELECT LIST(CLIENTE_NOME, '|') FROM (SELECT CLIENTE_NOME FROM PEDIDO_VENDA "
                                           "WHERE EMPRESA = 1 ORDER BY NUMERO)"));
    };
    // Order 1 had 50 characters of the name and now has the 69: the step copied the names again
    // from the register, and did not just widen the column. The short name is unchanged.
    EXPECT_EQ(nomes(), nome + QStringLiteral("|CURTO"));
    // New orders and a renaming carry the whole name through the lookup's indexes.
    runSql(banco, QStringLiteral("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE) VALUES (1, 3, 5)"));
    runSql(banco, QStringLiteral("UPDATE CLIENTE SET NOME = '%1' WHERE EMPRESA = 1 AND CADASTRO = 5").arg(outro));
    // Three orders now: 1 and 3 belong to the renamed customer and show all 70 characters, and 2
    // keeps its own name.
    EXPECT_EQ(nomes(), outro + QStringLiteral("|CURTO|") + outro);
    // The step could not keep the four expression indexes while the column changed beneath them,
    // so their presence is checked by name. All four contain _NOME_ and start with IDXL.
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME STARTING WITH 'IDXL' "
                                          "AND RDB$RELATION_NAME = 'PEDIDO_VENDA' AND RDB$INDEX_NAME CONTAINING '_NOME_'")),
              "4");
    // The upgraded layout is the one a new database gets.
    {
        Execucao e(banco);
        EXPECT_EQ(e.motor->Executar(), 0);
    }
    banco.drop();
}

// A database made before the stations' marks of receivable titles were kept
// apart: the upgrade brings their table with its key.
namespace {

// The program's layout without one table a schema file makes, its step not
// run yet, brought back by one upgrade run.
db::Database tabelaDadaPelaAtualizacao(Engine engine, const char* arquivo, const char* tabela, const char* passo)
{
    // The excerpt taken out runs from the table's CREATE to the closing bracket on a line of its
    // own, so it covers a table written in that form. The database is made without it from the
    // start, instead of being altered afterwards.
    db::Database banco = testsupport::modeloSemTrecho(
        engine, testsupport::trechoEsquema(QString::fromLatin1(arquivo),
                                           QStringLiteral("CREATE TABLE %1 (").arg(QLatin1String(tabela)),
                                           QStringLiteral("\n);\n")));
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '%1'")
                               .arg(QLatin1String(tabela))),
              "0");
    // Registers the program's steps as done and then takes one back. Without the first call the
    // run would have every step pending, and the table's arrival would not say which step brought
    // it.
    RegistrarEsquemaCriado(banco);
    runSql(banco, QStringLiteral("DELETE FROM ATUALIZACAO_ESQUEMA WHERE PASSO = '%1'").arg(QLatin1String(passo)));
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Pendente);
    {
        Execucao e(banco);
        EXPECT_GT(e.motor->Executar(), 0);
    }
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);
    // The upgraded database is handed to the caller, who checks the table's content and drops the
    // database.
    return banco;
}

} // namespace

TEST_P(AtualizacaoEsquemaBanco, StationsMarksOfReceivableTitlesReachADatabaseMadeWithoutThem)
{
    db::Database banco = tabelaDadaPelaAtualizacao(engine(), "receivables/schema.sql", "RECEBER_MARCA",
                                                   "marcas_titulos_receber_por_conexao");
    // Follows the key from the constraint to its index and lists the columns in order. CONEXAO is
    // the last of the seven, so one title can be marked by several connections at once without
    // their marks meeting.
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT LIST(TRIM(S.RDB$FIELD_NAME), ',') FROM (SELECT RDB$FIELD_NAME FROM "
                                          "RDB$INDEX_SEGMENTS WHERE RDB$INDEX_NAME = (SELECT RDB$INDEX_NAME FROM "
                                          "RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME = 'PK_RECEBER_MARCA') "
                                          "ORDER BY RDB$FIELD_POSITION) S")),
              "EMPRESA,DOCUMENTO,CLIENTE,NUMERO,SERIE,SEQ,CONEXAO");
    {
        Execucao e(banco);
        EXPECT_EQ(e.motor->Executar(), 0);
    }
    banco.drop();
}

// A database made before numbers shared by every company had their lock
// row: the upgrade brings the table with its key, and a shared number is
// then drawn under it.
TEST_P(AtualizacaoEsquemaBanco, SharedNumberingLockReachesADatabaseMadeWithoutIt)
{
    // The helper does the same work as for the titles' marks, with another file, table and step.
    // What is new in this test comes after it: the table is put to use.
    db::Database banco =
        tabelaDadaPelaAtualizacao(engine(), "services/schema.sql", "NUMERACAO", "trava_numeracao_empresas");
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME = "
                                          "'PK_NUMERACAO'")),
              "1");
    {
        // The lock is taken in a transaction that does not wait, so a number held by another
        // station would fail at once instead of hanging the test.
        db::Transaction tr(banco, db::readCommittedNoWait());
        tr.start();
        TravarNumeracao(tr, QStringLiteral("PEDIDO_VENDA"), QStringLiteral("Pedido de Venda"));
        tr.commit();
    }
    // The lock left a single row, named after the numbering it guards. That row is what later
    // calls for the same numbering meet on.
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT LIST(ESCOPO) FROM NUMERACAO")), "PEDIDO_VENDA");
    {
        Execucao e(banco);
        EXPECT_EQ(e.motor->Executar(), 0);
    }
    banco.drop();
}

namespace {

// Every step but these was run by the version that made the database.
void somenteEstesPendentes(const db::Database& banco, const QStringList& pendentes)
{
    // Goes through the steps the program registers: a pending one loses its row, any other gets a
    // row saying it is done. MATCHING (PASSO) makes it work whether or not the database already
    // has a record of the step.
    for (const PassoAtualizacao& p : PassosAtualizacao())
        runSql(banco, pendentes.contains(p.id)
                          ? QStringLiteral("DELETE FROM ATUALIZACAO_ESQUEMA WHERE PASSO = '%1'").arg(p.id)
                          : QStringLiteral("UPDATE OR INSERT INTO ATUALIZACAO_ESQUEMA (PASSO, DESCRICAO, SITUACAO) "
                                           "VALUES ('%1', 'x', '%2') MATCHING (PASSO)")
                                .arg(p.id, SituacaoConcluido));
}

} // namespace

// Favourites left by users deleted before their favourites went with them
// are removed; a user's own stay.
TEST_P(AtualizacaoEsquemaBanco, FavouritesOfDeletedUsersGo)
{
    // Nothing is undone: the layout is today's, and the step under test deals with rows only.
    db::Database banco = testsupport::modeloDesfeito(engine(), {});
    somenteEstesPendentes(banco, {QStringLiteral("favoritos_usuarios_excluidos")});
    runSql(banco, QStringLiteral("INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN) VALUES (1, 2, 'MARIA')"));
    // User 2 is registered and user 3 is not. Both get a favourite of the same screen, so the
    // missing user is the one difference between the two rows.
    for (const char* usuario : {"2", "3"})
        runSql(banco, QStringLiteral("INSERT INTO REGISTRO_TELA_FAVORITO (EMPRESA, USUARIO, TELA) VALUES (1, %1, 41601)")
                          .arg(QLatin1String(usuario)));
    {
        Execucao e(banco);
        EXPECT_GT(e.motor->Executar(), 0);
    }
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT LIST(USUARIO) FROM REGISTRO_TELA_FAVORITO")), "2");
    banco.drop();
}

// A user stored without the inactive mark, active in his register and
// lookup, is marked active, so the login offers him; an inactive one stays.
TEST_P(AtualizacaoEsquemaBanco, UsersWithoutTheInactiveMarkBecomeActive)
{
    db::Database banco = testsupport::modeloDesfeito(engine(), {});
    somenteEstesPendentes(banco, {QStringLiteral("usuarios_sem_marca_inativo")});
    // INATIVO is left out of this insert and stays null, while the next user gets '2'. In this
    // column '1' means active and '2' inactive.
    runSql(banco, QStringLiteral("INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN) VALUES (1, 2, 'MARIA')"));
    runSql(banco, QStringLiteral("INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, INATIVO) VALUES (1, 3, "
                                 "'PEDRO', '2')"));
    {
        Execucao e(banco);
        EXPECT_GT(e.motor->Executar(), 0);
    }
    // MARIA went from null to '1' and PEDRO kept '2'. A user still without the mark would be
    // missing from the list, since null makes his text null.
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT LIST(CADASTRO || '=' || INATIVO, ' ') FROM (SELECT * FROM "
                                          "USUARIO_SISTEMA WHERE EMPRESA = 1 ORDER BY CADASTRO)")),
              "2=1 3=2");
    banco.drop();
}

// A database made before the unique indexes of the NCM's state taxes and of
// a material's purchase units holds rows those keys repeat, as earlier
// versions let it. The upgrade never stops on them: rows equal to another in
// everything go, the index of the units comes, and the state taxes that
// differ are listed in the log while their index waits; once they are
// mended, the next run makes it.
TEST_P(AtualizacaoEsquemaBanco, UniqueIndexesWaitForRowsTheirKeyRepeatsAndTrueCopiesMerge)
{
    // Dropping the two unique indexes is what makes it possible to store the repeated rows below.
    db::Database banco = testsupport::modeloDesfeito(
        engine(), {QStringLiteral("DROP INDEX UNQ_IMPOSTOS_CLASSIFICACAO_UF"),
                   QStringLiteral("DROP INDEX IDXFORNECEDOR_PRODUTO_UNID_COMP")});
    // With an empty list every step counts as done. What the run does next therefore comes from
    // comparing the layout with the files, which is where missing indexes are found.
    somenteEstesPendentes(banco, {});
    // The key is the classification with the state. The two SP rows differ only in SEQ and are
    // true copies. Of the three RJ rows, 1 and 3 are copies and 2 has another MVA, so two remain
    // that a unique index would refuse. MG stands alone.
    for (const char* linha : {"1, '9401.10.00', 1, 'SP', 40, 18", "1, '9401.10.00', 2, 'SP', 40, 18",
                              "1, '9401.20.00', 1, 'RJ', 35, 20", "1, '9401.20.00', 2, 'RJ', 50, 20",
                              "1, '9401.20.00', 3, 'RJ', 35, 20", "1, '9401.20.00', 4, 'MG', 35, 18"})
        runSql(banco, QStringLiteral("INSERT INTO IMPOSTOS_CLASSIFICACAO_FISCAL (EMPRESA, CLASSIFICACAO_FISCAL, SEQ, "
                                     "ESTADO, MVA, ICMS_ST) VALUES (%1)")
                          .arg(QLatin1String(linha)));
    // Rows 1 and 2 are copies, and so are 4 and 5, which have no supplier. Row 3 has the same unit
    // from another supplier and is no repetition. After the merge, 1, 3 and 4 are left and the key
    // is unique.
    for (const char* linha : {"1, 10, 1, 5, 'CX', 12", "1, 10, 2, 5, 'CX', 12", "1, 10, 3, 6, 'CX', 10",
                              "1, 10, 4, NULL, 'UN', 1", "1, 10, 5, NULL, 'UN', 1"})
        runSql(banco, QStringLiteral("INSERT INTO PRODUTO_UNIDADE_COMPRA (EMPRESA, PRODUTO, SEQ, FORNECEDOR, UNIDADE, "
                                     "UNIDADE_CONVERSAO) VALUES (%1)")
                          .arg(QLatin1String(linha)));
    // LIST gives null when neither index exists, so COALESCE turns that into an empty text. The 1
    // after each name is the catalogue's flag for a unique index.
    const QString indices = QStringLiteral(
        "SELECT COALESCE(LIST(TRIM(RDB$INDEX_NAME) || ':' || RDB$UNIQUE_FLAG, ','), '') FROM (SELECT * FROM "
        "RDB$INDICES WHERE RDB$INDEX_NAME IN ('UNQ_IMPOSTOS_CLASSIFICACAO_UF', 'IDXFORNECEDOR_PRODUTO_UNID_COMP') "
        "ORDER BY RDB$INDEX_NAME)");
    const QString impostos = QStringLiteral(
        "SELECT LIST(CLASSIFICACAO_FISCAL || '/' || SEQ, ' ') FROM (SELECT * FROM IMPOSTOS_CLASSIFICACAO_FISCAL WHERE "
        "EMPRESA = 1 ORDER BY CLASSIFICACAO_FISCAL, SEQ)");
    QByteArray log;
    {
        Execucao e(banco);
        EXPECT_GT(e.motor->Executar(), 0);
        // The log is read inside the block, because its folder is removed when the run goes out of
        // scope.
        log = e.textoLog();
    }
    EXPECT_EQ(valor(banco, indices), "IDXFORNECEDOR_PRODUTO_UNID_COMP:1");
    // One row of each set of copies stays, the one with the lowest SEQ: 10.00/2 and 20.00/3 are
    // gone. RJ keeps rows 1 and 2, as nothing here can decide which MVA is right.
    EXPECT_EQ(valor(banco, impostos), "9401.10.00/1 9401.20.00/1 9401.20.00/2 9401.20.00/4");
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT LIST(SEQ, ' ') FROM (SELECT SEQ FROM PRODUTO_UNIDADE_COMPRA WHERE "
                                          "EMPRESA = 1 ORDER BY SEQ)")),
              "1 3 4");
    const QString texto = QString::fromLatin1(log);
    EXPECT_TRUE(texto.contains(QStringLiteral("IMPOSTOS_CLASSIFICACAO_FISCAL: EMPRESA=1, CLASSIFICACAO_FISCAL=9401.20.00, "
                                              "ESTADO=RJ em 2 linhas com valores diferentes.")))
        << log.toStdString();
    // The merged pair is not reported: the log asks for attention just where the values differ. It
    // speaks of 2 rows for RJ, the number left after the copy was removed.
    EXPECT_FALSE(texto.contains(QStringLiteral("9401.10.00"))) << log.toStdString();

    // Someone decides for MVA 35 by deleting the other row. With that the key no longer repeats.
    runSql(banco, QStringLiteral("DELETE FROM IMPOSTOS_CLASSIFICACAO_FISCAL WHERE EMPRESA = 1 AND SEQ = 2 AND "
                                 "CLASSIFICACAO_FISCAL = '9401.20.00'"));
    {
        Execucao e(banco);
        // More than 0 although no step is pending: an index that waited is looked for again on
        // each run and counts as work once it can be made.
        EXPECT_GT(e.motor->Executar(), 0);
    }
    EXPECT_EQ(valor(banco, indices), "IDXFORNECEDOR_PRODUTO_UNID_COMP:1,UNQ_IMPOSTOS_CLASSIFICACAO_UF:1");
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);
    banco.drop();
}

// The database of the version before: the program's layout with the
// procedure that ran the filter text its caller handed it.
TEST_P(AtualizacaoEsquemaBanco, ProcedureRunningACallersFilterIsDropped)
{
    // The procedure appends the text it receives to its own SELECT and runs the result. The
    // program's schema has no procedure of this name, so it is put in through the script argument
    // with nothing undone first.
    const QString procedimento = QStringLiteral(
        "SET TERM ^ ;\n"
        "CREATE PROCEDURE PRO_REL_REGISTRO_ENTRADA_DET (E_FILTRO VARCHAR(500)) RETURNS (QUINZENA VARCHAR(120))\n"
        "AS\nBEGIN\n  FOR EXECUTE STATEMENT 'SELECT CAST(EMPRESA AS VARCHAR(120)) FROM PARSIS ' || "
        "COALESCE(E_FILTRO, '') INTO :QUINZENA DO SUSPEND;\nEND^\nSET TERM ; ^\n");
    db::Database banco = testsupport::modeloDesfeito(engine(), {}, {procedimento});
    ASSERT_EQ(valor(banco, QStringLiteral("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = "
                                          "'PRO_REL_REGISTRO_ENTRADA_DET'")),
              "1");
    somenteEstesPendentes(banco, {QStringLiteral("sem_procedimento_filtro_registro_entrada")});
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Pendente);
    // The second turn runs when the procedure is already gone, which must not be an error. The
    // state and the record are checked after both.
    for (int vez = 0; vez < 2; ++vez) {
        Execucao e(banco);
        e.motor->Executar();
    }
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = "
                                          "'PRO_REL_REGISTRO_ENTRADA_DET'")),
              "0");
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT SITUACAO FROM ATUALIZACAO_ESQUEMA WHERE PASSO = "
                                          "'sem_procedimento_filtro_registro_entrada'")),
              SituacaoConcluido);
    banco.drop();
}

// The database of the version before: a balance written through the
// companion's product view was refused by an exception of its own.
TEST_P(AtualizacaoEsquemaBanco, BalanceWrittenThroughTheProductViewIsStoredAfterTheUpgrade)
{
    // The earlier trigger raises its exception whenever the view's balance changes. The exception
    // is created first, because the trigger's text refers to it.
    const QString anterior = QStringLiteral(
        "CREATE EXCEPTION SALDO_PRODUTO_ESTOQUE 'O saldo do produto é alterado somente pelas movimentações de estoque.';\n"
        "SET TERM ^ ;\n"
        "CREATE TRIGGER VIEW_IT_NOTA_PRODUTO_01 FOR VIEW_IT_NOTA_PRODUTO ACTIVE AFTER UPDATE POSITION 0\nAS\nBEGIN\n"
        "  IF (COALESCE(NEW.SALDO, 0) <> COALESCE(OLD.SALDO, 0)) THEN\n    EXCEPTION SALDO_PRODUTO_ESTOQUE;\nEND^\n"
        "SET TERM ; ^\n");
    db::Database banco = testsupport::modeloDesfeito(engine(), {QStringLiteral("DROP TRIGGER VIEW_IT_NOTA_PRODUTO_01")}, {anterior});
    // The product starts with a balance of 10, has its stock controlled and costs 3. These figures
    // give the stock movement checked at the end.
    runSql(banco, QStringLiteral("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, SALDO, CONTROLA_ESTOQUE, PRECO_CUSTO) "
                                 "VALUES (1, 1, 'PRODUTO', 10, '2', 3)"));
    // The same statement is run before and after the upgrade: first it is refused, then it is
    // stored.
    const QString gravar = QStringLiteral("UPDATE VIEW_IT_NOTA_PRODUTO SET SALDO = 8 WHERE EMPRESA = 1 AND CADASTRO = 1");
    EXPECT_THROW(runSql(banco, gravar), db::Error);
    somenteEstesPendentes(banco, {QStringLiteral("saldo_produto_visao_nfe")});
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Pendente);
    {
        Execucao e(banco);
        e.motor->Executar();
    }
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);
    // An exception can be dropped only when no trigger uses it, so its absence also shows that the
    // earlier trigger was replaced first.
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT COUNT(*) FROM RDB$EXCEPTIONS WHERE RDB$EXCEPTION_NAME = 'SALDO_PRODUTO_ESTOQUE'")),
              "0");
    runSql(banco, gravar);
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT CAST(SALDO AS INTEGER) FROM PRODUTO WHERE EMPRESA = 1 AND CADASTRO = 1")), "8");
    // The balance went from 10 to 8, so the movement records 2 units out, worth 2 × 3 = 6, with a
    // text that tells where the change came from.
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT HISTORICO || '|' || CAST(SAIDA AS INTEGER) || '|' || CAST(SAIDA_TOTAL AS INTEGER) "
                                          "FROM MOVIMENTACAO_ESTOQUE WHERE EMPRESA = 1 AND PRODUTO = 1")),
              "Saida - Saldo Alterado pelo Programa da NF-e|2|6");
    {
        Execucao e(banco);
        EXPECT_EQ(e.motor->Executar(), 0);
    }
    banco.drop();
}

// The database of the version before: bar codes without their supplier,
// and a product search that took the supplier from another table.
TEST_P(AtualizacaoEsquemaBanco, BarCodesTakeTheirSupplierAndTheSearchReadsIt)
{
    // The earlier procedure has the caller's parameters and columns but an empty body, so it gives
    // no row. Any result of the search below comes from the version the upgrade installs.
    const QString anterior = QStringLiteral(
        "SET TERM ^ ;\n"
        "CREATE PROCEDURE PRO_BUSCA_PRODUTO (VEMPRESA INTEGER, VPRODUTO INTEGER, VREFERENCIA VARCHAR(50),\n"
        "    VCODIGO_BARRA VARCHAR(50), VCODIGO_BARRA_2 VARCHAR(50), VFORNECEDOR INTEGER,\n"
        "    VCODIGO_PRODUTO_FORNECEDOR VARCHAR(60), VDESCRICAO_PRODUTO_FORNECEDOR VARCHAR(120))\n"
        "RETURNS (CADASTRO INTEGER, DESCRICAO VARCHAR(120), CFOP_ENTRADA VARCHAR(8), UNIDADE VARCHAR(3),\n"
        "    REFERENCIA VARCHAR(50), CODIGO_BARRA VARCHAR(50), CLASSIFICACAO_FISCAL VARCHAR(25),\n"
        "    FATOR_CONVERSAO DOUBLE PRECISION, ESTOQUE DOUBLE PRECISION, INATIVO VARCHAR(1),\n"
        "    QUANTIDADE_PRODUTOS_DIFERENTES INTEGER)\nAS\nBEGIN\n  EXIT;\nEND^\nSET TERM ; ^\n");
    // The procedure goes before the column: the current one reads the supplier from
    // PRODUTO_CODIGO_BARRA, and the engine would refuse to drop a column in use.
    db::Database banco = testsupport::modeloDesfeito(
        engine(), {QStringLiteral("DROP PROCEDURE PRO_BUSCA_PRODUTO"), QStringLiteral("ALTER TABLE PRODUTO_CODIGO_BARRA DROP FORNECEDOR")},
        {anterior});
    somenteEstesPendentes(banco, {QStringLiteral("busca_produto_codigo_barra_fornecedor")});
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Pendente);
    {
        Execucao e(banco);
        e.motor->Executar();
    }
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);
    runSql(banco, QStringLiteral("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (1, 1, 'PARAFUSO')"));
    runSql(banco, QStringLiteral("INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA, FORNECEDOR) "
                                 "VALUES (1, 1, 1, '7890000000017', 5)"));
    runSql(banco, QStringLiteral("INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA, FORNECEDOR) "
                                 "VALUES (1, 1, 2, '7890000000024', 6)"));
    // Both codes belong to product 1, from suppliers 5 and 6. The search asks for supplier 6 and
    // must give his code alone.
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT LIST(CODIGO_BARRA) FROM PRO_BUSCA_PRODUTO(1, 1, '', '', '', 6, '', '')")),
              "7890000000024");
    {
        Execucao e(banco);
        EXPECT_EQ(e.motor->Executar(), 0);
    }
    banco.drop();
}

// The database of the version before: the cutting processes' index under
// another name, the files of purchase orders tied to no order, one of them
// left from an order deleted since.
TEST_P(AtualizacaoEsquemaBanco, CuttingIndexTakesItsNameAndOrderFilesBelongToTheirOrder)
{
    // Two unrelated differences are put into one database: an index with its old name and a
    // missing foreign key. Each has its own step, and both are left pending below.
    db::Database banco = testsupport::modeloDesfeito(
        engine(),
        {QStringLiteral("DROP INDEX IDXDESCRICAO_CORTE"),
         QStringLiteral("ALTER TABLE IT_PEDIDO_COMPRA_ARQUIVO DROP CONSTRAINT FK_IT_PEDIDO_COMPRA_ARQUIVO")},
        {QStringLiteral("CREATE INDEX IDXDESCRICAO_PROCESSO_CORTE ON PRODUTO_PROCESSO_CORTE (DESCRICAO);\n")});
    somenteEstesPendentes(banco, {QStringLiteral("indice_descricao_corte"), QStringLiteral("anexos_pedido_compra_do_pedido")});
    runSql(banco, QStringLiteral("INSERT INTO PEDIDO_COMPRA (EMPRESA, NUMERO) VALUES (1, 40)"));
    // Order 40 exists and has two files. Order 41 does not exist, so its file is the leftover that
    // the foreign key would refuse.
    for (const auto& [numero, seq] : {std::pair{40, 1}, std::pair{40, 2}, std::pair{41, 1}})
        runSql(banco, QStringLiteral("INSERT INTO IT_PEDIDO_COMPRA_ARQUIVO (EMPRESA, NUMERO, SEQ, NOME_ARQUIVO) "
                                     "VALUES (1, %1, %2, 'cotacao_%1_%2.pdf')")
                          .arg(numero)
                          .arg(seq));
    {
        Execucao e(banco);
        e.motor->Executar();
    }
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);
    db::Database novo = testsupport::openDatabase(engine());
    const QStringList esperado = DescricaoCatalogoEsquema(novo);
    const QStringList obtido = DescricaoCatalogoEsquema(banco);
    // The comparison also covers the old index: had it stayed beside the new one, the catalogue
    // would have a line too many.
    EXPECT_EQ(obtido, esperado) << diferencas(obtido, esperado).toStdString();
    // The file of the missing order was removed, since the key could not be created with it there.
    // Both files of order 40 stay.
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT LIST(NOME_ARQUIVO, ',') FROM (SELECT NOME_ARQUIVO FROM "
                                          "IT_PEDIDO_COMPRA_ARQUIVO ORDER BY NUMERO, SEQ)")),
              "cotacao_40_1.pdf,cotacao_40_2.pdf");
    // A file row for an order that is not there is refused from now on.
    EXPECT_THROW(runSql(banco, QStringLiteral("INSERT INTO IT_PEDIDO_COMPRA_ARQUIVO (EMPRESA, NUMERO, SEQ) "
                                              "VALUES (1, 41, 1)")),
                 db::Error);
    {
        Execucao e(banco);
        EXPECT_EQ(e.motor->Executar(), 0);
    }
    banco.drop();
}

// The database of the version before: the material of a product's cut
// rows and the product of an assembly model optional. A cut row without a
// material goes; a model without a product keeps the column optional.
TEST_P(AtualizacaoEsquemaBanco, CutRowsNameTheirMaterialAndAssemblyModelsTheirProduct)
{
    const QStringList opcionais = {QStringLiteral("ALTER TABLE PRODUTO_CORTE ALTER MATERIA_PRIMA DROP NOT NULL"),
                                   QStringLiteral("ALTER TABLE PRODUTO_MONTAGEM ALTER PRODUTO DROP NOT NULL")};
    // Lists which of the two columns are required, by the catalogue's null flag. It gives null
    // when neither is, which the test reads as "<null>".
    const QString obrigatorias = QStringLiteral(
        "SELECT LIST(TRIM(RDB$RELATION_NAME) || '.' || TRIM(RDB$FIELD_NAME), ',') FROM (SELECT * FROM RDB$RELATION_FIELDS "
        "WHERE RDB$NULL_FLAG = 1 AND ((RDB$RELATION_NAME = 'PRODUTO_CORTE' AND RDB$FIELD_NAME = 'MATERIA_PRIMA') OR "
        "(RDB$RELATION_NAME = 'PRODUTO_MONTAGEM' AND RDB$FIELD_NAME = 'PRODUTO')) ORDER BY RDB$RELATION_NAME)");
    // Each turn uses its own database. The first has a model with its product, so both columns can
    // become required; the second has a model without one.
    for (const bool modeloSemProduto : {false, true}) {
        SCOPED_TRACE(modeloSemProduto);
        db::Database banco = testsupport::modeloDesfeito(engine(), opcionais);
        ASSERT_EQ(valor(banco, obrigatorias), "<null>");
        somenteEstesPendentes(banco, {QStringLiteral("corte_materia_prima_montagem_produto")});
        runSql(banco, QStringLiteral("INSERT INTO PRODUTO_CORTE (EMPRESA, PRODUTO, SEQ, MATERIA_PRIMA, QUANTIDADE) "
                                     "VALUES (1, 5, 1, 7, 2)"));
        // This cut row has no material and is the one to be removed. It is there in both turns,
        // since the cut rows do not depend on the model.
        runSql(banco, QStringLiteral("INSERT INTO PRODUTO_CORTE (EMPRESA, PRODUTO, SEQ, QUANTIDADE) VALUES (1, 5, 2, 3)"));
        runSql(banco, QStringLiteral("INSERT INTO PRODUTO_MONTAGEM (EMPRESA, CADASTRO, PRODUTO, DESCRICAO) VALUES "
                                     "(1, 1, %1, 'MODELO')")
                          .arg(modeloSemProduto ? QStringLiteral("NULL") : QStringLiteral("5")));
        QByteArray log;
        {
            Execucao e(banco);
            e.motor->Executar();
            log = e.textoLog();
        }
        // Row 2 is gone and row 1 keeps material 7. COALESCE makes a surviving row without
        // material show as 2=0, where a null would drop out of the list.
        EXPECT_EQ(valor(banco, QStringLiteral("SELECT LIST(SEQ || '=' || COALESCE(MATERIA_PRIMA, 0), ',') FROM PRODUTO_CORTE")), "1=7");
        // The model is kept in both turns: a model without its product is left for the user to
        // complete, while a cut row without its material is removed.
        EXPECT_EQ(valor(banco, QStringLiteral("SELECT COUNT(*) FROM PRODUTO_MONTAGEM")), "1");
        EXPECT_EQ(valor(banco, obrigatorias),
                  modeloSemProduto ? "PRODUTO_CORTE.MATERIA_PRIMA" : "PRODUTO_CORTE.MATERIA_PRIMA,PRODUTO_MONTAGEM.PRODUTO");
        // The log explains why the column stayed optional, with the number of rows concerned, and
        // says nothing of it when the column could be made required.
        EXPECT_EQ(log.contains("PRODUTO_MONTAGEM.PRODUTO continua opcional: 1 registro(s) sem valor."), modeloSemProduto);
        EXPECT_THROW(runSql(banco, QStringLiteral("INSERT INTO PRODUTO_CORTE (EMPRESA, PRODUTO, SEQ) VALUES (1, 5, 3)")),
                     db::Error);
        banco.drop();
    }
}

// The database of the version before: the formula text of a quote's base
// composition 1,000 long, where the formula it is copied from holds 350.
TEST_P(AtualizacaoEsquemaBanco, QuoteBaseCompositionFormulaTakesTheFormulasWidth)
{
    const QString largura = QStringLiteral(
        "SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = "
        "RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = 'IT_ORCAMENTO_BASE_COMPOSICAO' AND "
        "RF.RDB$FIELD_NAME = 'CALCULO_FORMULA_CONSUMO'");
    // The first turn has a short formula that fits, the second one that does not. The column may
    // be narrowed in the first and must be left alone in the second.
    for (const bool textoLongo : {false, true}) {
        SCOPED_TRACE(textoLongo);
        db::Database banco = testsupport::modeloDesfeito(
            engine(), {QStringLiteral("ALTER TABLE IT_ORCAMENTO_BASE_COMPOSICAO DROP CALCULO_FORMULA_CONSUMO"),
                       QStringLiteral("ALTER TABLE IT_ORCAMENTO_BASE_COMPOSICAO ADD CALCULO_FORMULA_CONSUMO VARCHAR(1000)")});
        ASSERT_EQ(valor(banco, largura), "1000");
        somenteEstesPendentes(banco, {QStringLiteral("formula_base_composicao_orcamento_350")});
        // 351 characters is one more than the new width allows, so the test stands right at the
        // limit.
        const QString formula = textoLongo ? QString(351, QLatin1Char('A')) : QStringLiteral("(ALTURA*LARGURA)/1000");
        runSql(banco, QStringLiteral("INSERT INTO IT_ORCAMENTO_BASE_COMPOSICAO (EMPRESA, NUMERO, SEQ, ITEM, "
                                     "CALCULO_FORMULA_CONSUMO) VALUES (1, 1, 1, 1, '%1')")
                          .arg(formula));
        QByteArray log;
        {
            Execucao e(banco);
            e.motor->Executar();
            log = e.textoLog();
        }
        EXPECT_EQ(valor(banco, largura), textoLongo ? "1000" : "350");
        // Neither turn may change the formula: the short one survives the narrowing, and the long
        // one is not cut.
        EXPECT_EQ(valor(banco, QStringLiteral("SELECT CALCULO_FORMULA_CONSUMO FROM IT_ORCAMENTO_BASE_COMPOSICAO")), formula);
        EXPECT_EQ(os::fromCp1252(log).contains(QStringLiteral("IT_ORCAMENTO_BASE_COMPOSICAO.CALCULO_FORMULA_CONSUMO mantém a "
                                                              "sua largura: 1 registro(s) com mais de 350 caracteres.")),
                  textoLongo);
        // The comparison with a new database applies only when the column was narrowed; in the
        // other turn the layout differs on purpose by this width.
        if (!textoLongo) {
            db::Database novo = testsupport::openDatabase(engine());
            const QStringList esperado = DescricaoCatalogoEsquema(novo);
            const QStringList obtido = DescricaoCatalogoEsquema(banco);
            EXPECT_EQ(obtido, esperado) << diferencas(obtido, esperado).toStdString();
        }
        banco.drop();
    }
}

// The database of the version before: the series and number of a received
// invoice as integers its trigger derived from the access key.
TEST_P(AtualizacaoEsquemaBanco, ReceivedInvoicesKeepTheKeysSeriesAndNumberCharacters)
{
    // The earlier trigger takes characters 23 to 25 of the key for the series and 26 to 34 for the
    // number, and casts them to integers. The zeros in front are lost: 001 becomes 1 and 000000456
    // becomes 456.
    const QString gatilho = QStringLiteral(
        "SET TERM ^ ;\n"
        "CREATE TRIGGER REGISTRO_NF_DESTINADA_02 FOR REGISTRO_NF_DESTINADA ACTIVE BEFORE INSERT OR UPDATE POSITION 0 AS\n"
        "BEGIN\n  IF (CHAR_LENGTH(NEW.CHAVE_ACESSO) = 44) THEN\n  BEGIN\n"
        "    NEW.SERIE_NOTA_FISCAL = CAST(SUBSTRING(NEW.CHAVE_ACESSO FROM 23 FOR 3) AS INTEGER);\n"
        "    NEW.NUMERO_NOTA_FISCAL = CAST(SUBSTRING(NEW.CHAVE_ACESSO FROM 26 FOR 9) AS INTEGER);\n  END\nEND^\n"
        "SET TERM ; ^\n");
    // The trigger is dropped first because it writes the two columns. They are then dropped and
    // added again as integers, and the earlier trigger is put over them.
    db::Database banco = testsupport::modeloDesfeito(
        engine(),
        {QStringLiteral("DROP TRIGGER REGISTRO_NF_DESTINADA_02"),
         QStringLiteral("ALTER TABLE REGISTRO_NF_DESTINADA DROP SERIE_NOTA_FISCAL"),
         QStringLiteral("ALTER TABLE REGISTRO_NF_DESTINADA DROP NUMERO_NOTA_FISCAL"),
         QStringLiteral("ALTER TABLE REGISTRO_NF_DESTINADA ADD SERIE_NOTA_FISCAL INTEGER, ADD NUMERO_NOTA_FISCAL INTEGER")},
        {gatilho});
    somenteEstesPendentes(banco, {QStringLiteral("nf_destinada_serie_numero_texto")});
    runSql(banco, QStringLiteral("INSERT INTO REGISTRO_NF_DESTINADA (EMPRESA, NUMERO, CHAVE_ACESSO) "
                                 "VALUES (1, 1, '42261212345678000195550010000004561000004561')"));
    const QString serieNumero = QStringLiteral("SELECT LIST(SERIE_NOTA_FISCAL || '/' || NUMERO_NOTA_FISCAL, ',') FROM "
                                               "(SELECT * FROM REGISTRO_NF_DESTINADA ORDER BY NUMERO)");
    // Makes sure that the earlier trigger did its work, so the change seen at the end is the
    // upgrade's.
    ASSERT_EQ(valor(banco, serieNumero), "1/456");
    {
        Execucao e(banco);
        e.motor->Executar();
    }
    db::Database novo = testsupport::openDatabase(engine());
    const QStringList esperado = DescricaoCatalogoEsquema(novo);
    const QStringList obtido = DescricaoCatalogoEsquema(banco);
    EXPECT_EQ(obtido, esperado) << diferencas(obtido, esperado).toStdString();
    runSql(banco, QStringLiteral("INSERT INTO REGISTRO_NF_DESTINADA (EMPRESA, NUMERO, CHAVE_ACESSO) "
                                 "VALUES (1, 2, '42261212345678000195550120000004571000004571')"));
    // The first row was stored as 1/456, from which the zeros cannot be told; they were taken
    // again from its access key. The second row gets 012/000000457 from the new trigger.
    EXPECT_EQ(valor(banco, serieNumero), "001/000000456,012/000000457");
    banco.drop();
}

// The database of the version before: a warning's three dates stored with
// an hour.
TEST_P(AtualizacaoEsquemaBanco, EmployeeWarningDatesBecomeDays)
{
    // The table is dropped and made again with its key and index, so that the types of the three
    // dates are the one difference from today's layout.
    db::Database banco = testsupport::modeloDesfeito(
        engine(), {QStringLiteral("DROP TABLE FUNCIONARIO_ADVERTENCIA"),
                   QStringLiteral("CREATE TABLE FUNCIONARIO_ADVERTENCIA (EMPRESA INTEGER NOT NULL, NUMERO INTEGER NOT "
                                  "NULL, FUNCIONARIO INTEGER NOT NULL, DATA_INCLUSAO TIMESTAMP, DATA_ADVERTENCIA "
                                  "TIMESTAMP, DATA_OCORRENCIA TIMESTAMP, OBSERVACAO VARCHAR(500), USUARIO INTEGER, "
                                  "CONSTRAINT PK_FUNCIONARIO_ADVERTENCIA PRIMARY KEY (EMPRESA, NUMERO))"),
                   QStringLiteral("CREATE INDEX IDXFUNCIONARIO_ADVERTENCIA ON FUNCIONARIO_ADVERTENCIA (EMPRESA, "
                                  "FUNCIONARIO)")});
    somenteEstesPendentes(banco, {QStringLiteral("datas_advertencia_funcionario")});
    // The three dates cover the cases: one with an hour to lose, one at midnight and one that is
    // null.
    runSql(banco, QStringLiteral("INSERT INTO FUNCIONARIO_ADVERTENCIA (EMPRESA, NUMERO, FUNCIONARIO, DATA_INCLUSAO, "
                                 "DATA_ADVERTENCIA, DATA_OCORRENCIA, OBSERVACAO, USUARIO) VALUES (1, 1, 7, "
                                 "'2024-03-15 17:42:10', '2024-03-14 00:00:00', NULL, 'FALTA', 3)"));
    {
        Execucao e(banco);
        e.motor->Executar();
    }
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);
    // The dates read back without an hour, the day is not moved, and the null stays null. The text
    // and the user's number show that the other columns survived the change of type.
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT DATA_INCLUSAO || '|' || DATA_ADVERTENCIA || '|' || "
                                          "COALESCE(DATA_OCORRENCIA, '-') || '|' || OBSERVACAO || '|' || USUARIO FROM "
                                          "FUNCIONARIO_ADVERTENCIA WHERE EMPRESA = 1 AND NUMERO = 1")),
              "2024-03-15|2024-03-14|-|FALTA|3");
    db::Database novo = testsupport::openDatabase(engine());
    const QStringList esperado = DescricaoCatalogoEsquema(novo);
    const QStringList obtido = DescricaoCatalogoEsquema(banco);
    EXPECT_EQ(obtido, esperado) << diferencas(obtido, esperado).toStdString();
    banco.drop();
}

// The database of the version before: remittance batches known only from
// the titles that carry them. The upgrade keeps each account's highest one
// as its last, so the next batch follows it even after those boletos are
// cancelled.
TEST_P(AtualizacaoEsquemaBanco, AccountsKeepTheLastRemittanceBatchTheirTitlesCarry)
{
    db::Database banco =
        testsupport::modeloDesfeito(engine(), {QStringLiteral("ALTER TABLE CONTA DROP ULTIMO_LOTE_BOLETO")});
    somenteEstesPendentes(banco, {QStringLiteral("ultimo_lote_boleto_conta")});
    runSql(banco, QStringLiteral("INSERT INTO CONTA (EMPRESA, CADASTRO) VALUES (1, 3)"));
    runSql(banco, QStringLiteral("INSERT INTO CONTA (EMPRESA, CADASTRO) VALUES (1, 4)"));
    // Account 3 has titles in batches 11 and 12; account 4 has none. The highest, 12, is what has
    // to be kept.
    for (const auto& [seq, lote] : {std::pair{1, 11}, std::pair{2, 12}})
        runSql(banco, QStringLiteral("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, "
                                     "BOLETO_CONTA, BOLETO_LOTE) VALUES (1, 'NF', 1, 900, '1', %1, 3, %2)")
                          .arg(seq)
                          .arg(lote));
    {
        Execucao e(banco);
        e.motor->Executar();
    }
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);
    // COALESCE lets account 4 appear in the list whether its last batch is null or 0. Either way
    // it has none behind it.
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT LIST(CADASTRO || ':' || COALESCE(ULTIMO_LOTE_BOLETO, 0), ',') "
                                          "FROM (SELECT * FROM CONTA WHERE EMPRESA = 1 ORDER BY CADASTRO)")),
              "3:12,4:0");
    db::Database novo = testsupport::openDatabase(engine());
    const QStringList esperado = DescricaoCatalogoEsquema(novo);
    const QStringList obtido = DescricaoCatalogoEsquema(banco);
    EXPECT_EQ(obtido, esperado) << diferencas(obtido, esperado).toStdString();
    banco.drop();
}

// The database of the version before: the order lines' rule and the
// correction letters' view as they stood, and a purchase order carried over
// with a line whose billed quantity was never recorded, stored as nothing
// pending. After the upgrade the order is pending whole, and stays so when
// another line changes it; a letter of an invoice without postal code keeps
// the rest of the address.
TEST_P(AtualizacaoEsquemaBanco, LinesWithoutBilledQuantityArePendingAndAddressesKeepTheirParts)
{
    // Makes the earlier text out of today's: CREATE becomes CREATE OR ALTER, so the object can be
    // replaced without being dropped, and COALESCE is taken away from the named columns, with 0 or
    // with an empty text as its second value.
    const auto anterior = [](QString texto, const QString& objeto, const QStringList& partes) {
        texto.replace(QStringLiteral("CREATE ") + objeto, QStringLiteral("CREATE OR ALTER ") + objeto);
        for (const QString& p : partes)
            texto.replace(QStringLiteral("COALESCE(%1, 0)").arg(p), p).replace(QStringLiteral("COALESCE(%1, '')").arg(p), p);
        return texto;
    };
    const QString gatilho = anterior(testsupport::trechoEsquema(QStringLiteral("purchasing/schema.sql"),
                                                                QStringLiteral("CREATE TRIGGER IT_PEDIDO_COMPRA_PENDENTE"),
                                                                QStringLiteral("SET TERM ; ^")),
                                     QStringLiteral("TRIGGER"), {QStringLiteral("I.QUANTIDADE_FATURADA")});
    const QString visao = anterior(testsupport::trechoEsquema(QStringLiteral("maintenance/schema.sql"),
                                                              QStringLiteral("CREATE VIEW VIEW_IT_NOTA_CARTA_CORRECAO"),
                                                              QStringLiteral("ORDER BY CC.EMPRESA, CC.SERIE, CC.NUMERO, CC.SEQ;")),
                                   QStringLiteral("VIEW"),
                                   {QStringLiteral("N.ENDERECO_CLIENTE"), QStringLiteral("N.NUMERO_ENDERECO_CLIENTE"),
                                    QStringLiteral("N.BAIRRO_CLIENTE"), QStringLiteral("N.CIDADE_CLIENTE"),
                                    QStringLiteral("N.ESTADO_CLIENTE"), QStringLiteral("N.CEP_CLIENTE")});
    // The replacements look for COALESCE written in one exact way. If the schema file wrote it
    // differently they would change nothing, so the test stops unless the texts really differ.
    ASSERT_FALSE(gatilho.contains(QStringLiteral("COALESCE(I.QUANTIDADE_FATURADA")));
    ASSERT_FALSE(visao.contains(QStringLiteral("COALESCE(N.CEP_CLIENTE")));
    db::Database banco = testsupport::modeloDesfeito(engine(), {}, {QStringLiteral("SET TERM ^ ;\n") + gatilho, visao});
    somenteEstesPendentes(banco, {QStringLiteral("valor_pendente_pedido_compra_sem_faturado")});
    for (int numero : {5, 6})
        runSql(banco, QStringLiteral("INSERT INTO PEDIDO_COMPRA (EMPRESA, NUMERO, VALOR_PENDENTE) VALUES (1, %1, 0)").arg(numero));
    // Adds an order line. The billed quantity comes as text and is put into the SQL unquoted, so
    // that a line can have NULL as well as a number.
    const auto linha = [&](int numero, int seq, double consumo, const char* faturada, double valor) {
        runSql(banco, QStringLiteral("INSERT INTO IT_PEDIDO_COMPRA (EMPRESA, NUMERO, SEQ, STATUS, QUANTIDADE_CONSUMO, "
                                     "QUANTIDADE_FATURADA, VALOR) VALUES (1, %1, %2, 'Pendente', %3, %4, %5)")
                          .arg(numero)
                          .arg(seq)
                          .arg(consumo)
                          .arg(QString::fromLatin1(faturada))
                          .arg(valor));
    };
    // Written before the lines' rule that stores 0 for an empty billed quantity.
    runSql(banco, QStringLiteral("ALTER TRIGGER IT_PEDIDO_COMPRA_01 INACTIVE"));
    // With the trigger off, the empty quantity is stored as null, as in an order carried over. The
    // trigger is switched on again at once, so the next lines go through it.
    linha(5, 1, 10, "NULL", 5);
    runSql(banco, QStringLiteral("ALTER TRIGGER IT_PEDIDO_COMPRA_01 ACTIVE"));
    linha(6, 1, 10, "4", 2);
    const QString pendentes = QStringLiteral("SELECT LIST(NUMERO || ':' || CAST(VALOR_PENDENTE AS INTEGER), ',') FROM (SELECT * FROM "
                                             "PEDIDO_COMPRA WHERE EMPRESA = 1 AND NUMERO IN (5, 6) ORDER BY NUMERO)");
    // Under the earlier rule 10 - NULL is null and the sum skips it, so order 5 has nothing
    // pending. Order 6 has (10 - 4) × 2 = 12, which shows that the rule itself works.
    EXPECT_EQ(valor(banco, pendentes), "5:0,6:12") << "the rule as it stood";
    runSql(banco, QStringLiteral("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, ENDERECO_CLIENTE, NUMERO_ENDERECO_CLIENTE, "
                                 "BAIRRO_CLIENTE, CIDADE_CLIENTE, ESTADO_CLIENTE) "
                                 "VALUES (1, 1, 77, 'RUA A', '12', 'CENTRO', 'BLUMENAU', 'SC')"));
    runSql(banco, QStringLiteral("INSERT INTO IT_NOTA_CARTA_CORRECAO (EMPRESA, SERIE, NUMERO, SEQ, STATUS) "
                                 "VALUES (1, 1, 77, 1, 'CCE Pendente')"));
    const QString endereco = QStringLiteral("SELECT COALESCE(ENDERECO_COMPLETO_CLIENTE, '<null>') FROM "
                                            "VIEW_IT_NOTA_CARTA_CORRECAO WHERE EMPRESA = 1 AND NUMERO = 77");
    // The missing postal code turns the whole address into null, because a null part makes the
    // concatenation null.
    EXPECT_EQ(valor(banco, endereco), "<null>") << "the view as it stood";
    {
        Execucao e(banco);
        e.motor->Executar();
    }
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);
    // Order 5 was computed again by the step: 10 units at 5 make 50. Order 6 was right before and
    // stays at 12.
    EXPECT_EQ(valor(banco, pendentes), "5:50,6:12");
    linha(5, 2, 2, "NULL", 3);
    // The new line adds 2 × 3 = 6, giving 56. The old line is counted again when the trigger sums
    // the order, so the trigger was replaced as well as the stored value corrected.
    EXPECT_EQ(valor(banco, pendentes), "5:56,6:12");
    // The street, number, district, city and state are kept. The space between the last two full
    // stops is where the postal code would be.
    EXPECT_EQ(valor(banco, endereco), "RUA A, 12. CENTRO. BLUMENAU-SC. .");
    db::Database novo = testsupport::openDatabase(engine());
    const QStringList esperado = DescricaoCatalogoEsquema(novo);
    const QStringList obtido = DescricaoCatalogoEsquema(banco);
    EXPECT_EQ(obtido, esperado) << diferencas(obtido, esperado).toStdString();
    banco.drop();
}

// The database of the version before: users of two companies, the
// supervisor and the support passwords as older versions kept them.
TEST_P(AtualizacaoEsquemaBanco, ReadablePasswordsBecomeHashesThatStillLogIn)
{
    db::Database banco = testsupport::modeloDesfeito(engine(), {}, {});
    const QString hashAntes = GerarHashSenha(QStringLiteral("JAHASH"));
    // A stored password and the typed ones that let the user in before the upgrade; those must
    // still do so afterwards.
    struct Usuario {
        int empresa;
        int cadastro;
        QString armazenada;
        QStringList senhas; // what logged in before and must still
    };
    // The forms a password may be stored in: plain, in Base64, as a hash and absent. QUJD is both
    // a plain password and the Base64 of ABC, and nothing stored tells which was meant, so both
    // have to go on working.
    const Usuario usuarios[] = {
        {1, 1, QStringLiteral("SENHA1"), {"SENHA1"}},
        {1, 2, CodificarBase64(QStringLiteral("ABC123")), {"ABC123"}},
        {1, 3, QStringLiteral("QUJD"), {"QUJD", "ABC"}},
        {1, 4, hashAntes, {"JAHASH"}},
        {2, 1, CodificarBase64(QStringLiteral("AÇÃO")), {QStringLiteral("AÇÃO")}},
        {2, 2, QString(), {}},
    };
    // An empty password is stored as NULL, without quotes; any other is quoted.
    for (const Usuario& u : usuarios)
        runSql(banco, QStringLiteral("INSERT INTO USUARIO_SISTEMA (EMPRESA, CADASTRO, LOGIN, SENHA) VALUES "
                                     "(%1, %2, 'U%1_%2', %3)")
                          .arg(u.empresa)
                          .arg(u.cadastro)
                          .arg(u.armazenada.isEmpty() ? QStringLiteral("NULL")
                                                      : QLatin1Char('\'') + u.armazenada + QLatin1Char('\'')));
    runSql(banco, QStringLiteral("UPDATE OR INSERT INTO PARSIS (EMPRESA, INSTITUICAO, SENHA_PREVENCAO) VALUES (1, 'UM', 'Prevenir') "
                                 "MATCHING (EMPRESA)"));
    runSql(banco, QStringLiteral("UPDATE OR INSERT INTO PARSIS (EMPRESA, INSTITUICAO, SENHA_PREVENCAO) VALUES (2, 'DOIS', NULL) "
                                 "MATCHING (EMPRESA)"));
    runSql(banco, QStringLiteral("UPDATE OR INSERT INTO PARAMETRO_SISTEMA (CADASTRO, SENHA_SUPORTE) VALUES (1, 'SUPORTE9') "
                                 "MATCHING (CADASTRO)"));
    // Every other step was run by that version.
    for (const PassoAtualizacao& p : PassosAtualizacao())
        if (p.id != PassoSenhasEmHash)
            runSql(banco, QStringLiteral("UPDATE OR INSERT INTO ATUALIZACAO_ESQUEMA (PASSO, DESCRICAO, SITUACAO) "
                                         "VALUES ('%1', 'x', '%2') MATCHING (PASSO)")
                              .arg(p.id, SituacaoConcluido));
    runSql(banco, QStringLiteral("DELETE FROM ATUALIZACAO_ESQUEMA WHERE PASSO = '%1'").arg(PassoSenhasEmHash));
    // The function looks up in the database whether readable passwords may still be used to log
    // in. The transaction just reads and is left without a commit.
    const auto legiveisAceitas = [&] {
        db::Transaction tr(banco);
        return SenhasLegiveisAceitas(tr);
    };
    // The step is still pending, so readable passwords are accepted. If they were not, nobody
    // could log in to start the upgrade.
    EXPECT_TRUE(legiveisAceitas()) << "a station logs in to run the upgrade";

    // Puts every stored password of the three tables into one sorted text. An absent one counts as
    // empty so that its row is not left out.
    const QString todas = QStringLiteral(
        "SELECT LIST(S, '#') FROM (SELECT EMPRESA || '.' || CADASTRO || '=' || COALESCE(SENHA, '') S FROM USUARIO_SISTEMA "
        "UNION ALL SELECT 'P' || EMPRESA || '=' || COALESCE(SENHA_PREVENCAO, '') FROM PARSIS "
        "UNION ALL SELECT 'S=' || SENHA_SUPORTE FROM PARAMETRO_SISTEMA ORDER BY 1)");
    QString depois;
    // Two complete runs. A hash made again from the same password would come out different, so an
    // equal text after the second run shows that the hashes were left alone.
    for (int vez = 0; vez < 2; ++vez) {
        {
            Execucao e(banco);
            e.motor->Executar();
        }
        // The second run changes nothing.
        if (vez == 0)
            depois = valor(banco, todas);
        else
            EXPECT_EQ(valor(banco, todas), depois);
    }
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);
    // From here on the database refuses readable passwords: the step's record is what closes that
    // way in.
    EXPECT_FALSE(legiveisAceitas());
    // Nothing readable is left, and a second pass finds nothing to do.
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT COUNT(*) FROM USUARIO_SISTEMA WHERE SENHA <> '' AND SENHA NOT STARTING WITH '$y$'")),
              "0");
    {
        // Calls the step's work directly, past the record that would skip it. 0 means that it
        // recognises its own hashes and does not hash them again.
        db::Transaction tr(banco);
        EXPECT_EQ(CifrarSenhasLegiveis(tr), 0);
    }
    const auto ler = [&](const QString& sql) { return valor(banco, sql); };
    for (const Usuario& u : usuarios) {
        SCOPED_TRACE(u.armazenada.toStdString());
        const QString agora = ler(QStringLiteral("SELECT SENHA FROM USUARIO_SISTEMA WHERE EMPRESA = %1 AND CADASTRO = %2")
                                      .arg(u.empresa)
                                      .arg(u.cadastro));
        // No password before, none after. Hashing an empty text would have given this user a
        // password that is empty, which is not the same.
        if (u.senhas.isEmpty()) {
            EXPECT_EQ(agora, QStringLiteral("<null>")) << "a user without a password still has none";
            continue;
        }
        EXPECT_TRUE(SenhaEmHash(agora)) << agora.toStdString();
        // The check is for not refused, because a password with two possible readings is accepted
        // with a result of its own.
        for (const QString& s : u.senhas)
            EXPECT_NE(ConferirSenha(s, agora), ConferenciaSenha::Recusada) << s.toStdString();
        EXPECT_EQ(ConferirSenha(QStringLiteral("OUTRA"), agora), ConferenciaSenha::Recusada);
    }
    // A password that was already a hash is kept to the letter.
    EXPECT_EQ(ler(QStringLiteral("SELECT SENHA FROM USUARIO_SISTEMA WHERE EMPRESA = 1 AND CADASTRO = 4")), hashAntes);
    const QString prevencao = ler(QStringLiteral("SELECT SENHA_PREVENCAO FROM PARSIS WHERE EMPRESA = 1"));
    // The stored text was 'Prevenir' and 'prevenir' is accepted, so capitals make no difference
    // for this password.
    EXPECT_EQ(ConferirSenha(QStringLiteral("prevenir"), prevencao), ConferenciaSenha::Aceita) << prevencao.toStdString();
    EXPECT_EQ(ler(QStringLiteral("SELECT SENHA_PREVENCAO FROM PARSIS WHERE EMPRESA = 2")), QStringLiteral("<null>"));
    // "SUPORTE9" is also the Base64 of a text a field could type: both let in
    // until the prompt keeps the one typed.
    const QString suporte = ler(QStringLiteral("SELECT SENHA_SUPORTE FROM PARAMETRO_SISTEMA WHERE CADASTRO = 1"));
    EXPECT_EQ(ConferirSenha(QStringLiteral("SUPORTE9"), suporte), ConferenciaSenha::AceitaAntiga) << suporte.toStdString();
    EXPECT_EQ(ConferirSenha(QStringLiteral("ICÎE1="), suporte), ConferenciaSenha::AceitaAntiga);
    banco.drop();
}

TEST_P(AtualizacaoEsquemaBanco, OneStationAtATimeAndNoOtherAttachment)
{
    db::Database banco = criarBanco(engine(), esquemaAtual());
    RegistrarEsquemaCriado(banco);
    // This step has neither structure nor data work. It is there to be pending, so that the run
    // calls the hook while it holds the upgrade.
    const PassoAtualizacao espera{QStringLiteral("teste_espera"), QStringLiteral("Espera do teste"), {}, {}};
    db::Database segunda;
    segunda.attach(banco.connectionString(), testsupport::credentials(engine()));
    QString recusa;
    {
        Execucao e(banco, QStringLiteral("ESTACAO_UM"));
        e.motor->passos.push_back(espera);
        // The second station starts its run from inside the first one's, the one moment at which
        // the first surely holds the lock. It has its own attachment, as another machine would.
        e.motor->aposEstrutura = [&](const QString&) {
            Execucao outra(segunda, QStringLiteral("ESTACAO_DOIS"));
            try {
                outra.motor->Executar();
            } catch (const AtualizacaoRecusada& r) {
                recusa = r.mensagem;
            }
        };
        e.motor->Executar();
    }
    // The message names the station that is running, so the user knows where to look. It stays
    // empty if the second run was not refused.
    EXPECT_EQ(recusa, QStringLiteral("A atualização do banco de dados está sendo executada na estação ESTACAO_UM. Aguarde..."));

    // An attachment left open refuses the start, listed, and writes nothing.
    const QString antes = conteudo(banco, QStringLiteral("ATUALIZACAO_ESQUEMA"), QStringLiteral("PASSO"));
    Execucao terceira(banco);
    // The tests keep several connections in one process, and these are normally not counted. Here
    // they must be, because the second attachment belongs to this process.
    terceira.motor->ignorarOutrasConexoesDoProcesso = false;
    try {
        terceira.motor->Executar();
        ADD_FAILURE() << "another attachment is open";
    } catch (const AtualizacaoRecusada& r) {
        EXPECT_TRUE(r.mensagem.startsWith(QStringLiteral("Feche o sistema nas outras estações"))) << r.mensagem.toStdString();
        // The list of open connections follows the first line, so there is at least one line
        // break.
        EXPECT_GE(r.mensagem.count(QLatin1Char('\n')), 1);
    }
    // The attachment was needed for the refusal. It is closed before the checks, and the database
    // could not be dropped with it open.
    segunda.detach();
    // The test's own step is one this program does not register.
    EXPECT_EQ(VerificarEstadoEsquema(banco).desconhecidos, QStringList{QStringLiteral("teste_espera")});
    EXPECT_EQ(terceira.textoLog(), QByteArray());
    // The record is compared without its EXECUCAO row: the query leaves it out on one side, and
    // the lines that begin with it are removed from the earlier reading on the other.
    EXPECT_EQ(conteudo(banco, QStringLiteral("ATUALIZACAO_ESQUEMA WHERE PASSO <> 'EXECUCAO'"), QStringLiteral("PASSO")),
              [&] {
                  QStringList l = antes.split(QLatin1Char('\n'));
                  l.removeIf([](const QString& s) { return s.startsWith(QStringLiteral("EXECUCAO|")); });
                  return l.join(QLatin1Char('\n'));
              }());
    banco.drop();
}

KELMARIS_ON_BOTH_ENGINES(AtualizacaoEsquemaBanco);

// ---- reference-data scripts --------------------------------------------------------------

namespace {

// The reference scripts of a release as the publisher puts them in
// Upgrade/SQL: each with its signature, and the folder's manifest naming
// them with the release's version, signed.
class ScriptsPublicados {
public:
    // Makes a new pair of keys and gives the public one to the program, so that its check accepts
    // what this object signs. No real key is needed. The destructor clears it, and the following
    // tests start without one.
    explicit ScriptsPublicados(const QString& servidor)
        : pasta_(QDir(servidor).filePath(QStringLiteral("Upgrade/SQL"))), chaves(os::generateKeyPair())
    {
        DefinirChavePublicaAtualizacao(chaves.publicPem);
    }
    ~ScriptsPublicados() { DefinirChavePublicaAtualizacao({}); }

    // Writes a complete release in place of the one before. With a key of its own given,
    // everything is signed by that key, and the files look right but do not match the public key
    // the program has.
    void publicar(const QString& versao, const std::map<QString, QByteArray>& scripts, const QByteArray& chave = {})
    {
        const QByteArray privada = chave.isEmpty() ? chaves.privatePem : chave;
        // The folder is emptied first; otherwise a script of the previous release would remain
        // beside a manifest that does not name it.
        QDir(pasta_).removeRecursively();
        QList<os::ManifestEntry> entradas;
        for (const auto& [nome, texto] : scripts) {
            testearquivos::escrever(QDir(pasta_).filePath(nome), texto);
            // Each script gets its signature in a file of the same name with a suffix, and its
            // SHA-256 goes into the manifest along with the version. The manifest is written last,
            // since it needs all of them.
            testearquivos::escrever(QDir(pasta_).filePath(nome) + os::SignatureSuffix, os::signData(texto, privada));
            entradas.append({nome, versao, os::sha256Hex(texto)});
        }
        const QByteArray manifesto = os::manifestText(entradas);
        testearquivos::escrever(QDir(pasta_).filePath(os::ManifestFileName), manifesto);
        testearquivos::escrever(QDir(pasta_).filePath(os::ManifestFileName) + os::SignatureSuffix,
                                os::signData(manifesto, privada));
    }
    // Gives a published file's path, so that a test can remove or change it after it was signed.
    QString arquivo(const QString& nome) const { return QDir(pasta_).filePath(nome); }

private:
    QString pasta_;

public:
    const os::KeyPair chaves;
};

} // namespace

class AtualizacaoEsquemaScripts : public testsupport::DatabaseTest {};

TEST_P(AtualizacaoEsquemaScripts, OwnTableOnlyEachContentOnce)
{
    db::Database banco = criarBanco(engine(), esquemaAtual());
    QTemporaryDir pasta;
    ScriptsPublicados sql(pasta.path());
    const QString cenq = QStringLiteral("CENQ_INSERT.sql");
    auto contar = [&] { return valor(banco, QStringLiteral("SELECT COUNT(*) FROM CENQ")); };

    // Without the release's signed manifest naming it with its bytes, nothing of it runs.
    const QByteArray plantado = "INSERT INTO CENQ (CADASTRO, DESCRICAO) VALUES ('999', 'Plantado');\n";
    // Each case prepares a folder with one thing wrong and names the reason expected. The order
    // follows the checks: the manifest is missing, its signature is wrong, a file differs from it,
    // a file is not named in it.
    const struct {
        const char* nome;
        std::function<void()> preparar;
        const char* motivo;
    } recusas[] = {
        {"unsigned", [&] {
             sql.publicar(QStringLiteral("2.26.1"), {{cenq, plantado}});
             QFile::remove(sql.arquivo(os::ManifestFileName));
         }, "CENQ_INSERT.sql: manifesto atualizacao.manifesto não encontrado"},
        {"another key", [&] { sql.publicar(QStringLiteral("2.26.1"), {{cenq, plantado}}, os::generateKeyPair().privatePem); },
         "CENQ_INSERT.sql: a assinatura do manifesto atualizacao.manifesto não confere"},
        {"changed after signing", [&] {
             sql.publicar(QStringLiteral("2.26.1"), {{cenq, "INSERT INTO CENQ (CADASTRO) VALUES ('1');\n"}});
             testearquivos::escrever(sql.arquivo(cenq), plantado);
         }, "CENQ_INSERT.sql: o conteúdo não confere com o manifesto da versão (SHA-256)"},
        {"not in the manifest", [&] {
             sql.publicar(QStringLiteral("2.26.1"), {{QStringLiteral("CEST.sql"), "INSERT INTO CEST (CADASTRO) VALUES ('1');\n"}});
             testearquivos::escrever(sql.arquivo(cenq), plantado);
         }, "CENQ_INSERT.sql: não consta do manifesto da versão"},
    };
    for (const auto& r : recusas) {
        SCOPED_TRACE(r.nome);
        r.preparar();
        const ResultadoScripts res = ImportarScriptsSQL(banco, pasta.path(), QStringLiteral("EST"), 1);
        // The reason is looked for among the refusals instead of being compared with the whole
        // list, because the last case also has a script that is properly published.
        EXPECT_TRUE(res.recusados.contains(QString::fromUtf8(r.motivo))) << res.recusados.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(res.carregados.contains(cenq));
        EXPECT_EQ(contar(), "0");
    }

    // The second description has a semicolon inside quotes. A splitter that cut there would send
    // two broken statements, and the count would not reach 2.
    sql.publicar(QStringLiteral("2.26.1"), {{cenq, "INSERT INTO CENQ (CADASTRO, DESCRICAO) VALUES ('301', 'Imunidade');\n"
                                                   "INSERT INTO CENQ (CADASTRO, DESCRICAO) VALUES ('302', 'Papel; livros');\n"}});
    ResultadoScripts r = ImportarScriptsSQL(banco, pasta.path(), QStringLiteral("EST"), 1);
    EXPECT_EQ(r.carregados, QStringList{cenq}) << r.recusados.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(contar(), "2");
    // The same content again is not an error and does not run: it is reported as repeated. Run
    // twice, the inserts would have failed or doubled the rows.
    r = ImportarScriptsSQL(banco, pasta.path(), QStringLiteral("EST"), 1);
    EXPECT_EQ(r.repetidos, QStringList{cenq});
    EXPECT_TRUE(r.carregados.isEmpty());
    // As a database recorded it before the scripts had versions: the hash alone.
    const QString pendencia = QStringLiteral("SELECT PENDENCIA FROM ATUALIZACAO_ESQUEMA WHERE PASSO = 'SQL:CENQ_INSERT.sql'");
    const QString registrado = valor(banco, pendencia);
    // The record holds the version, a semicolon and the hash. "2.26.1;" has 7 characters, which is
    // why the next statement cuts 7 to leave the hash alone.
    ASSERT_TRUE(registrado.startsWith(QStringLiteral("2.26.1;"))) << registrado.toStdString();
    runSql(banco, QStringLiteral("UPDATE ATUALIZACAO_ESQUEMA SET PENDENCIA = '%1' WHERE PASSO = 'SQL:CENQ_INSERT.sql'")
                      .arg(registrado.mid(7)));
    r = ImportarScriptsSQL(banco, pasta.path(), QStringLiteral("EST"), 1);
    EXPECT_EQ(r.repetidos, QStringList{cenq});
    // A record with just the hash is recognised as the same content and completed with the
    // release's version, so the text is again what it was before the cut.
    EXPECT_EQ(valor(banco, pendencia), registrado);
    EXPECT_EQ(contar(), "2");

    struct Caso {
        const char* nome;
        QByteArray texto;
    };
    // The first three cases begin with a valid insert, so a script stopped halfway would leave a
    // third row. The count of 2 shows that a script is refused as a whole.
    for (const Caso& c : {Caso{"delete", "INSERT INTO CENQ (CADASTRO) VALUES ('401');\nDELETE FROM CENQ;\n"},
                          Caso{"ddl", "INSERT INTO CENQ (CADASTRO) VALUES ('401');\nDROP TABLE CENQ;\n"},
                          Caso{"other table", "INSERT INTO CENQ (CADASTRO) VALUES ('401');\nUPDATE PARSIS SET VERSAO = '9';\n"},
                          Caso{"write hidden in a sub-select", "UPDATE CENQ SET INATIVO = (SELECT 1 FROM RDB$DATABASE); DELETE FROM PARSIS;\n"}}) {
        SCOPED_TRACE(c.nome);
        sql.publicar(QStringLiteral("2.26.2"), {{cenq, c.texto}});
        r = ImportarScriptsSQL(banco, pasta.path(), QStringLiteral("EST"), 1);
        // These scripts carry version 2.26.2 and are refused without being recorded. That is why
        // the next publication with the same version and other content can still load.
        EXPECT_EQ(r.recusados.size(), 1);
        EXPECT_EQ(contar(), "2");
    }
    // The next release's content loads.
    sql.publicar(QStringLiteral("2.26.2"), {{cenq, "UPDATE CENQ SET INATIVO = '1' WHERE CADASTRO = '301';\n"}});
    r = ImportarScriptsSQL(banco, pasta.path(), QStringLiteral("EST"), 1);
    EXPECT_EQ(r.carregados, QStringList{cenq}) << r.recusados.join(QLatin1Char('\n')).toStdString();
    // Only the row the script named changed, and the reading proves that the accepted statement
    // ran, not just that it was reported as loaded.
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT INATIVO FROM CENQ WHERE CADASTRO = '301'")), "1");
    // Recorded apart from the steps: not a step of a newer program.
    EXPECT_NE(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::MaisNovo);
    banco.drop();
}

// Last year's interstate rates, still validly signed, put back after this
// year's ran: refused naming both releases, and this year's rates stay.
TEST_P(AtualizacaoEsquemaScripts, ScriptOfAnEarlierReleaseIsRefusedAndNeverRunsAgain)
{
    db::Database banco = criarBanco(engine(), esquemaAtual());
    QTemporaryDir pasta;
    ScriptsPublicados sql(pasta.path());
    const QString nome = QStringLiteral("ALIQUOTA_ESTADO_UPDATE.sql");
    const int empresa = 9101;
    runSql(banco, QStringLiteral("INSERT INTO ALIQUOTA_ESTADO (EMPRESA, ESTADO, ICMS_DESTINO_ESTADO) VALUES (%1, 'SP', 0)")
                   .arg(empresa));
    // Writes the script that sets the rate of SP for the test's company. Scripts that differ in
    // the rate alone have different hashes, which is what makes them different contents.
    const auto aliquota = [&](int valorIcms) {
        return QByteArray("UPDATE ALIQUOTA_ESTADO SET ICMS_DESTINO_ESTADO = ") + QByteArray::number(valorIcms)
               + " WHERE EMPRESA = " + QByteArray::number(empresa) + " AND ESTADO = 'SP';\n";
    };
    const auto atual = [&] {
        return valor(banco, QStringLiteral("SELECT CAST(ICMS_DESTINO_ESTADO AS INTEGER) FROM ALIQUOTA_ESTADO "
                                           "WHERE EMPRESA = %1 AND ESTADO = 'SP'").arg(empresa));
    };

    sql.publicar(QStringLiteral("2.25.4"), {{nome, aliquota(17)}});
    EXPECT_EQ(ImportarScriptsSQL(banco, pasta.path(), QStringLiteral("EST"), 1).carregados, QStringList{nome});
    sql.publicar(QStringLiteral("2.26.1"), {{nome, aliquota(18)}});
    EXPECT_EQ(ImportarScriptsSQL(banco, pasta.path(), QStringLiteral("EST"), 1).carregados, QStringList{nome});
    // Both releases ran in their order, 17 and then 18. What follows tries to bring 17 back.
    ASSERT_EQ(atual(), "18");

    // Two ways back are tried: the earlier version as it was, and the current version signed again
    // with other content. Both have a valid signature, so the refusal comes from the record in the
    // database.
    for (const char* versao : {"2.25.4", "2.26.1"}) {
        SCOPED_TRACE(versao);
        // The earlier release's files as they were published; and the same
        // version signed again with other content.
        sql.publicar(QString::fromLatin1(versao), {{nome, aliquota(17)}});
        // Tried twice, because a refusal must not change the record: if the first attempt had been
        // stored, the second would be taken for a repetition or accepted.
        for (int vez = 0; vez < 2; ++vez) {
            const ResultadoScripts r = ImportarScriptsSQL(banco, pasta.path(), QStringLiteral("EST"), 1);
            EXPECT_TRUE(r.carregados.isEmpty());
            ASSERT_EQ(r.recusados.size(), 1);
            EXPECT_EQ(r.recusados[0], QString::fromLatin1(versao) == QLatin1String("2.25.4")
                                          ? QStringLiteral("ALIQUOTA_ESTADO_UPDATE.sql: a versão 2.25.4 do script é "
                                                           "anterior à versão 2.26.1 já executada neste banco de dados")
                                          : QStringLiteral("ALIQUOTA_ESTADO_UPDATE.sql: a versão 2.26.1 do script "
                                                           "já foi executada neste banco de dados com outro conteúdo"));
            EXPECT_EQ(atual(), "18");
        }
    }
    banco.drop();
}

// A script this database never ran is no older than the table's rows: after
// this year's INSERT of the rates, last year's signed UPDATE of the same table
// is refused and the company's rates stay; this year's UPDATE runs.
TEST_P(AtualizacaoEsquemaScripts, ScriptNeverRunIsRefusedWhenOlderThanItsTablesNewestRelease)
{
    db::Database banco = criarBanco(engine(), esquemaAtual());
    QTemporaryDir pasta;
    ScriptsPublicados sql(pasta.path());
    const int empresa = 9102;
    const QString insercao = QStringLiteral("ALIQUOTA_ESTADO_INSERT.sql");
    const QString alteracao = QStringLiteral("ALIQUOTA_ESTADO_UPDATE.sql");
    const auto atual = [&] {
        return valor(banco, QStringLiteral("SELECT CAST(ICMS_DESTINO_ESTADO AS INTEGER) FROM ALIQUOTA_ESTADO "
                                           "WHERE EMPRESA = %1 AND ESTADO = 'SP'").arg(empresa));
    };
    // This script of 2.26.1 makes the row with rate 12. The UPDATE script has not run in this
    // database, so the record has nothing under its own name.
    sql.publicar(QStringLiteral("2.26.1"),
                 {{insercao, QByteArray("INSERT INTO ALIQUOTA_ESTADO (EMPRESA, ESTADO, ICMS_DESTINO_ESTADO) VALUES (")
                                 + QByteArray::number(empresa) + ", 'SP', 12);\n"}});
    ASSERT_EQ(ImportarScriptsSQL(banco, pasta.path(), QStringLiteral("EST"), 1).carregados, QStringList{insercao});
    // The company types its own rate.
    runSql(banco, QStringLiteral("UPDATE ALIQUOTA_ESTADO SET ICMS_DESTINO_ESTADO = 19 WHERE EMPRESA = %1").arg(empresa));

    struct Caso {
        const char* versao;
        int aliquota;
        QString recusa; // empty: it runs
        const char* depois;
    };
    // The earlier release is refused because another script of the same table is newer, and the
    // company's 19 stays. Release 2.26.1 is as new as that script, so it runs and sets 18 over the
    // typed rate.
    const Caso casos[] = {
        {"2.25.4", 17,
         QStringLiteral("ALIQUOTA_ESTADO_UPDATE.sql: a versão 2.25.4 do script é anterior à versão 2.26.1 do script "
                        "ALIQUOTA_ESTADO_INSERT.sql da mesma tabela já executada neste banco de dados"),
         "19"},
        {"2.26.1", 18, QString(), "18"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.versao);
        sql.publicar(QString::fromLatin1(c.versao),
                     {{alteracao, QByteArray("UPDATE ALIQUOTA_ESTADO SET ICMS_DESTINO_ESTADO = ")
                                      + QByteArray::number(c.aliquota) + " WHERE EMPRESA = " + QByteArray::number(empresa)
                                      + " AND ESTADO = 'SP';\n"}});
        const ResultadoScripts r = ImportarScriptsSQL(banco, pasta.path(), QStringLiteral("EST"), 1);
        // Both lists are compared whole: a refused script must not also be listed as loaded, nor
        // the other way round.
        EXPECT_EQ(r.recusados, c.recusa.isEmpty() ? QStringList() : QStringList{c.recusa});
        EXPECT_EQ(r.carregados, c.recusa.isEmpty() ? QStringList{alteracao} : QStringList());
        EXPECT_EQ(atual(), QString::fromLatin1(c.depois));
    }
    banco.drop();
}

KELMARIS_ON_BOTH_ENGINES(AtualizacaoEsquemaScripts);

// ---- start-up and the screen -------------------------------------------------------------

namespace {

// Sets up the program's globals for tests that use its screens: the company, the user, the data
// module and the connections the upgrade asks for. Destroying it puts them back, so that no test
// leaves a pointer or a callback to the next.
class ModuloAtualizacao {
public:
    explicit ModuloAtualizacao(const db::Database& banco)
    {
        ReiniciarGlobais();
        EmpresaAtual = 1;
        UsuarioAtual = 1;
        modulo_ = std::make_unique<Tdm>(banco);
        dm = modulo_.get();
        // The upgrade opens a connection of its own instead of using the program's. The function
        // keeps its own copy of the database object and attaches a new one to the same file each
        // time.
        ConexaoAtualizacaoEsquema = [banco] {
            db::Database d;
            d.attach(banco.connectionString(), testsupport::credentials(Engine::Embedded));
            return d;
        };
        // Files that the program would open on the desktop are noted in abertos instead. A test
        // can then check which one was opened, and no window appears.
        os::setDesktopHandOver([this](const QUrl& url) {
            abertos << url.toLocalFile();
            return true;
        });
    }
    ~ModuloAtualizacao()
    {
        // The callbacks go first, because they refer to this object and to variables of the test.
        // dm is cleared before the module it points to is destroyed.
        os::setDesktopHandOver(nullptr);
        ConexaoAtualizacaoEsquema = nullptr;
        SolicitarSenhaSuporte = nullptr;
        dm = nullptr;
        modulo_.reset();
        ReiniciarGlobais();
    }
    QStringList abertos;

private:
    std::unique_ptr<Tdm> modulo_;
};

} // namespace

TEST(AtualizacaoEsquemaInicio, CurrentPendingAndNewerDatabases)
{
    RegistrarTelasManutencao();
    db::Database banco = criarBanco(Engine::Embedded, esquemaAtual());
    runSql(banco, QStringLiteral("INSERT INTO PARSIS (EMPRESA, INSTITUICAO, INATIVO, GERA_CODIGO_BARRA) VALUES (1, 'EMPRESA 1', '1', '1')"));
    // The upgrade screen asks the user's right like every other screen.
    runSql(banco, QStringLiteral("INSERT INTO TELA_SISTEMA (CADASTRO, DESCRICAO, NAME_FORM, MODULO) "
                                 "VALUES (9001, 'Atualização do Sistema', 'frmatualizacao', 1)"));
    // Without this row the user would not have the right to open the upgrade screen, and the case
    // that closes the screen would never see it.
    runSql(banco, QStringLiteral("INSERT INTO PRIVILEGIO (EMPRESA, USUARIO, MODULO, TELA, CONSULTAR) VALUES (1, 1, 1, 9001, '2')"));
    ModuloAtualizacao modulo(banco);
    int senhas = 0;
    // Counts how often the support password was asked for and refuses it. The later case replaces
    // this function with one that accepts.
    SolicitarSenhaSuporte = [&](const QString&) {
        ++senhas;
        return false;
    };
    {
        // Made from the schema files without its record: steps pending; the
        // support password refused ends the program.
        testsupport::ScriptedDialogs dialogos;
        dialogos.answerOk();
        // False tells the caller that the program must not go on. The warning was shown once and
        // the password asked for once, so a refusal is not followed by another try.
        EXPECT_FALSE(VerificarAtualizacaoEsquemaInicio());
        ASSERT_EQ(dialogos.shown().size(), 1u);
        EXPECT_TRUE(dialogos.shown()[0].text.startsWith(QStringLiteral("A Atualização do Sistema deverá ser Feita com o Acompanhamento")));
        EXPECT_EQ(senhas, 1);
    }
    {
        // Password given, the upgrade screen closed with "Não": still pending, the program ends.
        SolicitarSenhaSuporte = [](const QString&) { return true; };
        testsupport::ScriptedDialogs dialogos;
        dialogos.answerOk();
        // The screen blocks until it is closed, so the click is queued beforehand and happens once
        // the screen's event loop runs. It looks through the open windows for a visible upgrade
        // screen and presses its exit button.
        QTimer::singleShot(0, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* t = qobject_cast<Tfrmatualizacao*>(w); t && t->isVisible())
                    t->btnsair->click();
        });
        EXPECT_FALSE(VerificarAtualizacaoEsquemaInicio());
    }
    {
        RegistrarEsquemaCriado(banco);
        testsupport::ScriptedDialogs dialogos;
        EXPECT_TRUE(VerificarAtualizacaoEsquemaInicio());
        // A current database starts without a word: no box is shown and no answer was prepared for
        // one.
        EXPECT_TRUE(dialogos.shown().empty());
    }
    {
        runSql(banco, QStringLiteral("INSERT INTO ATUALIZACAO_ESQUEMA (PASSO, SITUACAO) VALUES ('passo_de_uma_versao_nova', 'Concluído')"));
        testsupport::ScriptedDialogs dialogos;
        dialogos.answerOk();
        // A step that the program does not know means a newer version upgraded the database. The
        // start is refused with a message, and neither password nor upgrade screen is offered.
        EXPECT_FALSE(VerificarAtualizacaoEsquemaInicio());
        EXPECT_EQ(dialogos.lastText(), QStringLiteral("O banco de dados foi atualizado por uma versão mais nova do sistema. "
                                                      "Atualize o programa desta estação."));
    }
}

// A database without the columns that mark two older layouts: each is told
// with its own caption, after its warning and the support password, with
// the steps to take; then the upgrade screen.
TEST(AtualizacaoEsquemaInicio, OlderLayoutsAreToldTheirStepsAfterThePassword)
{
    RegistrarTelasManutencao();
    // One database state and what the user goes through: the columns to take away, the answers to
    // the password, and the boxes with their captions and the beginnings of their texts.
    struct Caso {
        const char* nome;
        QStringList semColunas;      // ALTER TABLE ... DROP ...
        std::vector<bool> senhas;    // the support password's answers, in order
        QStringList captions;        // of the boxes shown, in order
        QStringList inicios;         // how each box's text begins
    };
    // The name and telephone in the warnings come from the software house's row stored below. The
    // two layouts have warnings of their own, which differ in their capitals.
    const QString aviso1 = QStringLiteral("A Atualização do Sistema deverá ser Feita com o Acompanhamento de um Técnico da SUPORTE LTDA.\n"
                                          "Favor Entrar em Contato pelo Suporte Técnico ou pelo Telefone (47)3333-0000.");
    const QString passos1 = QStringLiteral("A Atualização do Sistema a seguir é Referente ao Cadastro Único de Produtos e Materiais.\n\n"
                                           "Antes de Executar a Atualização do Banco de Dados, Execute os Seguintes Passos:\n\n"
                                           "1º Execute o Backup do Sistema;\n");
    const QString aviso2 = QStringLiteral("A atualização do sistema deverá ser feita com o acompanhamento de um técnico da SUPORTE LTDA.\n"
                                          "Favor entrar em contato pelo suporte técnico ou pelo telefone (47)3333-0000.");
    const QString passos2 = QStringLiteral("A atualização do sistema a seguir é referente às unidades de medida de exportação no "
                                           "cadastro da classificação fiscal.\n\nAntes de executar a atualização do banco de "
                                           "dados, execute os seguintes passos:\n\n1º Verifique se os arquivos .sql foram "
                                           "baixados corretamente na pasta \\Dados\\Upgrade\\SQL;\n");
    const QString semSped = QStringLiteral("ALTER TABLE PARSIS DROP USA_SPED_FISCAL");
    const QString semUnidade = QStringLiteral("ALTER TABLE CLASSIFICACAO_FISCAL DROP UNIDADE_MEDIDA_EXPORTACAO");
    // With both columns missing the layouts are told one after the other, each with a warning, a
    // password and its steps. A refused password ends the sequence there: after the first it
    // leaves one box, after the second three.
    const std::vector<Caso> casos = {
        {"os dois", {semSped, semUnidade}, {true, true},
         {CaptionAtencao, CaptionAtencao, QStringLiteral("ATENÇÃO!"), QStringLiteral("ATENÇÃO!")},
         {aviso1, passos1, aviso2, passos2}},
        {"só as unidades de exportação", {semUnidade}, {true}, {QStringLiteral("ATENÇÃO!"), QStringLiteral("ATENÇÃO!")},
         {aviso2, passos2}},
        {"senha recusada no primeiro", {semSped, semUnidade}, {false}, {CaptionAtencao}, {aviso1}},
        {"senha recusada no segundo", {semSped, semUnidade}, {true, false},
         {CaptionAtencao, CaptionAtencao, QStringLiteral("ATENÇÃO!")}, {aviso1, passos1, aviso2}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        db::Database banco = criarBanco(Engine::Embedded, esquemaAtual());
        runSql(banco, QStringLiteral("INSERT INTO PARSIS (EMPRESA, INSTITUICAO, INATIVO, GERA_CODIGO_BARRA) VALUES (1, 'EMPRESA 1', '1', '1')"));
        runSql(banco, QStringLiteral("UPDATE OR INSERT INTO SOFTWARE_HOUSE (CADASTRO, NOME, FONE_01) "
                                     "VALUES (1, 'SUPORTE LTDA', '(47)3333-0000') MATCHING (CADASTRO)"));
        runSql(banco, QStringLiteral("INSERT INTO TELA_SISTEMA (CADASTRO, DESCRICAO, NAME_FORM, MODULO) "
                                     "VALUES (9001, 'Atualização do Sistema', 'frmatualizacao', 1)"));
        runSql(banco, QStringLiteral("INSERT INTO PRIVILEGIO (EMPRESA, USUARIO, MODULO, TELA, CONSULTAR) VALUES (1, 1, 1, 9001, '2')"));
        // The columns are dropped before the module is made and the company's parameters are read,
        // so the program sees the older layout from the start.
        for (const QString& sql : caso.semColunas)
            runSql(banco, sql);
        ModuloAtualizacao modulo(banco);
        dm->AbrirParametrosEmpresa();
        std::deque<bool> senhas(caso.senhas.begin(), caso.senhas.end());
        int pedidas = 0;
        // Gives the prepared answers in order and refuses once they run out. The calls are
        // counted, so an extra question shows up as a wrong number instead of hanging the test.
        SolicitarSenhaSuporte = [&](const QString&) {
            ++pedidas;
            const bool aceita = !senhas.empty() && senhas.front();
            if (!senhas.empty())
                senhas.pop_front();
            return aceita;
        };
        testsupport::ScriptedDialogs dialogos;
        // One answer for each expected box, and no more.
        for (int i = 0; i < caso.captions.size(); ++i)
            dialogos.answerOk();
        // Every password given: the upgrade screen comes, and is left with "Não".
        if (std::all_of(caso.senhas.begin(), caso.senhas.end(), [](bool b) { return b; }))
            QTimer::singleShot(0, [] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* t = qobject_cast<Tfrmatualizacao*>(w); t && t->isVisible())
                        t->btnsair->click();
            });
        // The result is false in all four cases: a refused password ends the start, and so does
        // leaving the upgrade screen with the database still pending.
        EXPECT_FALSE(VerificarAtualizacaoEsquemaInicio());
        EXPECT_EQ(pedidas, static_cast<int>(caso.senhas.size()));
        // The number of boxes is asserted before they are read by index below.
        ASSERT_EQ(dialogos.shown().size(), static_cast<size_t>(caso.captions.size()));
        for (int i = 0; i < caso.captions.size(); ++i) {
            EXPECT_EQ(dialogos.shown()[i].caption, caso.captions[i]) << i;
            EXPECT_TRUE(dialogos.shown()[i].text.startsWith(caso.inicios[i])) << dialogos.shown()[i].text.toStdString();
        }
        // The function refers to variables of this turn, so it is taken away before they go.
        SolicitarSenhaSuporte = nullptr;
    }
}

TEST(AtualizacaoEsquemaTela, EarlierLayoutUpgradedFromTheScreenThenTheHistoryShowsNames)
{
    RegistrarTelasManutencao();
    db::Database banco = criarBanco(Engine::Embedded, esquemaAnterior());
    linhasAnteriores(banco);
    QTemporaryDir servidor;
    PastaServidor = servidor.path();
    ModuloAtualizacao modulo(banco);
    // The server folder is set on both sides of the module's making, because its constructor
    // resets the globals.
    PastaServidor = servidor.path();
    testsupport::ScriptedDialogs dialogos;
    // The answers in order: the notice to close the other machines, the question whether to
    // upgrade, and the final message. Answering Yes is what starts the run.
    dialogos.answerOk().answer(ui::Button::Yes).answerOk();
    auto* tela = new Tfrmatualizacao;
    EXPECT_GE(tela->lstpassos->count(), 2);
    // The path is kept now, since the screen is deleted before the log is checked.
    const QString log = tela->CaminhoLog();
    tela->btnatualizarClick();
    delete tela;
    ASSERT_EQ(dialogos.shown().size(), 3u);
    EXPECT_EQ(dialogos.shown()[0].text, QStringLiteral("Antes de Atualizar o Banco de Dados, Certifique-se de que Nenhuma "
                                                       "Máquina na Rede Esteja com o Sistema Aberto."));
    EXPECT_EQ(dialogos.shown()[1].text, QStringLiteral("Desejas Realmente Atualizar o Banco de Dados do Sistema ?"));
    EXPECT_EQ(dialogos.shown()[2].text, QStringLiteral("Atualização do Sistema - Upgrade Concluído"));
    // The log was handed to the desktop once, and it is the file the screen had announced.
    EXPECT_EQ(modulo.abertos, QStringList{log});
    EXPECT_TRUE(QFileInfo(log).size() > 0);
    // The status bar's version: the month this screen was opened.
    const QDateTime aberta = QDateTime::fromString(QFileInfo(log).completeBaseName().mid(8), QStringLiteral("dd-MM-yyyy_hh-mm"));
    ASSERT_TRUE(aberta.isValid()) << log.toStdString();
    // The first 8 characters of the file name, "Upgrade_", are skipped and the rest is read as a
    // date. Taking it from the file avoids a wrong result when the month changes while the test
    // runs.
    EXPECT_EQ(VersaoSistema, QStringLiteral("2.") + aberta.toString(QStringLiteral("yy.MM")));
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);

    EmpresaAtual = 1;
    db::Transaction tr(banco);
    QStringList nomes;
    // The program's own list of receivables is used on the upgraded database, so the customers'
    // names it shows depend on the columns the upgrade brought.
    for (const Titulo& t : ListarHistoricoReceber(tr, SituacaoHistorico::Todos, ModoHistorico::Cliente, QString(), true))
        nomes << t.nomeCliente;
    EXPECT_EQ(nomes.size(), 4);
    EXPECT_TRUE(nomes.contains(QStringLiteral("ANA PECAS LTDA"))) << nomes.join(QLatin1Char(',')).toStdString();
}

// A database of the earlier system upgraded from the screen; the program
// then saves a customer and settles a receivable title on it.
TEST(AtualizacaoEsquemaTela, EarlierSystemDatabaseUpgradedFromTheScreenThenUsed)
{
    RegistrarTelasManutencao();
    // This database comes from the earlier system, not from an earlier layout of this program, so
    // its steps have to run before the program's own.
    db::Database banco = CriarBancoLegado(Engine::Embedded);
    QTemporaryDir servidor;
    PastaServidor = servidor.path();
    ModuloAtualizacao modulo(banco);
    PastaServidor = servidor.path();
    {
        testsupport::ScriptedDialogs dialogos;
        dialogos.answerOk().answer(ui::Button::Yes).answerOk();
        auto* tela = new Tfrmatualizacao;
        tela->btnatualizarClick();
        delete tela;
        EXPECT_EQ(dialogos.lastText(), QStringLiteral("Atualização do Sistema - Upgrade Concluído"));
    }
    EXPECT_EQ(VerificarEstadoEsquema(banco).situacao, SituacaoEsquema::Atual);

    {
        db::Transaction tr(banco);
        // Customer 1 is read whole, given another name and stored as customer 900. The copy goes
        // through the program's own functions, which need the columns of the current layout.
        QVariantMap cliente = LerCopiaCliente(tr, 1, 1);
        ASSERT_FALSE(cliente.isEmpty());
        cliente.insert(QStringLiteral("NOME"), QStringLiteral("ANA PECAS FILIAL"));
        GravarCopiaCliente(tr, cliente, 1, 900);
        tr.commit();
    }
    // The name is the new one, while the observation came along from the earlier system with its
    // accents intact.
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT NOME || '/' || OBSERVACAO FROM CLIENTE WHERE EMPRESA = 1 AND CADASTRO = 900")),
              QStringLiteral("ANA PECAS FILIAL/Entregar pela manhã, portão lateral"));

    runSql(banco, QStringLiteral("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (1, 90, 'CAIXA', 'Caixa', 0)"));
    runSql(banco, QStringLiteral("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA, GERA_COMISSAO, "
                                 "DEPOSITO_NAO_IDENTIFICADO) VALUES (1, 90, 'DINHEIRO', 'Financeiro', '2', '1')"));
    runSql(banco, QStringLiteral("INSERT INTO RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, EMISSAO, VENCIMENTO, VALOR, "
                                 "SALDO, SALDO_LIQUIDO, VALOR_RECEBIDO, JUROS_RECEBIDO, DESCONTO_CONCEDIDO, VALOR_DESPESA, "
                                 "JUROS_PENDENTES, TAXA_JUROS_MENSAL) VALUES (1, 'NF', 900, 777, 1, 1, CURRENT_DATE, CURRENT_DATE, "
                                 "150, 150, 150, 0, 0, 0, 0, 0, 0)"));
    // The payment form for cash is set in the company's loaded parameters, not in the table, and
    // points to the form stored above.
    ParsisEmpresaAtual().definir(parsis::Coluna::FORMA_PAGAMENTO_DINHEIRO, 90);
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        // The title is read in the same transaction that settles it, and the request carries it as
        // it was read. The 150 paid equal its whole balance.
        const std::optional<Titulo> titulo = LerTitulo(tr, {QStringLiteral("NF"), 900, 777, 1, 1});
        ASSERT_TRUE(titulo.has_value());
        PedidoLinha pedido;
        pedido.lido = *titulo;
        pedido.linha.data = QDate::currentDate();
        pedido.linha.valor = 150;
        pedido.linha.conta = 90;
        pedido.linha.formaPagamento = 90;
        GravarLinhaTitulo(tr, pedido);
        tr.commit();
    }
    // The balance is 150 - 150 = 0. The customer's name was not given when the title was inserted,
    // so the trigger that copies it works on this database too.
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT CAST(SALDO AS INTEGER) || '/' || CLIENTE_NOME FROM RECEBER "
                                          "WHERE NUMERO = 777")),
              QStringLiteral("0/ANA PECAS FILIAL"));
    // The account started at 0 and holds the 150 received: the settlement reached the account as
    // well as the title.
    EXPECT_EQ(valor(banco, QStringLiteral("SELECT CAST(SALDO AS INTEGER) FROM CONTA WHERE EMPRESA = 1 AND CADASTRO = 90")),
              QStringLiteral("150"));
    banco.drop();
}
