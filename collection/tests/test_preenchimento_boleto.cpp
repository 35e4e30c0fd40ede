// The collection title of a receivable, for the printed boleto and for the
// remittance file, bank by bank.
#include "collection/preenchimento_boleto.h"
#include "collection_engine/tests/fixtura_cobranca.h"
#include "collection_engine/vqCob001.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Base receivable the tests start from, returned by value so a test can change one field of its
// copy without touching the others. The expected texts are built from these numbers: 88 and 1 give
// "NF88-1", "8801" or "CI 88-1", 150.55 is the base of the fines, and 10 April 2025 is the day the
// protest and interest dates count from. The customer and finance e-mails differ on purpose, so a
// result shows which of the two was taken.
TituloBoletoDocumento titulo()
{
    TituloBoletoDocumento t;
    t.documento = "NF";
    t.numero = 88;
    t.seq = 1;
    t.valor = 150.55;
    t.emissao = QDate(2025, 3, 1);
    t.vencimento = QDate(2025, 4, 10);
    t.nome = "CONSTRUTORA ALFA";
    t.cnpjCpf = "11.222.333/0001-81";
    t.endereco = "RUA A";
    t.numeroEndereco = "12";
    t.complemento = "SALA 2";
    t.cep = "12.345-678";
    t.email = "cliente@x.com";
    t.emailFinanceiro = "financeiro@x.com";
    return t;
}

// Bank account columns keyed by name, with the bank number as the one variable part. The columns
// hold mostly distinct values, so a mixed-up column shows in the result. There is no
// LAYOUT_ARQUIVO, protest or interest column here: a test that leaves them out exercises the
// fallback, and one that needs them inserts them in its own copy.
QVariantMap conta(int banco)
{
    return {{"BANCO_BOLETO", banco},
            {"CONVENIO_BOLETO", "1234567"},
            {"DIGITO_CONVENIO_BOLETO", "3"},
            {"CODIGO_AGENCIA_BOLETO", "1234"},
            {"DIGITO_AGENCIA_BOLETO", "5"},
            {"NUMERO_CONTA_BOLETO", "12345"},
            {"DIGITO_CONTA_BOLETO", "6"},
            {"CARTEIRA_BOLETO", "17"},
            {"CODIGO_PRODUTO_BOLETO", "4"},
            {"VARIACAO_BOLETO", "019"},
            {"CEDENTE_BOLETO", "MALHARIA"},
            {"CNPJ_CPF_BOLETO", "12.345.678/0001-99"},
            {"ENDERECO_BOLETO", "RUA B"},
            {"NUMERO_ENDERECO_BOLETO", "7"},
            {"CIDADE_BOLETO", "BLUMENAU"},
            {"MULTA_VALOR_BOLETO", 2},
            {"TITULO_ACEITO_BOLETO", "Sim"},
            {"TIPO_DOCUMENTO_BOLETO", "DUPLICATA MERCANTIL"}};
}

} // namespace

