#include "collection_engine/vqCob756.h"

#include "collection_engine/cnab240.h"
#include "collection_engine/cnab400.h"
#include "collection_engine/vqCob001.h"

VQ_REGISTRAR_BANCO(TvqBanco756)

namespace cob756 {

const bool registrado240 = RegistrarEscritorRemessa(
    QStringLiteral("756"), laCNAB240, [](TvqCobranca& c, QStringList& r) { return RemessaCnab240Sicoob().Gerar(c, r); });
const bool registrado400 = RegistrarEscritorRemessa(
    QStringLiteral("756"), laCNAB400, [](TvqCobranca& c, QStringList& r) { return GerarRemessaCnab400Sicoob(c, r); });

int diasAposVencimento756(const TvqTitulo& t, const QDate& data)
{
    if (!data.isValid() || !t.DataVencimento.isValid() || data <= t.DataVencimento)
        return 0;
    return DiasEntreDatas(t.DataVencimento, data);
}

} // namespace cob756

QString TvqBanco756::GetNomeBanco()
{
    return QStringLiteral("SICOOB");
}

QString TvqBanco756::Modulo11(const QString& valor)
{
    bool ok = false;
    const qint64 n = valor.trimmed().toLongLong(&ok);
    if (!ok)
        throw EvqCobranca(QStringLiteral("\"%1\" não é um número inteiro válido").arg(valor));
    const qint64 r = n % 11;
    return r > 1 ? QString::number(11 - r) : QStringLiteral("0");
}

QString TvqBanco756::CalcularDigitoNossoNumero(const TvqTitulo& t)
{
    const QString entrada = campo::N(t.Cedente.ContaBancaria.CodigoAgencia, 4) + campo::N(t.Cedente.CodigoCedente, 9)
        + campo::N(t.Cedente.DigitoCodigoCedente, 1) + campo::N(t.NossoNumero, 7);
    const int soma = SomaPonderada(entrada, {3, 1, 9, 7, 3, 1, 9, 7, 3, 1, 9, 7, 3, 1, 9, 7, 3, 1, 9, 7, 3});
    const QString digito = Modulo11(QString::number(soma));
    return digito == QLatin1String("10") ? QStringLiteral("0") : digito;
}

QString TvqBanco756::GetCampoLivreCodigoBarra(const TvqTitulo& t)
{
    const auto digitos = [](const QString& valor, int largura, const char* nome, TvqDado dado) {
        return DigitosCampoLivre(valor, largura, QString::fromUtf8(nome), dado);
    };
    // A one-character carteira leaves a blank in position 1; the barcode
    // then refuses the free field.
    return campo::A(t.Carteira.mid(1, 1), 1)
        + digitos(t.Cedente.ContaBancaria.CodigoAgencia, 4, "agência", TvqDado::Agencia)
        + digitos(t.CarteiraCodigo, 2, "modalidade da carteira", TvqDado::Nenhum)
        + digitos(t.Cedente.CodigoCedente, 6, "código do cedente", TvqDado::CodigoCedente)
        + digitos(t.Cedente.DigitoCodigoCedente, 1, "dígito do código do cedente", TvqDado::DigitoCodigoCedente)
        + digitos(t.NossoNumero, 7, "nosso número", TvqDado::NossoNumero)
        + digitos(t.DigitoNossoNumero(), 1, "dígito do nosso número", TvqDado::Nenhum)
        + digitos(t.NumeroParcela, 3, "parcela", TvqDado::Nenhum);
}

