// Remittance files of bank 104: CNAB 240 in its SICOB and SIGCB layouts, CNAB 400.

#include "collection_engine/cnab240.h"
#include "collection_engine/cnab400.h"
#include "collection_engine/vqCob104.h"

namespace rem104 {

using namespace cnab;

// Accompanies the code 104 in the bank checks of both generators. The headers write their own
// fixed spellings of the name, so changing this text alters no record.
const QString kNome104 = QStringLiteral("Caixa Econ. Federal");

// DV11(x, w) of the layouts: modulo 11 with highest weight w.
QString dv11(const QString& x, int peso) { return modulo11(x, peso, false); }

// The beneficiary's codes as the records write them.
struct Codigos {
    // The number in each name is the width the code is padded to. dvCedente is copied from the
    // title as it stands, neither padded nor calculated.
    QString ag4, ag5, cod6, cod8, cod12, dvCedente;
};

// The widths matter because the records join these strings without separators. Positions 33 to 48
// of the SICOB file header, for example, take ag4, three fixed characters, cod8 and dvCedente: 4 +
// 3 + 8 + 1 = 16, which needs dvCedente to be one character.
Codigos codigos(const TvqTitulo& t)
{
    const QString& agencia = t.Cedente.ContaBancaria.CodigoAgencia;
    const QString& codigo = t.Cedente.CodigoCedente;
    return {FormatarCampo(agencia, 4, false, u'0'), FormatarCampo(agencia, 5, false, u'0'),
            FormatarCampo(codigo, 6, false, u'0'), FormatarCampo(codigo, 8, false, u'0'),
            FormatarCampo(codigo, 12, false, u'0'), t.Cedente.DigitoCodigoCedente};
}

// Only the exact text "Dia" gives "1"; anything else, an empty text included, gives "2". Segment P
// writes this code and also hands it to ValorJuros, so that the code and the amount follow the
// same choice.
QString porDia(const TvqTitulo& t)
{
    return t.TipoMoraJuros == QLatin1String("Dia") ? QStringLiteral("1") : QStringLiteral("2");
}

// Returns 0 when either date is invalid or when data is not later than the due date, and segmentoP
// takes 0 as "no instruction". A title due on the 10th with data on the 10th therefore gives 0.
int diasAposVencimento104(const TvqTitulo& t, const QDate& data)
{
    if (!data.isValid() || !t.DataVencimento.isValid() || data <= t.DataVencimento)
        return 0;
    return DiasEntreDatas(t.DataVencimento, data);
}

// Builds the complete SICOB record first and, for SIGCB, lays the differing positions over it. A
// change to a SICOB field outside the overlay list thus changes both layouts.
Campos headerArquivo(bool sigcb, const TvqCobranca& c, const TvqTitulo& primeiro)
{
    // The beneficiary in the header is that of the first title, while segmentoP takes the codes
    // from each title of its own.
    const Codigos k = codigos(primeiro);
    const Campos sicob = {
        {1, 3, lit(QStringLiteral("104"))},
        {4, 7, lit(QStringLiteral("0000"))},
        {8, 8, lit(QStringLiteral("0"))},
        {9, 17, brancos()},
        {18, 18, lit(cnab240::InscricaoCedente(primeiro.Cedente.TipoInscricao))},
        {19, 32, num(primeiro.Cedente.NumeroCPFCGC)},
        {33, 48, lit(k.ag4 + QStringLiteral("870") + k.cod8 + k.dvCedente)},
        {49, 52, brancos()},
        {53, 57, lit(k.ag5)},
        {58, 58, direitaBranco(primeiro.Cedente.ContaBancaria.DigitoAgencia)},
        {59, 70, lit(k.cod12)},
        {71, 71, lit(dv11(k.cod12, 9))},
        {72, 72, lit(dv11(k.ag5 + k.cod12, 9))},
        {73, 102, alfa(primeiro.Cedente.Nome)},
        {103, 132, alfa(QStringLiteral("CAIXA ECONOMICA FEDERAL"))},
        {133, 142, brancos()},
        {143, 143, lit(QStringLiteral("1"))},
        {144, 151, ddmmaaaa(c.DataArquivo.date())},
        {152, 157, hhmmss(c.DataArquivo.time())},
        {158, 163, num(c.NumeroArquivo)},
        {164, 166, lit(QStringLiteral("030"))},
        {167, 171, lit(QStringLiteral("00000"))},
        {172, 191, brancos()},
        {192, 211, lit(QStringLiteral("REMESSA-PRODUCAO    "))},
        {212, 240, brancos()},
    };
    if (!sigcb)
        return sicob;
    // The overlay fields cut the record at other places but cover the same stretches: 33 to 52
    // replaces the fields 33 to 48 and 49 to 52, and 59 to 64 with 65 to 72 replaces 59 to 70, 71
    // and 72.
    return Sobrepor(sicob, {
        {33, 52, zeros()},
        {53, 57, lit(k.ag5)},
        {58, 58, num(primeiro.Cedente.ContaBancaria.DigitoAgencia)},
        {59, 64, lit(k.cod6)},
        {65, 72, zeros()},
        {164, 166, lit(QStringLiteral("050"))},
    });
}

// Uses the same base and overlay scheme as headerArquivo, but the beneficiary's fields lie one
// position further on because the registration number takes 15 positions here instead of 14. The
// two lists can't share positions.
Campos headerLote(bool sigcb, const TvqCobranca& c, const TvqTitulo& primeiro)
{
    const Codigos k = codigos(primeiro);
    const Campos sicob = {
        {1, 3, lit(QStringLiteral("104"))},
        {4, 7, lit(QStringLiteral("0001"))},
        {8, 8, lit(QStringLiteral("1"))},
        {9, 9, lit(QStringLiteral("R"))},
        {10, 11, lit(QStringLiteral("01"))},
        {12, 13, lit(QStringLiteral("00"))},
        {14, 16, lit(QStringLiteral("020"))},
        {17, 17, brancos()},
        {18, 18, lit(cnab240::InscricaoCedente(primeiro.Cedente.TipoInscricao))},
        {19, 33, num(primeiro.Cedente.NumeroCPFCGC)},
        {34, 49, lit(k.ag4 + QStringLiteral("870") + k.cod8 + k.dvCedente)},
        {50, 53, brancos()},
        {54, 58, lit(k.ag5)},
        {59, 59, num(primeiro.Cedente.ContaBancaria.DigitoAgencia)},
        {60, 71, lit(k.cod12)},
        {72, 72, lit(dv11(k.cod12, 9))},
        {73, 73, lit(dv11(k.ag5 + k.cod12, 9))},
        {74, 103, alfa(primeiro.Cedente.Nome)},
        {104, 183, brancos()},
        {184, 191, num(c.NumeroArquivo)},
        {192, 199, ddmmaaaa(c.DataArquivo.date())},
        {200, 207, zeros()}, // credit date: none
        {208, 240, brancos()},
    };
    if (!sigcb)
        return sicob;
    // The agency in 54 to 59 stays as the base wrote it. Around it the overlay replaces 34 to 53
    // and 60 to 73, where cod6, six zeros and two single zeros fill the same 14 positions as cod12
    // and its two check digits.
    return Sobrepor(sicob, {
        {14, 16, lit(QStringLiteral("030"))},
        {34, 39, lit(k.cod6)},
        {40, 49, zeros()},
        {50, 53, zeros()},
        {60, 65, lit(k.cod6)},
        {66, 71, zeros()},
        {72, 72, lit(QStringLiteral("0"))},
        {73, 73, lit(QStringLiteral("0"))},
    });
}

// The caller supplies a sequence number that it has already advanced. banco is needed only for
// Modulo11_Caixa, which calculates the digit in position 37.
Campos segmentoP(TvqBanco104& banco, bool sigcb, int sequencia, const TvqTitulo& t)
{
    const Codigos k = codigos(t);
    const TvqContaBancaria& cb = t.Cedente.ContaBancaria;

    // SICOB's nosso número with its digit, by carteira; SIGCB writes its own
    // over these fields.
    QString numeroNoBanco = QString(11, u' ');
    // The three strings start as blanks of their field's full width, 11 for positions 47 to 57 and
    // 63 to 73, 25 for 196 to 220. The base list is therefore whole under SIGCB too, where neither
    // branch below runs.
    QString documento = QString(11, u' ');
    QString usoEmpresa = QString(25, u' ');
    if (!sigcb && t.Carteira == QLatin1String("11")) {
        // Two fixed characters and 8 digits make a base of 10, and the check digit completes the
        // 11 positions. The same base gets its digit with highest weight 11 in one field and 9 in
        // the other, so the two fields can end differently.
        const QString base = QStringLiteral("82") + NossoNumeroNumerico(t, t.NossoNumero, 8);
        numeroNoBanco = base + dv11(base, 11);
        documento = base + dv11(base, 9);
        usoEmpresa = FormatarCampo(documento, 25, true, u' ');
    } else if (!sigcb) {
        // Both forms give 10 characters: "9" and 9 digits for carteira 12, or 10 digits for the
        // others. The digit added next brings them to 11.
        const QString base = t.Carteira == QLatin1String("12")
            ? QStringLiteral("9") + NossoNumeroNumerico(t, t.NossoNumero, 9)
            : NossoNumeroNumerico(t, t.NossoNumero, 10);
        // The highest weight depends on the carteira as well: 9 for carteira 12, 11 for the rest.
        numeroNoBanco = base + dv11(base, t.Carteira == QLatin1String("12") ? 9 : 11);
        documento = FormatarCampo(t.SeuNumero, 11, true, u' ');
        usoEmpresa = NossoNumeroAlfa(t, t.NossoNumero, 25);
    }

    // Decides the interest code, date and amount together. Without interest the code is "0", the
    // amount is zeros and the date field still gets the document date.
    const bool temJuros = t.TemJuros();
    // Works like temJuros for the discount fields, except that a discount whose own date is
    // invalid also falls back to the document date.
    const bool temDesconto = t.ValorDesconto > 0;
    const int diasProtesto = diasAposVencimento104(t, t.DataProtesto);
    // A positive count writes code "1" and the days in 224 to 227; otherwise code "2" goes with
    // zeros.
    const int diasBaixa = diasAposVencimento104(t, t.DataBaixa);

    // The shared pieces fill the gaps that the local lists leave: 1 to 17, 78 to 100, 107 to 117
    // and 166 to 195. Juntar gets them in the order of their positions.
    const Campos sicob = cnab240::Juntar({
        cnab240::InicioSegmento(QStringLiteral("104"), sequencia, QStringLiteral("P"), t),
        {
            {18, 22, lit(k.ag5)},
            {23, 23, num(cb.DigitoAgencia)},
            {24, 35, lit(k.cod12)},
            {36, 36, lit(dv11(k.cod12, 9))},
            {37, 37, lit(banco.Modulo11_Caixa(k.ag4 + k.cod12, 9, false))},
            {38, 46, brancos()},
            {47, 57, lit(numeroNoBanco)},
            {58, 58, lit(QStringLiteral("1"))},
            {59, 59, lit(QStringLiteral("1"))},
            {60, 60, lit(QStringLiteral("2"))},
            {61, 62, lit(cnab240::ParEmissao(t))},
            {63, 73, lit(documento)},
            {74, 77, brancos()},
        },
        cnab240::VencimentoValor(t),
        {
            {101, 105, lit(QStringLiteral("00000"))},
            {106, 106, brancos()},
        },
        cnab240::EspecieAceiteEmissao(t),
        {
            {118, 118, lit(temJuros ? porDia(t) : QStringLiteral("0"))},
            {119, 126, ddmmaaaa(temJuros ? t.DataMoraJuros : t.DataDocumento)},
            {127, 141, temJuros ? cnab240::ValorJuros(porDia(t), t) : zeros()},
            {142, 142, lit(temDesconto ? QStringLiteral("1") : QStringLiteral("0"))},
            {143, 150, ddmmaaaa(temDesconto && t.DataDesconto.isValid() ? t.DataDesconto : t.DataDocumento)},
            {151, 165, temDesconto ? centavos(t.ValorDesconto) : zeros()},
        },
        cnab240::IofAbatimento(t),
        {
            {196, 220, lit(usoEmpresa)},
            {221, 221, lit(QStringLiteral("1"))},
            {222, 223, diasProtesto > 0 ? num(diasProtesto) : zeros()},
            {224, 224, lit(diasBaixa > 0 ? QStringLiteral("1") : QStringLiteral("2"))},
            {225, 227, diasBaixa > 0 ? num(diasBaixa) : zeros()},
            {228, 229, lit(QStringLiteral("09"))},
            {230, 239, brancos()},
            {240, 240, brancos()},
        },
    });
    // In the overlay below, 38 to 40 and 41 to 57 replace the base's 38 to 46 and 47 to 57, 20
    // positions either way. The second holds 2 + 15 = 17 characters.
    if (!sigcb)
        return sicob;

    // SIGCB registers the number the boleto prints and the barcode carries:
    // "14" and the nosso número in 15 digits; the document number is the
    // title's own, as the payer knows it.
    return Sobrepor(sicob, {
        {24, 29, lit(k.cod6)},
        {30, 35, zeros()},
        {36, 36, lit(QStringLiteral("0"))},
        {37, 37, lit(QStringLiteral("0"))},
        {38, 40, lit(QStringLiteral("000"))},
        {41, 57, lit(QStringLiteral("14") + NossoNumeroNumerico(t, t.NossoNumero, 15))},
        {61, 62, lit(cnab240::ParEmissao(t).left(1) + QStringLiteral("0"))},
        {63, 73, alfa(t.SeuNumero.isEmpty() ? t.NumeroDocumento : t.SeuNumero)},
        {106, 106, lit(QStringLiteral("0"))},
        {196, 220, lit(NossoNumeroAlfa(t, t.NossoNumero, 25))},
        {230, 239, zeros()},
    });
}

Campos segmentoR(int sequencia, const TvqTitulo& t)
{
    // Code "2": the fine as a percentage with two implied decimals.
    const qint64 multa = ValorComCasas(t.MultaEmPercentual(), 2);
    // Tests the converted integer and not the percentage, so a rate that converts to 0 gets the
    // code, date and value of a title without a fine. Otherwise the fine starts on the day after
    // the due date.
    const bool temMulta = multa > 0;
    return cnab240::Juntar({cnab240::InicioSegmento(QStringLiteral("104"), sequencia, QStringLiteral("R"), t), {
        // No second or third discount: codes, dates and values are numeric.
        {18, 65, zeros()},
        {66, 66, lit(temMulta ? QStringLiteral("2") : QStringLiteral("0"))},
        {67, 74, temMulta ? ddmmaaaa(t.DataVencimento.addDays(1)) : zeros()},
        {75, 89, num(temMulta ? multa : 0)},
        {90, 240, brancos()},
    }});
}

// registros comes from the caller, which counts over the lines written so far. The layouts differ
// only in 93 to 115: blanks for SIGCB, zeros for SICOB.
Campos trailerLote(bool sigcb, int registros)
{
    return {
        {1, 3, lit(QStringLiteral("104"))},
        {4, 7, lit(QStringLiteral("0001"))},
        {8, 8, lit(QStringLiteral("5"))},
        {9, 17, brancos()},
        {18, 23, num(registros)},
        {24, 92, zeros()},
        {93, 115, sigcb ? brancos() : zeros()},
        {116, 240, brancos()},
    };
}

} // namespace rem104

