// The month's SPED Fiscal file on both engines: golden files byte for byte,
// every file checked by the layout validator, a seeded month recounted from
// its own rows, the per-addition rounding of C190, the pre-check, and runs
// that fail or are cancelled leaving nothing under the final name.
#include "fiscal_books/sped_fiscal.h"
#include "fiscal_books/tests/fixture_sped.h"
#include "tests/support/validador_fiscal/validador_fiscal.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <map>

namespace {

// A file that can't be opened reads as empty, so a missing golden shows up in conferirGolden as a
// difference from the generated bytes, not as an error of its own.
QByteArray lerArquivo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// If KELMARIS_SOURCE_DIR isn't set, QDir gets an empty path and the golden is looked for relative
// to the working directory.
QString golden(const char* nome)
{
    return QDir(qEnvironmentVariable("KELMARIS_SOURCE_DIR")).filePath(QStringLiteral("fiscal_books/tests/dados/") + QString::fromLatin1(nome));
}

// The file's lines as fields (REG first), without the outer separators.
std::vector<QStringList> registros(const QByteArray& b)
{
    // Field n of the layout ends up at index n - 1: "|C001|1|" becomes {"C001", "1"}. An empty
    // last field is kept, so a C190 ending in "0,00||" still yields its twelfth field as an empty
    // string.
    std::vector<QStringList> r;
    for (const QByteArray& l : b.split('\n')) {
        // trimmed() takes off the carriage return that splitting on the line feed leaves behind.
        // The empty piece after the last line end is then dropped by the size check.
        QByteArray t = l.trimmed();
        if (t.size() > 1)
            r.push_back(QString::fromLatin1(t.mid(1, t.size() - 2)).split(QLatin1Char('|')));
    }
    return r;
}

// The check is an EXPECT, so a test goes on after a finding and its later field checks still
// report. The message lists each finding as the validator describes it.
void semAchados(const QByteArray& b)
{
    const auto achados = validador::ValidarEfdIcmsIpi(b);
    EXPECT_TRUE(achados.empty()) << validador::DescreverAchados(achados).toStdString();
}

// Both engines are compared with the same golden, so a difference between them fails at least one
// run. On a mismatch the generated bytes go to the temporary folder under the golden's name, ready
// for a diff; a later mismatch of the same golden overwrites that copy.
void conferirGolden(const QByteArray& gerado, const char* nome)
{
    const QByteArray esperado = lerArquivo(golden(nome));
    if (esperado != gerado) {
        const QString copia = QDir::temp().filePath(QString::fromLatin1(nome));
        QFile f(copia);
        if (f.open(QIODevice::WriteOnly))
            f.write(gerado);
        ADD_FAILURE() << "differs from " << nome << "; written to " << copia.toStdString();
    }
}

class SpedFiscal : public FixtureSped {
protected:
    // The expected file name is fixed to March 2024, so tests of other months call
    // GerarArquivoSpedFiscal themselves. Each call writes to the same name, and the bytes returned
    // are those of the latest run.
    QByteArray gerar(const OpcoesSpedFiscal& o)
    {
        const ResultadoSpedFiscal r = GerarArquivoSpedFiscal(banco, o);
        EXPECT_EQ(QFileInfo(r.arquivo).fileName(), QStringLiteral("SPED_FISCAL_01_03_2024_a_31_03_2024.txt"));
        return lerArquivo(r.arquivo);
    }
    // Hidden files are listed too, so a partial file left under a dotted name would also make the
    // folder checks fail.
    QStringList arquivosDaPasta() const { return QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden); }
};

// With no invoice in the month the file still needs its full frame of opening and closing records,
// and that frame is what the golden pins down.
TEST_P(SpedFiscal, MesSemDocumentos)
{
    const QByteArray b = gerar(marco());
    conferirGolden(b, "sped_mes_vazio.txt");
    semAchados(b);
    // Version 018 belongs to 2024. The years tested in this file all give the year minus 2006:
    // 2022 gives 016, 2026 gives 020 and 2027 gives 021. The empty field after the CNPJ is the
    // CPF, which a company leaves blank.
    EXPECT_TRUE(b.contains("|0000|018|0|01032024|31032024|INDUSTRIA ACORES LTDA|11222333000181||SC|123456789|4205407|8877||A|0|\r\n"));
    // C001 with 1 declares a block without data, and C990 counts the block's lines including
    // itself: the opening and the closing make 2.
    EXPECT_TRUE(b.contains("|C001|1|\r\n|C990|2|\r\n"));
    EXPECT_TRUE(b.contains("|0005|INDUSTRIA ACORES LTDA|88010000|RUA DAS FLORES|120||CENTRO|4832221100||FISCAL@ACORES.COM.BR|"));
    // Participants are written only when a document refers to them, so a month without invoices
    // has no 0150.
    EXPECT_FALSE(b.contains("|0150|"));
    // The comparison is with the whole folder, so it also proves that a successful run leaves no
    // working file beside the final one.
    EXPECT_EQ(arquivosDaPasta(), QStringList{QStringLiteral("SPED_FISCAL_01_03_2024_a_31_03_2024.txt")});
}

