// The import-content sheets (FCI): the month of the average, the keep
// rule, the file byte for byte and through the validator built from the
// published layout, the return reader, and the sheets through the database:
// the average's fixture, the manager's file and return, the worksheet.
#include "fiscal_books/arquivo_fci.h"
#include "fiscal_books/regras_fci.h"
#include "fiscal_books/telas_fiscal_books.h"
#include "fiscal_books/tests/fixture_sped.h"
#include "fiscal_books/ucons_ficha_conteudo_importacao_produto.h"
#include "fiscal_books/umov_ficha_conteudo_importacao_produto.h"
#include "fiscal_books/umov_ficha_conteudo_importacao_produto_gerenciar.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "invoice/grade_itens_nota.h"
#include "maintenance/atualizacao_esquema.h"
#include "tests/support/arquivos_teste.h"
#include "tests/support/consultas_teste.h"
#include "tests/support/modelo_banco.h"
#include "tests/support/rascunho_esquema.h"
#include "tests/support/relatorios_teste.h"
#include "services/relogio.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/telas_teste.h"
#include "tests/support/validador_fiscal/validador_fci.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using testsupport::ScriptedDialogs;

namespace {

// Tests the FCI rules first as plain functions without a database, then through the screens over
// one. A sheet starts as "Pendente"; generating the file either gives it an earlier number and
// marks it "Mantido", or writes it to the file, still "Pendente", until the return brings a number
// and makes it "Atualizado". The later tests follow that path and check both the table and the
// file. FichasFci fixes the station clock on 31 March 2024, which the month offered by the screens
// and the file names depend on. The constant below is the fixed second line that the generated
// file must carry.
const QString Linha0001 = QStringLiteral("0001|Texto em caracteres UTF-8: (dígrafo BR)'ção',(dígrafo espanhol-enhe)'ñ',"
                                         "(trema)'Ü',(ordinais)'ªº',(ligamento s+z alemão)'ß'.");

// The company is given as a person would type it, with accents, small letters and punctuation, so
// the expected files also prove the cleaning: "11.222.333/0001-81" has to come out as
// 11222333000181.
EmpresaFci empresaExemplo()
{
    return {QStringLiteral("11.222.333/0001-81"), QStringLiteral("Indústria Açores Ltda"), QStringLiteral("123.456.789"),
            QStringLiteral("Rua das Flores"),     QStringLiteral("120"),                   QStringLiteral("88.010-000"),
            QStringLiteral("Florianópolis"),      QStringLiteral("SC")};
}

// Ends the last line with CR LF too, not only the ones between. The comparisons are made byte by
// byte, so a missing final line end would fail them.
QByteArray linhasArquivo(const QStringList& l) { return (l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8(); }

} // namespace

// The sale average is the last whole month before the sheet's: a sheet of
// a 31st no longer averages its own month under way, nor one of 1 or 2
// March the January before it.
TEST(PeriodoMediaVendaFci, TheWholeMonthBeforeTheSheetsMonth)
{
    // Besides the ends of long months, the cases cover the two places where month arithmetic
    // slips: a leap February that ends on the 29th, and a January sheet whose month lies in the
    // year before.
    const struct {
        QDate ficha, inicio, fim;
    } casos[] = {{QDate(2023, 3, 31), QDate(2023, 2, 1), QDate(2023, 2, 28)},
                 {QDate(2023, 3, 30), QDate(2023, 2, 1), QDate(2023, 2, 28)},
                 {QDate(2023, 3, 2), QDate(2023, 2, 1), QDate(2023, 2, 28)},
                 {QDate(2023, 3, 1), QDate(2023, 2, 1), QDate(2023, 2, 28)},
                 {QDate(2024, 3, 1), QDate(2024, 2, 1), QDate(2024, 2, 29)},
                 {QDate(2023, 5, 31), QDate(2023, 4, 1), QDate(2023, 4, 30)},
                 {QDate(2024, 1, 15), QDate(2023, 12, 1), QDate(2023, 12, 31)},
                 {QDate(2024, 1, 1), QDate(2023, 12, 1), QDate(2023, 12, 31)}};
    for (const auto& c : casos) {
        const auto [inicio, fim] = PeriodoMediaVendaFci(c.ficha);
        EXPECT_EQ(inicio, c.inicio) << c.ficha.toString().toStdString();
        EXPECT_EQ(fim, c.fim) << c.ficha.toString().toStdString();
    }
}

// A number is kept only if the previous sheet has one, its percentage is not zero, the rise is at
// most five points and both percentages lie in the same band. A fall within the band keeps it
// whatever its size, as 40 to 10 shows.
TEST(MantemNumeroFci, FivePointsAndTheBandsDecide)
{
    // The number has a default so that the cases about percentages need not repeat it; only the
    // case of a previous sheet without a number passes an empty one.
    const auto anterior = [](double p, const char* numero = "FCI-1") { return FichaAnteriorFci{p, QString::fromLatin1(numero)}; };
    const struct {
        std::optional<FichaAnteriorFci> anterior;
        double atual;
        bool mantem;
    } casos[] = {
        {anterior(41), 45, true},      // rose five points or less, same band
        {anterior(41), 46.01, false},  // more than five points
        {anterior(45), 50, true},
        {anterior(45), 50.01, false},
        {anterior(40), 45, false},     // 40 closes the first band: 45 lies in the second
        {anterior(40), 10, true},      // fell within the first band
        {anterior(80), 75, true},
        {anterior(80), 10, false},     // fell from the third band to the first
        {anterior(0), 0, false},       // a previous percentage of zero
        {std::nullopt, 10, false},     // the product's first sheet
        {anterior(30, ""), 30, false}, // a previous sheet without a number
    };
    // A case without a previous sheet prints -1 in the failure text, as there is no percentage to
    // show.
    for (const auto& c : casos)
        EXPECT_EQ(MantemNumeroFci(c.anterior, c.atual), c.mantem)
            << (c.anterior ? c.anterior->percentual : -1) << " -> " << c.atual;
    // The upper limit belongs to its band: 40 is still in the first and 70 still in the second,
    // and a hundredth more moves on to the next.
    EXPECT_EQ(FaixaConteudoImportacao(40), 1);
    EXPECT_EQ(FaixaConteudoImportacao(40.01), 2);
    EXPECT_EQ(FaixaConteudoImportacao(70), 2);
    EXPECT_EQ(FaixaConteudoImportacao(70.01), 3);
    // 5 / 12.5 * 100 = 40. A sale value of zero gives 0 and not a division by zero.
    EXPECT_DOUBLE_EQ(PercentualConteudoImportacao(5, 12.5), 40);
    EXPECT_DOUBLE_EQ(PercentualConteudoImportacao(5, 0), 0);
}

// Each file is checked twice: against the exact bytes, then by the validator, whose empty
// description means that it found nothing.
TEST(ArquivoFci, TheTwoExampleFilesByteForByteAndThroughTheValidator)
{
    const QStringList bloco0{QStringLiteral("0000|11222333000181|INDUSTRIA ACORES LTDA|1.0"), Linha0001,
                             QStringLiteral("0010|11222333000181|INDUSTRIA ACORES LTDA|123456789|RUA DAS FLORES120|"
                                            "88010000|FLORIANOPOLIS|SC"),
                             QStringLiteral("0990|4"), QStringLiteral("5001")};
    // Without products the 5020 lines and their 9900 count disappear, but the blocks are still
    // opened and closed. The total is 5 opening lines plus 6 = 11, the 9999 line included.
    const QByteArray semNovos = GerarArquivoFci(empresaExemplo(), {});
    EXPECT_EQ(semNovos, linhasArquivo(bloco0 + QStringList{"5990|2", "9001", "9900|0000|1", "9900|0010|1", "9990|4",
                                                    "9999|11"}));
    EXPECT_EQ(validador::DescreverAchados(validador::ValidarFci(semNovos)), QString());

    // The three products cover the conversions of a 5020 line: capitals, accents dropped, curly
    // quotes made straight, points taken out of the classification, and figures with two decimals
    // and a comma but no thousands mark, as in 1234,50.
    const QList<ProdutoFci> tres{
        {QStringLiteral("Parafuso sextavado 3/8\""), QStringLiteral("7318.15.00"), QStringLiteral("UN"), 10, 12.5, 5, 40},
        {QStringLiteral("Porca “aço” inox"), QStringLiteral("7318.16.00"), QStringLiteral("CX"), 20, 1234.5, 1000, 81.01},
        {QStringLiteral("Arruela"), QStringLiteral("7318.22.00"), QStringLiteral("KG"), 30, 3, 0, 0}};
    const QByteArray comNovos = GerarArquivoFci(empresaExemplo(), tres);
    // 5990 counts 5001, the three products and itself, which makes 5. 9990 counts 9001, three 9900
    // lines and itself, also 5, leaving out the 9999 line that follows. The whole file has 15
    // lines.
    EXPECT_EQ(comNovos, linhasArquivo(bloco0 + QStringList{"5020|PARAFUSO SEXTAVADO 3/8\"|73181500|10||UN|12,50|5,00|40,00",
                                                    "5020|PORCA \"ACO\" INOX|73181600|20||CX|1234,50|1000,00|81,01",
                                                    "5020|ARRUELA|73182200|30||KG|3,00|0,00|0,00",
                                                    "5990|5", "9001", "9900|0000|1", "9900|0010|1", "9900|5020|3",
                                                    "9990|5", "9999|15"}));
    EXPECT_EQ(validador::DescreverAchados(validador::ValidarFci(comNovos)), QString());
    EXPECT_EQ(NomeArquivoFci(QDate(2024, 3, 1), QDate(2024, 3, 31)), QStringLiteral("FCI_01_03_2024_a_31_03_2024.txt"));
}

// Damages a good file in one place per case and expects the validator to name the rule broken.
// This gives weight to the tests where the validator's silence counts as success.
TEST(ValidadorFci, CatchesWrongCountsOrderAndFields)
{
    // One product makes 13 lines in all and 3 in its block, the numbers that the first cases
    // replace. A change to this product has to be carried into the texts searched for below.
    const QByteArray bom = GerarArquivoFci(empresaExemplo(), {{QStringLiteral("A"), QStringLiteral("73181500"),
                                                                QStringLiteral("UN"), 1, 1, 1, 100}});
    const struct {
        const char* de;
        const char* para;
        const char* regra;
    } casos[] = {{"9999|13", "9999|12", "CNT-LINHAS"}, {"5990|3", "5990|4", "CNT-LINHAS"},
                 {"9900|5020|1", "9900|5020|2", "CNT-9900"}, {"|73181500|", "|7318150|", "LAY-TAM"},
                 {"|100,00\r\n", "|100,001\r\n", "LAY-DEC"}, {"0990|4\r\n5001", "5001\r\n0990|4", "REG-ORDEM"},
                 {"|1.0\r\n", "|2.0\r\n", "LAY-DOM"}, {"9999|13\r\n", "9999|13\n", "ARQ-FIM"}};
    for (const auto& c : casos) {
        QByteArray ruim = bom;
        // QByteArray::replace does nothing when the text is not found. This check stops a case
        // from running on an undamaged file after the generator's output changes.
        ASSERT_TRUE(ruim.contains(c.de)) << c.de;
        ruim.replace(c.de, c.para);
        const auto achados = validador::ValidarFci(ruim);
        // One damage may break several rules at once, so it is enough that the expected one is
        // among the findings.
        EXPECT_TRUE(std::any_of(achados.begin(), achados.end(),
                                [&](const validador::Achado& a) { return a.regra == QLatin1String(c.regra); }))
            << c.para << ": " << validador::DescreverAchados(achados).toStdString();
    }
}

TEST(LerRetornoFci, UsedLinesAreCheckedAndShortOnesSkipped)
{
    // Only the PARAFUSO line is long enough to be used. The PORCA line has no separator after its
    // ninth field, and the CURTA line stops early; both are passed over without being reported as
    // errors.
    const QByteArray retorno = linhasArquivo(
        {"0000|11222333000181|INDUSTRIA ACORES LTDA|1.0|HASH|15/04/2024 10:20:30|123|16/04/2024|S",
         "0001|texto", "5020|PARAFUSO|73181500|10||UN|12,50|5,00|40,00|B01F70AF-10BF-4B1F-848C-65FF57F616FE|S",
         "5020|PORCA|73181600|20||UN|1,00|0,00|0,00|SEM-INDICADOR", // the ninth field has no "|" after it
         "5020|CURTA|1|2|", "9999|5"});
    const RetornoFci r = LerRetornoFci(retorno);
    EXPECT_TRUE(r.erros.isEmpty()) << r.erros.join(' ').toStdString();
    ASSERT_TRUE(r.dataInicial.has_value());
    // The date kept is the first day of the month in which the file was received: 15/04/2024
    // becomes 1 April.
    EXPECT_EQ(*r.dataInicial, QDate(2024, 4, 1));
    ASSERT_EQ(r.numeros.size(), 1);
    EXPECT_EQ(r.numeros[0].produto, 10);
    EXPECT_EQ(r.numeros[0].numeroFci, QStringLiteral("B01F70AF-10BF-4B1F-848C-65FF57F616FE"));

    // One error per line: 31/02 is no date, "ABC" is no product code, and the last number is 51
    // characters long. Reading goes on after an error, so all three are reported together.
    const RetornoFci ruim = LerRetornoFci(
        linhasArquivo({"0000|1|N|1.0|H|31/02/2024|", "5020|X|1|ABC||UN|1|1|1|NUM|S",
                QStringLiteral("5020|X|1|7||UN|1|1|1|%1|S").arg(QString(51, QLatin1Char('9')))}));
    EXPECT_EQ(ruim.erros.size(), 3) << ruim.erros.join(' ').toStdString();
    // The second error belongs to the second line, so the lines in the messages are counted from
    // 1.
    EXPECT_TRUE(ruim.erros.value(1).startsWith(QStringLiteral("Linha 2:")));
}

// Base of the tests with a database: the company with its settings, the sale operations marked,
// files sent to a temporary folder and a fixed clock, plus helpers that insert a sheet and read
// its state directly from the table.
class FichasFci : public FixtureSped {
protected:
    void SetUp() override
    {
        FixtureSped::SetUp();
        UsuarioAtual = 1;
        RegistrarTelasFiscalBooks();
        concederAcesso({"frmmov_ficha_conteudo_importacao_produto", "frmmov_ficha_conteudo_importacao_produto_gerenciar"});
        executar(QStringLiteral("UPDATE PARSIS SET CIDADE = 'Florianópolis' WHERE EMPRESA = :E"), {{"E", EmpresaAtual}});
        // Marks these two operations as the ones that count for the sale average. The average test
        // uses 6101 for its sales, and 5949 as an operation left out.
        executar(QStringLiteral("UPDATE NATUREZA_OPERACAO SET GERA_FATURAMENTO_OPERACIONAL = '2' WHERE EMPRESA = :E "
                                "AND CADASTRO IN ('5101', '6101')"),
                 {{"E", EmpresaAtual}});
        // Opened again after the UPDATE of PARSIS, so that the settings in memory agree with the
        // table.
        dm->AbrirParametrosEmpresa();
        PastaServidor = pasta.path();
        // The worksheet's date and the month that the manager proposes come from this clock; with
        // the real one the expected dates would hold on a single day only.
        DefinirRelogioEstacao([] { return QDateTime(QDate(2024, 3, 31), QTime(9, 0)); });
    }
    // The clock and the server folder are global. They are put back here, so that a later test
    // does not get the fixed date or a folder that is gone.
    void TearDown() override
    {
        DefinirRelogioEstacao(nullptr);
        PastaServidor.clear();
        FixtureSped::TearDown();
    }
    // Inserts the sheet directly, passing by the screen and its checks. The sale value is always
    // 100, so the content value equals the percentage: 12 gives 12,00 and 12,00 in the file. An
    // empty number is stored as NULL.
    void ficha(int numero, const QDate& data, int produto, double percentual, const QString& fci = QString(),
               const QString& status = QStringLiteral("Pendente"))
    {
        executar(QStringLiteral("INSERT INTO FCI (EMPRESA, NUMERO, DATA, PRODUTO, VALOR_MEDIO_VENDA, "
                                "VALOR_CONTEUDO_IMPORTACAO, PERCENTUAL_CONTEUDO_IMPORTACAO, NUMERO_FCI, STATUS) "
                                "VALUES (:E, :N, :D, :P, 100, :PC, :PC, :F, :S)"),
                 {{"E", EmpresaAtual}, {"N", numero}, {"D", QDateTime(data, QTime(8, 0))}, {"P", produto},
                  {"PC", percentual}, {"F", fci.isEmpty() ? QVariant() : QVariant(fci)}, {"S", status}});
    }
    // Types into the field and leaves it with Enter, as the user does.
    static void preencher(QLineEdit* campo, const QString& texto)
    {
        campo->setFocus();
        telasteste::digitar(campo, texto);
        QTest::keyClick(campo, Qt::Key_Return);
    }
    // Gives status and number in one text, such as "Mantido/NUM-10". COALESCE is needed because
    // joining a NULL number would make the whole text NULL; a sheet without a number reads
    // "Pendente/".
    QString estado(int numero)
    {
        return ler(QStringLiteral("SELECT STATUS || '/' || COALESCE(NUMERO_FCI, '') FROM FCI WHERE EMPRESA = :E AND "
                                  "NUMERO = :N"),
                   {{"E", EmpresaAtual}, {"N", numero}});
    }
};

// The sheet lookup opens on the number box of its three; what is typed
// moves to the first row that begins with it, equal products the latest
// sheet first, and what no row begins with is told with the box's message.
TEST_P(FichasFci, SheetLookupFindsWhatIsTypedOrTellsIt)
{
    // Product 30 has two sheets, 3 and 12, so that a search by description has to choose between
    // them.
    ficha(3, QDate(2024, 1, 10), 30, 10);
    ficha(7, QDate(2024, 2, 10), 10, 10);
    ficha(12, QDate(2024, 3, 10), 30, 10);
    // The prompt types upper case, as the registers keep their descriptions.
    executar(QStringLiteral("UPDATE PRODUTO SET DESCRICAO = 'ARRUELA LISA' WHERE EMPRESA = :E AND CADASTRO = 30"),
             {{"E", EmpresaAtual}});
    Tfrmcons_ficha_conteudo_importacao_produto tela;
    tela.show();
    QApplication::processEvents();
    // An assertion and not an expectation, since the next lines index into the list.
    ASSERT_EQ(tela.caixasOrdem.size(), 3);
    EXPECT_EQ(tela.caixasOrdem[0]->text(), QStringLiteral("Consultar pelo Número ( F2 )"));
    EXPECT_TRUE(tela.caixasOrdem[0]->isChecked());
    // Each entry holds the key that changes the order (0 stays in the current one), the text
    // typed, the message expected and the sheet on which the row must rest. "ARR" lands on 12 and
    // not on 3, the older one. A text not found leaves the row where it was: after "5" it is still
    // on 7.
    consultasteste::verificarBuscasDigitadas(
        tela, "NUMERO",
        {{0, "7", "", 7},
         {0, "5", "Número da Ficha do Conteúdo de Importação não Encontrado. Verifique...", 7},
         {Qt::Key_F4, "ARR", "", 12},
         {0, "X", "Descrição do Produto não Encontrada. Verifique...", 12},
         {Qt::Key_F3, "10022024", "", 7},
         {0, "11022024", "Data da Ficha do Conteúdo de Importação não Encontrado. Verifique...", 7}});
}

// Builds sales that differ from one that counts in a single respect each, such as state, date,
// status or operation, and checks that the average sees just the first two.
TEST_P(FichasFci, AverageOfTheInterstateSalesOfTheMonth)
{
    // Creates an invoice with one item of operation 6101, already authorised, unless the call says
    // otherwise. The customer's state is set by a separate UPDATE after the invoice has been
    // inserted.
    const auto venda = [&](int numero, const QDate& d, const QString& uf, double qtd, double total, double descIcms,
                           const QString& status = QStringLiteral("NFE Autorizada"), const QString& nat = "6101") {
        Item i;
        i.quantidade = qtd;
        i.total = total;
        i.descontoIcms = descIcms;
        i.natureza = nat;
        nota(numero, d, status, 0, QStringLiteral("55"), 1, {i});
        executar(QStringLiteral("UPDATE NOTA SET ESTADO_CLIENTE = :UF WHERE EMPRESA = :E AND NUMERO = :N"),
                 {{"UF", uf}, {"E", EmpresaAtual}, {"N", numero}});
    };
    venda(1, QDate(2024, 2, 1), "PR", 10, 120, 20);  // counts: 100 for 10
    venda(2, QDate(2024, 2, 29), "RS", 5, 90, 0);    // counts: 90 for 5
    // The sales that must stay out carry 100 units for a total of 1. Even one let in by mistake
    // would bring the average from 12.67 down to 191 / 115, about 1.66, so no rounding can hide
    // it.
    venda(3, QDate(2024, 2, 10), "SC", 100, 1, 0);   // the company's own state
    venda(4, QDate(2024, 3, 1), "PR", 100, 1, 0);    // after the month
    venda(5, QDate(2024, 2, 10), "PR", 100, 1, 0, QStringLiteral("Pendente"));
    venda(6, QDate(2024, 2, 10), "PR", 100, 1, 0, QStringLiteral("Faturada"), "5949"); // not operational
    // What counts is 120 - 20 = 100 for 10 units and 90 for 5. That makes 190 / 15 = 12.666...,
    // expected rounded to two decimals.
    db::Transaction tr(banco);
    // A sheet of 30 March looks at February: 190 for 15 units.
    EXPECT_DOUBLE_EQ(ValorMedioVendaInterestadual(tr, EmpresaAtual, 10, QDate(2024, 3, 30)), 12.67);
    // A product without sales, and below it a company without invoices, give 0 and not an error or
    // a null.
    EXPECT_DOUBLE_EQ(ValorMedioVendaInterestadual(tr, EmpresaAtual, 20, QDate(2024, 3, 30)), 0);
    EXPECT_DOUBLE_EQ(ValorMedioVendaInterestadual(tr, testsupport::novaEmpresa(), 10, QDate(2024, 3, 30)), 0);
    tr.commit();
}

// Follows a month's sheets through the manager: listing, the file, then four returns, of which
// only the last changes anything. The order matters, as each refused return must leave sheet 4
// pending for the next one.
TEST_P(FichasFci, FileKeepsNumbersAndTheReturnUpdatesTheRest)
{
    ficha(1, QDate(2024, 1, 10), 10, 41, QStringLiteral("NUM-10"), QStringLiteral("Atualizado"));
    ficha(2, QDate(2024, 1, 10), 20, 40, QStringLiteral("NUM-20"), QStringLiteral("Atualizado"));
    ficha(3, QDate(2024, 3, 5), 10, 45);   // kept: NUM-10
    ficha(4, QDate(2024, 3, 6), 20, 45);   // band changed: new number
    ficha(5, QDate(2024, 3, 7), 30, 12);   // first sheet: new number
    ficha(6, QDate(2024, 3, 20), 10, 46);  // compared with sheet 3? it holds no number yet: with sheet 1, kept
    ScriptedDialogs d;
    auto t = std::make_unique<Tfrmmov_ficha_conteudo_importacao_produto_gerenciar>();
    telasteste::mostrar(*t);
    // The list of months counts from zero, so 2 is March, the month of the fixed clock.
    EXPECT_EQ(t->cbmes->currentIndex(), 2);
    EXPECT_EQ(t->cbano->currentText(), QStringLiteral("2024"));
    d.answerOk();
    // Pressed before anything has been listed: the manager must say that there is no record and
    // write no file.
    t->btngerar_arquivo_fciClick();
    EXPECT_EQ(d.lastText(), QStringLiteral("Nenhum Registro Informado. Verifique."));
    t->btngerarClick();
    // The four sheets of March; the two of January serve only for comparison and are not listed.
    EXPECT_EQ(t->qrfci->recordCount(), 4);
    // Generating raises two dialogs in this order: the question answered with Yes, then the
    // message that ends with the path of the file.
    d.answer(ui::Button::Yes);
    d.answerOk();
    {
        // For the tax authority, with the company's prices: the user's alone.
        testearquivos::UmaskComum umask;
        t->btngerar_arquivo_fciClick();
    }
    // The folder carries the company's code filled with zeros to three digits, and the file name
    // the first and last day of the month.
    const QString arquivo = QDir(pasta.path()).filePath(QStringLiteral("FCI/Empresa_%1/FCI_01_03_2024_a_31_03_2024.txt").arg(EmpresaAtual, 3, 10, QLatin1Char('0')));
    EXPECT_EQ(testearquivos::modo(arquivo), QStringLiteral("0600"));
    EXPECT_TRUE(d.lastText().endsWith(QDir::toNativeSeparators(arquivo))) << d.lastText().toStdString();
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray conteudo = f.readAll();
    EXPECT_EQ(validador::DescreverAchados(validador::ValidarFci(conteudo)), QString());
    EXPECT_TRUE(conteudo.contains("\r\n5020|PORCA \"ACO\" INOX|73181600|20||UN|100,00|45,00|45,00\r\n"));
    EXPECT_TRUE(conteudo.contains("\r\n5020|ARRUELA LISA|73182200|30||KG|100,00|12,00|12,00\r\n"));
    // 14 lines: the 11 of a file without products, two 5020 lines and the 9900 line that counts
    // them.
    EXPECT_TRUE(conteudo.endsWith("\r\n9999|14\r\n"));
    // Product 10 is not in the file, because both of its March sheets keep the number they
    // inherit.
    EXPECT_EQ(conteudo.count("\r\n5020|"), 2);
    EXPECT_EQ(estado(3), QStringLiteral("Mantido/NUM-10"));
    EXPECT_EQ(estado(6), QStringLiteral("Mantido/NUM-10"));
    // Writing a sheet to the file does not change its status; it waits as "Pendente" for the
    // number in the return.
    EXPECT_EQ(estado(4), QStringLiteral("Pendente/"));

    // A return with a bad product line changes nothing at all.
    QTemporaryDir dir;
    // Writes the given lines to a file in a temporary folder and returns its path, ready to be
    // handed to the manager in place of a file chosen by the user.
    const auto retorno = [&](const QString& nome, const QStringList& l) {
        QFile r(dir.filePath(nome));
        EXPECT_TRUE(r.open(QIODevice::WriteOnly));
        r.write(linhasArquivo(l));
        return r.fileName();
    };
    // The third line has a letter O in the product code "3O". The second line is correct, yet
    // sheet 4 must not take its number: the return is applied as a whole or not at all.
    const QString ruim = retorno(QStringLiteral("ruim.txt"),
                                 {"0000|11222333000181|X|1.0|H|02/04/2024 08:00:00|1|",
                                  "5020|PORCA|73181600|20||UN|100,00|45,00|45,00|FCI-NOVA-20|S",
                                  "5020|ARRUELA|73182200|3O||KG|100,00|12,00|12,00|FCI-NOVA-30|S"});
    // The manager asks this function for the path, so the test supplies the file without opening a
    // file dialog.
    t->escolherArquivoRetorno = [&] { return ruim; };
    d.answerOk();
    t->btnler_arquivo_retornoClick();
    EXPECT_TRUE(d.lastText().contains(QStringLiteral("Linha 3:"))) << d.lastText().toStdString();
    EXPECT_EQ(estado(4), QStringLiteral("Pendente/"));
    // Another company's return, of the same product codes, changes nothing
    // and names the file's CNPJ.
    const QString outra = retorno(QStringLiteral("outra.txt"),
                                  {"0000|55444333000122|OUTRA|1.0|H|15/03/2024 08:00:00|1|",
                                   "5020|PORCA|73181600|20||UN|100,00|45,00|45,00|FCI-OUTRA-20|S"});
    t->escolherArquivoRetorno = [&] { return outra; };
    d.answerOk();
    t->btnler_arquivo_retornoClick();
    EXPECT_EQ(d.lastText(), QStringLiteral("O arquivo de retorno não foi lido. Nenhuma FCI foi atualizada:\nLinha 1: o "
                                           "arquivo é do CNPJ 55444333000122, que não é o CNPJ desta empresa "
                                           "(11222333000181)."));
    EXPECT_EQ(estado(4), QStringLiteral("Pendente/"));
    // The reception of April bounds the update from April on: March's sheets stay.
    const QString abril = retorno(QStringLiteral("abril.txt"),
                                  {"0000|11222333000181|X|1.0|H|02/04/2024 08:00:00|1|",
                                   "5020|PORCA|73181600|20||UN|100,00|45,00|45,00|FCI-NOVA-20|S"});
    t->escolherArquivoRetorno = [&] { return abril; };
    d.answerOk();
    t->btnler_arquivo_retornoClick();
    EXPECT_EQ(estado(4), QStringLiteral("Pendente/"));
    // Nothing matched: no success is said.
    EXPECT_EQ(d.lastText(), QStringLiteral("Arquivo verificado. Nenhuma FCI foi atualizada: nenhum produto do arquivo "
                                           "tem FCI Pendente desta empresa em 04/2024. Verifique..."));
    // April's own sheet of the product, not yet sent: March's return leaves it.
    ficha(7, QDate(2024, 4, 5), 20, 52);
    // A return received in March. Its last line is for product 10, whose March sheets are
    // "Mantido", so FCI-NAO-10 must not be stored anywhere.
    const QString bom = retorno(QStringLiteral("bom.txt"),
                                {"0000|11222333000181|X|1.0|H|15/03/2024 08:00:00|1|",
                                 "5020|PORCA|73181600|20||UN|100,00|45,00|45,00|FCI-NOVA-20|S",
                                 "5020|ARRUELA|73182200|30||KG|100,00|12,00|12,00|FCI-NOVA-30|S",
                                 "5020|PARAFUSO|73181500|10||UN|1|1|1|FCI-NAO-10|S"});
    // Sheets 4 and 5 take their numbers. Sheet 7 is pending for the same product 20 as sheet 4,
    // but is of April and must be left out, hence a count of 2.
    t->escolherArquivoRetorno = [&] { return bom; };
    d.answerOk();
    t->btnler_arquivo_retornoClick();
    // Two sheets took their numbers; the product without a pending sheet took none.
    EXPECT_EQ(d.lastText(), QStringLiteral("Arquivo verificado com sucesso!\nFCI(s) atualizada(s): 2"));
    EXPECT_EQ(estado(4), QStringLiteral("Atualizado/FCI-NOVA-20"));
    EXPECT_EQ(estado(5), QStringLiteral("Atualizado/FCI-NOVA-30"));
    EXPECT_EQ(estado(3), QStringLiteral("Mantido/NUM-10")); // only "Pendente" sheets take a number
    EXPECT_EQ(estado(7), QStringLiteral("Pendente/"));
    t->close();

    // A new invoice item of March takes the product's number.
    db::Transaction tr(banco);
    QVariantMap item;
    // Product 20 has three sheets by now: January with NUM-20, March with FCI-NOVA-20 and April
    // without a number. An item dated 28 March must receive the one of March.
    BuscaFciProduto(tr, EmpresaAtual, item, 20, QDate(2024, 3, 28));
    EXPECT_EQ(item.value(QStringLiteral("NUMERO_FCI")).toString(), QStringLiteral("FCI-NOVA-20"));
    tr.commit();
}

// A kept sheet another station holds: nothing is generated, neither the
// file nor any sheet marked, and the user is told why; once it is free the
// file and the marks go together.
TEST_P(FichasFci, AFileIsWrittenOnlyWithTheKeptSheetsMarked)
{
    ficha(1, QDate(2024, 1, 10), 10, 41, QStringLiteral("NUM-10"), QStringLiteral("Atualizado"));
    ficha(3, QDate(2024, 3, 5), 10, 45); // kept: NUM-10
    ficha(5, QDate(2024, 3, 7), 30, 12); // first sheet: new number
    ScriptedDialogs d;
    auto t = std::make_unique<Tfrmmov_ficha_conteudo_importacao_produto_gerenciar>();
    telasteste::mostrar(*t);
    t->btngerar->click();
    ASSERT_EQ(t->qrfci->recordCount(), 2);
    const QString arquivo = QDir(pasta.path()).filePath(QStringLiteral("FCI/Empresa_%1/FCI_01_03_2024_a_31_03_2024.txt").arg(EmpresaAtual, 3, 10, QLatin1Char('0')));
    {
        // A second connection holds the row. Setting STATUS to itself changes no value, but locks
        // the record until the transaction ends, as an edit under way at another station would.
        db::Transaction segura(outraEstacao(), db::readCommittedNoWait());
        db::Query u(segura, "UPDATE FCI SET STATUS = STATUS WHERE EMPRESA = :E AND NUMERO = 3");
        u.setInt("E", EmpresaAtual);
        u.execute();
        // The question comes first, and the second answer is for the refusal, raised when the kept
        // sheet cannot be marked.
        d.answer(ui::Button::Yes);
        d.answerOk();
        t->btngerar_arquivo_fci->click();
        // Releases the row. Without this the second attempt below would be refused as well.
        segura.rollback();
    }
    EXPECT_EQ(d.lastText(), QStringLiteral("O registro está sendo utilizado por outro usuário na rede. Aguarde "
                                           "liberação do registro..."));
    // Both halves are checked: no file was left behind and the sheet was not marked. A file
    // without the marks would be out of step with the table.
    EXPECT_FALSE(QFile::exists(arquivo));
    EXPECT_EQ(estado(3), QStringLiteral("Pendente/"));
    // The first attempt used up its two answers, so the second needs its own.
    d.answer(ui::Button::Yes);
    d.answerOk();
    t->btngerar_arquivo_fci->click();
    EXPECT_TRUE(QFile::exists(arquivo));
    EXPECT_EQ(estado(3), QStringLiteral("Mantido/NUM-10"));
    t->close();
}

// A product lookup whose user picks product 20.
class ConsultaQueEscolhe20 : public QDialog {
protected:
    // Puts the choice in CodigoSelecionado, as a real lookup does, and then closes itself. The
    // timer of zero delays the closing until the event loop runs, after the window has finished
    // opening.
    void showEvent(QShowEvent* e) override
    {
        QDialog::showEvent(e);
        CodigoSelecionado = 20;
        QTimer::singleShot(0, this, &QDialog::close);
    }
};

// Uses the worksheet as a user does: a product refused and one accepted, the percentage computed
// and saved, then a sheet with a number that can be neither changed, printed after a change, nor
// deleted.
TEST_P(FichasFci, WorksheetComputesSavesAndRefusesDeletingAKeptSheet)
{
    // MATCHING names the key on which an existing row is updated, so the test runs whether or not
    // origin 1 is already there.
    executar(QStringLiteral("UPDATE OR INSERT INTO ORIGEM_MERCADORIA (CADASTRO, DESCRICAO) VALUES (1, "
                            "'ESTRANGEIRA - IMPORTACAO DIRETA') MATCHING (CADASTRO)"));
    // The February sale behind the average that the sheet has to find: 50 for 4 units, which is
    // 12.5 each.
    Item i;
    i.produto = 20;
    i.quantidade = 4;
    i.total = 50;
    i.natureza = QStringLiteral("6101");
    nota(1, QDate(2024, 2, 20), QStringLiteral("Faturada"), 0, QStringLiteral("55"), 1, {i});
    executar(QStringLiteral("UPDATE NOTA SET ESTADO_CLIENTE = 'PR' WHERE EMPRESA = :E"), {{"E", EmpresaAtual}});
    ScriptedDialogs d;
    auto t = std::make_unique<Tfrmmov_ficha_conteudo_importacao_produto>();
    telasteste::mostrar(*t);
    EXPECT_EQ(t->edtCadastro->text(), QStringLiteral("1")); // a company without sheets
    EXPECT_EQ(t->lbstatus->text(), QStringLiteral("Pendente"));
    EXPECT_EQ(t->edtdata->text(), QStringLiteral("31/03/2024"));
    // An inactive product typed is refused as in the lookup; a NULL mark is active.
    executar(QStringLiteral("UPDATE PRODUTO SET INATIVO = CASE CADASTRO WHEN 30 THEN '2' ELSE NULL END WHERE EMPRESA = :E"),
             {{"E", EmpresaAtual}});
    d.answerOk();
    preencher(t->edtproduto->codeEdit(), "30");
    EXPECT_EQ(d.lastText(), QStringLiteral("O Item  Arruela lisa  está inativo."));
    // The refused product must not stay in the row, or a later save would store an inactive item.
    EXPECT_TRUE(t->query1->field(QStringLiteral("PRODUTO")).isNull());
    preencher(t->edtproduto->codeEdit(), "20");
    preencher(t->edtorigem->codeEdit(), "1");
    // 31 March averages February, the last whole month: 50 for 4 units.
    EXPECT_DOUBLE_EQ(t->query1->field(QStringLiteral("VALOR_MEDIO_VENDA")).asDouble(), 12.5);
    // 5 / 12.5 * 100 = 40: leaving the field computes the percentage, before any save.
    preencher(t->edtvalor_conteudo_importacao, "5");
    EXPECT_DOUBLE_EQ(t->query1->field(QStringLiteral("PERCENTUAL_CONTEUDO_IMPORTACAO")).asDouble(), 40);
    t->gravar(ui::Trigger::Key);
    EXPECT_EQ(estado(1), QStringLiteral("Pendente/"));
    EXPECT_EQ(ler(QStringLiteral("SELECT PRODUTO || '/' || CAST(PERCENTUAL_CONTEUDO_IMPORTACAO AS INTEGER) FROM FCI WHERE EMPRESA = :E "
                                 "AND NUMERO = 1"),
                  {{"E", EmpresaAtual}}),
              QStringLiteral("20/40"));
    // After saving, the screen is ready for the next sheet, so the number goes from 1 to 2.
    EXPECT_EQ(t->edtCadastro->text(), QStringLiteral("2"));

    // A sheet the manager sent out is kept as sent: its figures are not
    // saved over under its FCI number, as it is not deleted.
    executar(QStringLiteral("UPDATE FCI SET STATUS = 'Mantido', NUMERO_FCI = 'NUM-1' WHERE EMPRESA = :E"),
             {{"E", EmpresaAtual}});
    // The status was changed by SQL, so the sheet is loaded again for the screen to know of it.
    t->carregar(1);
    EXPECT_EQ(t->lbnumero_fci->text(), QStringLiteral("NUM-1"));
    preencher(t->edtvalor_conteudo_importacao, "6");
    d.answerOk();
    telasteste::teclaDeFuncao(t.get(), Qt::Key_F10);
    EXPECT_EQ(d.lastText(), QStringLiteral("Status da FCI Mantido. Impossível alterar o registro."));
    EXPECT_EQ(estado(1), QStringLiteral("Mantido/NUM-1"));
    // The 6 typed would have made another percentage; the 40 still in the table shows that the
    // refusal came before the write.
    EXPECT_EQ(ler(QStringLiteral("SELECT PRODUTO || '/' || CAST(PERCENTUAL_CONTEUDO_IMPORTACAO AS INTEGER) FROM FCI WHERE EMPRESA = :E "
                                 "AND NUMERO = 1"),
                  {{"E", EmpresaAtual}}),
              QStringLiteral("20/40"));
    // "Imprimir" with the focus saves first: refused there, nothing prints.
    t->carregar(1);
    // Typed so that there is a change pending when the button is pressed. The space key presses
    // the button that holds the focus, the way a keyboard user prints.
    preencher(t->edtvalor_conteudo_importacao, "7");
    t->btnimprimir->setFocus();
    QApplication::processEvents();
    d.answerOk();
    QTest::keyClick(t->btnimprimir, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_EQ(d.lastText(), QStringLiteral("Status da FCI Mantido. Impossível alterar o registro."));
    // Loads the sheet again to drop the 7 just typed, so that the refusal to delete is tested on
    // an unchanged row.
    t->carregar(1);
    d.answerOk();
    t->excluir();
    EXPECT_EQ(d.lastText(), QStringLiteral("Status da FCI Mantido. Impossível excluir o registro."));
    EXPECT_EQ(estado(1), QStringLiteral("Mantido/NUM-1"));
    // Chosen in its lookup only the mark "1" is active: product 20, taken
    // above when typed with a NULL mark, is refused.
    t->carregar(QVariant());
    // The test runs once for each engine, and the guard keeps a later run from registering the
    // same form name again.
    if (!FormularioRegistrado(QStringLiteral("Tfrmcons_produto")))
        RegistrarFormulario<ConsultaQueEscolhe20>(QStringLiteral("Tfrmcons_produto"));
    d.answerOk();
    QTest::keyClick(t->edtproduto->codeEdit(), Qt::Key_F4);
    // The typed code accepted a NULL mark, but a product picked in the lookup needs the mark "1".
    // All products except 30 were set to NULL above, so 20 is refused here.
    EXPECT_EQ(d.lastText(), QStringLiteral("O Item  Porca “aço” inox  está inativo."));
    EXPECT_TRUE(t->query1->field(QStringLiteral("PRODUTO")).isNull());
    t->close();
}

// The upgrade runs through the embedded engine for both instances: one
// upgraded model of the run serves them.
TEST_P(FichasFci, AnEarlierDatabaseGainsTheMaterialRowsAndTheSettings)
{
    // If the earlier layout already named the table or the column, finding them after the upgrade
    // would prove nothing, so the test stops here.
    ASSERT_FALSE(testsupport::earlierLayoutNames(QStringLiteral("IT_FCI")));
    ASSERT_FALSE(testsupport::earlierLayoutNames(QStringLiteral("REGISTRO_ENTRADA_OBSERVACAO")));
    static int contador = 0;
    // The counter and the process number in the file name keep the copies of repeated or parallel
    // runs apart.
    db::Database anterior = testsupport::upgradedEarlierLayoutCopy(
        testsupport::Engine::Embedded, QStringLiteral("fci_anterior_%1_%2.fdb").arg(++contador).arg(QCoreApplication::applicationPid()));
    const auto valor = [&](const QString& texto) { return testsupport::firstValue(anterior, texto); };
    // Eight columns: the same ones that the helper of the printing test further down fills, from
    // EMPRESA to ULTIMO_CUSTO_TOTAL.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'IT_FCI'"), "8");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IDXDATA_FCI' AND RDB$RELATION_NAME = 'FCI'"),
              "1");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'PARSIS' AND "
                    "RDB$FIELD_NAME = 'REGISTRO_ENTRADA_OBSERVACAO'"),
              "1");
    // Removes the copy, which belongs to this test alone.
    anterior.drop();
}