// Writes the file header, the batch header, segments P, Q and R for each title, then the two
// trailers. With n titles that makes 3n + 4 lines, for example 10 for two titles.
bool TvqBanco104::GerarRemessaCNAB240(TvqCobranca& cobranca, QStringList& remessa)
{
    using namespace cnab;
    remessa.clear();
    cnab240::RecusarSemTitulos(cobranca);
    cnab240::RecusarOutroLayout(cobranca, QStringLiteral("104"), rem104::kNome104);
    const TvqTitulo& primeiro = cobranca.Titulos.ObterTitulo(0);
    // The loop checks this title again, but both headers are written from it before the loop
    // starts.
    cnab240::VerificarBancoTitulo240(primeiro, QStringLiteral("104"), rem104::kNome104);
    // The first title chooses the layout of the whole file, and any TipoLayout other than "SICOB",
    // even an empty one, means SIGCB.
    const bool sigcb = primeiro.TipoLayout != QLatin1String("SICOB");

    remessa.append(Registro(240, rem104::headerArquivo(sigcb, cobranca, primeiro)));
    remessa.append(Registro(240, rem104::headerLote(sigcb, cobranca, primeiro)));
    // Runs on through the batch without restarting: the first title takes 1 to 3, the second 4 to
    // 6.
    int sequencia = 0;
    for (int i = 0; i < cobranca.Titulos.Count(); ++i) {
        const TvqTitulo& t = cobranca.Titulos.ObterTitulo(i);
        cnab240::VerificarBancoTitulo240(t, QStringLiteral("104"), rem104::kNome104);
        remessa.append(Registro(240, rem104::segmentoP(*this, sigcb, ++sequencia, t)));
        // The shared segment Q serves as the base, and only 154 and 170 to 240 are written in this
        // bank's way.
        remessa.append(Registro(240, Sobrepor(cnab240::SegmentoQ(QStringLiteral("104"), ++sequencia, t), {
            {154, 154, lit(cnab240::InscricaoSacado(t.Sacado.TipoInscricao))},
            {170, 240, brancos()},
        })));
        remessa.append(Registro(240, rem104::segmentoR(++sequencia, t)));
    }
    remessa.append(Registro(240, rem104::trailerLote(sigcb, cnab240::RegistrosDoLote(remessa))));
    // The + 1 counts this trailer itself, which is not in the list yet. For two titles the list
    // holds 9 lines here and the trailer says 10.
    remessa.append(Registro(240, cnab240::TrailerArquivo(QStringLiteral("104"), static_cast<int>(remessa.size()) + 1, false)));
    return true;
}