TEST_P(SpedFiscal, MesDe2026NoLeiaute020)
{
    Item a;
    nota(1, QDate(2026, 1, 15), QStringLiteral("NFE Autorizada"), 0, QStringLiteral("55"), 1, {a});
    // marco() gives the March 2024 options; moving both dates turns them into another whole month.
    // Changing only one would ask for a period across months, which the generator refuses.
    OpcoesSpedFiscal o = marco();
    o.inicial = QDate(2026, 1, 1);
    o.final_ = QDate(2026, 1, 31);
    ASSERT_TRUE(VerificarDadosSpedFiscal(banco, o).problemas.isEmpty());
    const QByteArray b = lerArquivo(GerarArquivoSpedFiscal(banco, o).arquivo);
    EXPECT_TRUE(b.startsWith("|0000|020|0|01012026|31012026|")) << b.left(80).toStdString();
    // The fields after C100 are outgoing, own issue, participant 1001, model 55, situation 00,
    // series 1 and number 1. The participant code is the one stored for customer 1, not the
    // customer number.
    EXPECT_TRUE(b.contains("|C100|1|0|1001|55|00|1|1|"));
    semAchados(b);
}

// A year the validator has no table of its own yet is written with its own
// version and checked against the latest table; a substitute file for a year
// before the first table still generates.
TEST_P(SpedFiscal, AnosForaDasTabelasGeramComAVersaoDoAno)
{
    const struct {
        int ano;
        const char* inicio;
    } casos[] = {{2027, "|0000|021|0|01012027|31012027|"}, {2022, "|0000|016|0|01012022|31012022|"}};
    // The number keeps rising across the cases because the first invoice stays in the database
    // when the second is added. Each file must pick up only the invoice dated in its own month.
    int numero = 1;
    for (const auto& c : casos) {
        Item a;
        nota(numero, QDate(c.ano, 1, 15), QStringLiteral("NFE Autorizada"), 0, QStringLiteral("55"), 1, {a});
        OpcoesSpedFiscal o = marco();
        o.inicial = QDate(c.ano, 1, 1);
        o.final_ = QDate(c.ano, 1, 31);
        ASSERT_TRUE(VerificarDadosSpedFiscal(banco, o).problemas.isEmpty());
        const QByteArray b = lerArquivo(GerarArquivoSpedFiscal(banco, o).arquivo);
        EXPECT_TRUE(b.startsWith(c.inicio)) << b.left(80).toStdString();
        EXPECT_TRUE(b.contains(QStringLiteral("|C100|1|0|1001|55|00|1|%1|").arg(numero).toLatin1()));
        semAchados(b);
        ++numero;
    }
}

