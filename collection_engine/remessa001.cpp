// Remittance files of bank 001 (CNAB 240 in the bank's and the cooperatives'
// layouts, CNAB 400) and of bank 085, which writes them with its own
// differences through the same code; bank 756 writes the CNAB 400 file with
// its own code and name.

#include "collection_engine/cnab240.h"
#include "collection_engine/vqCob001.h"

#include <QRegularExpression>

namespace rem001 {

using namespace cnab;
using Layout = TvqBanco001::Layout240;

bool temData(const QDate& d) { return d.isValid(); }

// Whole days from the due date to a later date; 0 when the date is not later.
int diasAposVencimento(const TvqTitulo& t, const QDate& data)
{
    if (!temData(data) || !temData(t.DataVencimento) || data <= t.DataVencimento)
        return 0;
    return DiasEntreDatas(t.DataVencimento, data);
}

// The agreement block of the headers: the convênio right-aligned in nine
// digits, then product, carteira and variation. A bare convênio is aligned
// here; a block already composed goes as it is.
Valor blocoConvenio(const QString& codigo)
{
    const QString c = codigo.trimmed();
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{1,9}$"));
    if (digitos.match(c).hasMatch())
        return lit(c.rightJustified(9, u'0') + QString(11, u' '));
    return alfa(codigo);
}

QString nomeNoHeader(Layout layout, const TvqTitulo& primeiro)
{
    switch (layout) {
    case Layout::Banco: return QStringLiteral("BANCO DO BRASIL S.A.");
    case Layout::Cooperativa: return primeiro.TipoLayout;
    case Layout::Central: break;
    }
    return primeiro.TipoLayout == QLatin1String("CRED CREA") ? QStringLiteral("CREDCREA")
                                                             : QStringLiteral("VIACREDI ALTO VALE");
}

Campos headerArquivo(const QString& banco, Layout layout, const TvqCobranca& c, const TvqTitulo& primeiro)
{
    const TvqContaBancaria& cb = primeiro.Cedente.ContaBancaria;
    const QString versao = layout == Layout::Banco ? QStringLiteral("084")
        : layout == Layout::Cooperativa            ? QStringLiteral("083")
                                                   : QStringLiteral("087");
    return {
        {1, 3, lit(banco)},
        {4, 7, lit(QStringLiteral("0000"))},
        {8, 8, lit(QStringLiteral("0"))},
        {9, 17, brancos()},
        {18, 18, lit(cnab240::InscricaoCedente(primeiro.Cedente.TipoInscricao))},
        {19, 32, num(primeiro.Cedente.NumeroCPFCGC)},
        {33, 52, blocoConvenio(primeiro.Cedente.CodigoCedente)},
        {53, 57, num(cb.CodigoAgencia)},
        {58, 58, num(cb.DigitoAgencia)},
        {59, 70, num(cb.NumeroConta)},
        {71, 71, num(cb.DigitoConta)},
        {72, 72, brancos()},
        {73, 102, alfa(primeiro.Cedente.Nome)},
        {103, 132, alfa(nomeNoHeader(layout, primeiro))},
        {133, 142, brancos()},
        {143, 143, lit(QStringLiteral("1"))},
        {144, 151, ddmmaaaa(c.DataArquivo.date())},
        {152, 157, hhmmss(c.DataArquivo.time())},
        {158, 163, num(c.NumeroArquivo)},
        {164, 166, lit(versao)},
        {167, 171, zeros()},
        {172, 191, brancos()},
        {192, 211, brancos()},
        {212, 240, brancos()},
    };
}

Campos headerLote(const QString& banco, Layout layout, const TvqCobranca& c, const TvqTitulo& primeiro)
{
    const TvqContaBancaria& cb = primeiro.Cedente.ContaBancaria;
    const QString versao = layout == Layout::Banco ? QStringLiteral("043")
        : layout == Layout::Cooperativa            ? QStringLiteral("042")
                                                   : QStringLiteral("045");
    return {
        {1, 3, lit(banco)},
        {4, 7, lit(QStringLiteral("0001"))},
        {8, 8, lit(QStringLiteral("1"))},
        {9, 9, lit(QStringLiteral("R"))},
        {10, 11, lit(QStringLiteral("01"))},
        {12, 13, brancos()},
        {14, 16, lit(versao)},
        {17, 17, brancos()},
        {18, 18, lit(cnab240::InscricaoCedente(primeiro.Cedente.TipoInscricao))},
        {19, 33, num(primeiro.Cedente.NumeroCPFCGC)},
        {34, 53, blocoConvenio(primeiro.Cedente.CodigoCedente)},
        {54, 58, num(cb.CodigoAgencia)},
        {59, 59, num(cb.DigitoAgencia)},
        {60, 71, num(cb.NumeroConta)},
        {72, 72, num(cb.DigitoConta)},
        {73, 73, brancos()},
        {74, 103, alfa(primeiro.Cedente.Nome)},
        {104, 143, brancos()}, // message 1
        {144, 183, brancos()}, // message 2
        {184, 191, num(c.NumeroArquivo)},
        {192, 199, ddmmaaaa(c.DataArquivo.date())},
        {200, 207, zeros()},
        {208, 240, brancos()},
    };
}

// Interest block (118-141): code, date, value.
Campos juros(Layout layout, const TvqTitulo& t)
{
    const bool temJuros = t.TemJuros();
    const QString porDia = t.TipoMoraJuros == QLatin1String("Dia") ? QStringLiteral("1") : QStringLiteral("2");
    QString codigo;
    Valor data = zeros();
    switch (layout) {
    case Layout::Banco:
        // The bank charges from the date given; without one, from the day
        // after the due date.
        codigo = temJuros ? porDia : QStringLiteral("0");
        if (temJuros)
            data = ddmmaaaa(temData(t.DataMoraJuros) ? t.DataMoraJuros : t.DataVencimento.addDays(1));
        break;
    case Layout::Cooperativa:
        codigo = temJuros ? QStringLiteral("1") : QStringLiteral("0");
        data = temJuros ? ddmmaaaa(t.DataMoraJuros) : zeros();
        break;
    case Layout::Central:
        if (temJuros) {
            codigo = temData(t.DataMoraJuros) ? porDia : QStringLiteral("3");
            data = ddmmaaaa(t.DataMoraJuros);
        } else {
            const bool isento = t.TipoLayout == QLatin1String("CECRED") || t.TipoLayout == QLatin1String("CRED CREA")
                || t.TipoLayout == QLatin1String("VIACREDI");
            codigo = isento ? QStringLiteral("3") : QStringLiteral("0");
        }
        break;
    }
    return {
        {118, 118, lit(codigo)},
        {119, 126, data},
        {127, 141, temJuros ? cnab240::ValorJuros(codigo, t) : zeros()},
    };
}

Campos segmentoP(TvqBanco001& banco, const QString& codigoBanco, Layout layout, int sequencia, const TvqTitulo& t)
{
    const TvqContaBancaria& cb = t.Cedente.ContaBancaria;
    const bool bb = layout == Layout::Banco;
    const QString nossoNumero = t.NossoNumero.trimmed();

    QString numeroNoBanco;
    if (bb && t.Carteira == QLatin1String("11"))
        numeroNoBanco = QString(20, u'0');
    else if (!bb || nossoNumero.size() == 17)
        numeroNoBanco = NossoNumeroAlfa(t, nossoNumero, 20);
    else
        numeroNoBanco = NossoNumeroAlfa(t, nossoNumero + banco.CalcularDigitoNossoNumero(t), 20);

    const Valor agenciaCobradora = bb && (t.Carteira == QLatin1String("11") || t.Carteira == QLatin1String("17"))
        ? zeros()
        : num(cb.CodigoAgencia);
    const Valor digitoAgenciaCobradora = layout == Layout::Banco ? brancos()
        : layout == Layout::Cooperativa                          ? num(cb.DigitoAgencia)
                                                                 : alfa(cb.DigitoAgencia);

    const bool temDesconto = t.ValorDesconto > 0;

    QString protesto = QStringLiteral("300");
    if (const int dias = diasAposVencimento(t, t.DataProtesto); dias > 0) {
        const QString codigo = layout == Layout::Central
            ? (t.NegativarProtesto == QLatin1String("2") ? QStringLiteral("2") : QStringLiteral("1"))
            : (dias > 5 ? QStringLiteral("1") : QStringLiteral("2"));
        protesto = codigo + FormatarCampo(QString::number(dias), 2, false, u'0');
    }
    QString baixa = bb ? QStringLiteral("2000") : QStringLiteral("2   ");
    if (const int dias = diasAposVencimento(t, t.DataBaixa); dias > 0)
        baixa = QStringLiteral("1") + FormatarCampo(QString::number(dias), 3, false, u'0');

    return cnab240::Juntar({
        cnab240::InicioSegmento(codigoBanco, sequencia, QStringLiteral("P"), t),
        cnab240::ContaSegmentoP(t),
        {
            {38, 57, lit(numeroNoBanco)},
            {58, 58, layout == Layout::Cooperativa ? lit(QStringLiteral("1")) : direitaBranco(t.CarteiraCodigo)},
            {59, 59, lit(QStringLiteral("1"))}, // registration form
            {60, 60, lit(QStringLiteral("1"))}, // document type
            {61, 62, lit(bb && t.Carteira == QLatin1String("11") ? QStringLiteral("11") : cnab240::ParEmissao(t))},
            {63, 77, alfa(t.NumeroDocumento)},
        },
        cnab240::VencimentoValor(t),
        {
            {101, 105, agenciaCobradora},
            {106, 106, digitoAgenciaCobradora},
        },
        cnab240::EspecieAceiteEmissao(t),
        juros(layout, t),
        {
            {142, 142, lit(temDesconto ? QStringLiteral("1") : QStringLiteral("0"))},
            {143, 150, temDesconto ? ddmmaaaa(t.DataDesconto) : zeros()},
            {151, 165, temDesconto ? centavos(t.ValorDesconto) : zeros()},
        },
        cnab240::IofAbatimento(t),
        {
            {196, 220, bb ? lit(NossoNumeroAlfa(t, nossoNumero, 25)) : brancos()},
            {221, 223, lit(protesto)},
            {224, 227, lit(baixa)},
            {228, 229, lit(QStringLiteral("09"))}, // currency: real
            {230, 239, zeros()},
            {240, 240, brancos()},
        },
    });
}

Campos segmentoR(const QString& banco, int sequencia, const TvqTitulo& t)
{
    return cnab240::Juntar({cnab240::SegmentoRMulta(banco, sequencia, t), {
        {90, 99, brancos()},
        {100, 139, brancos()}, // message 3
        {140, 179, brancos()}, // message 4
        {180, 186, zeros()},
        {187, 199, zeros()},
        {200, 207, zeros()},
        {208, 240, brancos()},
    }});
}

Campos trailerLote(const QString& banco, Layout layout, int registros, double total)
{
    if (layout == Layout::Central)
        return {
            {1, 3, lit(banco)},
            {4, 7, lit(QStringLiteral("0001"))},
            {8, 8, lit(QStringLiteral("5"))},
            {9, 17, brancos()},
            {18, 23, num(registros)},
            {24, 29, num(registros)},
            {30, 46, centavos(total)},
            {47, 115, zeros()},
            {116, 240, brancos()},
        };
    return {
        {1, 3, lit(banco)},
        {4, 7, lit(QStringLiteral("0001"))},
        {8, 8, lit(QStringLiteral("5"))},
        {9, 17, brancos()},
        {18, 23, num(registros)},
        {24, 115, zeros()},
        {116, 240, brancos()},
    };
}

// Codes of the CNAB 400 detail; a value without a code is written "00".
QString ocorrencia400(TTipoOcorrencia tipo)
{
    switch (tipo) {
    case toRemessaRegistrar: return QStringLiteral("01");
    case toRemessaBaixar: return QStringLiteral("02");
    case toRemessaDebitarEmConta: return QStringLiteral("03");
    case toRemessaConcederAbatimento: return QStringLiteral("04");
    case toRemessaCancelarAbatimento: return QStringLiteral("05");
    case toRemessaAlterarVencimento: return QStringLiteral("06");
    case toRemessaAlterarNumeroControle: return QStringLiteral("07");
    case toRemessaProtestar: return QStringLiteral("09");
    case toRemessaCancelarInstrucaoProtesto: return QStringLiteral("10");
    case toRemessaDispensarJuros: return QStringLiteral("11");
    case toRemessaAlterarNomeEnderecoSacado: return QStringLiteral("12");
    default: break;
    }
    return QStringLiteral("00");
}

QString especie400(TEspecieDocumento especie)
{
    switch (especie) {
    case edDuplicataMercantil: return QStringLiteral("01");
    case edNotaPromissoria: return QStringLiteral("02");
    case edNotaSeguro: return QStringLiteral("03");
    case edRecibo: return QStringLiteral("05");
    case edLetraCambio: return QStringLiteral("08");
    case edWarrant: return QStringLiteral("09");
    case edCheque: return QStringLiteral("10");
    case edDuplicataServico: return QStringLiteral("12");
    case edNotaDebito: return QStringLiteral("13");
    case edApoliceSeguro: return QStringLiteral("15");
    case edDividaAtivaUniao: return QStringLiteral("25");
    case edDividaAtivaEstado: return QStringLiteral("26");
    case edDividaAtivaMunicipio: return QStringLiteral("27");
    case edOutros: return QStringLiteral("99");
    default: break;
    }
    return QStringLiteral("00");
}

} // namespace rem001