// Runs the same receivable and sequence 25 through the banks, for print and for remittance, and
// compares the fields whose width and make-up depend on both. The same convênio may give a padded
// number on paper and a bare one in the file: at 237, "0000025" printed against "25" sent.
TEST(PreenchimentoBoleto, NossoNumeroConvenioNamesAndCodesByBankAndUse)
{
    struct Caso {
        UsoBoleto uso;
        int banco;
        // The convênio as stored in the account; the members after it are the expected results.
        QString convenio;
        QString nosso, convenioEsperado, codigo, nome;
        // The account says "Sim" in these cases, yet the remittance of 001, 085 and 341 expects
        // adNao, while 104, 237, 399 and 748 keep adSim in both uses.
        TAceiteDocumento aceite;
    };
    const auto I = UsoBoleto::Impressao;
    const auto R = UsoBoleto::Remessa;
    // The printed beneficiary name joins name, tax id, street with number, and city, with two
    // spaces on both sides of the dash. In the table, 104 prints the bare name and 399 stops after
    // the tax id.
    const QString longo = "MALHARIA  -  12.345.678/0001-99  -  RUA B, 7  -  BLUMENAU";
    // Adjacent literals mark the parts of a code. For 001, "001234567" "0004" "170" "19" is the
    // convênio in nine digits, product 4 in four, then carteira 17 and variation 019 run together.
    // For 085, "00123456000000025" is account 12345 with digit 6 in eight digits, then 25 in nine;
    // its remittance code is "77" filled with spaces to twenty characters. For 399, "12341234506"
    // reads as agency 1234, account 12345 and digit 6 in two places.
    const Caso casos[] = {
        // 001: convênio of 7, 6 and 5 characters with number 25.
        {I, 1, "1234567", "12345670000000025", "1234567", "12345", longo, adSim},
        {I, 1, "123456", "12345600025", "123456", "12345", longo, adSim},
        {I, 1, "12345", "01234500025", "012345", "12345", longo, adSim},
        {R, 1, "1234567", "12345670000000025", "1234567", "001234567" "0004" "170" "19", "MALHARIA", adNao},
        {R, 1, "12345", "01234500025", "012345", "000012345" "0004" "170" "19", "MALHARIA", adNao},
        // A convênio of four positions or fewer: the convênio in four and the number in seven.
        {I, 1, "4321", "43210000025", "4321", "12345", longo, adSim},
        {R, 1, "321", "03210000025", "0321", "000000321" "0004" "170" "19", "MALHARIA", adNao},
        // 341: the sequence alone in 8 digits, whatever the convênio.
        {I, 341, "1234567", "00000025", "1234567", "12345", longo, adSim},
        {R, 341, "", "00000025", "000000", "0000000004170" "19", "MALHARIA", adNao},
        {I, 85, "77", "00123456000000025", "000077", "12345", longo, adSim},
        {R, 85, "77", "00123456000000025", "000077", "77" + QString(18, ' '), "MALHARIA", adNao},
        {I, 104, "55", "25", "00055", "55", "MALHARIA", adSim},
        {R, 104, "55", "25", "00055", "55", "MALHARIA", adSim},
        {I, 237, "445566", "0000025", "445566", "445566", longo, adSim},
        {R, 237, "445566", "25", "445566", "445566", "MALHARIA", adSim},
        {I, 399, "9", "00025", "00009", "12345", "MALHARIA  -  12.345.678/0001-99", adSim},
        {R, 399, "9", "00025", "00009", "12341234506", "MALHARIA", adSim},
        {I, 748, "31", "0000025", "00031", "31", longo, adSim},
        {R, 748, "31", "25", "00031", "12345", "MALHARIA", adSim},
    };
    for (const Caso& c : casos) {
        QVariantMap k = conta(c.banco);
        // Replaces the default convênio, including with an empty text for 341 in the remittance,
        // where the expected convênio is six zeros.
        k["CONVENIO_BOLETO"] = c.convenio;
        // The 25 is the sequence that ends up inside the nosso número, and the final false asks
        // for no protest.
        const TvqTitulo t = TituloBoleto(c.uso, titulo(), k, "empresa@x.com", 25, false);
        // Streamed into the checks below, since the loop would otherwise not tell which bank and
        // use failed.
        const std::string onde = std::to_string(c.banco) + (c.uso == I ? " impressão" : " remessa");
        EXPECT_EQ(t.NossoNumero, c.nosso) << onde;
        EXPECT_EQ(t.Convenio, c.convenioEsperado) << onde;
        EXPECT_EQ(t.Cedente.CodigoCedente, c.codigo) << onde;
        EXPECT_EQ(t.Cedente.Nome, c.nome) << onde;
        EXPECT_EQ(t.AceiteDocumento, c.aceite) << onde;
        // The account holds the bank as a number, but the title gives it as three digits: 1
        // becomes "001" and 85 becomes "085".
        EXPECT_EQ(t.Cedente.ContaBancaria.Banco.Codigo(), QString::number(c.banco).rightJustified(3, '0')) << onde;
        EXPECT_EQ(t.Sacado.Endereco.CEP(), "12345678") << onde;
        EXPECT_EQ(t.Sacado.TipoInscricao, tiPessoaJuridica) << onde;
        EXPECT_EQ(t.EspecieDocumento, edDuplicataMercantil) << onde;
    }
}