// Invoice 1 carries the arithmetic, with four items in three C190 groups. The others show which
// statuses enter the file and in what form: of the seven, only 1, 2 and 5 get a C100.
TEST_P(SpedFiscal, UmaNotaDeCadaStatus)
{
    Item a; // 000 / 5101 / 17 %
    // b, c, d and e are copies of a, so whatever they don't set keeps a's value: total and base
    // 100, ICMS 17, quantity 1. A new nature and rate are enough to give b a C190 line of its own.
    Item b = a;
    b.produto = 20;
    b.total = 50;
    b.base = 50;
    b.icms = 3.5;
    b.aliquota = 7;
    b.natureza = QStringLiteral("6101");
    // The unit is not part of the C190 key, so selling in CX doesn't split the group. Freight adds
    // to the operation value and discount lowers it, giving 24.60 + 5.00 - 1.00 = 28.60, while the
    // ICMS base stays at 24.60.
    Item c = a; // same group as a: summed
    c.produto = 30;
    c.unidade = QStringLiteral("CX");
    c.quantidade = 2;
    c.total = 24.6;
    c.base = 24.6;
    c.icms = 4.18;
    c.frete = 5;
    c.desconto = 1;
    // The relief of 2 comes off the operation value (200 - 2 = 198) but not off the base of 160.
    // The 40 by which the base was reduced has its own field in C190.
    Item d = a; // base reduced (020), relief
    d.cst = QStringLiteral("020");
    d.total = 200;
    d.base = 160;
    d.icms = 27.2;
    d.reducao = 40;
    d.descontoIcms = 2;
    nota(1, QDate(2024, 3, 5), QStringLiteral("NFE Autorizada"), 0, QStringLiteral("55"), 1, {a, b, c, d});
    // The situation stored here is 0, yet the file must write 02: for a cancelled invoice the
    // status decides, not the stored code.
    nota(2, QDate(2024, 3, 6), QStringLiteral("NFE Cancelada"), 0, QStringLiteral("55"), 1, {a});
    nota(3, QDate(2024, 3, 7), QStringLiteral("NFE Denegada"), 0, QStringLiteral("55"), 2, {a});
    nota(4, QDate(2024, 3, 8), QStringLiteral("NFE Inutilizada"), 0, QStringLiteral("55"), 2, {});
    Item e = a;
    e.natureza = QStringLiteral("5949");
    nota(5, QDate(2024, 3, 9), QStringLiteral("Faturada"), 8, QStringLiteral("01"), 2, {e});
    nota(6, QDate(2024, 4, 1), QStringLiteral("NFE Autorizada"), 0, QStringLiteral("55"), 1, {a}); // next month
    nota(7, QDate(2024, 3, 9), QStringLiteral("Pendente"), 0, QStringLiteral("55"), 1, {a});       // not issued

    ASSERT_TRUE(VerificarDadosSpedFiscal(banco, marco()).problemas.isEmpty());
    const QByteArray arquivo = gerar(marco());
    conferirGolden(arquivo, "sped_status.txt");
    semAchados(arquivo);

    // Fields read by hand against the layout.
    std::map<QString, std::vector<QStringList>> por;
    // Records are grouped by type in file order, so an index below means the position among
    // records of that type, such as the third C100 being invoice 5.
    for (const QStringList& r : registros(arquivo))
        por[r[0]].push_back(r);
    // Denied and voided invoices stay out: their situation codes are discontinued.
    ASSERT_EQ(por["C100"].size(), 3u);
    for (const QStringList& r : por["C100"])
        EXPECT_TRUE(r[7] != QLatin1String("3") && r[7] != QLatin1String("4")) << r.join(QLatin1Char('|')).toStdString();
    const QStringList& c100 = por["C100"][0];
    EXPECT_EQ(c100[8], chave(1, 1, QDate(2024, 3, 5)));
    EXPECT_EQ(c100[11], QStringLiteral("376,60")); // 100 + 50 + (24.6 + 5 - 1) + (200 - 2)
    EXPECT_EQ(c100[14], QStringLiteral("2,00"));   // relief only
    // The sum runs over the four items: 100 + 50 + 24.60 + 160 = 334.60. The ICMS on the next line
    // adds up the same way: 17 + 3.50 + 4.18 + 27.20 = 51.88.
    EXPECT_EQ(c100[20], QStringLiteral("334,60")); // ICMS bases
    EXPECT_EQ(c100[21], QStringLiteral("51,88"));
    // A cancelled invoice keeps its identification and access key, but its participant is blank.
    // That is also why it adds no customer to the 0150 records.
    EXPECT_EQ(por["C100"][1].mid(1, 8).join(QLatin1Char('|')),
              QStringLiteral("1|0||55|02|1|2|") + chave(1, 2, QDate(2024, 3, 6)));
    EXPECT_EQ(por["C100"][2][5], QStringLiteral("08"));
    // Three groups come from invoice 1 and one from invoice 5; the cancelled invoice has none. The
    // joined text ends in a separator because the last field, the observation code, is empty.
    ASSERT_EQ(por["C190"].size(), 4u);
    // Items a and c summed: operation 100 + 28.60 = 128.60, base 100 + 24.60 = 124.60, ICMS 17 +
    // 4.18 = 21.18.
    EXPECT_EQ(por["C190"][0].join(QLatin1Char('|')), QStringLiteral("C190|000|5101|17,00|128,60|124,60|21,18|0,00|0,00|0,00|0,00|"));
    EXPECT_EQ(por["C190"][1].join(QLatin1Char('|')), QStringLiteral("C190|000|6101|7,00|50,00|50,00|3,50|0,00|0,00|0,00|0,00|"));
    EXPECT_EQ(por["C190"][2].join(QLatin1Char('|')), QStringLiteral("C190|020|5101|17,00|198,00|160,00|27,20|0,00|0,00|40,00|0,00|"));
    // Four items of invoice 1 and the single item of invoice 5. The cancelled invoice has an item
    // in the database but lists none.
    ASSERT_EQ(por["C170"].size(), 5u);
    EXPECT_EQ(por["C170"][2][1], QStringLiteral("3"));          // numbered 1, 2, 3 although SEQ has gaps
    EXPECT_EQ(por["C170"][2][5], QStringLiteral("CX"));
    EXPECT_EQ(por["C170"][0][27], QStringLiteral("1,00"));      // PIS applies: its quantity base is the quantity
    EXPECT_EQ(por["C170"][0][19], QStringLiteral("50"));        // the IPI situation written,
    EXPECT_EQ(por["C170"][0][20], QString());                  // its framing code (CENQ 999) not
    // Only customers 1 and 2 are referred to, by invoices 1 and 5. The second is a person: the CPF
    // at index 5 is filled and the CNPJ at index 4 is empty.
    EXPECT_EQ(por["0150"].size(), 2u);
    EXPECT_EQ(por["0150"][1][5], QStringLiteral("11144477735"));
    EXPECT_EQ(por["0150"][1][4], QString());
    EXPECT_EQ(por["0150"][0][12], QStringLiteral("CENTRO"));
    EXPECT_EQ(por["0150"][0][10], QStringLiteral("1   2"));     // "|" in a text becomes a blank
    // Item c is the only one sold in CX, so a single conversion is written, with a factor of 12.
    ASSERT_EQ(por["0220"].size(), 1u);
    EXPECT_EQ(por["0220"][0].join(QLatin1Char('|')), QStringLiteral("0220|CX|12,00|"));
    // Quotes pass through unchanged: the separator is the only character of the text that would
    // break a record's fields.
    EXPECT_EQ(por["0200"][1][2], QStringLiteral("PORCA \"ACO\" INOX"));
}

