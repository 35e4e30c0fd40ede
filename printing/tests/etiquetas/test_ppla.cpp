// The label printer's command stream against the PPLA command reference, the
// label layouts, and their bar codes read back from the drawn strips.
#include "printing/folhas_etiqueta.h"
#include "printing/layouts_etiqueta.h"
#include "printing/ppla.h"
#include "printing/tests/etiquetas/ppla_teste.h"

#include "tests/support/pdf_teste.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <QRegularExpression>

using namespace ppla_teste;

namespace {

// Both codes end in a correct EAN-13 check digit, which the job reader verifies. For 789123400001
// the digits in odd places sum to 22 and those in even places to 13, so 22 + 3 × 13 = 61 and the
// digit is 9. A changed code needs its last digit worked out again.
const QString CodigoA = QStringLiteral("7891234000019");
const QString CodigoB = QStringLiteral("7891234000026");

// The description has 54 characters, longer than a label line, so the tests can see where a layout
// cuts it. The empty tipoProduto selects the fallback origin wording.
DadosEtiquetaProduto produto(const QString& codigo, const QString& ref = QStringLiteral("REF-10"))
{
    DadosEtiquetaProduto d;
    d.produto = 10;
    d.codigo = codigo;
    d.referencia = ref;
    d.descricao = QStringLiteral("CAMISETA MALHA PENTEADA GOLA CARECA MANGA CURTA ADULTO");
    d.tipoProduto = QString();
    d.instituicao = QStringLiteral("CONFECCOES EXEMPLO INDUSTRIA E COMERCIO LTDA");
    d.linhaEmpresa = QStringLiteral("FEITO NO BRASIL");
    return d;
}

} // namespace

// Fixes the exact bytes of a strip, then parses the same bytes with LerJob, so that the writer and
// the reader are held to one format.
TEST(Ppla, OneStripByteForByte)
{
    ppla::Tira t;
    ppla::Texto texto;
    texto.coluna = 15;
    texto.linha = 210;
    texto.texto = QStringLiteral("AÇÃO");
    t.registros.push_back(texto);
    ppla::Barras b;
    b.coluna = 70;
    b.linha = 85;
    b.dados = CodigoA;
    t.registros.push_back(b);
    // A record has fixed-width fields with the row before the column: 1 2 1 1 000 0210 0015 is
    // orientation, font, the two multipliers, sub-font, row 210 and column 15, then the text in
    // Latin-1 (Ç is C7, Ã is C3). The bar record has the same shape, with type F and height 070.
    // The literal is split before f820 because f, 8, 2 and 0 are hex digits and would join the
    // \x02 escape.
    const QByteArray esperado = QByteArray("\x02L\r\n\x02m\r\nH10\r\nD11\r\nQ0001\r\n"
                                           "121100002100015A\xc7\xc3O\r\n"
                                           "1F22070008500707891234000019\r\n"
                                           "E\r\n\x02" "f820\r\n\x02Q\r\n");
    EXPECT_EQ(ppla::MontarTira(t), esperado);
    // A text left empty (a short description's second line) sends no record.
    ppla::Texto vazio;
    vazio.linha = 180;
    // The empty text goes between the two records, so a record written for it, or a gap left in
    // its place, would change the bytes compared below.
    t.registros.insert(t.registros.begin() + 1, vazio);
    EXPECT_EQ(ppla::MontarTira(t), esperado);
    const std::vector<TiraLida> lidas = LerJob(esperado);
    ASSERT_EQ(lidas.size(), 1u);
    EXPECT_EQ(lidas[0].calor, 10);
    EXPECT_EQ(lidas[0].copias, 1);
    // The number after f is not avanco itself: this strip keeps the default and sends 820, while
    // MontarTira refuses an avanco of 780.
    EXPECT_EQ(lidas[0].avanco, 820);
}