void TvqBanco756::FormatarBoleto(const TvqTitulo& t, QString& agenciaCodigoCedente, QString& nossoNumero,
                                 QString& carteira, QString& especie)
{
    const TvqContaBancaria& cb = t.Cedente.ContaBancaria;
    agenciaCodigoCedente = campo::N(cb.CodigoAgencia, 4) + u'-' + cb.DigitoAgencia + QStringLiteral(" / ")
        + t.Cedente.CodigoCedente + u'-' + t.Cedente.DigitoCodigoCedente;
    if (t.Convenio.size() == 7) {
        nossoNumero = campo::N(t.NossoNumero, 17);
    } else if (t.Convenio.size() == 6) {
        nossoNumero = campo::N(t.NossoNumero, 11) + u'-' + t.DigitoNossoNumero();
    } else {
        const QString numero = campo::N(t.NossoNumero, 11);
        nossoNumero = numero + u'.' + Modulo11(numero);
    }
    carteira = campo::A(t.Carteira, 2);
    especie = QStringLiteral("DM");
}

bool TvqBanco756::GerarRemessa(TvqCobranca& cobranca, QStringList& remessa)
{
    return GerarRemessaPorLayout(QStringLiteral("756"), cobranca, remessa);
}

// ---------------------------------------------------------------------------
// CNAB 240

bool RemessaCnab240Sicoob::Gerar(TvqCobranca& cobranca, QStringList& remessa) const
{
    using cnab::Registro;
    remessa.clear();
    cnab240::RecusarSemTitulos(cobranca);
    cnab240::RecusarOutroLayout(cobranca, Codigo(), Nome());
    const TvqTitulo& primeiro = cobranca.Titulos.ObterTitulo(0);
    cnab240::VerificarBancoTitulo240(primeiro, Codigo(), Nome());

    remessa.append(Registro(240, HeaderArquivo(cobranca, primeiro)));
    remessa.append(Registro(240, HeaderLote(cobranca, primeiro)));
    int sequencia = 0;
    double total = 0;
    for (int i = 0; i < cobranca.Titulos.Count(); ++i) {
        const TvqTitulo& t = cobranca.Titulos.ObterTitulo(i);
        cnab240::VerificarBancoTitulo240(t, Codigo(), Nome());
        total += t.ValorDocumento;
        remessa.append(Registro(240, SegmentoP(++sequencia, t)));
        remessa.append(Registro(240, SegmentoQ(++sequencia, t)));
        SegmentosSeguintes(sequencia, t, remessa);
    }
    remessa.append(Registro(240, TrailerLote(cnab240::RegistrosDoLote(remessa), cobranca.Titulos.Count(), total)));
    remessa.append(Registro(240, TrailerArquivo(static_cast<int>(remessa.size()) + 1)));
    return true;
}

cnab::Campos RemessaCnab240Sicoob::HeaderArquivo(const TvqCobranca& c, const TvqTitulo& primeiro) const
{
    using namespace cnab;
    const TvqContaBancaria& cb = primeiro.Cedente.ContaBancaria;
    return {
        {1, 3, lit(Codigo())},
        {4, 7, lit(QStringLiteral("0000"))},
        {8, 8, lit(QStringLiteral("0"))},
        {9, 17, brancos()},
        {18, 18, lit(cnab240::InscricaoCedente(primeiro.Cedente.TipoInscricao))},
        {19, 32, num(primeiro.Cedente.NumeroCPFCGC)},
        {33, 52, brancos()},
        {53, 57, num(cb.CodigoAgencia)},
        {58, 58, num(cb.DigitoAgencia)},
        {59, 70, num(cb.NumeroConta)},
        {71, 71, num(cb.DigitoConta)},
        {72, 72, lit(QStringLiteral("0"))},
        {73, 102, alfa(primeiro.Cedente.Nome)},
        {103, 132, alfa(Nome())},
        {133, 142, brancos()},
        {143, 143, lit(QStringLiteral("1"))},
        {144, 151, ddmmaaaa(c.DataArquivo.date())},
        {152, 157, hhmmss(c.DataArquivo.time())},
        {158, 163, num(c.NumeroArquivo)},
        {164, 166, lit(QStringLiteral("081"))},
        {167, 171, lit(QStringLiteral("00000"))},
        {172, 240, brancos()},
    };
}

