// The SINTEGRA file on both engines, read back through the layout table of
// the validator (fields by their layout names and positions): the empty
// period byte for byte, documents of several CFOPs and rates with their
// freight, insurance and expense items, the situations and models, the
// purchase entries, the transport bills, the inventory, values that do not
// fit refused before any file exists, and a seeded month recounted from its
// own rows.
#include "fiscal_books/sintegra.h"
#include "fiscal_books/tests/fixture_sped.h"
#include "platform/os/cp1252.h"
#include "tests/support/validador_fiscal/validador_fiscal.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <array>
#include <map>
#include <set>
#include <tuple>

namespace teste_sintegra {

using validador::CampoSintegra;

// Text fields in the layout are left aligned and space filled, so expected values are written as
// the text plus the blanks up to the field width: "SC" needs none, a 9-digit registration in a
// 14-wide field needs brancos(5).
QString brancos(int n)
{
    return QString(n, QLatin1Char(' '));
}

// A test writes its rows, calls gerar and then reads the records through doTipo; before gerar
// runs, linhas is empty and doTipo finds nothing.
class Sintegra : public FixtureSped {
protected:
    // The base set-up comes first because what follows are UPDATEs, which change nothing unless
    // the company row and product 10 already exist.
    void SetUp() override
    {
        FixtureSped::SetUp();
        // The city and the contact carry accents on purpose: they are one byte each in the file's
        // encoding but two in UTF-8, so a wrong encoding would shift every later position.
        executar(QStringLiteral("UPDATE PARSIS SET CIDADE = 'Florianópolis', RESPONSAVEL = 'José Conceição', "
                                "UTILIZA_NFE = '2' WHERE EMPRESA = :E"),
                 {{"E", EmpresaAtual}});
        // These three rates reappear in record 75 of product 10 as 00500, 1700 and 04167, two
        // decimals each with the point dropped.
        executar(QStringLiteral("UPDATE PRODUTO SET IPI = 5, ICMS = 17, REDUCAO_ALIQUOTA_17 = 41.67 WHERE EMPRESA = :E "
                                "AND CADASTRO = 10"),
                 {{"E", EmpresaAtual}});
    }

    // The customer data the invoice header keeps, and its ICMS view.
    void cabecalho(int numero, const QString& cnpj, const QString& ie, const QString& uf, const QVariantMap& valores = {})
    {
        // The invoice has to be written by nota beforehand, since this method only updates; it
        // reaches series 1 alone.
        QVariantMap p{{"E", EmpresaAtual}, {"N", numero}, {"C", cnpj}, {"IE", ie}, {"UF", uf}};
        // The operation code is stored with its dot, 5.101. An invoice without items takes its
        // CFOP from here, and the file must show 5101.
        executar(QStringLiteral("UPDATE NOTA SET CNPJ_CPF_CLIENTE = :C, IE_RG_CLIENTE = :IE, ESTADO_CLIENTE = :UF, "
                                "NATUREZA_OPERACAO = '5.101' WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = :N"),
                 p);
        // Extra header columns are updated one at a time. A column name cannot be a bound
        // parameter, so the key goes into the SQL text while the value stays bound.
        for (auto it = valores.begin(); it != valores.end(); ++it)
            executar(QStringLiteral("UPDATE NOTA SET %1 = :V WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = :N").arg(it.key()),
                     {{"E", EmpresaAtual}, {"N", numero}, {"V", it.value()}});
    }

    void cte(int serie, int numero, const QString& status, double total, double base, double icms)
    {
        // Each bill is issued on 12 March 2024, inside the period of opcoes. The CNPJ, the
        // registration and the CFOP are stored with punctuation, which the expected record 70
        // shows stripped.
        executar(QStringLiteral("INSERT INTO CONHECIMENTO_TRANSPORTE (EMPRESA, SERIE, NUMERO, EMISSAO, STATUS, "
                                "NATUREZA_OPERACAO, TOTAL, BASE_ICMS, VALOR_ICMS, CNPJ_CPF_REMETENTE, IE_RG_REMETENTE, "
                                "ESTADO_REMETENTE) VALUES (:E, :S, :N, :D, :ST, '6.353', :T, :B, :I, '12.345.678/0001-95', "
                                "'255.001.002', 'PR')"),
                 {{"E", EmpresaAtual}, {"S", serie}, {"N", numero}, {"D", QDateTime(QDate(2024, 3, 12), QTime(8, 0))},
                  {"ST", status}, {"T", total}, {"B", base}, {"I", icms}});
    }

    OpcoesSintegra opcoes() const
    {
        // The period is the whole of March 2024. gerar checks a file name built from these two
        // dates, so a test that changes them cannot go through gerar as it stands.
        OpcoesSintegra o;
        o.empresa = EmpresaAtual;
        o.inicial = QDate(2024, 3, 1);
        o.final_ = QDate(2024, 3, 31);
        o.pasta = pasta.path();
        return o;
    }

