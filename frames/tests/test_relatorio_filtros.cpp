// What the report screens with filter options share: the ticked options as
// bound conditions and filter lines, whole days, the progress window closed
// on failure, the CSV file, and the structure code fields.
#include "frames/arquivo_csv.h"
#include "frames/relatorio_filtros.h"
#include "frames/uprogresso.h"
#include "platform/db/memory_table.h"
#include "tests/support/relatorios_teste.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <stdexcept>

namespace {

using C = CondicaoRelatorio;

// Holds the boxes themselves, not pointers. The list built from them keeps their addresses and
// captures this object, so it may not outlive the struct.
struct Opcoes {
    QCheckBox empresa, data, fornecedor, inativos;
    QString textoFornecedor;
    // Each option gives its box, its conditions, its filter lines and a test for applying without
    // a box. The order of the entries decides the numbering of the parameters and the order of the
    // filter lines.
    QList<OpcaoFiltroRelatorio> lista()
    {
        return {
            {&empresa, [] { return QList<C>{C::igual(QStringLiteral("N.EMPRESA"), 7)}; },
             [] { return QList<LinhaFiltroRelatorio>{{"Empresa ==>", "7", " - Malharia"}}; }, {}},
            {&data, [] { return CondicoesDias(QStringLiteral("N.EMISSAO"), QDate(2024, 3, 1), QDate(2024, 3, 31)); },
             [] { return QList<LinhaFiltroRelatorio>{{"Emissão ==>", " ", " 01/03/2024 à 31/03/2024"}}; }, {}},
            {&fornecedor, [this] { return QList<C>{C::igual(QStringLiteral("N.NOME"), textoFornecedor)}; },
             [this] { return QList<LinhaFiltroRelatorio>{{"Fornecedor ==>", textoFornecedor, " - "}}; }, {}},
            // Applies while its box is unticked.
            {nullptr, [] { return QList<C>{C::diferente(QStringLiteral("N.INATIVO"), QStringLiteral("2"))}; }, {},
             [this] { return !inativos.isChecked(); }},
        };
    }
};

} // namespace

TEST(OpcoesFiltro, TickedOptionsGiveBoundConditionsAndFilterLines)
{
    // A ticked `inativos` means no condition, the reverse of the other three, so the case with
    // that box alone ticked is the one that leaves the statement bare.
    const struct Caso {
        bool empresa, data, fornecedor, inativos;
        const char* texto;
        QStringList parametros;
        const char* filtro1;
    } casos[] = {
        {false, false, false, true, "SELECT X", {}, ""},
        {false, false, false, false, "SELECT X\n WHERE N.INATIVO <> :FILTRO_1", {"FILTRO_1"}, ""},
        {true, false, false, true, "SELECT X\n WHERE N.EMPRESA = :FILTRO_1", {"FILTRO_1"}, "Empresa ==>\r"},
        // The first condition after an unticked company opens the WHERE.
        {false, true, false, true, "SELECT X\n WHERE N.EMISSAO >= :FILTRO_1\n  AND N.EMISSAO < :FILTRO_2",
         {"FILTRO_1", "FILTRO_2"}, "Emissão ==>\r"},
        {true, true, true, false,
         "SELECT X\n WHERE N.EMPRESA = :FILTRO_1\n  AND N.EMISSAO >= :FILTRO_2\n  AND N.EMISSAO < :FILTRO_3\n"
         "  AND N.NOME = :FILTRO_4\n  AND N.INATIVO <> :FILTRO_5",
         {"FILTRO_1", "FILTRO_2", "FILTRO_3", "FILTRO_4", "FILTRO_5"}, "Empresa ==>\rEmissão ==>\rFornecedor ==>\r"},
    };
    for (const Caso& c : casos) {
        Opcoes o;
        o.empresa.setChecked(c.empresa);
        o.data.setChecked(c.data);
        o.fornecedor.setChecked(c.fornecedor);
        o.inativos.setChecked(c.inativos);
        o.textoFornecedor = QStringLiteral("JOÃO");
        // Left over on purpose: the first case expects an empty text, so AplicarOpcoesFiltro has
        // to clear the filter lines before adding its own.
        FiltroRelatorio1 = QStringLiteral("de antes\r");
        SqlRelatorio sql;
        sql << QStringLiteral("SELECT X");
        AplicarOpcoesFiltro(o.lista(), sql);
        // Placeholders are numbered across all conditions, not per option. With everything on, the
        // company takes 1, the period takes 2 and 3, the supplier 4 and the inactive test 5.
        EXPECT_EQ(sql.texto(), QString::fromUtf8(c.texto));
        QStringList nomes;
        for (const auto& p : sql.parametros())
            nomes << p.first;
        EXPECT_EQ(nomes, c.parametros) << c.texto;
        // Each line of the label column ends in a carriage return, the last one included; the
        // option without a box adds no line.
        EXPECT_EQ(FiltroRelatorio1, QString::fromUtf8(c.filtro1));
    }
}

