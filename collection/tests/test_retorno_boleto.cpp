// Return files of the boletos: which bank wrote them, the header's account
// and its checks, and the title number behind each nosso número. Headers are
// written by the banks' published positions (FEBRABAN CNAB 240 file header;
// the 237 detail and the 341 header of CNAB 400).
#include "collection/preenchimento_boleto.h"
#include "collection/retorno_boleto.h"

#include "collection_engine/tests/fixtura_cobranca.h"

#include <gtest/gtest.h>

namespace {

using fixtura::Montar;

// FEBRABAN CNAB 240 file header: bank 1-3, convênio 33-52 (104's agreement in 40-47), agency 53-57 and
// its digit 58, account 59-70 and its digit 71.
QString header240(const QString& banco, const QString& agencia, const QString& conta, const QString& convenio = {})
{
    // Each pair is a position counted from 1 and the text that starts there. An omitted convênio
    // leaves its field blank, which the case of the blank 104 agreement uses.
    return Montar(240, {{1, banco + "00000"}, {18, "2"}, {19, "12345678000199"}, {33, convenio}, {53, agencia},
                        {58, "5"}, {59, conta}, {71, "1"}, {73, "CONFECCOES LIDER LTDA"}, {143, "2"}});
}

// CNAB 400 header with the bank at 77-79; 341 has agency 27-30, account 33-37
// and its digit 38.
QString header400(const QString& banco)
{
    // The agency and account sit where 341 has them. For 237 the same line only identifies the
    // bank, and the expected account data come from the detail that follows.
    return Montar(400, {{1, "02RETORNO01COBRANCA"}, {27, "1234"}, {31, "00"}, {33, "67890"}, {38, "1"},
                        {77, banco + "BANCO"}});
}

// A 237 detail: zero 21, carteira 22-24, agency 25-29, account 30-36, digit 37.
QString detalhe237(const QString& agencia)
{
    return Montar(400, {{1, "1"}, {2, "02"}, {21, "0"}, {22, "009"}, {25, agencia}, {30, "0067890"}, {37, "1"}});
}

// Expected both for a bank code that is not recognised and for a file without lines.
const QString semBanco = QStringLiteral("Arquivo de Retorno da Remessa dos Boletos Bancários Inválido. Verifique...");

} // namespace