bool TvqBanco001::GerarRemessaCNAB240(TvqCobranca& cobranca, QStringList& remessa)
{
    using namespace cnab;
    remessa.clear();
    cnab240::RecusarSemTitulos(cobranca);
    const QString codigo = CodigoBanco();
    const QString nome = GetNomeBanco();
    const TvqTitulo& primeiro = cobranca.Titulos.ObterTitulo(0);
    cnab240::VerificarBancoTitulo240(primeiro, codigo, nome);
    const Layout240 layout = LayoutRemessa240(primeiro);

    remessa.append(Registro(240, rem001::headerArquivo(codigo, layout, cobranca, primeiro)));
    remessa.append(Registro(240, rem001::headerLote(codigo, layout, cobranca, primeiro)));

    // Record numbers run over the segments written: P, Q and, where the
    // layout writes it, R.
    int sequencia = 0;
    double total = 0;
    for (int i = 0; i < cobranca.Titulos.Count(); ++i) {
        const TvqTitulo& t = cobranca.Titulos.ObterTitulo(i);
        cnab240::VerificarBancoTitulo240(t, codigo, nome);
        total += t.ValorDocumento;
        remessa.append(Registro(240, rem001::segmentoP(*this, codigo, layout, ++sequencia, t)));
        remessa.append(Registro(240, cnab240::SegmentoQ(codigo, ++sequencia, t)));
        const bool escreveR = layout == Layout240::Banco || (layout == Layout240::Central && t.MultaEmValor() > 0);
        if (escreveR)
            remessa.append(Registro(240, rem001::segmentoR(codigo, ++sequencia, t)));
    }

    remessa.append(Registro(240, rem001::trailerLote(codigo, layout, cnab240::RegistrosDoLote(remessa), total)));
    remessa.append(Registro(240, cnab240::TrailerArquivo(codigo, static_cast<int>(remessa.size()) + 1, true)));
    return true;
}

