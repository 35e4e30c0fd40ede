#include "collection_engine/vqCob399.h"

#include "collection_engine/cnab240.h"
#include "collection_engine/vqCob756.h"

VQ_REGISTRAR_BANCO(TvqBanco399)

namespace cob399 {

// Convênio and nosso número as the barcode carries them, right-aligned in five
// digits each: the ten digits of the bank's number for the title.
QString numeroBanco(const TvqTitulo& t)
{
    return DigitosCampoLivre(t.Convenio, 5, QStringLiteral("convênio"), TvqDado::Convenio)
        + DigitosCampoLivre(t.NossoNumero, 5, QStringLiteral("nosso número"), TvqDado::NossoNumero);
}

// Bank 756's CNAB 240 file with the differences of bank 399 and its segment R.
class RemessaCnab240Hsbc : public RemessaCnab240Sicoob {
protected:
    QString Codigo() const override { return QStringLiteral("399"); }
    QString Nome() const override { return QStringLiteral("HSBC"); }

    cnab::Campos HeaderArquivo(const TvqCobranca& c, const TvqTitulo& primeiro) const override
    {
        using namespace cnab;
        return Sobrepor(RemessaCnab240Sicoob::HeaderArquivo(c, primeiro), {
            {33, 35, lit(QStringLiteral("COB"))},
            {36, 39, lit(QStringLiteral("CNAB"))},
            {40, 52, num(primeiro.Cedente.CodigoCedente)},
            {71, 72, num(primeiro.Cedente.ContaBancaria.DigitoConta)},
            {164, 166, lit(QStringLiteral("010"))},
            {172, 172, lit(QStringLiteral("N"))},
            {173, 183, brancos()},
            {184, 184, lit(QStringLiteral("S"))},
            {185, 240, brancos()},
        });
    }

    cnab::Campos HeaderLote(const TvqCobranca& c, const TvqTitulo& primeiro) const override
    {
        using namespace cnab;
        return Sobrepor(RemessaCnab240Sicoob::HeaderLote(c, primeiro), {
            {12, 13, lit(QStringLiteral("00"))},
            {14, 16, lit(QStringLiteral("010"))},
            {34, 36, lit(QStringLiteral("COB"))},
            {37, 40, lit(QStringLiteral("CNAB"))},
            {41, 53, num(primeiro.Cedente.CodigoCedente)},
            {72, 73, num(primeiro.Cedente.ContaBancaria.DigitoConta)},
            {200, 207, brancos()},
        });
    }

    cnab::Campos SegmentoP(int sequencia, const TvqTitulo& t) const override
    {
        using namespace cnab;
        // A number that does not fit is refused naming the title, before
        // anything else reads it.
        NossoNumeroNumerico(t, t.NossoNumero, 5);
        const bool temJuros = t.TemJuros();
        const QString juros = !temJuros                          ? QStringLiteral("0")
            : t.TipoMoraJuros == QLatin1String("Dia")             ? QStringLiteral("1")
                                                                  : QStringLiteral("2");
        const bool baixa = t.DataBaixa.isValid() && t.DataVencimento.isValid() && t.DataBaixa > t.DataVencimento;
        // The same ten digits and check digit the barcode carries.
        const QString numero = numeroBanco(t);
        return Sobrepor(RemessaCnab240Sicoob::SegmentoP(sequencia, t), {
            {36, 37, num(t.Cedente.ContaBancaria.DigitoConta)},
            {38, 48, lit(numero + CalculaModulo1110Digitos(numero))},
            {49, 57, brancos()},
            {58, 58, direitaBranco(t.Carteira)},
            {59, 59, lit(QStringLiteral("1"))},
            {60, 60, lit(QStringLiteral("1"))},
            {106, 106, lit(QStringLiteral("0"))},
            {118, 118, lit(juros)},
            {127, 141, temJuros ? cnab240::ValorJuros(juros, t) : zeros()},
            // The title's number for the company: the convênio and number as the bank registers them.
            {196, 220, alfa(numero)},
            {224, 224, lit(baixa ? QStringLiteral("1") : QStringLiteral("2"))},
            {225, 227, baixa ? num(DiasEntreDatas(t.DataVencimento, t.DataBaixa)) : zeros()},
        });
    }