TEST(RetornoBoleto, BankHeaderAccountAndTheirChecks)
{
    // The fields from banco to convenio are what the header must yield and erro is the message.
    // They go together: a refused file can still have the fields that were read, as in the blank
    // agency case.
    struct Caso {
        const char* nome;
        QStringList linhas;
        QString banco, agencia, digitoAgencia, conta, digitoConta, convenio, erro;
    };
    QString bbCom237 = header240("001", "00123", "000000067890");
    // QString counts from 0, so index 76 is position 77. This puts 237 where a CNAB 400 header has
    // its bank while 001 stays at 1-3, and the first must decide.
    bbCom237.replace(76, 3, "237");
    // Numbers are expected as the file has them, zeros included. For 085 the account field
    // 000000012345 starts at 59, so reading from 64 leaves 0012345. For 104 the text
    // 000000012345678 starts at 33, so positions 40-47 hold 12345678.
    const Caso casos[] = {
        {"001 at 1-3 wins over 237 at 77-79", {bbCom237}, "001", "00123", "5", "000000067890", "1", {}, {}},
        {"085 account from 64", {header240("085", "01234", "000000012345")}, "085", "01234", "5", "0012345", "1", {}, {}},
        {"104 agreement, no account", {header240("104", "01234", "", "000000012345678")}, "104", "01234", "5", {}, {}, "12345678", {}},
        {"237 from its first detail", {header400("237"), detalhe237("00123")}, "237", "00123", {}, "0067890", "1", {}, {}},
        {"341 header", {header400("341")}, "341", "1234", {}, "67890", "1", {}, {}},
        {"unknown bank", {header400("033")}, {}, {}, {}, {}, {}, {}, semBanco},
        {"empty file", {}, {}, {}, {}, {}, {}, {}, semBanco},
        {"blank agency", {header240("001", "     ", "000000067890")}, "001", "     ", "5", "000000067890", "1", {},
         "O Sistema não Conseguiu Ler a Agência Bancária do Arquivo de Retorno. A Importação será Abortada."},
        {"letters in the account", {header240("001", "00123", "0000000678X0")}, "001", "00123", "5", "0000000678X0",
         "1", {}, "O Sistema Encontrou Problemas ao Ler o Nº da Conta Bancária do Arquivo de Retorno. A Importação "
                  "será Abortada."},
        {"104 blank agreement", {header240("104", "01234", "")}, "104", "01234", "5", {}, {}, "",
         "O Sistema não Conseguiu Ler o Nº do Convênio do Arquivo de Retorno. A Importação será Abortada."},
        {"237 without its detail", {header400("237")}, "237", {}, {}, {}, {}, {},
         "O Sistema não Conseguiu Ler a Agência Bancária do Arquivo de Retorno. A Importação será Abortada."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const LeituraCabecalhoRetorno r = LerCabecalhoRetorno(c.linhas);
        EXPECT_EQ(r.erro, c.erro);
        EXPECT_EQ(r.cabecalho.banco, c.banco);
        // Without a recognised bank there is no layout to read by, so the other fields are not
        // compared.
        if (c.banco.isEmpty())
            continue;
        EXPECT_EQ(r.cabecalho.agencia, c.agencia);
        EXPECT_EQ(r.cabecalho.digitoAgencia, c.digitoAgencia);
        // Account and convênio are trimmed before comparing, so a field of blanks counts as empty.
        // The agency is compared untrimmed, and its blank case expects the five spaces.
        EXPECT_EQ(r.cabecalho.conta.trimmed(), c.conta);
        EXPECT_EQ(r.cabecalho.digitoConta, c.digitoConta);
        EXPECT_EQ(r.cabecalho.convenio.trimmed(), c.convenio);
    }

    // A line that ends inside a field the header is read from: refused at that
    // line and field, never taken as a shorter number.
    const auto cortado = [](int linha, const char* campo, int de, int ate, int fim) {
        // Builds the expected message from the line number, the field's name, its first and last
        // positions and the position where the line ends, all counted from 1.
        return QStringLiteral("Linha %1 do arquivo retorno, campo %2 (posições %3 a %4): a linha termina na posição %5 e "
                              "o campo precisa de dados; o arquivo parece cortado. O arquivo não foi lido")
            .arg(linha)
            .arg(QString::fromUtf8(campo))
            .arg(de)
            .arg(ate)
            .arg(fim);
    };
    const struct {
        const char* nome;
        QStringList linhas;
        QString erro;
    } cortados[] = {
        {"001 inside the account", {header240("001", "00123", "000000067890").left(64)}, cortado(1, "conta", 59, 70, 64)},
        {"001 before the account's digit", {header240("001", "00123", "000000067890").left(70)},
         cortado(1, "dígito da conta", 71, 71, 70)},
        {"104 inside the agreement", {header240("104", "01234", "", "000000012345678").left(45)},
         cortado(1, "convênio", 40, 47, 45)},
        {"237 detail inside the agency", {header400("237"), detalhe237("00123").left(27)},
         cortado(2, "agência", 25, 29, 27)},
    };
    for (const auto& c : cortados) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(LerCabecalhoRetorno(c.linhas).erro, c.erro);
    }
}

// The account is looked for by the fields they name.
TEST(RetornoBoleto, AccountWarningsNameTheBankAndDropLeadingZeros)
{
    // The header goes through the reader first, so the message is built from 00123 and
    // 000000067890 as read, and has to show 123 and 67890.
    const CabecalhoRetorno bb = LerCabecalhoRetorno({header240("001", "00123", "000000067890")}).cabecalho;
    EXPECT_EQ(NomeBancoRetorno(bb.banco), " - BANCO DO BRASIL");
    // The false flag selects the text for an account not found. That text has no company name, so
    // an empty one is passed.
    EXPECT_EQ(MensagemContaRetorno(bb, false, {}),
              "A Agência Bancária   123 - 5   Nº da Conta   67890 - 1   do Banco do Brasil  Não foi Encontrado no "
              "Sistema.\r\rA Importação será Abortada.\r\rA conta do arquivo é procurada pelos campos \"Banco\" na aba "
              "\"Informações da Conta\", e \"Agência\" e \"Conta\" na aba \"Informações do Boleto (Geral)\", da tela "
              "\"Cadastro da Conta Corrente...\": informe neles os dados do arquivo na conta desta empresa.");
    // The text starts at position 33, so the agreement at 40-47 is 00012345, shown as 12345 where
    // the other banks have the account number. No account digit exists, hence the gap after the
    // dash.
    const CabecalhoRetorno caixa = LerCabecalhoRetorno({header240("104", "01234", "", "000000000012345")}).cabecalho;
    EXPECT_EQ(NomeBancoRetorno(caixa.banco), " - CAIXA");
    // The true flag selects the text for an account that is not configured for this company, which
    // quotes the name passed here.
    EXPECT_EQ(MensagemContaRetorno(caixa, true, "MALHARIA LTDA"),
              "A Agência Bancária   1234 - 5   Nº da Conta   12345 -    da Caixa  Não está Configurada\rpara a "
              "Empresa  MALHARIA LTDA\r\rA Importação será Abortada.\r\rA conta do arquivo é procurada pelos campos "
              "\"Banco\" na aba \"Informações da Conta\", e \"Agência\" e \"Convênio\" na aba \"Informações do Boleto "
              "(Geral)\", da tela \"Cadastro da Conta Corrente...\": informe neles os dados do arquivo na conta desta "
              "empresa.");
    EXPECT_EQ(NomeBancoRetorno("341"), " - BANCO ITAU");
}