// Each case starts from a strip that is valid except for one value, so the message can only come
// from that value.
TEST(Ppla, ValuesOutOfRangeAreRefusedWithTheDriversMessage)
{
    struct Caso {
        const char* nome;
        std::function<void(ppla::Tira&)> mudar;
        const char* mensagem;
    };
    // The text is set before f runs, which lets a case replace it. The record is added after f,
    // since push_back stores a copy and later changes to x would not reach the strip.
    const auto texto = [](std::function<void(ppla::Texto&)> f) {
        return [f](ppla::Tira& t) {
            ppla::Texto x;
            x.texto = QStringLiteral("X");
            f(x);
            t.registros.push_back(x);
        };
    };
    // Same wrapper for bar codes, with a valid code already in place so that only the changed
    // field can be refused.
    const auto barras = [](std::function<void(ppla::Barras&)> f) {
        return [f](ppla::Tira& t) {
            ppla::Barras x;
            x.dados = CodigoA;
            f(x);
            t.registros.push_back(x);
        };
    };
    // orientacao counts from 0 while the message counts from 1, so 4 would be a fifth orientation.
    // Texts may stand as high as row 1800, but bar codes are already refused at row 1000. 10000
    // copies would not fit the four digits of the Q command. A line break must be refused because
    // CR LF ends a record: in "A\r\nE" the E would be read as the end of the label.
    const std::vector<Caso> casos = {
        {"orientation 4", texto([](ppla::Texto& x) { x.orientacao = 4; }), "Informe um valor entre 1 e 4 para Orientação"},
        {"orientation -1", barras([](ppla::Barras& x) { x.orientacao = -1; }), "Informe um valor entre 1 e 4 para Orientação"},
        {"text row 1801", texto([](ppla::Texto& x) { x.linha = 1801; }), "Linha 1801 inválida"},
        {"column 1000", texto([](ppla::Texto& x) { x.coluna = 1000; }), "Coluna 1000 inválida"},
        {"bar row 1000", barras([](ppla::Barras& x) { x.linha = 1000; }), "Linha 1000 inválida para o código de barras"},
        {"bar height 1000", barras([](ppla::Barras& x) { x.altura = 1000; }), "Altura 1000 inválida"},
        {"font 10", texto([](ppla::Texto& x) { x.fonte = 10; }), "Fonte 10 inválida"},
        {"sub-font 8", texto([](ppla::Texto& x) { x.subfonte = 8; }), "Sub-fonte 8 inválida"},
        {"text of 256", texto([](ppla::Texto& x) { x.texto = QString(256, u'A'); }), "Tamanho maximo para o texto 255 caracteres"},
        {"line break in text", texto([](ppla::Texto& x) { x.texto = QStringLiteral("A\r\nE"); }), "quebras de linha"},
        {"multiplier 0", texto([](ppla::Texto& x) { x.multiplicadorH = u'0'; }), "multiplicador horizontal"},
        {"copies 10000", [](ppla::Tira& t) { t.copias = 10000; }, "Número de cópias 10000 inválido"},
        {"advance 780", [](ppla::Tira& t) { t.avanco = 780; }, "O Valor máximo para o Avanço de Etiquetas é 779"},
    };
    for (const Caso& c : casos) {
        ppla::Tira t;
        c.mudar(t);
        // Only ErroPpla is caught, so another exception type escapes and fails the test.
        try {
            ppla::MontarTira(t);
            ADD_FAILURE() << c.nome << " was accepted";
        } catch (const ppla::ErroPpla& e) {
            // The messages have accents, so both sides are converted from UTF-8 before comparing.
            // A case may give just a fragment of the message.
            EXPECT_TRUE(QString::fromStdString(e.what()).contains(QString::fromUtf8(c.mensagem)))
                << c.nome << ": " << e.what();
        }
    }
    // The limits themselves pass.
    ppla::Tira t;
    t.copias = 9999;
    t.avanco = 779;
    ppla::Texto x;
    x.linha = 1800;
    x.coluna = 999;
    x.fonte = 9;
    x.subfonte = 7;
    x.texto = QString(255, u'A');
    t.registros.push_back(x);
    // The strip also goes through LerJob, so the writer's limits must be values that the reader
    // accepts too.
    EXPECT_NO_THROW(LerJob(ppla::MontarTira(t)));
}

