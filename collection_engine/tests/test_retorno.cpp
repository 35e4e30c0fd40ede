// Return files read into titles by banks 001, 085 and 104, and the file
// reader they share.
#include "collection_engine/arquivo_banco.h"
#include "collection_engine/vqCob001.h"
#include "collection_engine/vqCob085.h"
#include "collection_engine/vqCob104.h"

#include "fixtura_cobranca.h"

#include <QRegularExpression>

#include <utility>

namespace retornos {

using fixtura::Montar;

// Bank 001's CNAB 240 return, as the bank writes it.
QString header240(const QString& banco = "001", const QString& retorno = "2")
{
    // Positions given to Montar count from 1, as in the bank's layout, while the replace() calls
    // in the tests below count from 0. Column 143 tells a return ("2") from a remittance ("1").
    // The agency and the account each end in their check digit: "012345" reads back as agency
    // 01234 and digit 5, "0000000678901" as account 000000067890 and digit 1.
    return Montar(240, {{1, banco + "00000"}, {18, "2"}, {19, "12345678000199"}, {33, "445566"}, {53, "012345"},
                        {59, "0000000678901"}, {73, "CONFECCOES LIDER LTDA"}, {143, retorno}, {144, "02032025"},
                        {152, "140509"}, {158, "000042"}});
}
QString lote240(const QString& banco = "001")
{
    // "T01" in columns 9 to 11 is what marks the batch as a collection return; a batch with "R01"
    // there is refused.
    return Montar(240, {{1, banco + "00011T01"}});
}
// The T segment opens a title: it carries the number, due date, face value, payer, fee and
// reasons. The dates and amounts of the event come in the U segment that must follow it.
QString segmentoT(const QString& ocorrencia, const QString& nossoNumero, const QString& motivos = "",
                  const QString& valor = "000000000015025", const QString& vencimento = "31032025")
{
    // Amounts are cents without a separator, so the default value 000000000015025 is 150.25 and
    // the fee at 199 is 3.50. The reasons at 214 are two-digit codes run together: "0810" is 08
    // and 10.
    return Montar(240, {{1, "00100013"}, {14, "T"}, {16, ocorrencia}, {38, nossoNumero}, {59, "SN77"},
                        {74, vencimento}, {82, valor}, {133, "1"}, {134, "000012345678909"},
                        {149, "JOSE DA SILVA"}, {199, "000000000000350"}, {214, motivos}});
}
// A credit date of "00000000" stands for no date and must be read as an invalid QDate, not refused
// as a bad one.
QString segmentoU(const QString& ocorrencia = "05042025", const QString& credito = "07042025")
{
    // Each amount is different, so two swapped fields can't pass: 0.12 of interest, 1.00 of
    // discount, 2.00 of rebate, 0.03 of IOF, then 0.04 and 0.05 for the other expenses and other
    // credits.
    return Montar(240, {{1, "00100013"}, {14, "U"}, {18, "000000000000012"}, {33, "000000000000100"},
                        {48, "000000000000200"}, {63, "000000000000003"}, {78, "000000000015000"},
                        {93, "000000000014650"}, {108, "000000000000004"}, {123, "000000000000005"}, {138, ocorrencia},
                        {146, credito}});
}
// Eight records in the batch: its header, the six segments of arquivo001 and this trailer. A
// segment added to arquivo001 changes this count and the one in the file trailer.
QString trailerLote240() { return Montar(240, {{1, "00100015"}, {18, "000008"}}); }
// One batch in columns 18 to 23 and ten records in 24 to 29, here the whole file: the batch's
// eight plus the file header and this trailer.
QString trailerArquivo240() { return Montar(240, {{1, "00199999"}, {18, "000001000010"}}); }

// The tests below change lines of this list by index: 0 is the file header, 1 the batch header, 2
// and 4 the first two T segments, 9 the file trailer. Keep the order, or they will spoil a
// different record from the one they name.
QStringList arquivo001()
{
    // The three titles cover a settlement, a refusal with two reasons and an acceptance. The first
    // number carries its check character X, which the reader drops; the third has 17 digits and no
    // check character.
    return {header240(), lote240(),
            segmentoT("06", "12345678901X"), segmentoU(),
            segmentoT("03", "12345678902", "0810"), segmentoU("06042025", "00000000"),
            // Accepted after a rejected one: nothing of the earlier title stays.
            segmentoT("02", "12345670000000123"), segmentoU("07042025", "08042025"),
            trailerLote240(), trailerArquivo240()};
}

TvqCobranca comTituloAntigo()
{
    // The collection starts with a title that is not in the file, so a count of 3 after reading
    // shows that LerRetorno replaces the list instead of adding to it. The file name is set
    // because one of the refusal messages quotes it.
    TvqCobranca c;
    c.NomeArquivo = "RET001.RET";
    c.Titulos.Adicionar(fixtura::Titulo("001", "999", 1));
    return c;
}

TEST(Retorno240Banco001, TitulosDosSegmentosTeU)
{
    TvqCobranca c = comTituloAntigo();
    ASSERT_TRUE(TvqBanco001().LerRetorno(c, arquivo001()));
    EXPECT_EQ(c.LayoutArquivo, laCNAB240);
    EXPECT_EQ(c.DataArquivo.date(), QDate(2025, 3, 2));
    EXPECT_EQ(c.NumeroArquivo, 42);
    ASSERT_EQ(c.Titulos.Count(), 3);

    const TvqTitulo& pago = c.Titulos.ObterTitulo(0);
    EXPECT_EQ(pago.OcorrenciaOriginal, "06");
    EXPECT_EQ(pago.DescricaoOcorrenciaOriginal, "06-Liquidação");
    EXPECT_EQ(pago.TipoOcorrencia, toRetornoLiquidado);
    // The twelfth character, the X check digit, is left out of the number.
    EXPECT_EQ(pago.NossoNumero, "12345678901");
    EXPECT_EQ(pago.SeuNumero, "SN77");
    EXPECT_EQ(pago.DataVencimento, QDate(2025, 3, 31));
    EXPECT_DOUBLE_EQ(pago.ValorDocumento, 150.25);
    EXPECT_DOUBLE_EQ(pago.ValorDespesaCobranca, 3.5);
    EXPECT_EQ(pago.Sacado.TipoInscricao, tiPessoaFisica);
    // All 15 columns of the field are kept, leading zeros included, so this is not the bare
    // 11-digit CPF.
    EXPECT_EQ(pago.Sacado.NumeroCPFCGC, "000012345678909");
    EXPECT_EQ(pago.Sacado.Nome, "JOSE DA SILVA");
    EXPECT_DOUBLE_EQ(pago.ValorMoraJuros, 0.12);
    EXPECT_DOUBLE_EQ(pago.ValorDesconto, 1);
    EXPECT_DOUBLE_EQ(pago.ValorAbatimento, 2);
    EXPECT_DOUBLE_EQ(pago.ValorIOF, 0.03);
    EXPECT_DOUBLE_EQ(pago.ValorOutrasDespesas, 0.04);
    EXPECT_DOUBLE_EQ(pago.ValorOutrosCreditos, 0.05);
    EXPECT_EQ(pago.DataOcorrencia, QDate(2025, 4, 5));
    EXPECT_EQ(pago.DataCredito, QDate(2025, 4, 7));
    // The reasons field of this segment is blank, and a blank field must give an empty text.
    EXPECT_EQ(pago.MotivoRejeicaoComando, "");
    EXPECT_EQ(pago.Cedente.Nome, "CONFECCOES LIDER LTDA");
    EXPECT_EQ(pago.Cedente.TipoInscricao, tiPessoaJuridica);
    EXPECT_EQ(pago.Cedente.CodigoCedente, "445566");
    // The agency, the account and the beneficiary come from the file header and are copied to each
    // title; the T and U segments built here don't carry them.
    EXPECT_EQ(pago.Cedente.ContaBancaria.CodigoAgencia, "01234");
    EXPECT_EQ(pago.Cedente.ContaBancaria.DigitoAgencia, "5");
    EXPECT_EQ(pago.Cedente.ContaBancaria.NumeroConta, "000000067890");
    EXPECT_EQ(pago.Cedente.ContaBancaria.DigitoConta, "1");
    EXPECT_EQ(pago.Cedente.ContaBancaria.Banco.Codigo(), "001");

    // Two reasons of two digits, both texts kept.
    const TvqTitulo& recusado = c.Titulos.ObterTitulo(1);
    EXPECT_EQ(recusado.TipoOcorrencia, toRetornoRegistroRecusado);
    EXPECT_EQ(recusado.DescricaoOcorrenciaOriginal, "03-Entrada rejeitada");
    EXPECT_EQ(recusado.MotivoRejeicaoComando, "08-Nosso número inválido; 10-Carteira inválida");
    // Its U segment has zeros for the credit date.
    EXPECT_FALSE(recusado.DataCredito.isValid());

    // The accepted title after it carries nothing of it; the 17-digit number
    // of a 7-digit convênio is read whole.
    const TvqTitulo& aceito = c.Titulos.ObterTitulo(2);
    EXPECT_EQ(aceito.TipoOcorrencia, toRetornoRegistroConfirmado);
    EXPECT_EQ(aceito.NossoNumero, "12345670000000123");
    EXPECT_EQ(aceito.MotivoRejeicaoComando, "");
    EXPECT_FALSE(aceito.DataCredito.isValid()); // only a settlement carries it
    EXPECT_EQ(aceito.DataOcorrencia, QDate(2025, 4, 7));
}

TEST(Retorno240Banco001, ArquivosMalFormadosNaoDeixamTitulos)
{
    // The index counts from 0 and the messages count lines from 1, so a fault put in line index 2
    // is reported as "Linha 3".
    const auto trocar = [](int linha, const QString& texto) {
        QStringList l = arquivo001();
        l[linha] = texto;
        return l;
    };
    QStringList naoNumerico = arquivo001();
    // Index 85 is column 86, the fifth digit of the value in columns 82 to 96. 000000000015025
    // becomes 00001A200015025, the text the message must quote.
    naoNumerico[2].replace(85, 3, "1A2");
    QStringList fevereiro = arquivo001();
    // The digits are well formed but 31 February is not a date, so this tests the calendar check
    // and not the numeric one.
    fevereiro[2].replace(73, 8, "31022025");
    QStringList longa = arquivo001();
    // The extra character must not be a blank: blanks past column 240 are accepted, as the next
    // test shows.
    longa[4] += "X";
    // Each case spoils one thing in a file that otherwise reads, so the message can come only from
    // that check. The whole text is compared, including the line, the field and the columns.
    const struct {
        const char* caso;
        QStringList linhas;
        const char* mensagem;
    } casos[] = {
        {"vazio", {}, "O retorno está vazio. Não há dados para processar"},
        {"linha de 239", trocar(0, QString(239, u'X')), "Tamanho de registro inválido: 239"},
        {"outro banco", trocar(0, header240("237")), "Este não é um retorno de cobrança do banco 001 - BANCO DO BRASIL S.A."},
        {"remessa", trocar(0, header240("001", "1")), "RET001.RET não é um arquivo de retorno de cobrança com layout CNAB240"},
        {"tipo do header", trocar(0, QString(header240()).replace(7, 1, "1")),
         "Este não é um registro HEADER válido para arquivo de retorno de cobrança com layout CNAB240"},
        {"sem T01", trocar(1, Montar(240, {{1, "00100011R01"}})), "Este não é um lote de retorno de cobrança"},
        {"só o header", {header240()}, "Este não é um lote de retorno de cobrança"},
        {"valor não numérico", naoNumerico,
         "Linha 3 do arquivo retorno, campo valor do título (posições 82 a 96): \"00001A200015025\" não é um número. "
         "O arquivo não foi lido"},
        {"31 de fevereiro", fevereiro,
         "Linha 3 do arquivo retorno, campo vencimento (posições 74 a 81): \"31022025\" não é uma data válida. "
         "O arquivo não foi lido"},
        {"linha comprida", longa, "Linha 5 do arquivo retorno tem 241 caracteres; o layout CNAB240 tem 240 por linha. "
                                  "O arquivo não foi lido"},
    };
    // The collection is built anew for each case with its old title inside, so nothing is carried
    // over from one refusal to the next.
    for (const auto& caso : casos) {
        TvqCobranca c = comTituloAntigo();
        try {
            // Reaching the line after this one means the file was accepted. ADD_FAILURE records
            // that and lets the remaining cases run, where FAIL would end the test.
            TvqBanco001().LerRetorno(c, caso.linhas);
            ADD_FAILURE() << caso.caso;
        } catch (const EvqCobranca& e) {
            EXPECT_EQ(e.Mensagem(), QString::fromUtf8(caso.mensagem)) << caso.caso;
        }
        // Not even the title that was there before the reading may remain, so a caller that
        // catches the error can't take old titles for the contents of this file.
        EXPECT_EQ(c.Titulos.Count(), 0) << caso.caso;
        // A first line of 239 characters fits neither layout, so the layout is left as laOutro.
        if (QByteArray(caso.caso) == "linha de 239")
            EXPECT_EQ(c.LayoutArquivo, laOutro);
    }
}

// What banks' real files hold where the manual leaves room: blanks past the
// line's width, a fee left blank, a file trailer that counts the batches'
// records only (read, and said); any other count stays refused.
TEST(Retorno240Banco001, FormasQueOsBancosEscrevem)
{
    QStringList brancosNoFim = arquivo001();
    // The line now has 242 characters, but what goes past the width is only blanks.
    brancosNoFim[2] += "  ";
    QStringList tarifaEmBranco = arquivo001();
    // Index 198 for 15 characters is the whole fee field, columns 199 to 213. Blank, it reads as
    // zero instead of being refused as not a number.
    tarifaEmBranco[2].replace(198, 15, QString(15, u' '));
    QStringList contaDosLotes = arquivo001();
    // The eight records of the batch, without the file header and the file trailer. This count is
    // accepted, with a remark.
    contaDosLotes[9].replace(23, 6, "000008");
    QStringList outraConta = arquivo001();
    // Nine is neither the ten lines of the file nor the eight of the batch, so the file is
    // refused.
    outraConta[9].replace(23, 6, "000009");
    // The fee is compared only when the file is read; in the refused case the reader throws first
    // and the 0 there is not used.
    const struct {
        const char* caso;
        QStringList linhas;
        double tarifa;       // of the first title
        const char* aviso;   // a part of the one remark; empty: none
        const char* recusa;  // empty: read
    } casos[] = {
        {"brancos depois da posição 240", brancosNoFim, 3.5, "", ""},
        {"tarifa em branco", tarifaEmBranco, 0, "", ""},
        {"trailer com os registros dos lotes", contaDosLotes, 3.5, "conta 8 registros, os dos lotes", ""},
        {"trailer com outra conta", outraConta, 0, "",
         "Linha 10 do arquivo retorno, campo quantidade de registros (posições 24 a 29): o trailer conta 9 registros "
         "e o arquivo tem 10. O arquivo não foi lido"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        TvqCobranca c = comTituloAntigo();
        // Created before the reading, so that it is there to collect the remarks LerRetorno makes.
        // A new one for each case keeps the remarks of one file out of the next.
        ColetaAvisosCobranca avisos;
        try {
            TvqBanco001().LerRetorno(c, caso.linhas);
            // Reached only when nothing was thrown: if the case expects a refusal, the empty text
            // differs from the message and the test fails here. The comparison in the catch block
            // covers the opposite mistake.
            EXPECT_EQ(QString(), QString::fromUtf8(caso.recusa));
            ASSERT_EQ(c.Titulos.Count(), 3);
            EXPECT_DOUBLE_EQ(c.Titulos.ObterTitulo(0).ValorDespesaCobranca, caso.tarifa);
        } catch (const EvqCobranca& e) {
            EXPECT_EQ(e.Mensagem(), QString::fromUtf8(caso.recusa));
        }
        if (QByteArray(caso.aviso).isEmpty()) {
            // This holds for the refused file too: its wrong count is reported by the exception
            // alone, not also as a remark.
            EXPECT_TRUE(avisos.Avisos().isEmpty());
        } else {
            ASSERT_EQ(avisos.Avisos().size(), 1);
            EXPECT_TRUE(avisos.Avisos().first().contains(QString::fromUtf8(caso.aviso))) << avisos.Avisos().first().toStdString();
        }
    }
}

TEST(Retorno240Banco001, SegmentosForaDeOrdem)
{
    // A title is a T segment and the U segment after it: another segment
    // between them, a U without its T or a T without its U leave a title
    // half read, and the file is refused.
    const auto arquivo = [](QStringList detalhes) {
        QStringList l = {header240(), lote240()};
        l += detalhes;
        // The batch count adds its own header and trailer to the details, and the file count adds
        // two more: three details give 5 and 7.
        l << Montar(240, {{1, "00100015"}, {18, QString::number(detalhes.size() + 2).rightJustified(6, u'0')}})
          << Montar(240, {{1, "00199999"}, {18, "000001"}, {24, QString::number(detalhes.size() + 4).rightJustified(6, u'0')}});
        return l;
    };
    const struct {
        QStringList linhas;
        const char* mensagem;
    } casos[] = {
        {arquivo({segmentoT("06", "1"), Montar(240, {{1, "00100013"}, {14, "Y"}}), segmentoU()}),
         "Linha 3 do arquivo retorno: segmento T sem o segmento U que o completa. O arquivo não foi lido"},
        {arquivo({segmentoU(), segmentoT("06", "1"), segmentoU()}),
         "Linha 3 do arquivo retorno: segmento U sem o segmento T do seu título. O arquivo não foi lido"},
        {arquivo({segmentoT("06", "1"), segmentoU(), segmentoT("09", "2")}),
         "Linha 5 do arquivo retorno: segmento T sem o segmento U que o completa. O arquivo não foi lido"},
    };
    for (const auto& caso : casos) {
        TvqCobranca c;
        EXPECT_EQ(fixtura::mensagemDe([&] { TvqBanco001().LerRetorno(c, caso.linhas); }), QString::fromUtf8(caso.mensagem));
        // In the last case a complete title comes before the broken one, and it must not be kept
        // either.
        EXPECT_EQ(c.Titulos.Count(), 0);
    }
    // A segment of another kind on its own is passed over.
    TvqCobranca c;
    // The same Y segment that is refused between T and U does no harm after a complete pair, and
    // it makes no title of its own.
    ASSERT_TRUE(TvqBanco001().LerRetorno(
        c, arquivo({segmentoT("06", "1"), segmentoU(), Montar(240, {{1, "00100013"}, {14, "Y"}})})));
    EXPECT_EQ(c.Titulos.Count(), 1);
}

TEST(Retorno240Banco001, LidoDoArquivoEmQualquerFormaDeLinha)
{
    QTemporaryDir dir;
    const QStringList linhas = arquivo001();
    // The file is closed when the lambda returns, so its bytes are on disk before the path reaches
    // the reader.
    const auto gravar = [&dir](const QString& nome, const QByteArray& bytes) {
        QFile f(dir.filePath(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return dir.filePath(nome);
    };
    QByteArray crlf, lf, aparado;
    // The header keeps its full width in the trimmed copy because the length of the first line
    // decides the layout: at 239 characters it is already refused. Details that come up short must
    // read as if their blanks were still there.
    for (const QString& l : linhas) {
        crlf += l.toLatin1() + "\r\n";
        lf += l.toLatin1() + "\n";
        // Transfer tools trim the blanks at the end of the details.
        aparado += (l == linhas.first() ? l : QString(l).remove(QRegularExpression(" +$"))).toLatin1() + "\r\n";
    }
    // Read straight from the list of lines, with no file involved; every file form below must give
    // the same titles.
    TvqCobranca referencia;
    ASSERT_TRUE(TvqBanco001().LerRetorno(referencia, linhas));
    // The third form ends in blank lines and the byte 0x1A, the old DOS end-of-file mark; neither
    // may count as a record.
    for (const QString& nome : {gravar("crlf.ret", crlf), gravar("lf.ret", lf), gravar("ctrlz.ret", crlf + "\r\n\r\n\x1A"),
                                gravar("aparado.ret", aparado)}) {
        TvqCobranca c;
        ASSERT_TRUE(TvqBanco001().LerRetorno(c, LerArquivoBanco(nome))) << nome.toStdString();
        ASSERT_EQ(c.Titulos.Count(), referencia.Titulos.Count()) << nome.toStdString();
        for (int i = 0; i < c.Titulos.Count(); ++i) {
            const TvqTitulo& a = c.Titulos.ObterTitulo(i);
            const TvqTitulo& b = referencia.Titulos.ObterTitulo(i);
            // The fields compared include the reasons and the credit date, which lie near the end
            // of what a trimmed line still holds.
            EXPECT_EQ(a.NossoNumero, b.NossoNumero);
            EXPECT_EQ(a.MotivoRejeicaoComando, b.MotivoRejeicaoComando);
            EXPECT_EQ(a.DataCredito, b.DataCredito);
            EXPECT_EQ(a.ValorOutrosCreditos, b.ValorOutrosCreditos);
        }
    }
}

TEST(ArquivoBanco, LeituraEmWindows1252)
{
    QTemporaryDir dir;
    const QString nome = dir.filePath("texto.ret");
    // The accented letters test the encoding both ways, and the empty line in the middle tests
    // that such lines are kept.
    GravarArquivoBanco(nome, {"AÇÃO", "", "B"});
    EXPECT_EQ(LerArquivoBanco(nome), QStringList({"AÇÃO", "", "B"}));
    QFile f(nome);
    ASSERT_TRUE(f.open(QIODevice::Append));
    // Blank lines and the end mark are dropped only at the end of the file; the empty line between
    // the two texts must stay.
    f.write("\r\n\r\n\x1A");
    f.close();
    EXPECT_EQ(LerArquivoBanco(nome), QStringList({"AÇÃO", "", "B"}));
    try {
        // A missing file must raise an error. An empty list would reach LerRetorno as an empty
        // return and hide the real cause.
        LerArquivoBanco(dir.filePath("nao-existe.ret"));
        FAIL();
    } catch (const EvqCobranca& e) {
        EXPECT_TRUE(e.Mensagem().startsWith("Não foi possível ler o arquivo")) << e.what();
    }
    // No bank return is this large: refused unread, the file and the limit named.
    const QString enorme = dir.filePath("enorme.ret");
    {
        QFile g(enorme);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        // resize() sets the length without the test having to write 65 MB, one more than the
        // limit. The inner block closes the file before it is read.
        ASSERT_TRUE(g.resize(65LL * 1024 * 1024));
    }
    try {
        LerArquivoBanco(enorme);
        FAIL();
    } catch (const EvqCobranca& e) {
        EXPECT_EQ(e.Mensagem(), "O arquivo " + enorme + " tem mais de 64,0 MB, o limite para arquivos recebidos, e não foi lido.");
    }
}

TEST(Retorno240Banco085, ComOCodigoDaCentral)
{
    QStringList linhas = arquivo001();
    // Only the header changes; the other lines still begin with 001 and the file is accepted, so
    // it is the header's code that decides whose return this is.
    linhas[0].replace(0, 3, "085");
    TvqCobranca c;
    ASSERT_TRUE(TvqBanco085().LerRetorno(c, linhas));
    ASSERT_EQ(c.Titulos.Count(), 3);
    EXPECT_EQ(c.Titulos.ObterTitulo(0).Cedente.ContaBancaria.Banco.Codigo(), "085");
    // The same file with 001 in its header must be refused, although the two banks read the same
    // columns.
    try {
        TvqBanco085().LerRetorno(c, arquivo001());
        FAIL();
    } catch (const EvqCobranca& e) {
        EXPECT_EQ(e.Mensagem(), "Este não é um retorno de cobrança do banco 085 - VIACREDI");
    }
}

// Bank 001's CNAB 400 return.
QString detalhe400(const QString& ocorrencia, const QString& data, const QString& motivo = "00")
{
    // One date fills both the occurrence (111) and the credit (176). "102" at the start is record
    // type 1 and inscription type 02, a company. The agency "12345" splits into 1234 and digit 5.
    return Montar(400, {{1, "102"}, {4, "12345678000199"}, {18, "12345"}, {23, "00012345"}, {31, "6"}, {32, "123456"},
                        {38, "SN1"}, {63, "00000012345"}, {81, motivo}, {107, "17"}, {109, ocorrencia}, {111, data},
                        {117, "NF1"}, {147, "000000"}, {153, "0000000010050"}, {166, "000"}, {176, data},
                        {182, "0000250"}, {189, "0000000000000"}, {202, "0000000000000"}, {215, "0000000000001"},
                        {228, "0000000000002"}, {241, "0000000000003"}, {254, "0000000010050"},
                        {267, "0000000000004"}, {280, "0000000000005"}, {293, "0000000000000"},
                        {306, "0000000010025"}, {321, "000000000000"}});
}

TEST(Retorno400Banco001, DetalhesEDatasDeDoisDigitos)
{
    // The dates have two-digit years placed on both sides of the turn of the century: 70 is read
    // as 1970 and 69 as 2069.
    const QStringList linhas = fixtura::Numerar({
        Montar(400, {{1, "02RETORNO01COBRANCA"}, {47, "CONFECCOES LIDER LTDA"}, {77, "001"}, {95, "150370"},
                     {101, "0000042"}}),
        detalhe400("03", "150369", "33"), detalhe400("06", "010125"), Montar(400, {{1, "9"}})});
    TvqCobranca c;
    ASSERT_TRUE(TvqBanco001().LerRetorno(c, linhas));
    EXPECT_EQ(c.LayoutArquivo, laCNAB400);
    EXPECT_EQ(c.DataArquivo.date(), QDate(1970, 3, 15));
    EXPECT_EQ(c.NumeroArquivo, 42);
    ASSERT_EQ(c.Titulos.Count(), 2);
    const TvqTitulo& a = c.Titulos.ObterTitulo(0);
    EXPECT_EQ(a.TipoOcorrencia, toRetornoComandoRecusado);
    EXPECT_EQ(a.MotivoRejeicaoComando, "33-Nosso número já existente");
    EXPECT_EQ(a.DataOcorrencia, QDate(2069, 3, 15));
    EXPECT_EQ(a.DataCredito, QDate(2069, 3, 15));
    EXPECT_EQ(a.Cedente.TipoInscricao, tiPessoaJuridica);
    EXPECT_EQ(a.Cedente.Nome, "CONFECCOES LIDER LTDA");
    EXPECT_EQ(a.Cedente.ContaBancaria.CodigoAgencia, "1234");
    EXPECT_EQ(a.Cedente.ContaBancaria.DigitoAgencia, "5");
    EXPECT_EQ(a.NossoNumero, "00000012345");
    EXPECT_EQ(a.Carteira, "17");
    EXPECT_EQ(a.NumeroDocumento, "NF1");
    EXPECT_DOUBLE_EQ(a.ValorDocumento, 100.5);
    EXPECT_DOUBLE_EQ(a.ValorDespesaCobranca, 2.5);
    // The five fields hold 1 to 5 cents, which add up to 0.15.
    EXPECT_DOUBLE_EQ(a.ValorIOF + a.ValorAbatimento + a.ValorDesconto + a.ValorMoraJuros + a.ValorOutrosCreditos, 0.15);
    const TvqTitulo& b = c.Titulos.ObterTitulo(1);
    EXPECT_EQ(b.DescricaoOcorrenciaOriginal, "06-Liquidação Normal");
    EXPECT_EQ(b.TipoOcorrencia, toRetornoLiquidado);
    EXPECT_EQ(b.NaturezaOcorrencia, ncLiquidacao);
    EXPECT_DOUBLE_EQ(b.ValorPago, 100.5);
    // The reason "00" means none and gives no text.
    EXPECT_EQ(b.MotivoRejeicaoComando, "");
    EXPECT_EQ(b.DataOcorrencia, QDate(2025, 1, 1));

    TvqCobranca d;
    d.NomeArquivo = "X.RET";
    // Each refusal starts from a fresh copy of the good file, so the second one is not caused by
    // the first change.
    QStringList outro = linhas;
    outro[0].replace(0, 2, "01");
    EXPECT_THROW(TvqBanco001().LerRetorno(d, outro), EvqCobranca);
    outro = linhas;
    // Index 76 is column 77, where the CNAB 400 header has the bank's code.
    outro[0].replace(76, 3, "104");
    try {
        TvqBanco001().LerRetorno(d, outro);
        FAIL();
    } catch (const EvqCobranca& e) {
        EXPECT_EQ(e.Mensagem(), "Este não é um retorno de cobrança do banco 001 - BANCO DO BRASIL S.A.");
    }
}

// Bank 104's CNAB 240 return, SICOB with the number in 47-56.
QString segmentoT104(const QString& ocorrencia, int posicaoNumero, const QString& numero, const QString& motivo)
{
    return Montar(240, {{1, "10400013"}, {14, "T"}, {16, ocorrencia}, {posicaoNumero, numero}, {59, "SN9"},
                        {74, "31032025"}, {82, "000000000001000"}, {133, "2"}, {135, "12345678000199"},
                        {149, "EMPRESA PAGADORA"}, {199, "000000000000150"}, {214, motivo}});
}
QString segmentoU104()
{
    // The amount paid, 10.07, is the title's 10.00 plus the 0.07 of interest at column 18.
    return Montar(240, {{1, "10400013"}, {14, "U"}, {18, "000000000000007"}, {33, fixtura::Z(15)}, {48, fixtura::Z(15)},
                        {63, fixtura::Z(15)}, {78, "000000000001007"}, {93, fixtura::Z(15)}, {108, fixtura::Z(15)},
                        {123, fixtura::Z(15)}, {138, "05042025"}, {146, "06042025"}});
}

TEST(Retorno240Banco104, SicobSigcbEMotivos)
{
    // SIGCB's identification: modality "14" and the 15-digit number, from position 40.
    const QString numeroRegistrado = "14000000000000123";
    // The file number and date are only in the batch header here, at 184 and 192, so the values
    // checked below must come from there and not from the file header.
    const QStringList linhas = {
        Montar(240, {{1, "10400000"}, {18, "2"}, {19, "12345678000199"}, {33, "123400870000056780"},
                     {53, "012345"}, {59, "0000000056781"}, {73, "CONFECCOES LIDER LTDA"}, {143, "2"}}),
        Montar(240, {{1, "10400011T01"}, {184, "00000042"}, {192, "02032025"}}),
        segmentoT104("03", 47, "0000001234", "10"), segmentoU104(),
        segmentoT104("26", 47, "0000001235", "99"), segmentoU104(),
        segmentoT104("06", 40, numeroRegistrado, ""), segmentoU104(),
        Montar(240, {{1, "10400015"}, {18, "000008"}}), Montar(240, {{1, "10499999"}, {18, "000001000010"}})};
    TvqCobranca c;
    ASSERT_TRUE(TvqBanco104().LerRetorno(c, linhas));
    EXPECT_EQ(c.NumeroArquivo, 42);
    EXPECT_EQ(c.DataArquivo.date(), QDate(2025, 3, 2));
    ASSERT_EQ(c.Titulos.Count(), 3);

    const TvqTitulo& a = c.Titulos.ObterTitulo(0);
    EXPECT_EQ(a.TipoOcorrencia, toRetornoRegistroRecusado);
    EXPECT_EQ(a.MotivoRejeicaoComando, "10 - Carteira invalida");
    EXPECT_EQ(a.NossoNumero, "0000001234");
    EXPECT_EQ(a.SeuNumero, "SN9");
    EXPECT_EQ(a.Sacado.TipoInscricao, tiPessoaJuridica);
    EXPECT_EQ(a.Sacado.NumeroCPFCGC, "12345678000199");
    EXPECT_DOUBLE_EQ(a.ValorDespesaCobranca, 1.5);
    EXPECT_DOUBLE_EQ(a.ValorMoraJuros, 0.07);
    EXPECT_EQ(a.DataCredito, QDate(2025, 4, 6));
    // The beneficiary field is 18 digits long: the first 15 are the code, the 16th is its digit
    // and the last two are left out.
    EXPECT_EQ(a.Cedente.CodigoCedente, "123400870000056");
    EXPECT_EQ(a.Cedente.DigitoCodigoCedente, "7");
    EXPECT_EQ(a.Cedente.ContaBancaria.Banco.Codigo(), "104");
    const TvqTitulo& b = c.Titulos.ObterTitulo(1);
    // Occurrences 03 and 26 are both refusals but give different types: 03 refuses the title's
    // entry, 26 a command.
    EXPECT_EQ(b.TipoOcorrencia, toRetornoComandoRecusado);
    EXPECT_EQ(b.MotivoRejeicaoComando, "99 - Outros motivos");
    // The SIGCB title reads back under the number its boleto prints.
    const TvqTitulo& s = c.Titulos.ObterTitulo(2);
    EXPECT_EQ(s.TipoOcorrencia, toRetornoLiquidado);
    EXPECT_EQ(s.NossoNumero, "14000000000000123");
    EXPECT_EQ(s.MotivoRejeicaoComando, "");
    EXPECT_DOUBLE_EQ(s.ValorPago, 10.07);

    TvqCobranca d;
    EXPECT_THROW(TvqBanco104().LerRetorno(d, linhas.mid(0, 3)), EvqCobranca); // fewer than four lines
    EXPECT_EQ(d.Titulos.Count(), 0);
}

QString detalhe400_104(const QString& ocorrencia, const QString& data, const QString& motivo)
{
    // The reason has three digits, from column 80, where bank 001 has two from 81. The 16 digits
    // at 18 are the agency 1234, the account 00000067890 and its digit 1.
    return Montar(400, {{1, "101"}, {4, "00012345678909"}, {18, "1234000000678901"}, {38, "NF9"}, {63, "0000000077"},
                        {80, motivo}, {107, "02"}, {109, ocorrencia}, {111, data}, {153, "0000000002000"},
                        {176, "0000000000150"}, {294, data}});
}

TEST(Retorno400Banco104, SeculosEMotivosDeTresDigitos)
{
    // The same year rule as for bank 001, with one more value: 99 is 1999. The file number is in
    // columns 390 to 394, and the last detail has zeros for its dates.
    const QStringList linhas = fixtura::Numerar({
        Montar(400, {{1, "02RETORNO01COBRANCA"}, {47, "CONFECCOES LIDER LTDA"}, {77, "104"}, {95, "311299"},
                     {390, "00042"}}),
        detalhe400_104("99", "010170", "010"), detalhe400_104("03", "010169", "123"),
        detalhe400_104("21", "000000", "000"), Montar(400, {{1, "9"}})});
    TvqCobranca c;
    ASSERT_TRUE(TvqBanco104().LerRetorno(c, linhas));
    EXPECT_EQ(c.DataArquivo.date(), QDate(1999, 12, 31));
    EXPECT_EQ(c.NumeroArquivo, 42);
    ASSERT_EQ(c.Titulos.Count(), 3);
    const TvqTitulo& a = c.Titulos.ObterTitulo(0);
    EXPECT_EQ(a.TipoOcorrencia, toRetornoRegistroRecusado);
    // The code "010" is shown without its leading zero.
    EXPECT_EQ(a.MotivoRejeicaoComando, "10 - Inclusao de Titulo ja Existente");
    EXPECT_EQ(a.DataOcorrencia, QDate(1970, 1, 1));
    EXPECT_EQ(a.Cedente.TipoInscricao, tiPessoaFisica);
    EXPECT_EQ(a.Cedente.ContaBancaria.NumeroConta, "00000067890");
    EXPECT_EQ(a.Cedente.ContaBancaria.DigitoConta, "1");
    EXPECT_EQ(a.NumeroDocumento, "NF9");
    EXPECT_EQ(a.NossoNumero, "0000000077");
    EXPECT_DOUBLE_EQ(a.ValorDocumento, 20);
    EXPECT_DOUBLE_EQ(a.ValorDespesaCobranca, 1.5);
    const TvqTitulo& b = c.Titulos.ObterTitulo(1);
    EXPECT_EQ(b.TipoOcorrencia, toRetornoAbatimentoConcedido);
    EXPECT_EQ(b.MotivoRejeicaoComando, ""); // read only for a refusal
    EXPECT_EQ(b.DataCredito, QDate(2069, 1, 1));
    const TvqTitulo& z = c.Titulos.ObterTitulo(2);
    EXPECT_EQ(z.TipoOcorrencia, toRetornoLiquidado);
    // A date of six zeros means no date, and the title is still read.
    EXPECT_FALSE(z.DataOcorrencia.isValid());

    QStringList recusa = linhas;
    // The same date and reason as before under occurrence 99: now that it is a refusal, the reason
    // must appear. 123 gets the general text "Outros motivos".
    recusa[2] = detalhe400_104("99", "010169", "123");
    // Reading into the same collection replaces its titles, so a, b and z, taken from the first
    // reading, must not be used after this.
    ASSERT_TRUE(TvqBanco104().LerRetorno(c, recusa));
    EXPECT_EQ(c.Titulos.ObterTitulo(1).MotivoRejeicaoComando, "123 - Outros motivos");
}

} // namespace retornos