// Google Test joins parameterised tests with their instantiations when the program starts, so the
// tests written after this line run on both engines too.
KELMARIS_ON_BOTH_ENGINES(FichasFci);

TEST_P(FichasFci, PrintedSheetListsItsMaterialRowsAndFigures)
{
    ficha(1, QDate(2024, 3, 5), 10, 40);
    // The total is computed from quantity and unit cost, so the figures expected in print follow
    // from the arguments.
    const auto linha = [&](int seq, int material, const char* descricao, double qtd, double unitario) {
        executar(QStringLiteral("INSERT INTO IT_FCI (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, DESCRICAO_MATERIA_PRIMA, "
                                "QUANTIDADE, ULTIMO_CUSTO_UNITARIO, ULTIMO_CUSTO_TOTAL) VALUES (:E, 1, :S, :M, :D, :Q, "
                                ":U, :T)"),
                 {{"E", EmpresaAtual}, {"S", seq}, {"M", material}, {"D", descricao}, {"Q", qtd}, {"U", unitario},
                  {"T", qtd * unitario}});
    };
    // The second row is inserted first. Only a report that sorts by SEQ prints ARRUELA before
    // PORCA; one in order of insertion would fail the check below.
    linha(2, 20, "PORCA", 1, 5);
    linha(1, 30, "ARRUELA LISA", 2.5, 4);
    ScriptedDialogs d;
    // The destination dialog and the preview are both prepared before printing, as the print call
    // opens them before it returns.
    d.onDialog(relatoriosteste::destinoVideo());
    QStringList textos;
    relatoriosteste::aoVisualizar(textos);
    db::Transaction tr(banco);
    EXPECT_TRUE(ImprimirFichaConteudoImportacao(tr, 1, nullptr));
    const QString t = textos.join(QLatin1Char('|'));
    // Neighbouring cells are joined with "|", so each text also proves their order. 2,5 at 4 makes
    // 10 and 1 at 5 makes 5, which gives the total of 15,00.
    for (const char* esperado : {"Ficha do Conteudo de Importação Nº 1", "DATA: 05/03/2024", "ARRUELA LISA|KG|7318.22.00|2,500|4,00|10,00",
                                 "PORCA|UN|7318.16.00|1,000|5,00|5,00", "T.O.T.A.L. ==>|15,00", "40,00"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado << "\n" << t.toStdString();
    EXPECT_LT(t.indexOf(QStringLiteral("ARRUELA")), t.indexOf(QStringLiteral("PORCA|"))); // in SEQ order
    d.answerOk();
    // Sheet 99 does not exist: the call returns false and gives the message instead of an empty
    // report.
    EXPECT_FALSE(ImprimirFichaConteudoImportacao(tr, 99, nullptr));
    EXPECT_EQ(d.lastText(), QStringLiteral("Não existem dados a serem exibidas no relatório. Verifique..."));
    tr.commit();
}

// The e-mail destination mails the sheet as FCI_<number>.pdf.
TEST_P(FichasFci, PrintedSheetByEmail)
{
    ficha(1, QDate(2024, 3, 5), 10, 40);
    QStringList anexos;
    // Replaces the sending of mail with a function that only notes the attachments, so nothing
    // leaves the machine.
    DefinirEnvioEmailRelatorio([&](const QString&, const QString&, const QStringList&, const QStringList& a) { anexos << a; });
    ScriptedDialogs d;
    d.onDialog(relatoriosteste::destinoEmail());
    db::Transaction tr(banco);
    EXPECT_TRUE(ImprimirFichaConteudoImportacao(tr, 1, nullptr));
    tr.commit();
    // Reset before the assertion below, which ends the test on failure. The function refers to the
    // local list and must not stay installed after it is gone.
    DefinirEnvioEmailRelatorio(nullptr);
    ASSERT_EQ(anexos.size(), 1);
    EXPECT_TRUE(anexos[0].endsWith(QStringLiteral("/FCI_1.pdf"))) << anexos[0].toStdString();
    // Reads the attached file itself, so a PDF with the right name but without the sheet in it
    // would fail too.
    EXPECT_TRUE(relatoriosteste::textoPdf(anexos[0]).contains(QStringLiteral("Ficha do Conteudo de Importação Nº 1")));
}