namespace {

// An account row with the columns that filling and reading back use. The account is 12345 with
// digit 6 in every case, which is what the 085 numbers below are built on.
QVariantMap contaBoleto(int banco, const QString& convenio, const QString& carteira = "17",
                        const QString& layout = {})
{
    return {{"BANCO_BOLETO", banco},          {"CONVENIO_BOLETO", convenio}, {"NUMERO_CONTA_BOLETO", "12345"},
            {"DIGITO_CONTA_BOLETO", "6"},     {"CARTEIRA_BOLETO", carteira}, {"LAYOUT_ARQUIVO", layout},
            {"CODIGO_AGENCIA_BOLETO", "1234"}};
}

// The nosso número as the bank's return reader gives it: the remittance
// filling's, put in the bank's field by its layout where the bank adds to it.
QString noRetorno(int banco, const QVariantMap& conta, qint64 n)
{
    // The title's own document, number and sequence stay the same for every call; the boleto
    // number n is the part that has to survive the round trip.
    TituloBoletoDocumento titulo;
    titulo.documento = "NF";
    titulo.numero = 1;
    titulo.seq = 1;
    const QString nosso = TituloBoleto(UsoBoleto::Remessa, titulo, conta, {}, n, false).NossoNumero;
    // Pads with zeros on the left and never shortens: 42 to a width of 10 gives 0000000042, while
    // a longer text comes back whole and would then miss the bank's width.
    const auto z = [](const QString& s, int w) { return s.rightJustified(w, u'0'); };
    switch (banco) {
    case 104:
        // The layout is tested before the carteira because it changes the whole form: SIGCB gives
        // 14 and fifteen digits, seventeen in all, while the other forms of this bank have ten.
        if (conta.value("LAYOUT_ARQUIVO") == "SIGCB")
            return "14" + z(nosso, 15);
        // The prefix takes its room from the number, so the total stays at ten digits: 82 and
        // eight digits here, 9 and nine digits for carteira 12, and ten digits without a prefix
        // otherwise.
        if (conta.value("CARTEIRA_BOLETO") == "11")
            return "82" + z(nosso, 8);
        if (conta.value("CARTEIRA_BOLETO") == "12")
            return "9" + z(nosso, 9);
        return z(nosso, 10);
    case 237:
        return z(nosso, 11); // 71-81
    default:
        return nosso; // 001 and 085 as filled; 341 in its eight digits
    }
}

} // namespace

// A round trip: the number is filled as for a remittance, put into the form of the bank's return,
// and NumeroBoletoDoNossoNumero must find the same number again. A change to the filling or to the
// reading alone shows up here.
TEST(RetornoBoleto, FilledNumberComesBackForEveryBankVariant)
{
    struct Caso {
        const char* nome;
        int banco;
        QVariantMap conta;
    };
    // The three 001 rows differ in the length of the convênio, which decides how many digits are
    // left for the number. The 104 rows cover each branch of noRetorno for that bank.
    const Caso casos[] = {
        {"001 convênio of seven", 1, contaBoleto(1, "1234567")},
        {"001 convênio of six", 1, contaBoleto(1, "123456")},
        {"001 convênio of four", 1, contaBoleto(1, "4321")},
        {"085 account and digit", 85, contaBoleto(85, "123456")},
        {"104 SICOB carteira 11", 104, contaBoleto(104, "12345", "11", "SICOB")},
        {"104 SICOB carteira 12", 104, contaBoleto(104, "12345", "12", "SICOB")},
        {"104 SICOB other carteira", 104, contaBoleto(104, "12345", "14", "")},
        {"104 SIGCB", 104, contaBoleto(104, "12345", "14", "SIGCB")},
        {"237", 237, contaBoleto(237, "12345", "09")},
        {"341", 341, contaBoleto(341, "12345", "109")},
    };
    // The largest number, 99999, fills the narrowest case: a 001 convênio of six digits leaves
    // five of the eleven for the number.
    for (const Caso& c : casos)
        for (qint64 n : {1LL, 777LL, 12345LL, 99999LL}) {
            SCOPED_TRACE(std::string(c.nome) + " " + std::to_string(n));
            const QString nn = noRetorno(c.banco, c.conta, n);
            // The result is compared as an optional, so a number that is not recognised fails as
            // such and cannot pass for a value. The generated text is printed on failure.
            EXPECT_EQ(NumeroBoletoDoNossoNumero(c.banco, c.conta, nn), std::optional<qint64>(n)) << nn.toStdString();
        }
    // Numbers of seven digits and more where the bank's width holds them.
    EXPECT_EQ(NumeroBoletoDoNossoNumero(1, contaBoleto(1, "1234567"), noRetorno(1, contaBoleto(1, "1234567"), 123456789)),
              123456789);
    // Written out instead of generated: 14 and then 000000123456789 in fifteen digits.
    EXPECT_EQ(NumeroBoletoDoNossoNumero(104, contaBoleto(104, "1", "14", "SIGCB"), "14000000123456789"), 123456789);
}