    cnab::Campos SegmentoQ(int sequencia, const TvqTitulo& t) const override
    {
        using namespace cnab;
        return Sobrepor(RemessaCnab240Sicoob::SegmentoQ(sequencia, t), {
            {74, 111, alfa(EnderecoCompleto(t.Sacado.Endereco))},
            {112, 113, brancos()},
            {210, 212, brancos()},
        });
    }

    void SegmentosSeguintes(int& sequencia, const TvqTitulo& t, QStringList& remessa) const override
    {
        using namespace cnab;
        remessa.append(Registro(240, cnab240::Juntar({
            cnab240::SegmentoRMulta(Codigo(), ++sequencia, t),
            {{90, 240, brancos()}},
        })));
    }

    cnab::Campos TrailerLote(int registros, int, double) const override
    {
        using namespace cnab;
        return {
            {1, 3, lit(Codigo())},
            {4, 7, lit(QStringLiteral("0001"))},
            {8, 8, lit(QStringLiteral("5"))},
            {9, 17, brancos()},
            {18, 23, num(registros)},
            {24, 115, zeros()},
            {116, 240, brancos()},
        };
    }

    cnab::Campos TrailerArquivo(int registros) const override
    {
        return cnab240::TrailerArquivo(Codigo(), registros, false);
    }
};

const bool registrado240 = RegistrarEscritorRemessa(
    QStringLiteral("399"), laCNAB240, [](TvqCobranca& c, QStringList& r) { return RemessaCnab240Hsbc().Gerar(c, r); });

} // namespace cob399

QString TvqBanco399::GetNomeBanco()
{
    return QStringLiteral("HSBC");
}

QString TvqBanco399::CalcularDigitoNossoNumero(const TvqTitulo& t)
{
    return CalculaModulo1110Digitos(cob399::numeroBanco(t));
}

QString TvqBanco399::GetCampoLivreCodigoBarra(const TvqTitulo& t)
{
    const TvqContaBancaria& cb = t.Cedente.ContaBancaria;
    return cob399::numeroBanco(t) + CalcularDigitoNossoNumero(t)
        + DigitosCampoLivre(cb.CodigoAgencia, 4, QStringLiteral("agência"), TvqDado::Agencia)
        + DigitosCampoLivre(cb.NumeroConta, 5, QStringLiteral("conta"), TvqDado::Conta)
        + DigitosCampoLivre(cb.DigitoConta, 2, QStringLiteral("dígito da conta"), TvqDado::DigitoConta)
        + QStringLiteral("001");
}

void TvqBanco399::FormatarBoleto(const TvqTitulo& t, QString& agenciaCodigoCedente, QString& nossoNumero,
                                 QString& carteira, QString& especie)
{
    const TvqContaBancaria& cb = t.Cedente.ContaBancaria;
    agenciaCodigoCedente = cb.CodigoAgencia + u' ' + campo::N(cb.NumeroConta, 5) + campo::N(cb.DigitoConta, 2);
    const QString c = campo::N(t.Convenio, 5);
    const QString n = campo::N(t.NossoNumero, 5);
    nossoNumero = c.left(2) + u' ' + c.mid(2, 3) + u' ' + n.left(3) + u' ' + n.mid(3, 2) + u' ' + t.DigitoNossoNumero();
    carteira = QStringLiteral("CSB");
    especie = QStringLiteral("PD");
}

bool TvqBanco399::GerarRemessa(TvqCobranca& cobranca, QStringList& remessa)
{
    if (cobranca.LayoutArquivo != laCNAB240)
        return false;
    return GerarRemessaPorLayout(QStringLiteral("399"), cobranca, remessa);
}