// The barcode's free field of a convênio carteira as the bank lays it out
// (positions 20-44): nosso número of 11 (the convênio and the sequence in
// its widths), agency of 4, account of 8 and carteira, or with a convênio of
// seven, six zeros, nosso número of 17 and carteira.
TEST(PreenchimentoBoleto, BancoDoBrasilFreeFieldFollowsTheConvenioLength)
{
    struct Caso {
        QString convenio, campoLivre;
    };
    // Both layouts must fill the same 25 positions: 11 + 4 + 8 + 2 for the shorter convênios, 6 +
    // 17 + 2 for the one of seven. The literals are split at those borders. "321" gains a leading
    // zero, so it takes the same width as "4321".
    const Caso casos[] = {
        {"4321", "43210000025" "1234" "00012345" "17"},
        {"321", "03210000025" "1234" "00012345" "17"},
        {"123456", "12345600025" "1234" "00012345" "17"},
        {"1234567", "000000" "12345670000000025" "17"},
    };
    for (const Caso& c : casos) {
        QVariantMap k = conta(1);
        k["CONVENIO_BOLETO"] = c.convenio;
        const TvqTitulo t = TituloBoleto(UsoBoleto::Impressao, titulo(), k, "empresa@x.com", 25, false);
        TvqBanco001 banco;
        // The filled title goes straight into the bank class, so this checks the two together: a
        // nosso número of the wrong length would shift what follows it in the barcode.
        EXPECT_EQ(banco.GetCampoLivreCodigoBarra(t), c.campoLivre) << c.convenio.toStdString();
    }
}

TEST(PreenchimentoBoleto, LayoutsCarteiraEmailsAndStreetByUse)
{
    // The account starts without a LAYOUT_ARQUIVO column, so the first check covers the 104
    // fallback, "SICOB".
    QVariantMap k = conta(104);
    EXPECT_EQ(TituloBoleto(UsoBoleto::Impressao, titulo(), k, "", 1, false).TipoLayout, "SICOB");
    // The spaces around the text are the point: the printed boleto trims them and finds SIGCB,
    // while the remittance does not recognise the value and falls back to SICOB.
    k["LAYOUT_ARQUIVO"] = " SIGCB ";
    EXPECT_EQ(TituloBoleto(UsoBoleto::Impressao, titulo(), k, "", 1, false).TipoLayout, "SIGCB");
    // The remittance compares the stored text as it stands.
    EXPECT_EQ(TituloBoleto(UsoBoleto::Remessa, titulo(), k, "", 1, false).TipoLayout, "SICOB");
    k["LAYOUT_ARQUIVO"] = "SIGCB";
    const TvqTitulo caixa = TituloBoleto(UsoBoleto::Remessa, titulo(), k, "", 1, false);
    EXPECT_EQ(caixa.TipoLayout, "SIGCB");
    // For 104 the company's own number is document, number and sequence, "NF88-1". The 001 check
    // below expects "8801" instead: 88 followed by the sequence in two digits.
    EXPECT_EQ(caixa.SeuNumero, "NF88-1");

    QVariantMap bb = conta(1);
    TvqTitulo t = TituloBoleto(UsoBoleto::Remessa, titulo(), bb, "", 1, false);
    EXPECT_EQ(t.TipoLayout, "BANCO DO BRASIL");
    // Carteira 17 with no TIPO_COBRANCA column gives code 7; the refill below, with "Vinculada",
    // gives 2.
    EXPECT_EQ(t.CarteiraCodigo, "7");
    EXPECT_EQ(t.SeuNumero, "8801");
    bb["TIPO_COBRANCA"] = "Vinculada";
    // Stored as the text "2", this makes the remittance carry agency "0" although the account
    // still holds 1234.
    bb["NAO_LISTAR_AGENCIA_LOTE"] = "2";
    t = TituloBoleto(UsoBoleto::Remessa, titulo(), bb, "", 1, false);
    EXPECT_EQ(t.CarteiraCodigo, "2");
    EXPECT_EQ(t.Cedente.ContaBancaria.CodigoAgencia, "0");
    // The printed boleto always shows the agency.
    EXPECT_EQ(TituloBoleto(UsoBoleto::Impressao, titulo(), bb, "", 1, false).Cedente.ContaBancaria.CodigoAgencia, "1234");

    QVariantMap coop = conta(85);
    coop["CARTEIRA_BOLETO"] = "1";
    coop["LAYOUT_ARQUIVO"] = "CECRED";
    t = TituloBoleto(UsoBoleto::Remessa, titulo(), coop, "", 1, false);
    EXPECT_EQ(t.CarteiraCodigo, "1");
    EXPECT_EQ(t.TipoLayout, "CECRED");
    // An unknown layout name is replaced by VIACREDI in the remittance, but the printed boleto
    // takes it as stored.
    coop["LAYOUT_ARQUIVO"] = "OUTRO";
    EXPECT_EQ(TituloBoleto(UsoBoleto::Remessa, titulo(), coop, "", 1, false).TipoLayout, "VIACREDI");
    EXPECT_EQ(TituloBoleto(UsoBoleto::Impressao, titulo(), coop, "", 1, false).TipoLayout, "OUTRO");

    // E-mails: printed by 001, 085, 341 and 399 only; sent for every bank
    // with the customer's finance address.
    for (int banco : {1, 85, 104, 237, 341, 399, 748}) {
        const TvqTitulo p = TituloBoleto(UsoBoleto::Impressao, titulo(), conta(banco), "empresa@x.com", 1, false);
        // The rule is restated here by bank, and applies to the payer's and the beneficiary's
        // address alike. For the other banks the addresses must come out empty even though both
        // e-mails are supplied.
        const bool comEmail = banco == 1 || banco == 85 || banco == 341 || banco == 399;
        EXPECT_EQ(p.Sacado.Endereco.EMail, comEmail ? "cliente@x.com" : "") << banco;
        EXPECT_EQ(p.Cedente.Endereco.EMail, comEmail ? "empresa@x.com" : "") << banco;
        // Print folds number and complement into one street line. The remittance keeps the
        // complement in its own field, so there the street must not repeat it; 399 leaves out the
        // number too.
        EXPECT_EQ(p.Sacado.Endereco.Rua, "RUA A, 12 - SALA 2") << banco;
        const TvqTitulo r = TituloBoleto(UsoBoleto::Remessa, titulo(), conta(banco), "empresa@x.com", 1, false);
        EXPECT_EQ(r.Sacado.Endereco.EMail, "financeiro@x.com") << banco;
        EXPECT_EQ(r.Cedente.Endereco.EMail, "") << banco;
        EXPECT_EQ(r.Sacado.Endereco.Rua, banco == 399 ? "RUA A" : "RUA A, 12") << banco;
        EXPECT_EQ(r.Sacado.Endereco.Complemento, "SALA 2") << banco;
    }
}