// Every item states its IPI period, with or without an IPI situation; the
// PIS and COFINS quantity bases carry the quantity where the tax applies,
// with two decimals, and the per-unit rates are zero.
TEST_P(SpedFiscal, C170PeriodoDoIpiEBasesEmQuantidade)
{
    // One row holds an item's settings and the fields its C170 must show. The expected values are
    // kept as text, so the decimal comma and the number of places are checked too.
    struct Caso {
        const char* natureza;
        const char* cstIpi;
        const char* periodo;
        double aliqPis, aliqCofins;
        const char* periodoEsperado;
        const char* basePis;
        const char* baseCofins;
    };
    const Caso casos[] = {
        {"5101", "50", "Mensal", 1.65, 7.6, "0", "12,35", "12,35"},    // both taxes apply
        {"5101", "", "Mensal", 1.65, 0, "0", "12,35", "0,00"},         // no IPI situation; COFINS at 0 %
        {"5101", "", "Decendial", 0, 7.6, "1", "0,00", "12,35"},
        {"5949", "", "Mensal", 1.65, 7.6, "0", "0,00", "0,00"},        // the nature credits nothing
        {"5949", "50", "", 1.65, 7.6, "1", "0,00", "0,00"},            // no period stored
    };
    std::vector<Item> itens;
    for (const Caso& c : casos) {
        Item i;
        i.natureza = QString::fromLatin1(c.natureza);
        i.cstIpi = QString::fromLatin1(c.cstIpi);
        i.periodoIpi = QString::fromLatin1(c.periodo);
        // Four decimals make the two precisions visible: QTD is written with three places as
        // 12,346 and the quantity bases with two as 12,35.
        i.quantidade = 12.3456;
        i.aliqPis = c.aliqPis;
        i.pis = c.aliqPis > 0 ? 1.65 : 0;
        i.aliqCofins = c.aliqCofins;
        i.cofins = c.aliqCofins > 0 ? 7.6 : 0;
        // These items carry no ICMS, but they keep their PIS and COFINS rates. The zero quantity
        // bases expected for them therefore come from the nature and not from a missing rate.
        if (i.natureza == QLatin1String("5949")) {
            i.aliquota = 0;
            i.base = 0;
            i.icms = 0;
        }
        itens.push_back(i);
    }
    // All cases go into one invoice in table order, so the k-th C170 of the file belongs to the
    // k-th case.
    nota(1, QDate(2024, 3, 5), QStringLiteral("Faturada"), 0, QStringLiteral("01"), 1, itens);
    ASSERT_TRUE(VerificarDadosSpedFiscal(banco, marco()).problemas.isEmpty());
    const QByteArray arquivo = gerar(marco());
    semAchados(arquivo);
    std::vector<QStringList> c170;
    for (const QStringList& r : registros(arquivo))
        if (r[0] == QLatin1String("C170"))
            c170.push_back(r);
    // This has to be an ASSERT, because the loop below indexes the table by the record's position
    // and a surplus record would read past its end.
    ASSERT_EQ(c170.size(), std::size(casos));
    for (size_t k = 0; k < c170.size(); ++k) {
        const Caso& c = casos[k];
        const QStringList& r = c170[k];
        // Any failure in this round prints the whole record, which shows which case it was without
        // counting fields.
        SCOPED_TRACE(r.join(QLatin1Char('|')).toStdString());
        EXPECT_EQ(r[4], QStringLiteral("12,346"));                   // 5 QTD
        EXPECT_EQ(r[18], QString::fromLatin1(c.periodoEsperado));    // 19 IND_APUR
        EXPECT_EQ(r[19], QString::fromLatin1(c.cstIpi));             // 20 CST_IPI
        EXPECT_EQ(r[27], QString::fromLatin1(c.basePis));            // 28 QUANT_BC_PIS
        EXPECT_EQ(r[28], QStringLiteral("0,00"));                    // 29 ALIQ_PIS (R$)
        EXPECT_EQ(r[33], QString::fromLatin1(c.baseCofins));         // 34 QUANT_BC_COFINS
        EXPECT_EQ(r[34], QStringLiteral("0,00"));                    // 35 ALIQ_COFINS (R$)
    }
}

// With the option off, an NF-e gets no C170 and its products drop out of 0200, since nothing in
// the file refers to them. The C190 totals still come from the stored items, and the customer
// stays because C100 names it.
TEST_P(SpedFiscal, NfeSemItensListadosNaoEntraNoBloco0)
{
    Item a;
    nota(1, QDate(2024, 3, 5), QStringLiteral("NFE Autorizada"), 0, QStringLiteral("55"), 1, {a});
    const QByteArray b = gerar(marco(false));
    semAchados(b);
    EXPECT_FALSE(b.contains("|C170|"));
    EXPECT_FALSE(b.contains("|0200|"));
    EXPECT_TRUE(b.contains("|C190|000|5101|17,00|100,00|"));
    EXPECT_TRUE(b.contains("|0150|1001|"));
}

// Rounding after each addition gives 0.005 -> 0.01, then 0.015 -> 0.02, then 0.025 -> 0.03. Adding
// first and rounding once would start from 0.015 and never reach 0.03, so a change to the order of
// sum and rounding shows here.
TEST_P(SpedFiscal, ArredondamentoACadaSoma)
{
    Item a;
    a.total = 0.005;
    a.base = 0.005;
    a.icms = 0.005;
    a.pis = a.cofins = 0;
    nota(1, QDate(2024, 3, 5), QStringLiteral("Faturada"), 0, QStringLiteral("01"), 1, {a, a, a});
    const QByteArray b = gerar(marco());
    const int i = b.indexOf("|C190|");
    ASSERT_GE(i, 0);
    // The record is cut at its carriage return, so the comparison covers the whole line, including
    // the empty last field that leaves two separators at the end.
    EXPECT_EQ(b.mid(i, b.indexOf('\r', i) - i), QByteArray("|C190|000|5101|17,00|0,03|0,03|0,03|0,00|0,00|0,00|0,00||"));
}