    // The file's bytes; the lines (without CR LF) in `linhas`, checked by the validator.
    QByteArray gerar(const OpcoesSintegra& o)
    {
        // The options come from the caller, but the name expected next is fixed: both dates of the
        // period, then the company name with its accents kept and its spaces turned into
        // underscores.
        const ResultadoSintegra r = GerarArquivoSintegra(banco, o);
        EXPECT_EQ(QFileInfo(r.arquivo).fileName(), QStringLiteral("Sintegra_01_03_2024_a_31_03_2024_Indústria_Açores_Ltda.txt"));
        QFile f(r.arquivo);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray b = f.readAll();
        // The validator reads the raw bytes before anything is decoded, so each test that calls
        // gerar also checks the whole file against the layout.
        const auto achados = validador::ValidarSintegra(b);
        EXPECT_TRUE(achados.empty()) << validador::DescreverAchados(achados).toStdString();
        // Some tests generate twice; without this the second run's records would be added to those
        // of the first.
        linhas.clear();
        // The file ends with CR LF, so the split leaves an empty last piece, which is skipped.
        // Decoding gives one character per byte, which lets layout positions be used directly on
        // the strings.
        for (const QByteArray& l : b.split('\n'))
            if (!l.isEmpty())
                linhas << os::fromCp1252(l.endsWith('\r') ? l.left(l.size() - 1) : l);
        return b;
    }
    // The record type is the first two characters of a line. File order is kept, and the tests
    // rely on it when they index the result.
    QStringList doTipo(const char* tipo) const
    {
        QStringList r;
        for (const QString& l : linhas)
            if (l.startsWith(QLatin1String(tipo)))
                r << l;
        return r;
    }
    // The decoded lines of the last gerar call, in file order.
    QStringList linhas;
};

TEST_P(Sintegra, PeriodoVazioByteAByte)
{
    const QByteArray b = gerar(opcoes());
    const QString esperado =
        QStringLiteral("10") + "11222333000181" + "123456789" + brancos(5) + "Indústria Açores Ltda" + brancos(14) +
        "Florianópolis" + brancos(17) + "SC" + "0000000000" + "20240301" + "20240331" + "331" + "\r\n" +
        "11" + "Rua das Flores" + brancos(20) + "00120" + brancos(22) + "Centro" + brancos(9) + "88010000" +
        "José Conceição" + brancos(14) + "004832221100" + "\r\n" +
        "90" + "11222333000181" + "123456789" + brancos(5) + "5000000000" + "5100000000" + "5400000000" + "7000000000" +
        "7400000000" + "7500000000" + "9900000003" + brancos(25) + "1" + "\r\n";
    // The expected text is encoded before comparing, so the accents are checked as bytes and not
    // just as characters.
    EXPECT_EQ(b, os::toCp1252(esperado));
    // Accented names still take one byte per position.
    for (const QByteArray& l : b.split('\n'))
        if (!l.isEmpty())
            EXPECT_EQ(l.size(), 127) << l.constData();
}

// A missing registration is written in three ways: blanks for the company in record 10, "Isento"
// for the company in record 90, and "ISENTO" for the customer in records 50 and 51.
TEST_P(Sintegra, EmpresaSemIeEClienteIsento)
{
    executar(QStringLiteral("UPDATE PARSIS SET IE = '' WHERE EMPRESA = :E"), {{"E", EmpresaAtual}});
    Item a;
    nota(1, QDate(2024, 3, 5), QStringLiteral("NFE Autorizada"), 0, QStringLiteral("55"), 2, {a});
    // The customer is a person: the 11 digits of the document must come out filled with zeros on
    // the left to the 14 of the CNPJ field.
    cabecalho(1, QStringLiteral("111.444.777-35"), QStringLiteral(""), QStringLiteral("SC"),
              {{"BASE_ICMS", 100}, {"VALOR_ICMS", 17}, {"ALIQUOTA_ICMS", 17}});
    gerar(opcoes());
    // value(0) gives an empty string when the record is missing, so a file without it fails the
    // comparison instead of reading past the list.
    EXPECT_EQ(CampoSintegra(doTipo("10").value(0), QStringLiteral("IE")), brancos(14));
    EXPECT_EQ(CampoSintegra(doTipo("90").value(0), QStringLiteral("IE")), QStringLiteral("Isento") + brancos(8));
    for (const char* tipo : {"50", "51"}) {
        EXPECT_EQ(CampoSintegra(doTipo(tipo).value(0), QStringLiteral("IE")), QStringLiteral("ISENTO") + brancos(8)) << tipo;
        EXPECT_EQ(CampoSintegra(doTipo(tipo).value(0), QStringLiteral("CNPJ")), QStringLiteral("00011144477735")) << tipo;
    }
}

// One invoice, two CFOPs and two rates: a record 50 per CFOP and rate, a
// record 51 per CFOP, each item with its own CFOP, CST and rate, and the
// invoice's freight, insurance and other expenses as items 991, 992 and 999.
TEST_P(Sintegra, DuasCfopsEAliquotasComDespesas)
{
    // The defaults of Item are what the comment shows, and the later sums depend on them: base
    // 100.00 and ICMS 17.00 are never set here.
    Item a; // 5101, 17 %, 100,00
    a.cst = QStringLiteral("000");
    // Freight counts twice in the file: inside the total of its CFOP and rate in record 50, and as
    // the amount of item 991 in record 54.
    a.frete = 10;
    a.ipi = 5;
    a.aliqIpi = 5;
    Item b;
    b.produto = 20;
    b.natureza = QStringLiteral("6101");
    b.cst = QStringLiteral("020");
    b.aliquota = 12;
    b.total = 250.5;
    b.base = 200;
    b.icms = 24;
    b.quantidade = 2.5;
    // The copy brings the CFOP, CST and rate along, and also freight and IPI. Those two are zeroed
    // below; otherwise the group would total 170.00 and item 991 would show 20.00.
    Item c = a; // the same CFOP and rate as the first
    c.produto = 30;
    c.total = 40;
    c.base = 40;
    c.icms = 6.8;
    c.frete = 0;
    c.ipi = 0;
    nota(7, QDate(2024, 3, 9), QStringLiteral("NFE Autorizada"), 0, QStringLiteral("55"), 1, {a, b, c});
    // Insurance and expenses exist only in the header. They show up as items 992 and 999 and are
    // in neither record 50 total: 155.00 and 250.50 come from the items alone.
    cabecalho(7, QStringLiteral("12.345.678/0001-95"), QStringLiteral("255.001.002"), QStringLiteral("SC"),
              {{"VALOR_SEGURO", 3.2}, {"VALOR_DESPESA", 1.1}, {"TOTAL", 404.8}});
    gerar(opcoes());

    // The records come in the order 5101, then 6101, and the checks below depend on it.
    const QStringList r50 = doTipo("50");
    ASSERT_EQ(r50.size(), 2);
    // Items 1 and 3: 100 + 5 IPI + 10 freight, and 40.
    EXPECT_EQ(CampoSintegra(r50[0], QStringLiteral("CFOP")), QStringLiteral("5101"));
    EXPECT_EQ(CampoSintegra(r50[0], QStringLiteral("ALIQUOTA")), QStringLiteral("1700"));
    // 100.00 + 5.00 + 10.00 + 40.00 = 155.00, written in cents over 13 digits.
    EXPECT_EQ(CampoSintegra(r50[0], QStringLiteral("VALOR_TOTAL")), QStringLiteral("0000000015500"));
    // Base 100.00 + 40.00 and ICMS 17.00 + 6.80: neither freight nor IPI enters the base.
    EXPECT_EQ(CampoSintegra(r50[0], QStringLiteral("BASE_ICMS")), QStringLiteral("0000000014000"));
    EXPECT_EQ(CampoSintegra(r50[0], QStringLiteral("VALOR_ICMS")), QStringLiteral("0000000002380"));
    EXPECT_EQ(CampoSintegra(r50[0], QStringLiteral("EMITENTE")), QStringLiteral("P"));
    EXPECT_EQ(CampoSintegra(r50[0], QStringLiteral("MODELO")), QStringLiteral("55"));
    EXPECT_EQ(CampoSintegra(r50[0], QStringLiteral("SERIE")), QStringLiteral("1  "));
    EXPECT_EQ(CampoSintegra(r50[0], QStringLiteral("NUMERO")), QStringLiteral("000007"));
    EXPECT_EQ(CampoSintegra(r50[0], QStringLiteral("DATA")), QStringLiteral("20240309"));
    EXPECT_EQ(CampoSintegra(r50[0], QStringLiteral("SITUACAO")), QStringLiteral("N"));
    // Item 2: base below the products, the difference exempt.
    EXPECT_EQ(CampoSintegra(r50[1], QStringLiteral("CFOP")), QStringLiteral("6101"));
    EXPECT_EQ(CampoSintegra(r50[1], QStringLiteral("ALIQUOTA")), QStringLiteral("1200"));
    EXPECT_EQ(CampoSintegra(r50[1], QStringLiteral("VALOR_TOTAL")), QStringLiteral("0000000025050"));
    // 250.50 of products less the base of 200.00 leaves 50.50. It goes to the exempt field and not
    // to OUTRAS, which must stay at zero.
    EXPECT_EQ(CampoSintegra(r50[1], QStringLiteral("ISENTA_NAO_TRIBUTADA")), QStringLiteral("0000000005050"));
    EXPECT_EQ(CampoSintegra(r50[1], QStringLiteral("OUTRAS")), QStringLiteral("0000000000000"));

    const QStringList r51 = doTipo("51");
    ASSERT_EQ(r51.size(), 2);
    // The 5101 group has IPI from its first item, so OUTRAS_IPI stays at zero even though item 3
    // has none. The 6101 group has no IPI at all, and its whole 250.50 goes to OUTRAS_IPI.
    EXPECT_EQ(CampoSintegra(r51[0], QStringLiteral("VALOR_IPI")), QStringLiteral("0000000000500"));
    EXPECT_EQ(CampoSintegra(r51[0], QStringLiteral("OUTRAS_IPI")), QStringLiteral("0000000000000"));
    EXPECT_EQ(CampoSintegra(r51[1], QStringLiteral("VALOR_IPI")), QStringLiteral("0000000000000"));
    EXPECT_EQ(CampoSintegra(r51[1], QStringLiteral("OUTRAS_IPI")), QStringLiteral("0000000025050"));

    const QStringList r54 = doTipo("54");
    // Three products followed by the three expense items.
    ASSERT_EQ(r54.size(), 6);
    // The second row carries item number 006, so NUMERO_ITEM is not the row's position among the
    // 54s.
    EXPECT_EQ(CampoSintegra(r54[1], QStringLiteral("NUMERO_ITEM")), QStringLiteral("006"));
    EXPECT_EQ(CampoSintegra(r54[1], QStringLiteral("CFOP")), QStringLiteral("6101"));
    EXPECT_EQ(CampoSintegra(r54[1], QStringLiteral("CST")), QStringLiteral("020"));
    EXPECT_EQ(CampoSintegra(r54[1], QStringLiteral("CODIGO_PRODUTO")), QStringLiteral("20") + brancos(12));
    // Quantities have three decimals, so 2.5 becomes 2500; amounts have two. Amounts here are 12
    // digits wide, one less than in record 50.
    EXPECT_EQ(CampoSintegra(r54[1], QStringLiteral("QUANTIDADE")), QStringLiteral("00000002500"));
    EXPECT_EQ(CampoSintegra(r54[1], QStringLiteral("VALOR_PRODUTO")), QStringLiteral("000000025050"));
    EXPECT_EQ(CampoSintegra(r54[1], QStringLiteral("BASE_ICMS")), QStringLiteral("000000020000"));
    EXPECT_EQ(CampoSintegra(r54[1], QStringLiteral("ALIQUOTA_ICMS")), QStringLiteral("1200"));
    EXPECT_EQ(CampoSintegra(r54[0], QStringLiteral("VALOR_IPI")), QStringLiteral("000000000500"));
    // Freight, insurance, expenses: no product, the amount in the expense field.
    const std::pair<const char*, const char*> despesas[] = {{"991", "000000001000"}, {"992", "000000000320"},
                                                            {"999", "000000000110"}};
    for (int i = 0; i < 3; ++i) {
        // The expense rows come after all the products, hence the offset of 3, and in the order
        // 991, 992, 999.
        const QString& l = r54[3 + i];
        EXPECT_EQ(CampoSintegra(l, QStringLiteral("NUMERO_ITEM")), QLatin1String(despesas[i].first));
        EXPECT_EQ(CampoSintegra(l, QStringLiteral("DESCONTO_DESPESA")), QLatin1String(despesas[i].second));
        EXPECT_EQ(CampoSintegra(l, QStringLiteral("CODIGO_PRODUTO")), brancos(14));
        EXPECT_EQ(CampoSintegra(l, QStringLiteral("VALOR_PRODUTO")), QStringLiteral("000000000000"));
    }
    // The three products, the first with its own rates.
    const QStringList r75 = doTipo("75");
    // One record for each product used, in code order.
    ASSERT_EQ(r75.size(), 3);
    EXPECT_EQ(CampoSintegra(r75[0], QStringLiteral("CODIGO_PRODUTO")), QStringLiteral("10") + brancos(12));
    EXPECT_EQ(CampoSintegra(r75[0], QStringLiteral("NCM")), QStringLiteral("73181500"));
    // The quote in 3/8" is kept as it is: 23 characters of text and 30 blanks make the 53 of the
    // field.
    EXPECT_EQ(CampoSintegra(r75[0], QStringLiteral("DESCRICAO")), QStringLiteral("Parafuso sextavado 3/8\"") + brancos(30));
    EXPECT_EQ(CampoSintegra(r75[0], QStringLiteral("ALIQUOTA_IPI")), QStringLiteral("00500"));
    EXPECT_EQ(CampoSintegra(r75[0], QStringLiteral("ALIQUOTA_ICMS")), QStringLiteral("1700"));
    EXPECT_EQ(CampoSintegra(r75[0], QStringLiteral("REDUCAO_BASE")), QStringLiteral("04167"));
    // The curly quotes exist in code page 1252 but not in Latin-1, so this name would not survive
    // a plain Latin-1 conversion.
    EXPECT_EQ(CampoSintegra(r75[1], QStringLiteral("DESCRICAO")).trimmed(), QStringLiteral("Porca “aço” inox"));
    // Each counter is the record type and eight digits, and seven of them take 70 characters. The
    // last one counts every line: 2 + 2 + 6 + 3 details plus 10, 11 and 90 make 16.
    EXPECT_EQ(CampoSintegra(doTipo("90").value(0), QStringLiteral("TOTALIZADORES")).left(70),
              QStringLiteral("5000000002") + "5100000002" + "5400000006" + "7000000000" + "7400000000" + "7500000003" +
                  "9900000016");
}

// Situations by status (the pending ones left out), the model by UTILIZA_NFE,
// and an invoice without items: its header's record 50 and 51, no 54.
TEST_P(Sintegra, SituacoesEModelo)
{
    // Each entry becomes one invoice, numbered by its place in the table starting at 1; the checks
    // go back from number to case that way.
    struct Caso {
        const char* status;
        const char* situacao; // nullptr: not reported
    };
    const Caso casos[] = {{"Faturada", "N"},        {"NFE Autorizada", "N"}, {"Cancelada", "S"},
                          {"NFE Cancelada", "S"},   {"NFE Denegada", "2"},   {"NFE Inutilizada", "4"},
                          {"Pendente", nullptr},    {"NFE Pendente", nullptr}, {"NFE Gerada", nullptr}};
    int numero = 0;
    for (const Caso& c : casos) {
        Item a;
        // The "55" passed here, and the "01" of the invoice without items, do not decide the model
        // reported: the checks expect the same one on all records of a run.
        nota(++numero, QDate(2024, 3, 10), QString::fromLatin1(c.status), 0, QStringLiteral("55"), 1, {a});
        cabecalho(numero, QStringLiteral("12.345.678/0001-95"), QStringLiteral("255.001.002"), QStringLiteral("SC"),
                  {{"BASE_ICMS", 100}, {"VALOR_ICMS", 17}, {"ALIQUOTA_ICMS", 17}});
    }
    nota(++numero, QDate(2024, 3, 11), QStringLiteral("Faturada"), 0, QStringLiteral("01"), 1, {});
    // Rate 0 and no ICMS: the whole 80.00 is expected in OUTRAS.
    cabecalho(numero, QStringLiteral("12.345.678/0001-95"), QStringLiteral("255.001.002"), QStringLiteral("SC"),
              {{"TOTAL", 80}, {"TOTAL_PRODUTO", 80}, {"ALIQUOTA_ICMS", 0}});
    // The same rows are generated twice with only the company setting changed, so the model is the
    // one thing that may differ between the runs.
    for (const char* utiliza : {"2", "1"}) {
        SCOPED_TRACE(utiliza);
        executar(QStringLiteral("UPDATE PARSIS SET UTILIZA_NFE = :U WHERE EMPRESA = :E"), {{"E", EmpresaAtual}, {"U", utiliza}});
        gerar(opcoes());
        const QString modelo = QLatin1String(utiliza) == QLatin1String("2") ? QStringLiteral("55") : QStringLiteral("01");
        // Situation by invoice number. A number missing from the map was not reported, which is
        // what the pending cases are tested for.
        std::map<int, QString> situacoes;
        for (const QString& l : doTipo("50")) {
            situacoes[CampoSintegra(l, QStringLiteral("NUMERO")).toInt()] = CampoSintegra(l, QStringLiteral("SITUACAO"));
            EXPECT_EQ(CampoSintegra(l, QStringLiteral("MODELO")), modelo);
        }
        for (const QString& l : doTipo("54"))
            EXPECT_EQ(CampoSintegra(l, QStringLiteral("MODELO")), modelo);
        for (int i = 0; i < static_cast<int>(std::size(casos)); ++i) {
            // Indexing with [] adds an empty entry when the number is missing, so it is used for
            // reported cases only and count for the others.
            if (casos[i].situacao)
                EXPECT_EQ(situacoes[i + 1], QLatin1String(casos[i].situacao)) << casos[i].status;
            else
                EXPECT_FALSE(situacoes.count(i + 1)) << casos[i].status;
        }
        // Denied and voided numbers: no amounts, no items.
        for (const QString& l : doTipo("50"))
            if (CampoSintegra(l, QStringLiteral("SITUACAO")) == QLatin1String("2") ||
                CampoSintegra(l, QStringLiteral("SITUACAO")) == QLatin1String("4"))
                EXPECT_EQ(CampoSintegra(l, QStringLiteral("VALOR_TOTAL")).toLongLong(), 0);
        // Cancelled invoices (3 and 4) keep their items, while denied (5) and voided (6) ones have
        // none. Invoice 10 has no items to report.
        std::set<int> comItens;
        for (const QString& l : doTipo("54"))
            comItens.insert(CampoSintegra(l, QStringLiteral("NUMERO")).toInt());
        EXPECT_EQ(comItens, (std::set<int>{1, 2, 3, 4}));
        // The invoice without items: its header, "other" amounts for a nil ICMS.
        QString semItens;
        // The field is compared as text, so the number is written with its zeros to six digits.
        for (const QString& l : doTipo("50"))
            if (CampoSintegra(l, QStringLiteral("NUMERO")) == QLatin1String("000010"))
                semItens = l;
        EXPECT_EQ(CampoSintegra(semItens, QStringLiteral("CFOP")), QStringLiteral("5101"));
        EXPECT_EQ(CampoSintegra(semItens, QStringLiteral("OUTRAS")), QStringLiteral("0000000008000"));
        // Six cases with a situation plus the invoice without items; each has a single CFOP and
        // rate, so records 50 and 51 are equal in number.
        EXPECT_EQ(doTipo("50").size(), 7);
        EXPECT_EQ(doTipo("51").size(), 7);
    }
}

// A purchase entry: issuer "T", the supplier's IE and state, the date of receipt,
// and a typed item without a material reported under a code of its own.
TEST_P(Sintegra, EntradaDeTerceiros)
{
    // The city may or may not be there already. Its row is where the state RS expected below comes
    // from: neither the supplier nor the entry stores one.
    executar(QStringLiteral("UPDATE OR INSERT INTO CIDADE (CADASTRO, NOME, ESTADO) VALUES (4314902, 'PORTO ALEGRE', 'RS') "
                            "MATCHING (CADASTRO)"));
    natureza("2101", "Compra de fora do estado", true);
    executar(QStringLiteral("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CNPJ_CPF, IE_RG, PAIS, CIDADE) VALUES (:E, 1, "
                            "'Fornecedora Sul Ltda', '11.444.777/0001-61', '096/1234563', 1058, 4314902)"),
             {{"E", EmpresaAtual}});
    // Issued on 28 February and received on 4 March: only the receipt falls in the period, so the
    // entry appears in the file just because that date selects it.
    executar(QStringLiteral("INSERT INTO ENTRADA (EMPRESA, NUMERO, FORNECEDOR, CNPJ_CPF_FORNECEDOR, EMISSAO, RECEBIMENTO, SERIE, "
                            "NOTA, STATUS, TIPO_NOTA_FISCAL, MODELO_DOCUMENTO_FISCAL, SITUACAO_DOCUMENTO_FISCAL, TOTAL, "
                            "TOTAL_PRODUTO, VALOR_FRETE, NATUREZA, ALIQUOTA_ICMS, BASE_ICMS, VALOR_ICMS, VALOR_IPI) VALUES (:E, 31, "
                            "1, '11.444.777/0001-61', :EM, :REC, '2', '004512', 'Lançada', 'Compra', '55', 0, 312, 300, 12, "
                            "'2101', 12, 300, 36, 0)"),
             {{"E", EmpresaAtual}, {"EM", QDateTime(QDate(2024, 2, 28), QTime(9, 0))},
              {"REC", QDateTime(QDate(2024, 3, 4), QTime(14, 0))}});
    int seq = 0;
    // The empty QVariant stores a null material, the typed item. Freight is 4 % of each total,
    // 8.00 + 4.00, which adds up to the header's 12.00, and ICMS at 12 % gives 24.00 + 12.00 =
    // 36.00.
    for (const auto& [materia, total] : {std::pair<QVariant, double>{10, 200}, std::pair<QVariant, double>{QVariant(), 100}})
        executar(QStringLiteral("INSERT INTO IT_ENTRADA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, DESCRICAO, UNIDADE, QUANTIDADE, "
                                "TOTAL, VALOR_FRETE_RATEADO, TRIBUTO_ICMS, NATUREZA_OPERACAO, ICMS, BASE_ICMS, VALOR_ICMS, "
                                "VALOR_IPI) VALUES (:E, 31, :S, :M, 'Frete de amostras', 'SV', 1, :T, :F, '000', '2101', 12, :T, "
                                ":I, 0)"),
                 {{"E", EmpresaAtual}, {"S", ++seq}, {"M", materia}, {"T", total}, {"F", total * 0.04},
                  {"I", total * 0.12}});
    gerar(opcoes());
    const QStringList r50 = doTipo("50");
    ASSERT_EQ(r50.size(), 1);
    EXPECT_EQ(CampoSintegra(r50[0], QStringLiteral("EMITENTE")), QStringLiteral("T"));
    EXPECT_EQ(CampoSintegra(r50[0], QStringLiteral("CNPJ")), QStringLiteral("11444777000161"));
    // The slash is dropped and the ten digits are followed by four blanks.
    EXPECT_EQ(CampoSintegra(r50[0], QStringLiteral("IE")), QStringLiteral("0961234563    "));
    EXPECT_EQ(CampoSintegra(r50[0], QStringLiteral("UF")), QStringLiteral("RS"));
    EXPECT_EQ(CampoSintegra(r50[0], QStringLiteral("DATA")), QStringLiteral("20240304"));
    EXPECT_EQ(CampoSintegra(r50[0], QStringLiteral("NUMERO")), QStringLiteral("004512"));
    EXPECT_EQ(CampoSintegra(r50[0], QStringLiteral("CFOP")), QStringLiteral("2101"));
    // 200.00 + 100.00 of items and 12.00 of freight.
    EXPECT_EQ(CampoSintegra(r50[0], QStringLiteral("VALOR_TOTAL")), QStringLiteral("0000000031200"));
    EXPECT_EQ(CampoSintegra(r50[0], QStringLiteral("VALOR_ICMS")), QStringLiteral("0000000003600"));
    const QStringList r54 = doTipo("54");
    ASSERT_EQ(r54.size(), 3); // two items and the freight
    // The code is made of DESP, the entry number and the item sequence, so typed items of
    // different entries cannot share one.
    EXPECT_EQ(CampoSintegra(r54[1], QStringLiteral("CODIGO_PRODUTO")), QStringLiteral("DESP31-2") + brancos(6));
    EXPECT_EQ(CampoSintegra(r54[2], QStringLiteral("NUMERO_ITEM")), QStringLiteral("991"));
    const QStringList r75 = doTipo("75");
    // The typed item needs its own record 75, with the description and unit taken from the
    // purchase row.
    ASSERT_EQ(r75.size(), 2);
    EXPECT_EQ(CampoSintegra(r75[1], QStringLiteral("DESCRICAO")).trimmed(), QStringLiteral("Frete de amostras"));
    EXPECT_EQ(CampoSintegra(r75[1], QStringLiteral("UNIDADE")), QStringLiteral("SV    "));
}

// The transport-only file: records 10, 11, 70 and 90; pending bills and the
// voiding placeholders left out.
TEST_P(Sintegra, SomenteConhecimentos)
{
    // Of the five bills, 15, 16 and 19 are reported. Number 18 is a voiding still pending and is
    // left out, whereas the completed voiding, 19, is reported with situation 4.
    cte(1, 15, QStringLiteral("CTE Autorizada"), 1500.4, 1500.4, 180.05);
    cte(1, 16, QStringLiteral("CTE Cancelada"), 200, 200, 24);
    cte(1, 17, QStringLiteral("CTE Pendente"), 1, 1, 0);
    cte(1, 18, QStringLiteral("Inutilização Pendente"), 0, 0, 0);
    cte(1, 19, QStringLiteral("CTE Inutilizada"), 0, 0, 0);
    Item a;
    // An ordinary invoice in the same period, there to show that the option keeps it out.
    nota(1, QDate(2024, 3, 5), QStringLiteral("Faturada"), 0, QStringLiteral("55"), 1, {a});
    OpcoesSintegra o = opcoes();
    o.somenteCte = true;
    const QByteArray b = gerar(o);
    // Records 10 and 11, three 70s and the 90; the indexes below count on this order.
    ASSERT_EQ(linhas.size(), 6);
    // The total has 13 digits but the base and the ICMS have 14, so the same 1,500.40 is written
    // in two widths.
    const QString esperado = QStringLiteral("70") + "12345678000195" + "255001002" + brancos(5) + "20240312" + "PR" + "57" +
                             "1" + brancos(2) + "000015" + "6353" + "0000000150040" + "00000000150040" + "00000000018005" +
                             "00000000000000" + "00000000000000" + "0" + "N";
    EXPECT_EQ(linhas[2], esperado);
    EXPECT_EQ(CampoSintegra(linhas[3], QStringLiteral("SITUACAO")), QStringLiteral("S"));
    EXPECT_EQ(CampoSintegra(linhas[4], QStringLiteral("SITUACAO")), QStringLiteral("4"));
    // Here only the 70 and 99 counters are written, unlike the full file, where unused types
    // appear with zero. The blanks grow to 75 to keep the 126 characters.
    EXPECT_EQ(linhas[5], QStringLiteral("90") + "11222333000181" + "123456789" + brancos(5) + "7000000003" + "9900000006" +
                             brancos(75) + "1");
    EXPECT_FALSE(b.contains("\r\n50"));
}

// The chosen inventory's records 74 and its products in 75; a number that
// matches no inventory gives none.
TEST_P(Sintegra, Inventario)
{
    // The inventory closed in December 2023, outside the period: it is picked by its number, and
    // record 74 carries its final date.
    executar(QStringLiteral("INSERT INTO INVENTARIO (EMPRESA, NUMERO, DATA_INICIAL, DATA_FINAL) VALUES (:E, 4, '2023-12-01', "
                            "'2023-12-31')"),
             {{"E", EmpresaAtual}});
    // The total 25.005 must round up to 25.01, while the quantity keeps three decimals, 12.500.
    // Quantity times cost would give 25.00, so the result also shows that the stored total is
    // used.
    executar(QStringLiteral("INSERT INTO IT_INVENTARIO (EMPRESA, NUMERO, SEQ, PRODUTO, QUANTIDADE, CUSTO_MEDIO, TOTAL) VALUES "
                            "(:E, 4, 1, 30, 12.5, 2, 25.005)"),
             {{"E", EmpresaAtual}});
    OpcoesSintegra o = opcoes();
    o.numeroInventario = 4;
    gerar(o);
    ASSERT_EQ(doTipo("74").size(), 1);
    EXPECT_EQ(doTipo("74")[0], QStringLiteral("74") + "20231231" + "30" + brancos(12) + "0000000012500" + "0000000002501" +
                                   "1" + "00000000000000" + brancos(61));
    // Product 30 is on no invoice here; being in the inventory is enough to give it a record 75.
    EXPECT_EQ(CampoSintegra(doTipo("75").value(0), QStringLiteral("CODIGO_PRODUTO")).trimmed(), QStringLiteral("30"));
    // An unknown number is no error: the run succeeds, and the counter of record 74 is still
    // written with zero.
    o.numeroInventario = 99;
    gerar(o);
    EXPECT_TRUE(doTipo("74").isEmpty());
    EXPECT_TRUE(CampoSintegra(doTipo("90").value(0), QStringLiteral("TOTALIZADORES")).contains(QStringLiteral("7400000000")));
}

// Values that no field can hold stop the run, every offending document
// named, and no file is left, not even the temporary one.
TEST_P(Sintegra, ValoresQueNaoCabemRecusados)
{
    Item a;
    // Seven digits for a field of six. Invoice 8, next to it, fits and must not be named.
    nota(1234567, QDate(2024, 3, 5), QStringLiteral("Faturada"), 0, QStringLiteral("55"), 1, {a});
    nota(8, QDate(2024, 3, 5), QStringLiteral("Faturada"), 0, QStringLiteral("55"), 1, {a});
    // Record 70 has one position for the series, so 12 is too long there, while the invoice series
    // in record 50 has three.
    cte(12, 3, QStringLiteral("CTE Autorizada"), 10, 10, 1.2);
    // A typed purchase item of a high entry number: its own code takes 15 characters.
    executar(QStringLiteral("INSERT INTO ENTRADA (EMPRESA, NUMERO, CNPJ_CPF_FORNECEDOR, RECEBIMENTO, SERIE, NOTA, STATUS, "
                            "TIPO_NOTA_FISCAL, MODELO_DOCUMENTO_FISCAL, TOTAL, TOTAL_PRODUTO, NATUREZA) VALUES (:E, 123456789, "
                            "'11.444.777/0001-61', :REC, '1', '77', 'Lançada', 'Compra', '55', 10, 10, '1101')"),
             {{"E", EmpresaAtual}, {"REC", QDateTime(QDate(2024, 3, 4), QTime(14, 0))}});
    // The code becomes DESP123456789-1, which is 4 + 9 + 2 = 15 characters for a field of 14. It
    // is refused, not cut.
    executar(QStringLiteral("INSERT INTO IT_ENTRADA (EMPRESA, NUMERO, SEQ, DESCRICAO, UNIDADE, QUANTIDADE, TOTAL, "
                            "NATUREZA_OPERACAO, ICMS) VALUES (:E, 123456789, 1, 'Serviço avulso', 'SV', 1, 10, '1101', 0)"),
             {{"E", EmpresaAtual}});
    // A model the layout has no numeric code for.
    executar(QStringLiteral("INSERT INTO ENTRADA (EMPRESA, NUMERO, CNPJ_CPF_FORNECEDOR, RECEBIMENTO, SERIE, NOTA, STATUS, "
                            "TIPO_NOTA_FISCAL, MODELO_DOCUMENTO_FISCAL, TOTAL, TOTAL_PRODUTO, NATUREZA) VALUES (:E, 2, "
                            "'11.444.777/0001-61', :REC, '1', '78', 'Lançada', 'Compra', '1B', 10, 10, '1101')"),
             {{"E", EmpresaAtual}, {"REC", QDateTime(QDate(2024, 3, 5), QTime(14, 0))}});
    try {
        GerarArquivoSintegra(banco, opcoes());
        // Reached only when nothing was thrown; FAIL also leaves the test.
        FAIL() << "gerou";
    } catch (const DadosInvalidosSintegra& e) {
        const QString t = e.problemas.join(QLatin1Char('\n'));
        EXPECT_TRUE(t.contains(QStringLiteral("Nota fiscal 1/1234567: Número \"1234567\" não cabe em 6 posições"))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("CT-e 12/3: Série \"12\" não cabe em 1 posições"))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("Entrada 123456789 (nota 77): Código do produto \"DESP123456789-1\" não cabe em "
                                              "14 posições")))
            << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("Entrada 2 (nota 78): Modelo \"1B\" não é numérico"))) << t.toStdString();
        // One problem per bad document, four in all: the run collects them before it stops, and
        // the valid invoice adds none.
        EXPECT_EQ(e.problemas.size(), 4);
    }
    // Hidden files are listed too, so a leftover temporary file cannot go unnoticed.
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// A registration its state refuses would be refused with the file: the run
// stops naming the document and its participant; none, "ISENTO" or a
// person's document pass.
TEST_P(Sintegra, InscricaoEstadualInvalidaRecusada)
{
    Item a;
    for (int numero : {1, 2, 3})
        nota(numero, QDate(2024, 3, 5), QStringLiteral("Faturada"), 0, QStringLiteral("55"), 1, {a});
    // This number differs from the accepted 255.001.002 only in its last digit, so the refusal
    // comes from the check digit and not from the format.
    cabecalho(1, QStringLiteral("12.345.678/0001-95"), QStringLiteral("255.001.003"), QStringLiteral("SC"),
              {{"NOME_CLIENTE", QStringLiteral("Comércio Ilha Ltda")}});
    cabecalho(2, QStringLiteral("12.345.678/0001-95"), QStringLiteral("ISENTO"), QStringLiteral("SC"));
    // 12.345 is no valid registration either, but the customer is identified by a person's
    // document, so it is not checked.
    cabecalho(3, QStringLiteral("111.444.777-35"), QStringLiteral("12.345"), QStringLiteral("SC"));
    try {
        GerarArquivoSintegra(banco, opcoes());
        FAIL() << "gerou";
    } catch (const DadosInvalidosSintegra& e) {
        // Comparing the whole list also proves that invoices 2 and 3 raised nothing.
        EXPECT_EQ(e.problemas, QStringList{QStringLiteral("Nota fiscal 1/1: inscrição estadual 255.001.003 de Comércio Ilha "
                                                          "Ltda inválida para o estado \"SC\".")});
    }
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    // With the one bad registration corrected, the same three invoices go through.
    cabecalho(1, QStringLiteral("12.345.678/0001-95"), QStringLiteral("255.001.002"), QStringLiteral("SC"));
    gerar(opcoes());
    EXPECT_EQ(doTipo("50").size(), 3);
}