// Checks the three charges in turn, over the same seven banks: protest dates and flags, then the
// fine, then late interest. Print and remittance are compared because they may need the same
// charge in different units or with different dates.
TEST(PreenchimentoBoleto, ProtestFineAndInterestByBankAndUse)
{
    // Protest 5, 3 and 10 days: counted with the weekends at 237 and 748 in
    // the remittance; as days everywhere else, and on every printed boleto.
    for (const int banco : {1, 85, 104, 237, 341, 399, 748})
        for (const auto& [dias, uteis] : {std::pair{5, 9}, std::pair{3, 7}, std::pair{10, 16}}) {
            // Rebuilt for each pair of days, so nothing carries over from the previous one. The
            // second value of a pair is the calendar offset expected at 237 and 748: 3 days there
            // means 10 April plus 7, the 17th, against the 13th at the other banks.
            QVariantMap k = conta(banco);
            k["PROTESTAR_DIAS_BOLETO"] = dias;
            k["NEGATIVAR_BOLETO"] = "3";
            bool protesto = false;
            // The true asks for protest, and the optional last argument reports whether the title
            // got one.
            const TvqTitulo r = TituloBoleto(UsoBoleto::Remessa, titulo(), k, "", 1, true, &protesto);
            EXPECT_TRUE(protesto);
            const bool semana = banco == 237 || banco == 748;
            EXPECT_EQ(r.DataProtesto, QDate(2025, 4, 10).addDays(semana ? uteis : dias)) << banco << " " << dias;
            // The account's NEGATIVAR_BOLETO of "3" reaches the remittance only at 085; the other
            // banks get "1". The printed title below keeps "3" for all seven.
            EXPECT_EQ(r.NegativarProtesto, banco == 85 ? "3" : "1") << banco;
            const TvqTitulo p = TituloBoleto(UsoBoleto::Impressao, titulo(), k, "", 1, true);
            EXPECT_EQ(p.DataProtesto, QDate(2025, 4, 10).addDays(dias)) << banco;
            EXPECT_EQ(p.NegativarProtesto, "3") << banco;
            // Not asked: no protest.
            const TvqTitulo n = TituloBoleto(UsoBoleto::Impressao, titulo(), k, "", 1, false, &protesto);
            // The variable still holds true from the remittance call, so false here shows that the
            // fill writes it also when no protest is asked. PROTESTAR_DIAS_BOLETO is still set, so
            // the days alone do not bring a protest date.
            EXPECT_FALSE(protesto);
            EXPECT_FALSE(n.DataProtesto.isValid());
        }

    // Fine of 2 % on 150.55, in the unit each writer takes: money rounded
    // to cents, money as computed, or the percentage itself.
    struct Multa {
        // Expected fields for one bank. Amount and percentage are alternatives: where one is
        // filled the other stays 0, so a writer cannot mistake 2 % for 2.00 in money.
        int banco;
        double valor, percentual, emValor;
    };
    // 2 % of 150.55 is 3.011. Banks 1, 85 and 399 expect it rounded to 3.01, 341 expects 3.011
    // unrounded, and 104, 237 and 748 expect the rate 2 with no amount.
    for (const Multa& m : {Multa{1, 3.01, 0, 3.01}, Multa{85, 3.01, 0, 3.01}, Multa{399, 3.01, 0, 3.01},
                           Multa{341, 3.011, 0, 3.011}, Multa{104, 0, 2, 3.011}, Multa{237, 0, 2, 3.011},
                           Multa{748, 0, 2, 3.011}}) {
        const TvqTitulo r = TituloBoleto(UsoBoleto::Remessa, titulo(), conta(m.banco), "", 1, false);
        EXPECT_DOUBLE_EQ(r.ValorMulta, m.valor) << m.banco;
        EXPECT_DOUBLE_EQ(r.PercentualMulta, m.percentual) << m.banco;
        // MultaEmValor gives money whichever field was filled: from the rate 2 it must work out
        // 3.011, and from an amount it returns that amount, rounded or not.
        EXPECT_NEAR(r.MultaEmValor(), m.emValor, 1e-9) << m.banco;
    }
    // The 237 and 748 writers put 2 % as 200 (two implied decimals).
    EXPECT_EQ(ValorComCasas(TituloBoleto(UsoBoleto::Remessa, titulo(), conta(748), "", 1, false).MultaEmPercentual(), 2),
              200);
    // Printed: the percentage and its amount, four decimals kept.
    TituloBoletoDocumento grande = titulo();
    // An amount chosen so that 2 % has four decimals: 1234.56 x 0.02 = 24.6912. Rounding to cents
    // would give 24.69 and fail.
    grande.valor = 1234.56;
    TvqTitulo p = TituloBoleto(UsoBoleto::Impressao, grande, conta(341), "", 1, false);
    EXPECT_DOUBLE_EQ(p.ValorMulta, 24.6912);
    EXPECT_DOUBLE_EQ(p.PercentualMulta, 2);
    // With no NAO_LISTAR_VALOR_MULTA_BOLETO column the amount is shown; the account below has it
    // at "2" and the flag turns false.
    EXPECT_TRUE(p.ImprimeValorMulta);
    QVariantMap semMulta = conta(341);
    semMulta["MULTA_VALOR_BOLETO"] = 0;
    semMulta["NAO_LISTAR_VALOR_MULTA_BOLETO"] = "2";
    p = TituloBoleto(UsoBoleto::Impressao, grande, semMulta, "", 1, false);
    EXPECT_DOUBLE_EQ(p.ValorMulta, 0);
    EXPECT_FALSE(p.ImprimeValorMulta);

    // Interest: "Dia" 0.033 % on 1,000.00 is 0.33 a day; a month's 1 % is
    // 10.00 a month, with the rate beside it, for the boleto and the file.
    TituloBoletoDocumento mil = titulo();
    // A round amount makes the rates readable: 0.033 % of 1,000.00 is 0.33 and 1 % is 10.00.
    mil.valor = 1000;
    for (const int banco : {1, 85, 104, 237, 341, 399, 748}) {
        QVariantMap k = conta(banco);
        // Two days after the due date of 10 April, hence the 12 April expected in the remittance.
        k["JUROS_DIAS_BOLETO"] = 2;
        k["JUROS_VALOR_BOLETO"] = 0.033;
        k["JUROS_PERIODO_BOLETO"] = "Dia";
        const TvqTitulo r = TituloBoleto(UsoBoleto::Remessa, mil, k, "", 1, false);
        EXPECT_DOUBLE_EQ(r.ValorMoraJuros, 0.33) << banco;
        EXPECT_EQ(r.TipoMoraJuros, "Dia");
        EXPECT_EQ(r.DataMoraJuros, QDate(2025, 4, 12)) << banco;
        const TvqTitulo i = TituloBoleto(UsoBoleto::Impressao, mil, k, "", 1, false);
        EXPECT_DOUBLE_EQ(i.ValorMoraJuros, 0.33) << banco;
        EXPECT_DOUBLE_EQ(i.PercentualMoraJuros, 0.033) << banco;
        // The printed titles of 001 and 085 carry the interest amount and rate but no starting
        // date; the remittance of those same banks does have the date.
        EXPECT_EQ(i.DataMoraJuros.isValid(), banco != 1 && banco != 85) << banco;
        // The same account is reused with another period and rate. The month's amount stays 10.00
        // a month here; it is not turned into a daily one at this stage.
        k["JUROS_PERIODO_BOLETO"] = "Mês";
        k["JUROS_VALOR_BOLETO"] = 1;
        const TvqTitulo m = TituloBoleto(UsoBoleto::Remessa, mil, k, "", 1, false);
        EXPECT_DOUBLE_EQ(m.ValorMoraJuros, 10) << banco;
        EXPECT_DOUBLE_EQ(m.PercentualMoraJuros, 1) << banco;
    }
}