TEST(OpcoesFiltro, TypedTextReachesOnlyParameters)
{
    for (const QString& digitado : {QStringLiteral("O'BRIEN"), QStringLiteral("1 OR 1=1"), QStringLiteral("X'; DROP")}) {
        Opcoes o;
        o.fornecedor.setChecked(true);
        // Ticked to switch off the condition on inactive rows, which leaves the supplier as the
        // only placeholder.
        o.inativos.setChecked(true);
        o.textoFornecedor = digitado;
        SqlRelatorio sql;
        sql << QStringLiteral("SELECT X");
        AplicarOpcoesFiltro(o.lista(), sql);
        // The statement is the same for all three inputs, quotes and SQL words included; the typed
        // text shows up only as the value of the parameter.
        EXPECT_EQ(sql.texto(), QStringLiteral("SELECT X\n WHERE N.NOME = :FILTRO_1"));
        EXPECT_EQ(sql.valorParametro(QStringLiteral("FILTRO_1")).toString(), digitado);
        // The second column of the filter lines gets the text exactly as typed, with no escaping,
        // since it is printed and not executed.
        EXPECT_EQ(FiltroRelatorio2, digitado + QLatin1Char('\r'));
    }
    // Columns and operators come from the program: anything else is refused.
    const QList<C> ruins{{QStringLiteral("N.NOME OR 1=1"), QStringLiteral("="), {1}},
                         {QStringLiteral("N.NOME"), QStringLiteral("= 1 OR"), {1}},
                         {QStringLiteral("N.NOME"), QStringLiteral("BETWEEN"), {1}}};
    // One column name with SQL after it, one operator with SQL after it, and one plain word that
    // is not an accepted operator.
    for (const C& ruim : ruins) {
        SqlRelatorio sql;
        // With neither a box nor a test the option applies unconditionally, so the exception can
        // only come from the condition itself.
        EXPECT_THROW(AplicarOpcoesFiltro({{nullptr, [ruim] { return QList<C>{ruim}; }, {}, {}}}, sql),
                     std::invalid_argument);
    }
}