TEST_P(SpedFiscal, FalhaOuCancelamentoNaoDeixaArquivo)
{
    Item a;
    nota(1, QDate(2024, 3, 5), QStringLiteral("NFE Autorizada"), 0, QStringLiteral("55"), 1, {a});
    // The hook is global and is called with the name of a block. Throwing at C stops the run
    // midway, the way a failed write would.
    GanchoBlocoSpedFiscal = [](const QString& bloco) {
        if (bloco == QLatin1String("C"))
            throw std::runtime_error("disco cheio");
    };
    EXPECT_THROW(GerarArquivoSpedFiscal(banco, marco()), std::runtime_error);
    // The hook outlives the run, so it must be cleared before the next one or every later
    // generation would throw as well. EXPECT_THROW catches whatever the call throws, so this line
    // is reached even when the check fails.
    GanchoBlocoSpedFiscal = nullptr;
    EXPECT_TRUE(arquivosDaPasta().isEmpty()) << arquivosDaPasta().join(QLatin1Char(' ')).toStdString();

    int etapas = 0;
    // The progress callback answers whether to go on: calls 1 to 3 return true and the fourth
    // returns false. Cancelling has its own exception type, so a caller can tell it from a
    // failure.
    EXPECT_THROW(GerarArquivoSpedFiscal(banco, marco(), [&etapas](const QString&) { return ++etapas < 4; }),
                 CancelamentoSpedFiscal);
    EXPECT_TRUE(arquivosDaPasta().isEmpty());

    // Only the end moves, to 30 April, so the period covers two months and must be refused before
    // anything appears in the folder.
    OpcoesSpedFiscal fora = marco();
    fora.final_ = QDate(2024, 4, 30);
    EXPECT_THROW(GerarArquivoSpedFiscal(banco, fora), std::runtime_error);
    EXPECT_TRUE(arquivosDaPasta().isEmpty());

    // A file of an earlier run stays whole when the next one fails.
    const QByteArray anterior = gerar(marco());
    // The second invoice makes the next complete file differ from the earlier one. Without it, the
    // last check could not tell a replaced file from an untouched one.
    nota(2, QDate(2024, 3, 6), QStringLiteral("NFE Autorizada"), 0, QStringLiteral("55"), 1, {a});
    // Block 9 closes the file, so by then the invoice blocks are done. Even a failure this late
    // must not touch the finished file of the earlier run.
    GanchoBlocoSpedFiscal = [](const QString& bloco) {
        if (bloco == QLatin1String("9"))
            throw std::runtime_error("falha no fim");
    };
    EXPECT_THROW(GerarArquivoSpedFiscal(banco, marco()), std::runtime_error);
    GanchoBlocoSpedFiscal = nullptr;
    EXPECT_EQ(arquivosDaPasta(), QStringList{QStringLiteral("SPED_FISCAL_01_03_2024_a_31_03_2024.txt")});
    // The name alone would also match a file cut short or rewritten, so the bytes are compared as
    // well.
    EXPECT_EQ(lerArquivo(QDir(pasta.path()).filePath(arquivosDaPasta().value(0))), anterior);
    EXPECT_NE(gerar(marco()), anterior); // and a run that ends replaces it
}

TEST_P(SpedFiscal, PreVerificacaoListaEGeraParticipante)
{
    // The sequence carries the company number in its name, so each company counts its participants
    // separately.
    executar(QStringLiteral("CREATE SEQUENCE PARTICIPANTE_SPED_FISCAL_%1").arg(EmpresaAtual));
    cliente(3, "Sem Código SA", "11.444.777/0001-61", "", QVariant());
    // Registered before the database gave customers their code.
    executar(QStringLiteral("UPDATE CLIENTE SET PARTICIPANTE_SPED_FISCAL = NULL WHERE EMPRESA = :E AND CADASTRO = 3"),
             {{"E", EmpresaAtual}});
    // The restart comes after the customer is inserted, so a number taken during the insert can't
    // shift the result. The code expected below is 501.
    executar(QStringLiteral("ALTER SEQUENCE PARTICIPANTE_SPED_FISCAL_%1 RESTART WITH 500").arg(EmpresaAtual));
    Item a;
    nota(1, QDate(2024, 3, 5), QStringLiteral("NFE Autorizada"), 0, QStringLiteral("55"), 3, {a});
    VerificacaoSpedFiscal v = VerificarDadosSpedFiscal(banco, marco());
    EXPECT_EQ(v.clientesSemParticipante, 1);
    EXPECT_EQ(v.problemas, QStringList{QStringLiteral("Cliente 3 - Sem Código SA sem código de participante do SPED.")});

    // The result is the number of customers that received a code. Customers that already have one
    // keep it: only customer 3 is counted.
    EXPECT_EQ(AtribuirParticipantesSpedFiscal(marco()), 1);
    EXPECT_EQ(ler(QStringLiteral("SELECT PARTICIPANTE_SPED_FISCAL FROM CLIENTE WHERE EMPRESA = :E AND CADASTRO = 3"),
                  {{"E", EmpresaAtual}}),
              QStringLiteral("501"));
    EXPECT_TRUE(VerificarDadosSpedFiscal(banco, marco()).problemas.isEmpty());
    const QByteArray b = gerar(marco());
    semAchados(b);
    // The name is written in capitals without accents and the CNPJ as digits only. 1058 is the
    // country code of Brazil, and the empty field after the CNPJ is the CPF.
    EXPECT_TRUE(b.contains("|0150|501|SEM CODIGO SA|1058|11444777000161||"));
}