// Covers fields that depend on the title's own data or on exact texts: the document number, the
// payer's kind, the species, and the list of accepted banks.
TEST(PreenchimentoBoleto, DocumentNumberSpeciesAndPayerOfEachTitleAlone)
{
    TituloBoletoDocumento ci = titulo();
    ci.documento = "CI";
    // For a "CI" document the note number replaces 88 and keeps its leading zeros: "CI 000123-1".
    ci.numeroNota = "000123";
    EXPECT_EQ(TituloBoleto(UsoBoleto::Impressao, ci, conta(237), "", 1, false).NumeroDocumento, "CI 000123-1");
    // Spaces alone count as no note number, so the text falls back to the receivable's number, "CI
    // 88-1".
    ci.numeroNota = "  ";
    EXPECT_EQ(TituloBoleto(UsoBoleto::Remessa, ci, conta(237), "", 1, false).NumeroDocumento, "CI 88-1");

    // A tax id of neither 11 nor 14 digits: the payer stays an individual,
    // whatever the title before it was.
    TituloBoletoDocumento empresa = titulo();
    TituloBoletoDocumento ruim = titulo();
    // Six digits once the dot is dropped, so neither a person's nor a company's id. The company
    // title is filled first and this one right after, so a kind kept between calls would show up
    // here.
    ruim.cnpjCpf = "123.456";
    EXPECT_EQ(TituloBoleto(UsoBoleto::Impressao, empresa, conta(1), "", 1, false).Sacado.TipoInscricao, tiPessoaJuridica);
    EXPECT_EQ(TituloBoleto(UsoBoleto::Impressao, ruim, conta(1), "", 2, false).Sacado.TipoInscricao, tiPessoaFisica);

    QVariantMap k = conta(237);
    // The species is matched by exact text: the upper-case form in the default account gives
    // edDuplicataMercantil, this mixed-case one gives edOutros. An empty text also gives edOutros.
    k["TIPO_DOCUMENTO_BOLETO"] = "Duplicata Mercantil";
    EXPECT_EQ(TituloBoleto(UsoBoleto::Remessa, titulo(), k, "", 1, false).EspecieDocumento, edOutros);
    EXPECT_EQ(EspecieDocumentoBoleto("NOTA PROMISSÓRIA"), edNotaPromissoria);
    EXPECT_EQ(EspecieDocumentoBoleto(""), edOutros);
    EXPECT_TRUE(BancoBoletoAtendido(748));
    EXPECT_FALSE(BancoBoletoAtendido(756));
}