TEST(ProgressoRelatorio, ClosedWhenTheWorkFails)
{
    try {
        // Lives inside the try block, so its destructor runs while the exception unwinds, before
        // the handler is entered; that is what closes the window.
        EscopoProgresso progresso(QStringLiteral("Filtrando dados...."));
        ASSERT_TRUE(frmbarra_progresso);
        EXPECT_EQ(frmbarra_progresso->lbtexto->text(), "Filtrando dados....");
        progresso.contar(100, QStringLiteral("Filtrando dados..."));
        // Asks whether the gauge would show along with its window, so the result does not depend
        // on the window being on screen yet.
        EXPECT_TRUE(frmbarra_progresso->gauge->isVisibleTo(frmbarra_progresso));
        for (int i = 0; i < 7; ++i)
            progresso.avancar();
        // The gauge moves in steps of 5 % of the rows, not row by row.
        EXPECT_EQ(frmbarra_progresso->gauge->value(), 6);
        throw std::runtime_error("falha no meio");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(frmbarra_progresso);
}

TEST(ArquivoCsv, FieldsAsSpreadsheetsRead)
{
    // The expected field leaves out the closing separator. Accents are single bytes (ã is E3), not
    // UTF-8, and decimals use a comma with no thousands separator.
    const struct {
        QVariant valor;
        QByteArray campo;
    } casos[] = {
        {QStringLiteral("simples"), "simples"},
        {QStringLiteral("a;b"), "\"a;b\""},
        {QStringLiteral("diz \"oi\""), "\"diz \"\"oi\"\"\""},
        {QStringLiteral("linha\nquebrada"), "\"linha\nquebrada\""},
        {QStringLiteral("São"), "S\xE3o"},
        {QVariant(), ""},
        {1234.5, "1234,5"},
        {-0.25, "-0,25"},
        {42, "42"},
        {QDate(2024, 3, 9), "09/03/2024"},
        // Text a spreadsheet would run as a formula stays text; numbers keep their sign.
        {QStringLiteral("=1+cmd|'/c calc'!A1"), "'=1+cmd|'/c calc'!A1"},
        {QStringLiteral("+55 11 5555"), "'+55 11 5555"},
        {QStringLiteral("-x"), "'-x"},
        {QStringLiteral("@SOMA(A1)"), "'@SOMA(A1)"},
        {QStringLiteral("=a;b"), "\"'=a;b\""},
        {QStringLiteral("\t=1+1"), "'\t=1+1"},
        {QStringLiteral("\r=1+1"), "\"'\r=1+1\""},
        {QStringLiteral("a\tb"), "a\tb"},
        // A number is one by its type, whatever its text: never neutralised.
        {CelulaNumeroCsv(-20, 2), "-20,00"},
        {CelulaNumeroCsv(1234.5, 3), "1234,500"},
        {QStringLiteral("-20,00"), "'-20,00"},
    };
    // A semicolon ends every field, the last one too, and CR LF ends the row. The apostrophe goes
    // in before the quoting, so "=a;b" comes out with it inside the quotes. A tab inside text
    // needs no quotes, while a carriage return does.
    for (const auto& c : casos)
        EXPECT_EQ(LinhaCsv({c.valor}), c.campo + ";\r\n") << c.campo.toStdString();
    // An empty value keeps its place between separators, so the columns after it do not shift.
    EXPECT_EQ(LinhaCsv({QStringLiteral("A"), QVariant(), 2.5}), QByteArray("A;;2,5;\r\n"));
}

// A report's rows: a negative amount printed with its decimals stays a number.
TEST(ArquivoCsv, RowsOfARecordSetKeepNumbersAsNumbers)
{
    db::MemoryTable t;
    t.addField(QStringLiteral("DESCRICAO"), db::FieldType::VarChar, 30);
    t.addField(QStringLiteral("VALOR"), db::FieldType::Double);
    t.open();
    // Both values begin with a minus sign, but only the text may get the apostrophe.
    t.appendRecord({QStringLiteral("-ESTORNO"), -20.0});
    QList<QByteArray> linhas;
    // The headings come back as the first row. The 2 on the last column is its number of decimals,
    // which turns -20.0 into -20,00.
    for (const QVariantList& l : LinhasCsvRegistros(t, {{QStringLiteral("Descrição"), QStringLiteral("DESCRICAO")},
                                                        {QStringLiteral("Valor"), QStringLiteral("VALOR"), 2}}))
        linhas << LinhaCsv(l);
    EXPECT_EQ(linhas, (QList<QByteArray>{"Descri\xE7\xE3o;Valor;\r\n", "'-ESTORNO;-20,00;\r\n"}));
}

// Exports are for the person who asked: readable by the owner alone, also
// when they replace a file others could read.
TEST(ArquivoCsv, WrittenReadableByTheOwnerAlone)
{
    QTemporaryDir pasta;
    const QString novo = pasta.filePath(QStringLiteral("NOVO.csv"));
    const QString existente = pasta.filePath(QStringLiteral("EXISTENTE.csv"));
    {
        // The block closes the file, so its content is on disk before the permissions change and
        // SalvarCsv replaces it.
        QFile f(existente);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("velho");
    }
    // Readable by group and others, so the second save has to narrow the access and not take over
    // what was there.
    ASSERT_TRUE(QFile::setPermissions(existente, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                     QFile::ReadOther));
    // With this mask a file created the usual way would end as 0644, so 0600 can only come from
    // SalvarCsv. The old mask is put back before the first assertion, because a failing one leaves
    // the function at once.
    const mode_t antes = ::umask(022);
    QString erro;
    const bool gravouNovo = SalvarCsv(novo, {{QStringLiteral("a")}}, &erro);
    const bool gravouExistente = SalvarCsv(existente, {{QStringLiteral("b")}}, &erro);
    ::umask(antes);
    ASSERT_TRUE(gravouNovo) << erro.toStdString();
    ASSERT_TRUE(gravouExistente) << erro.toStdString();
    for (const QString& caminho : {novo, existente}) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(caminho).constData(), &st), 0);
        // st_mode also carries the file type, so only the nine permission bits are compared.
        EXPECT_EQ(st.st_mode & 0777, 0600u) << caminho.toStdString();
    }
}