TEST_P(SpedFiscal, PreVerificacaoDosDados)
{
    Item negativo;
    // A negative amount is reported with the item and the column it was found in.
    negativo.total = -5;
    Item semNcm;
    semNcm.produto = 40;
    semNcm.unidade = QStringLiteral("PC");
    executar(QStringLiteral("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, UNIDADE, TIPO_PRODUTO) "
                            "VALUES (:E, 40, 'Sem dados', 'PC', '2')"),
             {{"E", EmpresaAtual}});
    // The unit exists but its description is empty, which must be reported just like a missing
    // one.
    executar(QStringLiteral("UPDATE OR INSERT INTO UNIDADE_MEDIDA (EMPRESA, CADASTRO, DESCRICAO) VALUES (:E, 'PC', '')"),
             {{"E", EmpresaAtual}});
    Item semCst;
    semCst.cst = QString();
    nota(1, QDate(2024, 3, 5), QStringLiteral("Faturada"), 0, QStringLiteral("01"), 1, {negativo, semNcm, semCst});
    // Status and situation contradict each other: 2 stands for a cancelled document while the
    // status says authorised. The check reports the conflict instead of choosing one of them.
    nota(2, QDate(2024, 3, 6), QStringLiteral("NFE Autorizada"), 2, QStringLiteral("55"), 1, {Item{}});
    // This row is inserted directly because it needs a wrong access key and must lack the payment
    // and freight kinds. The key's first 43 digits weigh 458 in modulus 11, remainder 7, so its
    // check digit would be 4, but it ends in 0.
    executar(QStringLiteral("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, EMISSAO, STATUS, SITUACAO_DOCUMENTO_FISCAL, "
                            "MODELO_DOCUMENTO_FISCAL, CLIENTE, IDENTIFICACAO_XML, TOTAL) VALUES (:E, 1, 3, '2024-03-07', "
                            "'NFE Autorizada', 0, '55', 1, '42240311222333000181550010000000031123456780-nfe.xml', 0)"),
             {{"E", EmpresaAtual}});
    // NULL and a lone blank must both count as not filled in.
    executar(QStringLiteral("UPDATE PARSIS SET TIPO_ESTABELECIMENTO_INDUSTRIA = NULL, CRC_CONTABILISTA = ' ', "
                            "CIDADE_CONTABILIDADE = NULL WHERE EMPRESA = :E"),
             {{"E", EmpresaAtual}});
    // The separator becomes a blank in the file, so this address would be written empty. The check
    // has to judge the cleaned text, not the stored one.
    executar(QStringLiteral("UPDATE CLIENTE SET ENDERECO = ' | ' WHERE EMPRESA = :E AND CADASTRO = 1"), {{"E", EmpresaAtual}});
    const QStringList p = VerificarDadosSpedFiscal(banco, marco()).problemas;
    // Items are named by their stored SEQ, not by their position: the first item of invoice 1 is 3
    // and the third is 9.
    const QStringList esperados = {
        QStringLiteral("Nota 1/1, item 3: valor negativo em TOTAL."),
        QStringLiteral("Nota 1/1, item 9 sem situação tributária do ICMS."),
        QStringLiteral("Produto 40 - Sem dados sem tipo do item do SPED. Informe-o em 3 - Vendas, \"3.1.21 - Acerto do "
                       "Cadastro dos Produtos (SPED FISCAL)\", campo \"Tipo Item\"."),
        QStringLiteral("Produto 40 - Sem dados sem classificação fiscal (NCM)."),
        QStringLiteral("Unidade de medida \"PC\" sem descrição."),
        QStringLiteral("Nota 1/2: situação 02 não confere com o status \"NFE Autorizada\"."),
        QStringLiteral("Nota 1/3: chave de acesso ausente ou com dígito verificador inválido."),
        // Each refusal of a setting says where it is typed.
        QStringLiteral("Empresa industrial sem a classificação do estabelecimento industrial (registro 0002). Informe em "
                       "Utilitários, \"Configurações do Sistema...\", aba \"SPED Fiscal\", aba \"Fiscal\", campo "
                       "\"Classificação do Estabelecimento Industrial\". A aba \"Fiscal\" aparece depois de marcar "
                       "\"01 - Gera SPED Fiscal\"."),
        QStringLiteral("CRC do contabilista não informado nos parâmetros da empresa. Informe em 1 - Geral, \"1.1 - "
                       "Empresa...\" (tela \"Parâmetros do Sistema...\"), quadro \"Informações do Contabilista\", campo "
                       "\"CRC Contabilista\". O campo aparece depois de marcar \"01 - Gera SPED Fiscal\" em Utilitários, "
                       "\"Configurações do Sistema...\", aba \"SPED Fiscal\"."),
        QStringLiteral("Cidade da contabilidade não informado nos parâmetros da empresa. Informe em 1 - Geral, \"1.1 - "
                       "Empresa...\" (tela \"Parâmetros do Sistema...\"), quadro \"Informações do Contabilista\", campo "
                       "\"Cidade\". O campo aparece depois de marcar \"01 - Gera SPED Fiscal\" em Utilitários, "
                       "\"Configurações do Sistema...\", aba \"SPED Fiscal\"."),
        QStringLiteral("Cliente 1 - Comércio Ilha Ltda sem endereço."),
        // Without the kinds record C100 requires (a cancelled invoice needs none).
        QStringLiteral("Nota 1/3 sem o indicador da forma de pagamento."),
        QStringLiteral("Nota 1/3 sem a modalidade do frete."),
    };
    // Each message must match as a whole, but the list may hold others besides these. The full
    // list is printed on a failure so the difference in wording can be seen.
    for (const QString& e : esperados)
        EXPECT_TRUE(p.contains(e)) << e.toStdString() << "\n" << p.join(QLatin1Char('\n')).toStdString();
    // Situation 02 already exempts invoice 2 from the payment and freight kinds, although its
    // status says authorised.
    EXPECT_FALSE(p.join(QLatin1Char('\n')).contains(QStringLiteral("Nota 1/2 sem"))) << p.join(QLatin1Char('\n')).toStdString();

    // A field of the company's own group is always on that screen; with the
    // SPED on, the accountant's group shows too and needs no hint.
    executar(QStringLiteral("UPDATE PARSIS SET GERA_SPED_FISCAL = '2', BAIRRO = NULL WHERE EMPRESA = :E"), {{"E", EmpresaAtual}});
    // contains() compares whole entries, so a message that still ended with the hint about marking
    // the option would not match the shorter texts expected here.
    const QStringList comSped = VerificarDadosSpedFiscal(banco, marco()).problemas;
    for (const QString& e : {QStringLiteral("Empresa industrial sem a classificação do estabelecimento industrial "
                                            "(registro 0002). Informe em Utilitários, \"Configurações do Sistema...\", "
                                            "aba \"SPED Fiscal\", aba \"Fiscal\", campo \"Classificação do "
                                            "Estabelecimento Industrial\"."),
                             QStringLiteral("Bairro da empresa não informado nos parâmetros da empresa. Informe em 1 - Geral, "
                                            "\"1.1 - Empresa...\" (tela \"Parâmetros do Sistema...\"), quadro "
                                            "\"Informações da Empresa\", campo \"Bairro\"."),
                             QStringLiteral("CRC do contabilista não informado nos parâmetros da empresa. Informe em 1 - Geral, "
                                            "\"1.1 - Empresa...\" (tela \"Parâmetros do Sistema...\"), quadro "
                                            "\"Informações do Contabilista\", campo \"CRC Contabilista\".")})
        EXPECT_TRUE(comSped.contains(e)) << e.toStdString() << "\n" << comSped.join(QLatin1Char('\n')).toStdString();
}