// The account's interest, filled for the remittance, as each bank's file
// carries it: CNAB 240 segment P code 1 (an amount a day) or 2 (a monthly
// rate) at 118 and its value at 127-141; CNAB 400 the amount a day at 161-173.
TEST(PreenchimentoBoleto, InterestReachesEachBanksFileInItsLayoutsUnit)
{
    // One file to generate: the account's period and rate going in, the code and digits expected
    // coming out. The code is empty for CNAB 400, where it is not checked.
    struct Caso {
        int banco;
        TLayoutArquivo layout;
        QString periodo;
        double taxa;
        QString codigo240, valor;
    };
    // 1,000.00: 3 % a month is the rate 3.00 or 1.00 a day; 0.05 % a day is 0.50.
    const Caso casos[] = {
        {1, laCNAB240, "Mês", 3, "2", "000000000000300"},   {1, laCNAB240, "Dia", 0.05, "1", "000000000000050"},
        {85, laCNAB240, "Mês", 3, "2", "000000000000300"},  {85, laCNAB240, "Dia", 0.05, "1", "000000000000050"},
        {104, laCNAB240, "Mês", 3, "2", "000000000000300"}, {104, laCNAB240, "Dia", 0.05, "1", "000000000000050"},
        {399, laCNAB240, "Mês", 3, "2", "000000000000300"}, {399, laCNAB240, "Dia", 0.05, "1", "000000000000050"},
        {1, laCNAB400, "Mês", 3, "", "0000000000100"},      {1, laCNAB400, "Dia", 0.05, "", "0000000000050"},
        {237, laCNAB400, "Dia", 0.05, "", "0000000000050"}, {341, laCNAB400, "Dia", 0.05, "", "0000000000050"},
        {748, laCNAB400, "Dia", 0.05, "", "0000000000050"},
    };
    TituloBoletoDocumento mil = titulo();
    mil.valor = 1000;
    for (const Caso& c : casos) {
        // Names the bank, layout and period in any failure below, including those raised when the
        // file cannot be generated.
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.banco).arg(c.layout == laCNAB240 ? 240 : 400).arg(c.periodo).toStdString());
        QVariantMap k = conta(c.banco);
        // Bank 1 keeps the seven-digit convênio in CNAB 240, which the header check further down
        // relies on.
        if (c.banco != 1)
            k["CONVENIO_BOLETO"] = "12345";
        else if (c.layout == laCNAB400)
            k["CONVENIO_BOLETO"] = "123456"; // this layout's nosso número holds 16 digits
        if (c.banco == 748)
            k["CARTEIRA_BOLETO"] = "05"; // the post of the agency's digit
        // One day after the due date of 10 April, which gives the 11042025 checked at 119-126.
        k["JUROS_DIAS_BOLETO"] = 1;
        k["JUROS_VALOR_BOLETO"] = c.taxa;
        k["JUROS_PERIODO_BOLETO"] = c.periodo;
        TvqCobranca cobranca;
        cobranca.LayoutArquivo = c.layout;
        cobranca.NumeroArquivo = 1;
        cobranca.DataArquivo = QDateTime(QDate(2025, 3, 2), QTime(10, 0));
        // The remittance fill is used, not the print one: the two differ in widths and units, and
        // the writers take their values from this title.
        cobranca.Titulos.Adicionar(TituloBoleto(UsoBoleto::Remessa, mil, k, "", 7, false));
        QStringList linhas;
        try {
            linhas = fixtura::GerarArquivo(cobranca, c.layout == laCNAB240 ? 240 : 400);
        } catch (const std::exception& e) {
            // A refusal by the generator is recorded as a failure of this case, and the loop goes
            // on to the next one.
            ADD_FAILURE() << e.what();
            continue;
        }
        QString detalhe;
        // mid counts from 0, so 7 and 13 are file positions 8 and 14: record type 3, segment P. In
        // CNAB 400 the detail is the line starting with 1. One title was added, so one such line
        // is expected; with several, the last would be kept.
        for (const QString& l : linhas)
            if (c.layout == laCNAB240 ? l.mid(7, 1) == "3" && l.mid(13, 1) == "P" : l.startsWith('1'))
                detalhe = l;
        // Stops the whole test, unlike the recorded failure above, because the position checks
        // below need a line to read.
        ASSERT_FALSE(detalhe.isEmpty());
        if (c.banco == 1 && c.layout == laCNAB240) {
            // The convênio right-aligned in nine digits, then the product in four, carteira and variation.
            EXPECT_EQ(fixtura::Pos(linhas[0], 33, 52), "001234567" "0004" "17" "019" "  ");
            // The second line repeats the same twenty positions, shifted by one: 9 + 4 + 2 + 3
            // digits and two spaces.
            EXPECT_EQ(fixtura::Pos(linhas[1], 34, 53), "001234567" "0004" "17" "019" "  ");
        }
        if (c.layout == laCNAB240) {
            EXPECT_EQ(fixtura::Pos(detalhe, 118, 118), c.codigo240);
            // Charged from the day the account's one day of grace ends.
            EXPECT_EQ(fixtura::Pos(detalhe, 119, 126), "11042025");
            EXPECT_EQ(fixtura::Pos(detalhe, 127, 141), c.valor);
        } else {
            EXPECT_EQ(fixtura::Pos(detalhe, 161, 173), c.valor);
        }
    }
}