// A seeded month of invoices: validator-clean, and each record 50's total,
// base and ICMS equal to the sums of the rows the test wrote for its CFOP and rate.
TEST_P(Sintegra, MesSorteadoConfereComAsLinhas)
{
    // The fixed seed gives the same month on every run and both engines, so a failure can be
    // repeated. Adding or moving a draw changes all the data after it.
    QRandomGenerator sorte(57);
    const double aliquotas[] = {0, 7, 12, 17};
    // The rate is kept in hundredths, 17 % as 1700, and the amounts in cents. The keys then match
    // the digits of the ALIQUOTA field and the sums are free of floating-point error.
    std::map<std::tuple<int, QString, int>, std::array<qint64, 3>> esperado; // number, CFOP, rate -> total, base, ICMS
    int itens = 0;
    for (int n = 1; n <= 30; ++n) {
        std::vector<Item> lista;
        const int quantos = 1 + sorte.bounded(4);
        for (int k = 0; k < quantos; ++k) {
            Item i;
            i.produto = 10 * (1 + sorte.bounded(3));
            i.natureza = sorte.bounded(2) ? QStringLiteral("5101") : QStringLiteral("6101");
            i.aliquota = aliquotas[sorte.bounded(4)];
            // The upper bound is excluded, so totals run from 0.01 to 999.99.
            i.total = sorte.bounded(1, 100000) / 100.0;
            i.base = i.aliquota > 0 ? i.total : 0;
            // ICMS is rounded for each item before summing, for example 12.35 at 17 % = 2.0995,
            // stored as 2.10. The record must add up these rounded values, not round the sum.
            i.icms = os::roundHalfAway(i.base * i.aliquota / 100, 2);
            i.frete = sorte.bounded(2) ? sorte.bounded(500) / 100.0 : 0;
            lista.push_back(i);
            // A new key starts with three zeros, and items of the same invoice, CFOP and rate
            // accumulate in it.
            auto& e = esperado[{n, i.natureza, qRound(i.aliquota * 100)}];
            // Freight belongs to the record's total but not to its base.
            e[0] += qRound64(i.total * 100) + qRound64(i.frete * 100);
            e[1] += qRound64(i.base * 100);
            e[2] += qRound64(i.icms * 100);
            ++itens;
        }
        nota(n, QDate(2024, 3, 1 + sorte.bounded(31)), QStringLiteral("NFE Autorizada"), 0, QStringLiteral("55"), 1, lista);
        cabecalho(n, QStringLiteral("12.345.678/0001-95"), QStringLiteral("255.001.002"), QStringLiteral("SC"));
    }
    // Headers of one CFOP and rate carry what their items sum to.
    for (const auto& [chave, v] : esperado) {
        // Counts the groups that share this invoice number, the current one included, so 1 means a
        // single CFOP and rate.
        int grupos = 0;
        for (const auto& [outra, w] : esperado)
            grupos += std::get<0>(outra) == std::get<0>(chave);
        // Invoices with several groups keep the header that nota wrote, and their records must
        // still equal the item sums.
        if (grupos == 1)
            executar(QStringLiteral("UPDATE NOTA SET TOTAL = :T, BASE_ICMS = :B, VALOR_ICMS = :I, ALIQUOTA_ICMS = :A "
                                    "WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = :N"),
                     {{"E", EmpresaAtual}, {"N", std::get<0>(chave)}, {"T", v[0] / 100.0}, {"B", v[1] / 100.0},
                      {"I", v[2] / 100.0}, {"A", std::get<2>(chave) / 100.0}});
    }
    gerar(opcoes());
    const QStringList r50 = doTipo("50");
    ASSERT_EQ(r50.size(), static_cast<int>(esperado.size()));
    for (const QString& l : r50) {
        const auto chave = std::make_tuple(CampoSintegra(l, QStringLiteral("NUMERO")).toInt(), CampoSintegra(l, QStringLiteral("CFOP")),
                                           CampoSintegra(l, QStringLiteral("ALIQUOTA")).toInt());
        // This has to stop the test: the lookup on the next line would otherwise add the missing
        // key with zeros and hide the cause.
        ASSERT_TRUE(esperado.count(chave)) << l.toStdString();
        const auto& v = esperado[chave];
        EXPECT_EQ(CampoSintegra(l, QStringLiteral("VALOR_TOTAL")).toLongLong(), v[0]) << l.toStdString();
        EXPECT_EQ(CampoSintegra(l, QStringLiteral("BASE_ICMS")).toLongLong(), v[1]) << l.toStdString();
        EXPECT_EQ(CampoSintegra(l, QStringLiteral("VALOR_ICMS")).toLongLong(), v[2]) << l.toStdString();
    }
    // Item numbers from 991 on are the freight rows that many of these invoices have; only the
    // product rows are compared with the items drawn.
    int items54 = 0;
    for (const QString& l : doTipo("54"))
        items54 += CampoSintegra(l, QStringLiteral("NUMERO_ITEM")).toInt() < 991;
    EXPECT_EQ(items54, itens);
}

// TEST_P bodies run only when the suite is instantiated; without this line none of the tests above
// would execute.
KELMARIS_ON_BOTH_ENGINES(Sintegra);

} // namespace teste_sintegra