TEST(ArquivoCsv, FailedWriteKeepsTheOldFile)
{
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("REQUISICAO.csv"));
    QString erro;
    ASSERT_TRUE(SalvarCsv(caminho, {{QStringLiteral("velho")}}, &erro)) << erro.toStdString();
    // Rows may differ in length, and saving again replaces the whole content instead of adding to
    // it.
    ASSERT_TRUE(SalvarCsv(caminho, {{QStringLiteral("novo"), 1}, {QStringLiteral("ç")}}, &erro));
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("novo;1;\r\n\xE7;\r\n"));
    // Closed so that the same object can open the path again after the failed save.
    f.close();

    // A folder where nothing new can be made: the write fails, the file stays.
    QFile::setPermissions(pasta.path(), QFile::ReadOwner | QFile::ExeOwner);
    // Taking away write access to the folder leaves the file itself writable. The failure expected
    // below therefore depends on SalvarCsv making a new file there before it touches the old one.
    bool imutavel = false;
    // Root is not held back by permission bits. If this trial file can be created, the folder has
    // to be made immutable instead.
    if (QFile(pasta.filePath(QStringLiteral("prova"))).open(QIODevice::WriteOnly)) {
        QFile::remove(pasta.filePath(QStringLiteral("prova")));
        // execute gives 0 only when the command ran and succeeded, so a missing chattr and a file
        // system that refuses the flag both end in the skip.
        imutavel = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), pasta.path()}) == 0;
        if (!imutavel) {
            // Write access has to return before leaving, or the temporary folder could not be
            // emptied when it is destroyed.
            QFile::setPermissions(pasta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            GTEST_SKIP() << "no way to make a folder unwritable here";
        }
    }
    EXPECT_FALSE(SalvarCsv(caminho, {{QStringLiteral("perdido")}}, &erro));
    // The message has to name the path, so the user can tell which file was not written.
    EXPECT_TRUE(erro.contains(caminho));
    // The immutable flag comes off first, because while it is set the folder's permissions cannot
    // be changed nor its files removed.
    if (imutavel)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), pasta.path()});
    QFile::setPermissions(pasta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The same bytes as after the last good save: nothing cut short and nothing of the failed row.
    EXPECT_EQ(f.readAll(), QByteArray("novo;1;\r\n\xE7;\r\n"));
}

// ---------------------------------------------------------------------------

namespace {

class DiasNoBanco : public testsupport::DatabaseTest {};

} // namespace