namespace {

// Each account column its own mark, so that a datum shows which columns it
// came from.
const QList<QPair<QString, QString>> MarcasColunas{
    {"CODIGO_AGENCIA_BOLETO", "AGX"}, {"DIGITO_AGENCIA_BOLETO", "DAG"}, {"NUMERO_CONTA_BOLETO", "NCT"},
    {"DIGITO_CONTA_BOLETO", "DCT"},   {"CONVENIO_BOLETO", "CNV"},       {"DIGITO_CONVENIO_BOLETO", "DCV"},
    {"CARTEIRA_BOLETO", "CRT"},       {"CODIGO_PRODUTO_BOLETO", "PRD"}, {"VARIACAO_BOLETO", "VRC"},
};

// Pairs a datum's identifier with the way to read it from a filled title, so the test below can
// loop over both. A new datum needs an entry here to be covered.
const QList<QPair<TvqDado, std::function<QString(const TvqTitulo&)>>> DadosTitulo{
    {TvqDado::Agencia, [](const TvqTitulo& t) { return t.Cedente.ContaBancaria.CodigoAgencia; }},
    {TvqDado::DigitoAgencia, [](const TvqTitulo& t) { return t.Cedente.ContaBancaria.DigitoAgencia; }},
    {TvqDado::Conta, [](const TvqTitulo& t) { return t.Cedente.ContaBancaria.NumeroConta; }},
    {TvqDado::DigitoConta, [](const TvqTitulo& t) { return t.Cedente.ContaBancaria.DigitoConta; }},
    {TvqDado::Convenio, [](const TvqTitulo& t) { return t.Convenio; }},
    {TvqDado::Carteira, [](const TvqTitulo& t) { return t.Carteira; }},
    {TvqDado::CodigoCedente, [](const TvqTitulo& t) { return t.Cedente.CodigoCedente; }},
    {TvqDado::DigitoCodigoCedente, [](const TvqTitulo& t) { return t.Cedente.DigitoCodigoCedente; }},
    {TvqDado::NossoNumero, [](const TvqTitulo& t) { return t.NossoNumero; }},
};

} // namespace