// PreencherTiras takes the quantity of each row and the positions per strip, and gives for each
// strip the row index printed at each position.
TEST(Ppla, LabelsFillTheStripsAcrossRows)
{
    struct Caso {
        std::vector<int> quantidades;
        int n;
        std::vector<std::vector<int>> tiras;
    };
    // Labels run on across rows without starting a new strip: 5 and 2 labels on strips of 4 give 0
    // 0 0 0 and then 0 1 1. The last strip is left short rather than padded, a row with quantity 0
    // is skipped but still counts in the numbering, and no rows give no strips.
    const std::vector<Caso> casos = {
        {{3, 1}, 2, {{0, 0}, {0, 1}}},
        {{5, 2}, 4, {{0, 0, 0, 0}, {0, 1, 1}}},
        {{1, 1, 1, 1, 1, 1, 1}, 3, {{0, 1, 2}, {3, 4, 5}, {6}}},
        {{7}, 2, {{0, 0}, {0, 0}, {0, 0}, {0}}},
        {{0, 2}, 2, {{1, 1}}},
        {{}, 3, {}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ppla::PreencherTiras(c.quantidades, c.n), c.tiras);
}

TEST(Ppla, OnlyValidEan13CodesCount)
{
    // The 13 zeros have a matching check digit (the sum is 0) and are still refused. The code with
    // a leading space is 13 characters long, so length alone would let it through. Leading zeros
    // are fine: 0012345678905 sums to 25 + 3 × 20 = 85, which gives 5.
    const std::vector<std::pair<QString, bool>> casos = {
        {CodigoA, true},
        {QStringLiteral("7891234000018"), false}, // wrong check digit
        {QStringLiteral("0000000000000"), false},
        {QStringLiteral("789123400001"), false},  // 12 digits
        {QStringLiteral("78912340000A9"), false},
        {QStringLiteral(" 891234000019"), false},
        {QStringLiteral("0012345678905"), true},
    };
    for (const auto& [codigo, valido] : casos)
        EXPECT_EQ(ppla::CodigoEan13Valido(codigo), valido) << codigo.toStdString();
}

// Guards the reader the other tests rely on: a reader that accepted anything would make their
// checks worthless.
TEST(Ppla, TheJobReaderRefusesWhatTheReferenceDoesNotAllow)
{
    ppla::Tira t;
    ppla::Barras b;
    b.dados = CodigoA;
    t.registros.push_back(b);
    const QByteArray bom = ppla::MontarTira(t);
    // The undamaged job must be readable first; otherwise the throws below could have a cause
    // other than the damage.
    ASSERT_NO_THROW(LerJob(bom));
    // Each pair is the text to find and what replaces it. The patterns depend on the default heat,
    // copies, height and advance: if a default changes, its pattern is no longer found, the job
    // stays valid and the EXPECT_THROW fails.
    const std::vector<std::pair<QByteArray, QByteArray>> danos = {
        {"H10", "H25"},                           // heat above 20
        {"Q0001", "Q001"},                        // quantity of three digits
        {"1F22070", "5F22070"},                   // rotation 5
        {"7891234000019", "7891234000018"},       // check digit
        {"\x02" "f820", "\x02" "f82"},            // advance of two digits
        {"E\r\n", ""},                            // no end of label
        {"D11", "D44"},
    };
    for (const auto& [de, para] : danos) {
        // Starts from the good job each time, so damages do not add up.
        QByteArray ruim = bom;
        ruim.replace(de, para);
        EXPECT_THROW(LerJob(ruim), JobInvalido) << de.toStdString();
    }
}

// Every family of list layouts: the strip passes the reader and each label's
// bar code, drawn and read by zbarimg, is the code of its row.
TEST(LayoutsEtiqueta, EveryPrinterLayoutPrintsReadableCodes)
{
    const std::vector<DadosEtiquetaProduto> linhas{produto(CodigoA), produto(CodigoB)};
    for (const LayoutEtiquetaLista& layout : LayoutsEtiquetaLista()) {
        // The text layout is sent as plain characters and not as PPLA strips, so it has its own
        // test further down.
        if (layout.tipo != TipoLayoutEtiqueta::Impressora)
            continue;
        SCOPED_TRACE(layout.nome.toStdString());
        // These quantities fill exactly one strip: with 4 positions, three labels of CodigoA and
        // one of CodigoB. The different code at the end shows whether rows keep their order and
        // reach the last position.
        const std::vector<int> quantidades{layout.posicoes - 1, 1};
        const std::vector<ppla::Tira> tiras = TirasEtiquetaLista(layout, linhas, quantidades);
        ASSERT_EQ(tiras.size(), 1u);
        QByteArray job;
        for (const ppla::Tira& t : tiras)
            job += ppla::MontarTira(t);
        const std::vector<TiraLida> lidas = LerJob(job);
        ASSERT_EQ(lidas.size(), 1u);
        EXPECT_EQ(lidas[0].avanco, 820);
        QStringList esperados;
        for (int i = 0; i < layout.posicoes - 1; ++i)
            esperados << CodigoA;
        esperados << CodigoB;
        // Compared in order, one code per label, so this must come before esperados is reduced to
        // distinct, sorted codes below.
        EXPECT_EQ(DecodificarBarras(lidas[0]), esperados);
        // The whole strip drawn at once reads as the same codes (zbarimg may
        // report one symbol for neighbours of the same data).
        QStringList todos = LerCodigosImagem(DesenharTira(lidas[0]));
        // In a whole image the order and the number of symbols found are not reliable, so both
        // lists are compared as sets.
        todos.removeDuplicates();
        todos.sort();
        esperados.removeDuplicates();
        esperados.sort();
        EXPECT_EQ(todos, esperados);
    }
}

// A description that differs by a trailing space or by case gives a layout with an empty nome,
// which is the standard one and not an error.
TEST(LayoutsEtiqueta, TheLayoutIsChosenByTheExactDescription)
{
    EXPECT_EQ(LayoutEtiquetaListaPorModelo(QStringLiteral("ETIQUETA 2 COLUNAS TREVANIL")).nome,
              QStringLiteral("ETIQUETA 2 COLUNAS TREVANIL"));
    EXPECT_TRUE(LayoutEtiquetaListaPorModelo(QStringLiteral("ETIQUETA 2 COLUNAS TREVANIL ")).nome.isEmpty());
    EXPECT_TRUE(LayoutEtiquetaListaPorModelo(QStringLiteral("etiqueta 2 colunas trevanil")).nome.isEmpty());
    EXPECT_EQ(LayoutEtiquetaListaPorModelo(QStringLiteral("ETIQUETA 4 COLUNAS QUISTOR")).tipo, TipoLayoutEtiqueta::Texto);
    // The count has to be raised with each layout added to the list.
    EXPECT_EQ(LayoutsEtiquetaLista().size(), 17u);
}

TEST(LayoutsEtiqueta, PositionsAndTextsOfTheFamilies)
{
    const std::vector<DadosEtiquetaProduto> linhas{produto(CodigoA)};
    // Builds n labels of the single row, passes them through the writer and the reader and returns
    // a copy of the first strip. With n above the layout's positions, the later strips would be
    // dropped.
    const auto strip = [&](const QString& modelo, int n) {
        return LerJob(ppla::MontarTira(
            TirasEtiquetaLista(LayoutEtiquetaListaPorModelo(modelo), linhas, {n}).at(0)))[0];
    };
    // Standard two: second label 425 columns right for texts, 430 for the bar code.
    const TiraLida padrao = strip(QStringLiteral("QUALQUER"), 2);
    // Five records a label, four texts and the bar code, so record i of label k is at index 5k +
    // i.
    ASSERT_EQ(padrao.registros.size(), 10u);
    // Cut after 27 characters: the 7 of "REF-10 " and 20 of the description.
    EXPECT_EQ(padrao.registros[0].dados, QStringLiteral("REF-10 CAMISETA MALHA PENTE"));
    // Cut at 25 characters, 14 for the wording and 11 for the name, with the trailing space kept.
    EXPECT_EQ(padrao.registros[3].dados, QStringLiteral("Produzido por CONFECCOES "));
    // Index 5 is the second label's first text, 15 + 425 = 440; index 7 is its bar code, 70 + 430
    // = 500.
    EXPECT_EQ(padrao.registros[5].coluna, 440);
    EXPECT_EQ(padrao.registros[7].coluna, 500);
    // Trevanil four: rotated, the fourth label's company line at 999.
    const TiraLida quatro = strip(QStringLiteral("ETIQUETA 4 COLUNAS TREVANIL"), 4);
    ASSERT_EQ(quatro.registros.size(), 20u);
    EXPECT_EQ(quatro.registros[0].rotacao, 4);
    // Index 19 is the fifth record of the fourth label. 999 is the highest column MontarTira
    // accepts, so this layout has no room to move further in that direction.
    EXPECT_EQ(quatro.registros[19].coluna, 999);
    // Index 14 is the same fifth record on the third label (2 × 5 + 4).
    EXPECT_EQ(quatro.registros[14].coluna, 565 + 190);
    // Here the origin wording is a record of its own, while the standard layout joins it to the
    // company name.
    EXPECT_EQ(quatro.registros[3].dados, QStringLiteral("Produzido p/ "));
    // Brand two with the brand doubled; the plain variant has no brand line.
    const TiraLida marca = strip(QStringLiteral("ETIQUETA 2 COLUNAS VANDREL"), 1);
    EXPECT_EQ(marca.registros[0].dados, QStringLiteral("  VANDREL  "));
    EXPECT_EQ(marca.registros[0].coluna, 50);
    EXPECT_EQ(marca.registros[0].multH, u'2');
    EXPECT_EQ(strip(QStringLiteral("ETIQUETA 2 COLUNAS DALMERO SIMPLES"), 1).registros.size(), 3u);
    // Brand four: seven labels, a strip of four and one of three.
    const auto tiras = TirasEtiquetaLista(LayoutEtiquetaListaPorModelo(QStringLiteral("ETIQUETA 4 COLUNAS LE VORANDEL")),
                                          linhas, {7});
    ASSERT_EQ(tiras.size(), 2u);
    // Four records a label in this family, so the three labels left over give 12. Index 8 is the
    // third label's first record and index 11 its last.
    EXPECT_EQ(tiras[1].registros.size(), 12u);
    const TiraLida ultima = LerJob(ppla::MontarTira(tiras[1]))[0];
    EXPECT_EQ(ultima.registros[8].coluna, 80);
    EXPECT_EQ(ultima.registros[8].linha, 310);
    EXPECT_EQ(ultima.registros[11].linha, 95);
}

// The product type is matched exactly, accent included: "Distribuido" without its accent falls
// back to the same wording as an empty type. Each result ends in a space because the company name
// follows it.
TEST(LayoutsEtiqueta, OriginWordingOfTheProduct)
{
    EXPECT_EQ(TextoOrigemProduto(QStringLiteral("Produto Importado e Distribuído")), QStringLiteral("Prod. Imp. e Distrib. p/ "));
    EXPECT_EQ(TextoOrigemProduto(QStringLiteral("Produto Nacional e Distribuído")), QStringLiteral("Prod. Nac. e Distrib. p/ "));
    EXPECT_EQ(TextoOrigemProduto(QStringLiteral("Produto Nacional e Distribuido")), QStringLiteral("Produzido p/ "));
    EXPECT_EQ(TextoOrigemProduto(QString()), QStringLiteral("Produzido p/ "));
}

// With an empty code the bar record is left out and the label still prints its four texts, instead
// of the strip being refused.
TEST(LayoutsEtiqueta, ALabelWithoutAValidCodeHasNoBarCode)
{
    const auto& layout = LayoutEtiquetaListaPorModelo(QString());
    const std::vector<ppla::Tira> tiras = TirasEtiquetaLista(layout, {produto(QString())}, {1});
    const TiraLida t = LerJob(ppla::MontarTira(tiras[0]))[0];
    EXPECT_EQ(t.registros.size(), 4u);
    for (const RegistroLido& r : t.registros)
        EXPECT_FALSE(r.barras);
}

TEST(LayoutsEtiqueta, TheTextLayoutByteForByte)
{
    // The codes stay empty because this layout prints the reference and no bar code.
    DadosEtiquetaProduto a = produto(QString(), QStringLiteral("A1"));
    // 84 characters, against three lines of 25. The last 9, " UNIDADES", do not appear in the
    // output.
    a.descricao = QStringLiteral("PARAFUSO SEXTAVADO ZINCADO M8 X 40 MM CLASSE 8.8 ROSCA TOTAL PACOTE COM CEM UNIDADES");
    DadosEtiquetaProduto b = produto(QString(), QStringLiteral("REFERENCIA-MUITO-LONGA"));
    b.descricao = QStringLiteral("ARRUELA ÇÃO");
    const QByteArray bytes = TextoEtiquetaQuatroColunas({a, b}, {4, 1});
    // Rebuilds one printed line: two spaces, then each cell followed by its own gap of 5, 6, 6 or
    // 0 spaces. The gap is written after a cell even when no other cell follows, so a strip with
    // one label has five trailing spaces. sep has four entries, so c must not hold more than four
    // cells.
    const auto celulas = [](const QStringList& c) {
        QString l = QStringLiteral("  ");
        const char* sep[] = {"     ", "      ", "      ", ""};
        for (int i = 0; i < c.size(); ++i)
            l += c[i] + QString::fromLatin1(sep[i]);
        return l + QStringLiteral("\r\n");
    };
    // The reference is right-aligned in 17 places: 8 characters of "Codigo: ", 15 spaces and "A1"
    // make the 25 of a cell.
    const QString ca1 = QStringLiteral("Codigo: ") + QString(15, u' ') + QStringLiteral("A1");
    // A reference longer than its 17 places prints whole, its cell wider.
    const QString cb1 = QStringLiteral("Codigo: REFERENCIA-MUITO-LONGA");
    // The \x0f opens the whole run and the \x12 closes it; they are not repeated for each strip.
    QString esperado = QStringLiteral("\x0f");
    esperado += celulas({ca1, ca1, ca1, ca1});
    esperado += celulas(QStringList(4, QStringLiteral("PARAFUSO SEXTAVADO ZINCAD")));
    esperado += celulas(QStringList(4, QStringLiteral("O M8 X 40 MM CLASSE 8.8 R")));
    esperado += celulas(QStringList(4, QStringLiteral("OSCA TOTAL PACOTE COM CEM")));
    // The line after the description has empty cells but keeps its margin and gaps, 2 + 5 + 6 + 6
    // = 19 spaces here. The bare CR LF after it ends the strip.
    esperado += celulas(QStringList(4, QString()));
    esperado += QStringLiteral("\r\n");
    esperado += celulas({cb1});
    esperado += celulas({QStringLiteral("ARRUELA ÇÃO").leftJustified(25)});
    // Description lines that a short text does not reach are padded to 25 places, not left out, so
    // strips keep the same number of lines.
    esperado += celulas({QString(25, u' ')});
    esperado += celulas({QString(25, u' ')});
    esperado += celulas({QString()});
    esperado += QStringLiteral("\r\n\x12");
    // Latin-1 gives one byte per accented letter, so the 25 places of a cell are also 25 bytes.
    EXPECT_EQ(bytes, QByteArray(esperado.toLatin1()));
    EXPECT_EQ(ca1.size(), 25);
    EXPECT_EQ(cb1.size(), 30);
}

// The first sheet line holds 27 characters, code and separator included. "1234 - " takes 7 and
// leaves 20 for the description, whose rest goes to the second line; "1234567890 - " takes 13 and
// leaves 14. A short description leaves the second line empty.
TEST(LayoutsEtiqueta, TheSheetLinesSplitTheDescription)
{
    const QString quarenta = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd");
    EXPECT_EQ(LinhaFolhaEtiqueta1(1234, QStringLiteral("DESCRICAO1")), QStringLiteral("1234 - DESCRICAO1"));
    EXPECT_EQ(LinhaFolhaEtiqueta2(1234, QStringLiteral("DESCRICAO1")), QString());
    EXPECT_EQ(LinhaFolhaEtiqueta1(1234, quarenta), QStringLiteral("1234 - ") + quarenta.left(20));
    EXPECT_EQ(LinhaFolhaEtiqueta2(1234, quarenta), quarenta.mid(20));
    // A code longer than the line takes none of the description.
    EXPECT_EQ(LinhaFolhaEtiqueta1(1234567890, quarenta), QStringLiteral("1234567890 - ") + quarenta.left(14));
    EXPECT_EQ(LinhaFolhaEtiqueta2(1234567890, quarenta), QString());
}

TEST(EtiquetasGrade, ThreeAcrossSendTwelveDigitsThePrinterCompletes)
{
    DadosGrade g{QStringLiteral("CAMISÃO"), QStringLiteral("CAMISA"), QString(), QStringLiteral("MARCA"),
                 QStringLiteral("EMPRESA")};
    std::vector<EntradaEtiquetaGrade> e;
    // One entry is one label. The codes run A, A, B, B, so the first strip takes A, A, B and the
    // second has a single label.
    for (int i = 0; i < 4; ++i)
        e.push_back({QStringLiteral("Tam. P"), i < 2 ? CodigoA : CodigoB});
    const std::vector<ppla::Tira> tiras = TirasGradeTresColunas(g, e);
    ASSERT_EQ(tiras.size(), 2u);
    const TiraLida t = LerJob(ppla::MontarTira(tiras[0]))[0];
    EXPECT_EQ(t.avanco, 860);
    // Only 12 digits are sent here, yet DecodificarBarras gives the full 13-digit codes, so the
    // check digit comes from the drawing side, as it would from the printer.
    EXPECT_EQ(t.registros[0].dados, CodigoA.left(12));
    // The accent of CAMISÃO is removed in this layout, unlike in the list labels, which send
    // Latin-1 accents.
    EXPECT_EQ(t.registros[1].dados, QStringLiteral("Ref. CAMISAO"));
    EXPECT_EQ(t.registros[5].coluna, 375);
    EXPECT_EQ(DecodificarBarras(t), QStringList({CodigoA, CodigoA, CodigoB}));
}

TEST(EtiquetasGrade, TheLibraryJobMapsOntoRecordsWithTheSmoothFont)
{
    TrabalhoBibliotecaPpla job;
    job.Set_Darkness(12);
    // The first two arguments become the record's column and row, in that order, although the
    // stream writes the row first.
    job.Prn_Text(20, 60, 1, 2, 1, 1, 1, 110, 2, QStringLiteral("Ref. X"));
    job.Prn_Barcode(200, 10, 1, 70, 0, 0, 20, 110, 1, CodigoA.left(12));
    job.Prn_Text(20, 1, 1, 9, 1, 1, 1, 110, 2, QStringLiteral("DESC"));
    const TiraLida t = LerJob(ppla::MontarTira(job.Print_Out(1, 1, 1, 1)))[0];
    EXPECT_EQ(t.calor, 12);
    ASSERT_EQ(t.registros.size(), 3u);
    EXPECT_EQ(t.registros[0].coluna, 20);
    EXPECT_EQ(t.registros[0].linha, 60);
    // The arguments after the font are the same in both texts, but they give sub-font 0 for font 2
    // and 1 for font 9: the library's type counts only for the smooth font.
    EXPECT_EQ(t.registros[0].subfonteOuAltura, 0);
    EXPECT_EQ(t.registros[1].fonteOuTipo, u'F');
    EXPECT_EQ(DecodificarBarras(t), QStringList({CodigoA}));
    // Font 9 is the smooth font; the library's type 1 is its 6-point size, "001".
    EXPECT_EQ(t.registros[2].fonteOuTipo, u'9');
    EXPECT_EQ(t.registros[2].subfonteOuAltura, 1);
    EXPECT_EQ(t.registros[2].dados, QStringLiteral("DESC"));
}

// The layout of every model but the three-across one: two labels side by
// side per job, the last job of an odd count with one.
TEST(EtiquetasGrade, TheDefaultTwoAcrossPrintsEveryLabel)
{
    DadosGrade g{QStringLiteral("CAM-10"), QStringLiteral("CAMISA POLO MANGA CURTA ALGODAO"), QString(), QString(),
                 QString()};
    std::vector<EntradaEtiquetaGrade> e;
    for (int i = 0; i < 3; ++i)
        e.push_back({QStringLiteral("Tam. P / 004"), i < 2 ? CodigoA : CodigoB});
    const std::vector<ppla::Tira> tiras = TirasGradeDuasColunas(g, e);
    ASSERT_EQ(tiras.size(), 2u);
    // The two jobs are joined and read in one pass, so each must end cleanly where the next
    // begins.
    const std::vector<TiraLida> lidas = LerJob(ppla::MontarTira(tiras[0]) + ppla::MontarTira(tiras[1]));
    ASSERT_EQ(lidas.size(), 2u);
    // Four records a label: two labels give 8, and the label left over gives 4. Index 4 is
    // therefore the second label's first record, 180 columns after the first.
    ASSERT_EQ(lidas[0].registros.size(), 8u);
    ASSERT_EQ(lidas[1].registros.size(), 4u);
    EXPECT_EQ(lidas[0].registros[0].coluna, 20);
    EXPECT_EQ(lidas[0].registros[4].coluna, 200);
    // The description is cut at 25 characters.
    EXPECT_EQ(lidas[0].registros[3].dados, QStringLiteral("CAMISA POLO MANGA CURTA A"));
    EXPECT_EQ(lidas[0].registros[1].dados, QStringLiteral("Tam. P / 004"));
    EXPECT_EQ(DecodificarBarras(lidas[0]), QStringList({CodigoA, CodigoA}));
    EXPECT_EQ(DecodificarBarras(lidas[1]), QStringList({CodigoB}));
    // Side by side: the first label's code (95 modules of 8 dots a
    // millimetre) ends before the second label starts.
    const RegistroLido& barras = lidas[0].registros[2];
    ASSERT_TRUE(barras.barras);
    // Columns are taken as tenths of a millimetre, hence × 10 / 8. At one dot a module the code is
    // 95 × 10 / 8 = 118 wide; at two dots it would be 237 and run past the second label's column
    // 200.
    EXPECT_LT(barras.coluna + 95 * barras.multV.digitValue() * 10 / 8, lidas[0].registros[4].coluna);
}

TEST(EtiquetasEnvelope, ThreeAcrossWithTheContactMovingTheLines)
{
    DadosEnvelope com{1, QString(50, u'N'), QStringLiteral("RUA A, 10"), QStringLiteral("CENTRO"), QStringLiteral("89.010-000"),
                      QStringLiteral("BLUMENAU"), QStringLiteral("SC"), QStringLiteral("JOANA"), QStringLiteral("Destinatário"),
                      QString()};
    DadosEnvelope sem = com;
    sem.contato.clear();
    sem.pais = QStringLiteral("BRASIL");
    // Split in threes, the labels are com sem sem, com com com, and sem. The mix within the first
    // strip checks that each label places its lines on its own.
    std::vector<DadosEnvelope> sete{com, sem, sem, com, com, com, sem};
    const std::vector<ppla::Tira> tiras = TirasEnvelope(sete);
    ASSERT_EQ(tiras.size(), 3u);
    QByteArray job;
    for (const auto& t : tiras)
        job += ppla::MontarTira(t);
    const std::vector<TiraLida> lidas = LerJob(job);
    // Seven records with a contact and six without, because the A/C line is left out rather than
    // sent empty. The city is the last record of a label: indexes 6, 12 and 18 in this strip.
    EXPECT_EQ(lidas[0].registros.size(), 7u + 6u + 6u);
    EXPECT_EQ(lidas[2].registros.size(), 6u);
    const TiraLida& p = lidas[0];
    EXPECT_EQ(p.registros[0].dados, QStringLiteral("Destinat\u00e1rio:"));
    EXPECT_EQ(p.registros[1].dados, QStringLiteral("A/C JOANA"));
    // The name of 50 letters is cut at 35.
    EXPECT_EQ(p.registros[2].dados, QString(35, u'N'));
    // Without a contact the city stands at 250, with one at 290, since the A/C line pushes it on.
    // Each label adds 300, so the third label's city is at 250 + 600 = 850.
    EXPECT_EQ(p.registros[6].coluna, 290);
    EXPECT_EQ(p.registros[6].dados, QStringLiteral("BLUMENAU - SC"));
    EXPECT_EQ(p.registros[12].coluna, 550); // second label, without a contact: city at 250 + 300
    EXPECT_EQ(p.registros[12].dados, QStringLiteral("BLUMENAU-SC-BRASIL"));
    EXPECT_EQ(p.registros[18].coluna, 850);
    // The text is turned, so the lines of a label differ in column and share row 15.
    for (const RegistroLido& r : p.registros) {
        EXPECT_EQ(r.rotacao, 4);
        EXPECT_EQ(r.linha, 15);
    }
}

// The sheets on an ordinary printer, read from their PDF: labels across,
// then down, each with its two lines.
TEST(FolhasEtiqueta, TheSheetsAcrossThenDown)
{
    QTemporaryDir pasta;
    std::vector<EntradaFolhaEtiqueta> entradas;
    // Five entries are the fewest that give the four-across sheet a second row of labels.
    for (int i = 1; i <= 5; ++i)
        entradas.push_back({1000 + i, QStringLiteral("PARAFUSO SEXTAVADO ZINCADO %1 POLEGADA").arg(i)});
    for (const char* folha : {"gasmour_3", "gasmour_4", "farvello_2"}) {
        SCOPED_TRACE(folha);
        auto f = MontarFolhaEtiquetas(QString::fromLatin1(folha), entradas);
        const QString pdf = pasta.filePath(QString::fromLatin1(folha) + QStringLiteral(".pdf"));
        QString erro;
        ASSERT_TRUE(f->relatorio.savePdf(pdf, &erro)) << erro.toStdString();
        const QStringList linhas = pdfteste::textoPdf(pdf).split(u'\n', Qt::SkipEmptyParts);
        // Gives the index of the first text line containing t, or -1. Labels side by side share a
        // line of the extracted text, so equal indexes mean the same row.
        const auto linhaCom = [&](const QString& t) {
            for (int i = 0; i < linhas.size(); ++i)
                if (linhas[i].contains(t))
                    return i;
            return -1;
        };
        // The character at index 8 of "gasmour_3" is the number of columns; the other sheet has
        // two.
        const int colunas = folha[0] == 'f' ? 2 : folha[8] - '0';
        // The label after the last of a row starts the next row of labels.
        const QString primeira = QString::fromLatin1(folha[0] == 'f' ? "1001" : "1001 - PARAFUSO");
        const QString ultimaDaLinha = QString::number(1000 + colunas);
        const QString proxima = QString::number(1001 + colunas);
        // Must stop here when the label is missing: two texts not found would both give -1 and
        // pass the equality below.
        ASSERT_GE(linhaCom(primeira), 0) << pdfteste::textoPdf(pdf).toStdString();
        EXPECT_EQ(linhaCom(primeira), linhaCom(ultimaDaLinha));
        EXPECT_GT(linhaCom(proxima), linhaCom(primeira));
    }
}

// The envelope sheets read from their PDF: the standard one on its designed
// page until the destination's paper replaces it; one envelope per page
// with its five lines turned, the first line nearest the page's right.
TEST(FolhasEtiqueta, EnvelopeSheetsOnTheirPaperWithTurnedLines)
{
    QTemporaryDir pasta;
    const QString nome50 = QStringLiteral("INDUSTRIA DE MALHAS E CONFECCOES SANTA CATARINA SA");
    // The length matters for the cut at 40 characters checked further down.
    ASSERT_EQ(nome50.size(), 50);
    std::vector<DadosEnvelope> etiquetas{
        {1, nome50, QStringLiteral("RUA XV DE NOVEMBRO, 1200"), QStringLiteral("CENTRO"), QStringLiteral("89.010-000"),
         QStringLiteral("BLUMENAU"), QStringLiteral("SC"), QStringLiteral("JOANA"), QStringLiteral("Destinatário"), QString()},
        {2, QStringLiteral("LOJA DOIS"), QStringLiteral("RUA B, 20"), QStringLiteral("GARCIA"), QStringLiteral("89.020-000"),
         QStringLiteral("GASPAR"), QStringLiteral("SC"), QString(), QStringLiteral("Destinatário"), QString()}};

    auto padrao = MontarEnvelopePadrao(etiquetas);
    const QString pdfPadrao = pasta.filePath(QStringLiteral("padrao.pdf"));
    ASSERT_TRUE(padrao->relatorio.savePdf(pdfPadrao));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdfPadrao});
    info.waitForFinished(30000);
    const auto tamanho = QRegularExpression(QStringLiteral("Page size: +([\\d.]+) x ([\\d.]+) pts"))
                             .match(QString::fromUtf8(info.readAllStandardOutput()));
    ASSERT_TRUE(tamanho.hasMatch());
    // pdfinfo reports points, 72 to the inch, so × 25.4 / 72 gives millimetres: 110.1 mm is about
    // 312 points.
    EXPECT_NEAR(tamanho.captured(1).toDouble() * 25.4 / 72, 110.1, 0.2);
    EXPECT_NEAR(tamanho.captured(2).toDouble() * 25.4 / 72, 125.1, 0.2);
    const QString textoPadrao = pdfteste::textoPdf(pdfPadrao);
    for (const char* t : {"BAIRRO..: CENTRO", "BLUMENAU - SC", "CEP..........: 89.010-000", "LOJA DOIS", "RUA B, 20"})
        EXPECT_TRUE(textoPadrao.contains(QString::fromUtf8(t))) << t << "\n" << textoPadrao.toStdString();
    // The paper code is set after the PDF was saved and takes effect at the next generate(). 612
    // points are 8.5 inches.
    padrao->relatorio.setPaperCode(1);
    EXPECT_NEAR(padrao->relatorio.generate()->pageSize.width(), 612, 0.5);

    auto porPagina = MontarEnvelopePorPagina(etiquetas);
    const auto documento = porPagina->relatorio.generate();
    ASSERT_EQ(documento->pageCount(), 2);
    const QString pdf = pasta.filePath(QStringLiteral("envelope.pdf"));
    ASSERT_TRUE(porPagina->relatorio.savePdf(pdf));
    const QString texto = pdfteste::textoPdf(pdf);
    // The 40th character is the C of CATARINA and the 41st its A, so the two checks together place
    // the cut exactly there.
    EXPECT_TRUE(texto.contains(nome50.left(40))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(nome50.left(41))) << texto.toStdString();
    EXPECT_EQ(texto.count(QStringLiteral("\f")), 2) << "one envelope per page";
    // Word boxes of the first page: each line stands tall, lines right to left.
    const auto caixa = [&pdf](const QString& palavra) { return pdfteste::caixaPalavra(pdf, palavra); };
    // One word stands for each line of the first envelope: name, street, postal code, city and
    // contact.
    const QRectF linhas[] = {caixa(QStringLiteral("INDUSTRIA")), caixa(QStringLiteral("XV")),
                             caixa(QStringLiteral("89.010-000")), caixa(QStringLiteral("BLUMENAU")),
                             caixa(QStringLiteral("JOANA"))};
    // Left edges of the five lines, 24 apart and falling, so the first line is the rightmost. Each
    // word must lie within its own band of 24, with a tolerance of 1 for rounding.
    const double esquerda[] = {532, 508, 484, 460, 436};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        ASSERT_FALSE(linhas[i].isNull());
        // A horizontal word of several letters is wider than tall, so a taller box shows that the
        // text was turned.
        EXPECT_GT(linhas[i].height(), linhas[i].width());
        EXPECT_GE(linhas[i].left(), report::px(esquerda[i]) - 1);
        EXPECT_LE(linhas[i].right(), report::px(esquerda[i] + 24) + 1);
        EXPECT_GE(linhas[i].top(), report::mm(5) + report::px(560) - 1);
    }
}