cnab::Campos RemessaCnab240Sicoob::HeaderLote(const TvqCobranca& c, const TvqTitulo& primeiro) const
{
    using namespace cnab;
    const TvqContaBancaria& cb = primeiro.Cedente.ContaBancaria;
    return {
        {1, 3, lit(Codigo())},
        {4, 7, lit(QStringLiteral("0001"))},
        {8, 8, lit(QStringLiteral("1"))},
        {9, 9, lit(QStringLiteral("R"))},
        {10, 11, lit(QStringLiteral("01"))},
        {12, 13, brancos()},
        {14, 16, lit(QStringLiteral("040"))},
        {17, 17, brancos()},
        {18, 18, lit(cnab240::InscricaoCedente(primeiro.Cedente.TipoInscricao))},
        {19, 33, num(primeiro.Cedente.NumeroCPFCGC)},
        {34, 53, brancos()},
        {54, 58, num(cb.CodigoAgencia)},
        {59, 59, num(cb.DigitoAgencia)},
        {60, 71, num(cb.NumeroConta)},
        {72, 72, num(cb.DigitoConta)},
        {73, 73, brancos()},
        {74, 103, alfa(primeiro.Cedente.Nome)},
        {104, 183, brancos()},
        {184, 191, num(c.NumeroArquivo)},
        {192, 199, ddmmaaaa(c.DataArquivo.date())},
        {200, 207, lit(QStringLiteral("00000000"))},
        {208, 240, brancos()},
    };
}

cnab::Campos RemessaCnab240Sicoob::SegmentoP(int sequencia, const TvqTitulo& t) const
{
    using namespace cnab;
    const bool temJuros = t.TemJuros();
    const bool temDesconto = t.ValorDesconto > 0;
    const int diasProtesto = cob756::diasAposVencimento756(t, t.DataProtesto);
    const QString codigoProtesto = diasProtesto == 0 ? QStringLiteral("3")
        : diasProtesto > 5                           ? QStringLiteral("1")
                                                     : QStringLiteral("2");
    return cnab240::Juntar({
        cnab240::InicioSegmento(Codigo(), sequencia, QStringLiteral("P"), t),
        cnab240::ContaSegmentoP(t),
        {
            // Seven digits, as the check digit and the barcode take them, and the digit.
            {38, 47, num(NossoNumeroNumerico(t, t.NossoNumero, 7) + t.DigitoNossoNumero())},
            {48, 49, num(t.NumeroParcela)},
            {50, 51, num(t.CarteiraCodigo)},
            {52, 57, lit(QStringLiteral("6     "))},
            {58, 58, direitaBranco(t.CarteiraCodigo)},
            {59, 59, lit(QStringLiteral("0"))},
            {60, 60, brancos()},
            {61, 62, lit(cnab240::ParEmissao(t))},
            {63, 77, alfa(t.NumeroDocumento)},
        },
        cnab240::VencimentoValor(t),
        {
            {101, 105, lit(QStringLiteral("00000"))},
            {106, 106, brancos()},
        },
        cnab240::EspecieAceiteEmissao(t),
        {
            {118, 118, lit(temJuros ? QStringLiteral("1") : QStringLiteral("0"))},
            {119, 126, temJuros ? ddmmaaaa(t.DataMoraJuros) : zeros()},
            {127, 141, temJuros ? cnab240::ValorJuros(QStringLiteral("1"), t) : zeros()},
            {142, 142, lit(temDesconto ? QStringLiteral("1") : QStringLiteral("0"))},
            {143, 150, temDesconto ? ddmmaaaa(t.DataDesconto) : zeros()},
            {151, 165, temDesconto ? centavos(t.ValorDesconto) : zeros()},
        },
        cnab240::IofAbatimento(t),
        {
            {196, 220, brancos()},
            {221, 221, lit(codigoProtesto)},
            {222, 223, diasProtesto > 0 ? num(diasProtesto) : zeros()},
            {224, 224, lit(QStringLiteral("0"))},
            {225, 227, brancos()},
            {228, 229, lit(QStringLiteral("09"))},
            {230, 239, zeros()},
            {240, 240, brancos()},
        },
    });
}