TEST_P(DiasNoBanco, WholeDaysForDateAndTimestampColumns)
{
    db::Database banco = open();
    db::Transaction tr(banco);
    // Counts a single made-up row: D is 31 March as a date and T is its last second as a
    // timestamp. The answer is 1 when the period takes that day in and 0 when it does not.
    const auto conta = [&](const QString& coluna, const QDate& de, const QDate& ate) {
        SqlRelatorio sql;
        sql << QStringLiteral("SELECT COUNT(*) FROM (SELECT CAST('2024-03-31' AS DATE) D, "
                              "CAST('2024-03-31 23:59:59' AS TIMESTAMP) T FROM RDB$DATABASE) X");
        AplicarOpcoesFiltro({{nullptr, [&] { return CondicoesDias(coluna, de, ate); }, {}, {}}}, sql);
        db::Query q(tr);
        // Hands the text and the bound values to the query, so it has to come before open().
        sql.aplicar(q);
        q.open();
        return q.field(0).asInt();
    };
    // The upper limit is "before the day after". Compared with 31 March itself, the timestamp of
    // 23:59:59 would lie past midnight and drop out.
    for (const QString& coluna : {QStringLiteral("X.D"), QStringLiteral("X.T")}) {
        EXPECT_EQ(conta(coluna, QDate(2024, 3, 1), QDate(2024, 3, 31)), 1) << coluna.toStdString();
        EXPECT_EQ(conta(coluna, QDate(2024, 3, 31), QDate(2024, 3, 31)), 1) << coluna.toStdString();
        // A period ending on the 30th stops before 31 March begins, so both columns give 0.
        EXPECT_EQ(conta(coluna, QDate(2024, 3, 1), QDate(2024, 3, 30)), 0) << coluna.toStdString();
        EXPECT_EQ(conta(coluna, QDate(2024, 4, 1), QDate(2024, 4, 30)), 0) << coluna.toStdString();
    }
    // The statement counter and the plan, for the benchmarks.
    const qint64 antes = db::Query::executedStatements();
    conta(QStringLiteral("X.D"), QDate(2024, 3, 1), QDate(2024, 3, 31));
    EXPECT_EQ(db::Query::executedStatements() - antes, 1);
    // Only the plan is read and the query is never opened, so it does not matter whether a
    // relation called X exists.
    db::Query plano(tr, QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'X'"));
    EXPECT_TRUE(plano.plan().contains(QStringLiteral("INDEX"))) << plano.plan().toStdString();
}

KELMARIS_ON_BOTH_ENGINES(DiasNoBanco);

// ---------------------------------------------------------------------------

namespace {

// A report of structures with a masked text code and three order boxes of
// which one is always ticked.
class RelatorioEstruturas : public TRelatorioBase {
public:
    RelatorioEstruturas() : TRelatorioBase(QStringLiteral("frmrel_teste_estruturas"), QStringLiteral("Estruturas"))
    {
        // The mask keeps its dots in the text and leaves unfilled places as spaces, so the code
        // has 12 characters whatever is typed: "01.02.  .   " for 0102.
        estrutura = adicionarCodigoTexto(QStringLiteral("estrutura"), QStringLiteral("descricao_estrutura"),
                                         cadastros::estruturaMateriaPrima(), QStringLiteral("##.##.##.###;1;_"), 15,
                                         QStringLiteral("Estrutura"));
        codigo = adicionarCaixa(QStringLiteral("cbcodigo"), QStringLiteral("Código"), false);
        descricao = adicionarCaixa(QStringLiteral("cbdescricao"), QStringLiteral("Descrição"), true);
        tipo = adicionarCaixa(QStringLiteral("cbtipo"), QStringLiteral("Tipo"), false);
        // The default given here is also the box created ticked above, so the rule of one ticked
        // box already holds when the screen opens.
        excluirMutuamenteSempreUma({codigo, descricao, tipo}, descricao);
        adicionarLayout(QStringLiteral("qr_windows"));
        concluirMontagem();
    }
    CampoCodigoRelatorio* estrutura = nullptr;
    QCheckBox *codigo = nullptr, *descricao = nullptr, *tipo = nullptr;

protected:
    QString montarTitulo() override { return QStringLiteral("Estruturas"); }
    // A constant one-row statement, since the test here works on the fields alone and never runs
    // the report.
    void montarConsulta(SqlRelatorio& sql) override { sql << QStringLiteral("SELECT 1 FROM RDB$DATABASE"); }
};

class CamposRelatorio : public relatoriosteste::RelatorioTeste {};

} // namespace

TEST_P(CamposRelatorio, MaskedTextCodeAndAlwaysOneChoice)
{
    permitir(QStringLiteral("frmrel_teste_estruturas"), 38901);
    // The code is stored with its blank levels, because the lookup compares the complete masked
    // text and not just the digits.
    sql(QStringLiteral("INSERT INTO ESTRUTURA_MATERIA_PRIMA (EMPRESA, CADASTRO, DESCRICAO, TIPO, INATIVO) "
                       "VALUES (%1, '01.02.  .   ', 'TECIDOS PLANOS', 'Sintético', '1')")
            .arg(EmpresaAtual));
    testsupport::ScriptedDialogs d;
    RelatorioEstruturas r;
    r.show();
    // Typed digits fill the mask; the unfilled levels are blanks, as stored.
    r.estrutura->edit->setFocus();
    // The cursor goes to the first place of the mask, so the digits fill the levels from the left
    // and step over the dots.
    r.estrutura->edit->setCursorPosition(0);
    QTest::keyClicks(r.estrutura->edit, QStringLiteral("0102"));
    EXPECT_EQ(r.estrutura->texto(), "01.02.  .   ");
    r.estrutura->buscarDigitado();
    EXPECT_EQ(r.estrutura->nome->text(), "TECIDOS PLANOS");
    r.estrutura->buscarTexto(QStringLiteral("01.03.  .   "));
    // An unknown code empties the field as well as the description, leaving only the dots of the
    // mask.
    EXPECT_EQ(r.estrutura->texto(), "  .  .  .   ");
    EXPECT_TRUE(r.estrutura->nome->text().isEmpty());

    // Ticking one unticks the others; unticking the only one ticks the default.
    r.codigo->setChecked(true);
    EXPECT_FALSE(r.descricao->isChecked());
    r.codigo->setChecked(false);
    EXPECT_TRUE(r.descricao->isChecked());
    // The default cannot be unticked on its own either: it comes straight back, and the other two
    // stay unticked.
    r.descricao->setChecked(false);
    EXPECT_TRUE(r.descricao->isChecked());
    EXPECT_FALSE(r.codigo->isChecked() || r.tipo->isChecked());
}

// Runs the field test once for each parameter the macro supplies; it has to follow the fixture and
// its test.
KELMARIS_ON_BOTH_ENGINES(CamposRelatorio);