bool TvqBanco001::GerarRemessaCNAB400(TvqCobranca& cobranca, QStringList& remessa)
{
    return convenio::GerarRemessaCNAB400(cobranca, remessa, CodigoBanco(), GetNomeBanco());
}

QString convenio::Ocorrencia400(TTipoOcorrencia tipo) { return rem001::ocorrencia400(tipo); }
QString convenio::Especie400(TEspecieDocumento especie) { return rem001::especie400(especie); }

bool convenio::GerarRemessaCNAB400(TvqCobranca& cobranca, QStringList& remessa, const QString& codigo,
                                   const QString& nome)
{
    using namespace cnab;
    remessa.clear();
    cnab240::RecusarSemTitulos(cobranca);
    const TvqTitulo& primeiro = cobranca.Titulos.ObterTitulo(0);
    const TvqContaBancaria& contaCedente = primeiro.Cedente.ContaBancaria;

    remessa.append(Registro(400, {
        {1, 11, lit(QStringLiteral("01REMESSA01"))},
        {12, 19, lit(QStringLiteral("COBRANCA"))},
        {20, 26, brancos()},
        {27, 30, direitaBranco(contaCedente.CodigoAgencia)},
        {31, 31, direitaBranco(contaCedente.DigitoAgencia)},
        // The account right-aligned in eight digits, its digit apart.
        {32, 39, num(contaCedente.NumeroConta)},
        {40, 40, alfa(contaCedente.DigitoConta)},
        {41, 46, lit(QStringLiteral("000000"))},
        {47, 76, alfa(primeiro.Cedente.Nome)},
        {77, 79, num(contaCedente.Banco.Codigo())},
        {80, 94, lit(QStringLiteral("BANCO DO BRASIL"))},
        {95, 100, ddmmaa(primeiro.DataProcessamento)},
        {101, 107, num(cobranca.NumeroArquivo)},
        {108, 394, brancos()},
        {395, 400, lit(QStringLiteral("000001"))},
    }));

    const int quantidade = cobranca.Titulos.Count();
    for (int i = 0; i < quantidade; ++i) {
        const TvqTitulo& t = cobranca.Titulos.ObterTitulo(i);
        VerificarBancoTitulo(t, codigo, nome);
        const TvqContaBancaria& cb = t.Cedente.ContaBancaria;
        const TvqEndereco& e = t.Sacado.Endereco;
        remessa.append(Registro(400, {
            {1, 1, lit(QStringLiteral("1"))},
            {2, 3, lit(CodigoInscricao(t.Cedente.TipoInscricao))},
            {4, 17, num(t.Cedente.NumeroCPFCGC)},
            {18, 21, num(cb.CodigoAgencia)},
            {22, 22, num(cb.DigitoAgencia)},
            {23, 30, num(cb.NumeroConta)},
            {31, 31, alfa(cb.DigitoConta)},
            {32, 37, num(t.Convenio.isEmpty() ? t.Cedente.CodigoCedente : t.Convenio)},
            {38, 62, alfa(t.Cedente.DigitoCodigoCedente)},
            // Right-aligned: zeros after the number would make it another one.
            {63, 78, lit(NossoNumeroNumerico(t, t.NossoNumero, 16))},
            {79, 82, brancos()},
            {83, 85, lit(QStringLiteral("AI "))},
            {86, 88, lit(QStringLiteral("019"))},
            {89, 89, lit(QStringLiteral("0"))},
            {90, 94, lit(QStringLiteral("00000"))},
            {95, 95, lit(QStringLiteral("0"))},
            {96, 101, lit(QStringLiteral("000000"))},
            {102, 106, brancos()},
            {107, 108, alfa(t.Carteira)},
            {109, 110, lit(rem001::ocorrencia400(t.TipoOcorrencia))},
            {111, 120, alfa(t.NumeroDocumento)},
            {121, 126, ddmmaa(t.DataVencimento)},
            {127, 139, centavos(t.ValorDocumento)},
            {140, 142, num(cb.Banco.Codigo())},
            {143, 146, lit(QStringLiteral("0000"))},
            {147, 147, lit(QStringLiteral("0"))},
            {148, 149, lit(rem001::especie400(t.EspecieDocumento))},
            {150, 150, lit(Aceite(t.AceiteDocumento))},
            {151, 156, ddmmaa(t.DataDocumento)},
            {157, 158, lit(QStringLiteral("00"))},
            {159, 160, lit(QStringLiteral("00"))},
            {161, 173, centavos(t.JurosPorDia())},
            {174, 179, ddmmaa(t.DataDesconto)},
            {180, 192, centavos(t.ValorDesconto)},
            {193, 205, centavos(t.ValorIOF)},
            {206, 218, centavos(t.ValorAbatimento)},
            {219, 220, lit(CodigoInscricao(t.Sacado.TipoInscricao))},
            {221, 234, num(t.Sacado.NumeroCPFCGC)},
            {235, 271, alfa(t.Sacado.Nome)},
            {272, 274, brancos()},
            {275, 311, alfa(EnderecoCompleto(e))},
            {312, 314, brancos()},
            {315, 326, alfa(e.Bairro)},
            {327, 334, esquerdaZero(e.CEP())},
            {335, 349, alfa(e.Cidade)},
            {350, 351, direitaBranco(e.Estado())},
            {352, 394, brancos()},
            {395, 400, num(i + 2)},
        }));
    }

    remessa.append(Trailer400(quantidade + 2));
    return true;
}

namespace rem001 {

const bool registrado = RegistrarEscritoresCnab<TvqBanco001>(QStringLiteral("001"));

} // namespace rem001