// Here the return numbers are literals, so the reading is checked without the filling. The same
// number can be accepted or refused depending on the account given with it.
TEST(RetornoBoleto, NumbersAsTheReadersGiveThemAndOnesNotOfTheAccount)
{
    // An empty numero means the text must be refused for that account. The accepted 085, 237 and
    // 341 rows have an empty convênio, which shows that those banks are read without it.
    struct Caso {
        const char* nome;
        int banco;
        QVariantMap conta;
        QString nn;
        std::optional<qint64> numero;
    };
    // The account decides where the text splits. 43210000042 is convênio 4321 and 0000042, so 42.
    // For 085, 00123456 is account 12345 with digit 6 and the last nine digits give 777; 00123466
    // and 00123457 differ in the account and in the digit. 12345600042 has eleven digits, but a
    // convênio of seven needs seventeen.
    const Caso casos[] = {
        // The forms the engine's readers give for the banks' published fields.
        {"001 seventeen digits", 1, contaBoleto(1, "1234567"), "12345670000000123", 123},
        {"001 eleven digits", 1, contaBoleto(1, "123456"), "12345600042", 42},
        {"001 four-digit convênio and seven digits", 1, contaBoleto(1, "4321"), "43210000042", 42},
        {"085 ...777", 85, contaBoleto(85, ""), "00123456000000777", 777},
        {"104 82 and eight", 104, contaBoleto(104, "1", "11", "SICOB"), "8212345678", 12345678},
        {"104 9 and nine", 104, contaBoleto(104, "1", "12", "SICOB"), "9000012345", 12345},
        {"104 ten digits", 104, contaBoleto(104, "1", "14", "SICOB"), "0000054321", 54321},
        {"104 SIGCB", 104, contaBoleto(104, "1", "14", "SIGCB"), "14000000000000123", 123},
        {"237 eleven digits", 237, contaBoleto(237, ""), "00000001234", 1234},
        {"341 eight digits", 341, contaBoleto(341, ""), "00001234", 1234},
        // Not the account's: another convênio, account or digit, another
        // width or prefix, other characters, zero, a bank not read here.
        {"001 another convênio", 1, contaBoleto(1, "1234568"), "12345670000000123", std::nullopt},
        {"001 six-digit number in a seven-digit convênio", 1, contaBoleto(1, "1234567"), "12345600042", std::nullopt},
        {"001 without convênio", 1, contaBoleto(1, ""), "00000000042", std::nullopt},
        {"001 four-digit convênio read as six", 1, contaBoleto(1, "4321"), "00432100042", std::nullopt},
        {"085 another account", 85, contaBoleto(85, ""), "00123466000000777", std::nullopt},
        {"085 another digit", 85, contaBoleto(85, ""), "00123457000000777", std::nullopt},
        {"104 carteira 11 without 82", 104, contaBoleto(104, "1", "11", "SICOB"), "8112345678", std::nullopt},
        {"104 SIGCB of another modality", 104, contaBoleto(104, "1", "14", "SIGCB"), "15000000000000123", std::nullopt},
        {"104 SIGCB number in a SICOB account", 104, contaBoleto(104, "1", "14", "SICOB"), "14000000000000123",
         std::nullopt},
        {"237 too long", 237, contaBoleto(237, ""), "000000001234", std::nullopt},
        {"341 letters", 341, contaBoleto(341, ""), "0000123A", std::nullopt},
        {"341 zero", 341, contaBoleto(341, ""), "00000000", std::nullopt},
        {"empty", 237, contaBoleto(237, ""), "", std::nullopt},
        {"bank 748", 748, contaBoleto(748, ""), "00001234", std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Refusal must be std::nullopt and not 0: the 341 text of eight zeros has the right width
        // and only digits, yet it names no boleto.
        EXPECT_EQ(NumeroBoletoDoNossoNumero(c.banco, c.conta, c.nn), c.numero);
    }
}