// Writes one record per title between a header taken from the first title and a trailer. All lines
// share one sequence, with the header as 000001.
bool TvqBanco104::GerarRemessaCNAB400(TvqCobranca& cobranca, QStringList& remessa)
{
    using namespace cnab;
    remessa.clear();
    cnab240::RecusarSemTitulos(cobranca);
    const TvqTitulo& primeiro = cobranca.Titulos.ObterTitulo(0);
    const TvqContaBancaria& contaCedente = primeiro.Cedente.ContaBancaria;

    remessa.append(Registro(400, {
        {1, 11, lit(QStringLiteral("01REMESSA01"))},
        {12, 26, alfa(QStringLiteral("COBRANCA"))},
        {27, 30, num(contaCedente.CodigoAgencia)},
        {31, 41, num(contaCedente.NumeroConta)},
        {42, 42, alfa(contaCedente.DigitoConta)},
        {43, 46, brancos()},
        {47, 76, alfa(primeiro.Cedente.Nome)},
        {77, 79, num(contaCedente.Banco.Codigo())},
        {80, 94, alfa(QStringLiteral("C ECON FEDERAL"))},
        {95, 100, ddmmaa(cobranca.DataArquivo.date())},
        {101, 389, brancos()},
        {390, 394, num(cobranca.NumeroArquivo)},
        {395, 400, lit(QStringLiteral("000001"))},
    }));

    const int quantidade = cobranca.Titulos.Count();
    for (int i = 0; i < quantidade; ++i) {
        const TvqTitulo& t = cobranca.Titulos.ObterTitulo(i);
        // Runs for each title before its record is built, so the first title is checked here too,
        // although the header already used its data.
        VerificarBancoTitulo(t, QStringLiteral("104"), rem104::kNome104);
        const TvqContaBancaria& cb = t.Cedente.ContaBancaria;
        // Local fields end at 218 and resume at 352; cnab400::Sacado supplies the stretch between
        // them. The sequence number is i + 2, since i starts at 0 and the header took number 1.
        remessa.append(Registro(400, cnab400::Juntar({{
            {1, 1, lit(QStringLiteral("1"))},
            {2, 3, lit(CodigoInscricao(t.Cedente.TipoInscricao))},
            {4, 17, num(t.Cedente.NumeroCPFCGC)},
            {18, 21, num(cb.CodigoAgencia)},
            {22, 32, num(cb.NumeroConta)},
            {33, 33, alfa(cb.DigitoConta)},
            {34, 35, brancos()},
            {36, 37, lit(QStringLiteral("00"))},
            {38, 62, alfa(t.SeuNumero)},
            {63, 72, lit(NossoNumeroNumerico(t, t.NossoNumero, 10))},
            {73, 73, num(CalcularDigitoNossoNumero(t))},
            {74, 76, brancos()},
            {77, 106, alfa(t.Instrucoes.join(u'\n'))},
            {107, 108, num(t.Carteira)},
            {109, 110, lit(QStringLiteral("01"))},
            {111, 120, alfa(t.SeuNumero)},
            {121, 126, ddmmaa(t.DataVencimento)},
            {127, 139, centavos(t.ValorDocumento)},
            {140, 142, num(cb.Banco.Codigo())},
            {143, 147, lit(QStringLiteral("00000"))},
            {148, 149, lit(QStringLiteral("09"))},
            {150, 150, lit(QStringLiteral("N"))},
            {151, 156, ddmmaa(t.DataDocumento)},
            {157, 160, brancos()},
            {161, 173, zeros()},
            // The discount, when the title has one; its date zeros otherwise.
            {174, 179, t.ValorDesconto > 0 ? ddmmaa(t.DataDesconto) : zeros()},
            {180, 192, t.ValorDesconto > 0 ? centavos(t.ValorDesconto) : zeros()},
            {193, 218, zeros()},
        }, cnab400::Sacado(t), {
            {352, 367, zeros()},
            {368, 389, brancos()},
            {390, 393, lit(QStringLiteral("0000"))},
            {394, 394, lit(QStringLiteral("1"))},
            {395, 400, num(i + 2)},
        }})));
    }
    // Header and trailer add 2 to the number of titles: three titles end with record 5.
    remessa.append(Trailer400(quantidade + 2));
    return true;
}

namespace rem104 {

// The initialisation of this constant makes the registration call. Its value is not used here, but
// without the line this file would not register the writers for bank 104.
const bool registrado = RegistrarEscritoresCnab<TvqBanco104>(QStringLiteral("104"));

} // namespace rem104