// The account columns a refusal names for a datum of the title are the ones
// the datum is filled from, bank by bank and use by use.
TEST(PreenchimentoBoleto, TheColumnsNamedForADatumAreTheOnesItIsFilledFrom)
{
    // Local map that hides the conta function inside this test. It holds the marks and the bank
    // number but none of the other columns, so a mark found in a datum can only have come from its
    // account column.
    QVariantMap conta;
    for (const auto& [coluna, marca] : MarcasColunas)
        conta.insert(coluna, marca);
    // The banks come from the code's own list, so a bank added there is tested here without a
    // change.
    for (const int banco : BancosBoletoAtendidos())
        for (const UsoBoleto uso : {UsoBoleto::Impressao, UsoBoleto::Remessa}) {
            conta.insert("BANCO_BOLETO", banco);
            // The marks are letters, not digits, so the check relies on the fill passing column
            // texts through without dropping non-digits. The 42 is the sequence and matches no
            // mark.
            const TvqTitulo t = TituloBoleto(uso, titulo(), conta, {}, 42, false);
            for (const auto& [dado, valor] : DadosTitulo) {
                SCOPED_TRACE(QStringLiteral("banco %1, %2, dado %3")
                                 .arg(banco)
                                 .arg(uso == UsoBoleto::Impressao ? "boleto" : "remessa")
                                 .arg(static_cast<int>(dado))
                                 .toStdString());
                const QStringList colunas = ColunasContaDoDado(banco, uso, dado);
                // Compares in both directions: a column named but not used fails, and so does one
                // used but not named. For a datum made of several columns, such as a code joining
                // convênio, product, carteira and variation, each of those marks must be found and
                // each column named.
                for (const auto& [coluna, marca] : MarcasColunas)
                    EXPECT_EQ(valor(t).contains(marca), colunas.contains(coluna))
                        << coluna.toStdString() << " in \"" << valor(t).toStdString() << "\"";
            }
        }
}