// Record 0150 needs a Brazilian participant's municipality, and the PVA
// checks its registration under the municipality's state: both are told
// before the file, naming the participant; a foreign customer has none.
TEST_P(SpedFiscal, PreVerificacaoDosParticipantes)
{
    // In Santa Catarina's check, 25500100 weighs 97 with the weights 9 to 2; the remainder by 11
    // is 9, so the digit is 2. That makes 255.001.002 valid here and the 255.001.003 of customer 4
    // invalid.
    cliente(3, "Sem Município Ltda", "11.444.777/0001-61", "255.001.002", 3003);
    cliente(4, "Inscrição Errada Ltda", "11.222.333/0001-81", "255.001.003", 3004);
    cliente(5, "Overseas Inc", "", "", 3005);
    // Registered in another state, its municipality's state decides.
    cliente(6, "Filial Catarinense SA", "11.444.777/0002-42", "255.001.002", 3006);
    executar(QStringLiteral("UPDATE CLIENTE SET CODIGO_CIDADE = NULL WHERE EMPRESA = :E AND CADASTRO IN (3, 5)"),
             {{"E", EmpresaAtual}});
    // Customer 5 loses its municipality like customer 3 but lies abroad, so the missing code must
    // not be reported.
    executar(QStringLiteral("UPDATE CLIENTE SET PAIS = 2496 WHERE EMPRESA = :E AND CADASTRO = 5"), {{"E", EmpresaAtual}});
    // The number is valid for SC and the municipality stays there. A check against the customer's
    // own state would wrongly look at SP.
    executar(QStringLiteral("UPDATE CLIENTE SET ESTADO = 'SP' WHERE EMPRESA = :E AND CADASTRO = 6"), {{"E", EmpresaAtual}});
    // The invoices bring the customers into the month as participants. Each invoice takes its
    // customer's number.
    for (int c : {1, 3, 4, 5, 6})
        nota(c, QDate(2024, 3, 5), QStringLiteral("NFE Autorizada"), 0, QStringLiteral("55"), c, {Item{}});
    const QStringList p = VerificarDadosSpedFiscal(banco, marco()).problemas;
    // The list is compared as a whole, so it also proves that customers 1, 5 and 6 cause no
    // message. The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(p, (QStringList{
                     QStringLiteral("Cliente 3 - Sem Município Ltda sem o código do município do IBGE."),
                     QStringLiteral("Cliente 4 - Inscrição Errada Ltda com a inscrição estadual 255.001.003 inválida "
                                    "para o estado \"SC\"."),
                 }))
        << p.join(QLatin1Char('\n')).toStdString();
    // Once both are put right, nothing stops the file and the validator reads it.
    executar(QStringLiteral("UPDATE CLIENTE SET CODIGO_CIDADE = 4205407 WHERE EMPRESA = :E AND CADASTRO = 3"),
             {{"E", EmpresaAtual}});
    executar(QStringLiteral("UPDATE CLIENTE SET IE_RG = '255.001.002' WHERE EMPRESA = :E AND CADASTRO = 4"),
             {{"E", EmpresaAtual}});
    EXPECT_TRUE(VerificarDadosSpedFiscal(banco, marco()).problemas.isEmpty());
}