cnab::Campos RemessaCnab240Sicoob::SegmentoQ(int sequencia, const TvqTitulo& t) const
{
    return cnab240::SegmentoQ(Codigo(), sequencia, t);
}

void RemessaCnab240Sicoob::SegmentosSeguintes(int&, const TvqTitulo&, QStringList&) const {}

cnab::Campos RemessaCnab240Sicoob::TrailerLote(int registros, int titulos, double total) const
{
    using namespace cnab;
    return {
        {1, 3, lit(Codigo())},
        {4, 7, lit(QStringLiteral("0001"))},
        {8, 8, lit(QStringLiteral("5"))},
        {9, 17, brancos()},
        {18, 23, num(registros)},
        // Simple collection: the titles of the batch and their total.
        {24, 29, num(titulos)},
        {30, 46, centavos(total)},
        {47, 115, zeros()},
        {116, 240, brancos()},
    };
}

cnab::Campos RemessaCnab240Sicoob::TrailerArquivo(int registros) const
{
    return cnab240::TrailerArquivo(Codigo(), registros, true);
}

// ---------------------------------------------------------------------------
// CNAB 400, in the cooperative's own layout

namespace cob756 {

using namespace cnab;

QString umOuDois(bool cooperativa) { return cooperativa ? QStringLiteral("1") : QStringLiteral("2"); }

Campos header400(const TvqCobranca& c, const TvqTitulo& primeiro)
{
    const TvqContaBancaria& cb = primeiro.Cedente.ContaBancaria;
    const QDate gravacao = primeiro.DataProcessamento.isValid() ? primeiro.DataProcessamento : c.DataArquivo.date();
    return {
        {1, 11, lit(QStringLiteral("01REMESSA01"))},
        {12, 19, lit(QStringLiteral("COBRANCA"))},
        {20, 26, brancos()},
        {27, 30, num(cb.CodigoAgencia)},
        {31, 31, num(cb.DigitoAgencia)},
        {32, 39, num(primeiro.Cedente.CodigoCedente)},
        {40, 40, num(primeiro.Cedente.DigitoCodigoCedente)},
        {41, 46, brancos()},
        {47, 76, alfa(primeiro.Cedente.Nome)},
        {77, 94, alfa(QStringLiteral("756BANCOOBCED"))},
        {95, 100, ddmmaa(gravacao)},
        {101, 107, num(c.NumeroArquivo)},
        {108, 394, brancos()},
        {395, 400, lit(QStringLiteral("000001"))},
    };
}

Campos detalhe400(const TvqTitulo& t, int sequencia)
{
    const TvqContaBancaria& cb = t.Cedente.ContaBancaria;
    const TvqEndereco& e = t.Sacado.Endereco;
    const bool cooperativaEmite = t.EmissaoBoleto == ebBancoEmite || t.EmissaoBoleto == ebBancoReemite;
    const bool temDesconto = t.ValorDesconto > 0;
    const QString parcela = DigitosSignificativos(t.NumeroParcela).isEmpty() ? QStringLiteral("01") : t.NumeroParcela;
    const int diasProtesto = cnab400::DiasProtesto(t);
    return {
        {1, 1, lit(QStringLiteral("1"))},
        {2, 3, lit(CodigoInscricao(t.Cedente.TipoInscricao))},
        {4, 17, num(t.Cedente.NumeroCPFCGC)},
        {18, 21, num(cb.CodigoAgencia)},
        {22, 22, num(cb.DigitoAgencia)},
        {23, 30, num(cb.NumeroConta)},
        {31, 31, num(cb.DigitoConta)},
        {32, 37, lit(QStringLiteral("000000"))},
        {38, 62, alfa(t.Cedente.DigitoCodigoCedente)},
        // Seven digits, as the check digit and the barcode take them, and the digit.
        {63, 74, num(NossoNumeroNumerico(t, t.NossoNumero, 7) + t.DigitoNossoNumero())},
        {75, 76, num(parcela)},
        {77, 78, lit(QStringLiteral("00"))},
        {79, 85, brancos()},
        {86, 88, lit(QStringLiteral("000"))},
        {89, 89, lit(QStringLiteral("0"))},
        {90, 94, lit(QStringLiteral("00000"))},
        {95, 95, lit(QStringLiteral("0"))},
        {96, 101, lit(QStringLiteral("000000"))},
        {102, 105, brancos()},
        {106, 106, lit(umOuDois(cooperativaEmite))},
        // A title sent in a remittance is registered simple collection unless it says otherwise.
        {107, 108, num(DigitosSignificativos(t.CarteiraCodigo).isEmpty() ? QStringLiteral("01") : t.CarteiraCodigo)},
        {109, 110, lit(convenio::Ocorrencia400(t.TipoOcorrencia))},
        {111, 120, alfa(t.NumeroDocumento)},
        {121, 126, ddmmaa(t.DataVencimento)},
        {127, 139, centavos(t.ValorDocumento)},
        {140, 142, lit(QStringLiteral("756"))},
        {143, 146, num(cb.CodigoAgencia)},
        {147, 147, num(cb.DigitoAgencia)},
        {148, 149, lit(convenio::Especie400(t.EspecieDocumento))},
        {150, 150, lit(t.AceiteDocumento == adSim ? QStringLiteral("1") : QStringLiteral("0"))},
        {151, 156, ddmmaa(t.DataDocumento)},
        {157, 158, lit(QStringLiteral("00"))},
        {159, 160, lit(QStringLiteral("00"))},
        // Rates with four implied decimals: 2 % a month is 020000.
        {161, 166, num(ValorComCasas(t.JurosPercentualMensal(), 4))},
        {167, 172, num(ValorComCasas(t.MultaEmPercentual(), 4))},
        {173, 173, lit(umOuDois(cooperativaEmite))},
        {174, 179, temDesconto ? ddmmaa(t.DataDesconto) : zeros()},
        {180, 192, temDesconto ? centavos(t.ValorDesconto) : zeros()},
        {193, 193, lit(QStringLiteral("9"))},
        {194, 205, centavos(t.ValorIOF)},
        {206, 218, centavos(t.ValorAbatimento)},
        {219, 220, lit(CodigoInscricao(t.Sacado.TipoInscricao))},
        {221, 234, num(t.Sacado.NumeroCPFCGC)},
        {235, 274, alfa(t.Sacado.Nome)},
        {275, 311, alfa(EnderecoCompleto(e))},
        {312, 326, alfa(e.Bairro)},
        {327, 334, esquerdaZero(e.CEP())},
        {335, 349, alfa(e.Cidade)},
        {350, 351, direitaBranco(e.Estado())},
        {352, 391, brancos()},
        {392, 393, num(diasProtesto > 0 ? diasProtesto : 0)},
        {394, 394, brancos()},
        {395, 400, num(sequencia)},
    };
}

} // namespace cob756

bool GerarRemessaCnab400Sicoob(TvqCobranca& cobranca, QStringList& remessa)
{
    remessa.clear();
    cnab240::RecusarSemTitulos(cobranca);
    const TvqTitulo& primeiro = cobranca.Titulos.ObterTitulo(0);
    remessa.append(cnab::Registro(400, cob756::header400(cobranca, primeiro)));
    const int quantidade = cobranca.Titulos.Count();
    for (int i = 0; i < quantidade; ++i) {
        const TvqTitulo& t = cobranca.Titulos.ObterTitulo(i);
        VerificarBancoTitulo(t, QStringLiteral("756"), QStringLiteral("SICOOB"));
        remessa.append(cnab::Registro(400, cob756::detalhe400(t, i + 2)));
    }
    remessa.append(cnab::Trailer400(quantidade + 2));
    return true;
}