// Invoices drawn from a fixed seed: every status, model and situation, random
// items, rates and units. The file passes the validator, and its C100, C170,
// C190 and block-9 figures match a recount of the rows the test wrote.
TEST_P(SpedFiscal, MesSorteadoConfereComAsLinhas)
{
    for (const quint32 semente : {7u, 2024u}) {
        SCOPED_TRACE(semente);
        // The items go before their invoices, and both are cleared for each seed, so the second
        // round doesn't count rows left by the first.
        executar(QStringLiteral("DELETE FROM IT_NOTA WHERE EMPRESA = :E"), {{"E", EmpresaAtual}});
        executar(QStringLiteral("DELETE FROM NOTA WHERE EMPRESA = :E"), {{"E", EmpresaAtual}});
        QRandomGenerator sorte(semente);
        // A status listed twice is drawn twice as often; the same holds for the zeros among the
        // situations below. The authorised status therefore comes up in about a quarter of the
        // invoices.
        const QStringList status = {QStringLiteral("Faturada"), QStringLiteral("NFE Autorizada"), QStringLiteral("NFE Autorizada"),
                                    QStringLiteral("Cancelada"), QStringLiteral("NFE Cancelada"), QStringLiteral("NFE Denegada"),
                                    QStringLiteral("NFE Inutilizada"), QStringLiteral("Pendente")};
        // These are the codes under which an invoice is written in full. A cancelled invoice also
        // draws one of them, and the file must still not show it as regular.
        const int situacoesRegulares[] = {0, 0, 0, 1, 6, 7, 8};
        const char* csts[] = {"000", "020", "040", "060", "090", "101"};
        const double aliquotas[] = {0, 4, 7, 12, 17, 17.5};
        const char* unidades[] = {"UN", "CX", "KG"};
        int c100 = 0, c170 = 0, regulares = 0;
        std::map<int, qint64> totalPorNota; // cents of the C190 operation values, recounted
        for (int n = 1; n <= 40; ++n) {
            const QString st = status[sorte.bounded(status.size())];
            const bool nfe = sorte.bounded(3) > 0;
            const int situacao = situacoesRegulares[sorte.bounded(7)];
            std::vector<Item> itens;
            // A voided number never had goods, so it gets no items; the others get one to five.
            const int quantos = st == QLatin1String("NFE Inutilizada") ? 0 : 1 + sorte.bounded(5);
            qint64 centavos = 0;
            for (int k = 0; k < quantos; ++k) {
                Item i;
                i.produto = 10 * (1 + sorte.bounded(3));
                i.unidade = QString::fromLatin1(unidades[sorte.bounded(3)]);
                i.quantidade = 1 + sorte.bounded(100) / 10.0;
                // The upper bound is excluded, so totals run from 0.01 to 4999.99. Drawing whole
                // cents keeps each amount exact to two places before it is stored.
                i.total = sorte.bounded(1, 500000) / 100.0;
                i.cst = QString::fromLatin1(csts[sorte.bounded(6)]);
                i.natureza = sorte.bounded(2) ? QStringLiteral("5101") : QStringLiteral("6101");
                i.aliquota = aliquotas[sorte.bounded(6)];
                i.base = i.total;
                i.icms = os::roundHalfAway(i.total * i.aliquota / 100, 2);
                i.frete = sorte.bounded(2) ? sorte.bounded(1000) / 100.0 : 0;
                i.desconto = sorte.bounded(2) ? sorte.bounded(100) / 100.0 : 0;
                i.pis = os::roundHalfAway(i.total * 0.0165, 2);
                i.cofins = os::roundHalfAway(i.total * 0.076, 2);
                // The recount adds whole cents, so no floating-point error builds up over the
                // items. It follows the C190 operation value: 24.60 with freight 5.00 and discount
                // 1.00 gives 2460 + 500 - 100 = 2860.
                centavos += qRound64(i.total * 100) + qRound64(i.frete * 100) - qRound64(i.desconto * 100);
                itens.push_back(i);
            }
            nota(n, QDate(2024, 3, 1 + sorte.bounded(31)), st, situacao, nfe ? QStringLiteral("55") : QStringLiteral("01"),
                 1 + sorte.bounded(2), itens);
            // These three statuses are stored as rows but must not reach the file, so they leave
            // before the counters.
            if (st == QLatin1String("Pendente") || st == QLatin1String("NFE Denegada") || st == QLatin1String("NFE Inutilizada"))
                continue;
            ++c100;
            // A cancelled invoice has already been counted as a C100 but adds no items or total,
            // because it is written without C170 and C190.
            if (st == QLatin1String("Faturada") || st == QLatin1String("NFE Autorizada")) {
                ++regulares;
                c170 += quantos;
                totalPorNota[n] = centavos;
            }
        }
        const QByteArray b = gerar(marco());
        semAchados(b);
        int linhasC100 = 0, linhasC170 = 0, regularesLidas = 0, numero = 0;
        qint64 somaC190 = 0;
        std::map<QString, int> declarados;
        for (const QStringList& r : registros(b)) {
            // The C190 lines follow the C100 they belong to, so a new C100, or the end of the
            // block at C990, closes the sum of the invoice before it.
            if (r[0] == QLatin1String("C100") || r[0] == QLatin1String("C990")) {
                // Number 0, before the first C100, and cancelled invoices have no entry in the map
                // and are passed over.
                if (totalPorNota.count(numero))
                    EXPECT_EQ(somaC190, totalPorNota[numero]) << "nota " << numero;
                somaC190 = 0;
                numero = r[0] == QLatin1String("C100") ? r[7].toInt() : 0;
            }
            if (r[0] == QLatin1String("C100")) {
                ++linhasC100;
                regularesLidas += r[5] == QLatin1String("00") || r[5] == QLatin1String("01") || r[5] == QLatin1String("06") ||
                                  r[5] == QLatin1String("07") || r[5] == QLatin1String("08");
            }
            linhasC170 += r[0] == QLatin1String("C170");
            if (r[0] == QLatin1String("C190"))
                somaC190 += qRound64(QString(r[4]).replace(QLatin1Char(','), QLatin1Char('.')).toDouble() * 100);
            // Each 9900 states a record type and how many lines of it the file holds. These
            // figures are set against the recount from the rows, not only against the lines read.
            if (r[0] == QLatin1String("9900"))
                declarados[r[1]] = r[2].toInt();
        }
        EXPECT_EQ(linhasC100, c100);
        EXPECT_EQ(regularesLidas, regulares);
        EXPECT_EQ(linhasC170, c170);
        EXPECT_EQ(declarados[QStringLiteral("C100")], c100);
        EXPECT_EQ(declarados[QStringLiteral("C170")], c170);
        // The record that ends the file must be declared too, exactly once.
        EXPECT_EQ(declarados[QStringLiteral("9999")], 1);
    }
}

// TEST_P only defines the tests; this instantiation makes them run, once for each database engine.
KELMARIS_ON_BOTH_ENGINES(SpedFiscal);

} // namespace
