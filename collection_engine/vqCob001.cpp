#include "collection_engine/vqCob001.h"

using namespace campo;

VQ_REGISTRAR_BANCO(TvqBanco001)

namespace cob001 {

bool carteiraComConvenio(const QString& cart)
{
    return cart == QLatin1String("11") || cart == QLatin1String("16") || cart == QLatin1String("17")
        || cart == QLatin1String("18");
}

QString carteira2(const TvqTitulo& t)
{
    return A(t.Carteira, 2).left(2);
}

// The nosso número the free field carries and the boleto prints, so both show
// the same digits. With a convênio carteira it is the convênio followed by the
// sequence: a NossoNumero that fits the sequence gets the convênio in front;
// a longer one already carries it (as the boleto screens fill it) and must
// start with that convênio. Empty for a convênio of more than 7 characters.
QString numeroBoleto(const TvqTitulo& t)
{
    const QString nossoNumero = QStringLiteral("nosso número");
    if (!carteiraComConvenio(carteira2(t)))
        return DigitosCampoLivre(t.NossoNumero, 11, nossoNumero, TvqDado::NossoNumero);

    const std::optional<LargurasNossoNumero001> larguras = LargurasNossoNumeroConvenio001(t.Convenio.size());
    if (!larguras)
        return {};
    const int larguraConvenio = larguras->convenio;
    const int larguraSequencia = larguras->sequencia;
    const QString convenio =
        DigitosCampoLivre(t.Convenio, larguraConvenio, QStringLiteral("convênio"), TvqDado::Convenio);
    if (DigitosSignificativos(t.NossoNumero).size() <= larguraSequencia)
        return convenio + N(t.NossoNumero, larguraSequencia);

    const QString completo =
        DigitosCampoLivre(t.NossoNumero, larguraConvenio + larguraSequencia, nossoNumero, TvqDado::NossoNumero);
    if (!completo.startsWith(convenio))
        throw EvqCobranca(QStringLiteral("O nosso número %1 não começa pelo convênio %2 do título; o boleto não pode "
                                         "ser gerado com ele")
                              .arg(t.NossoNumero.trimmed(), convenio),
                          {TvqDado::Convenio, TvqDado::NossoNumero});
    return completo;
}

} // namespace cob001

std::optional<LargurasNossoNumero001> LargurasNossoNumeroConvenio001(qsizetype tamanhoConvenio)
{
    if (tamanhoConvenio <= 4)
        return LargurasNossoNumero001{4, 7};
    if (tamanhoConvenio <= 6)
        return LargurasNossoNumero001{6, 5};
    if (tamanhoConvenio == 7)
        return LargurasNossoNumero001{7, 10};
    return std::nullopt;
}

QString TvqBanco001::GetNomeBanco()
{
    return QStringLiteral("BANCO DO BRASIL S.A.");
}

QString TvqBanco001::Modulo11_BB(const QString& valor, int base, bool resto)
{
    const int r = modulo11(valor, base, true).toInt();
    if (resto)
        return QString::number(r);
    return r <= 1 ? QStringLiteral("X") : QString::number(11 - r);
}

QString TvqBanco001::CalcularDigitoNossoNumero(const TvqTitulo& t)
{
    const QString r = CalculaModulo1111Digitos(N(t.NossoNumero, 11), 0);
    return r == QLatin1String("10") ? QStringLiteral("X") : r;
}

QString TvqBanco001::GetCampoLivreCodigoBarra(const TvqTitulo& t)
{
    const QString cart = cob001::carteira2(t);
    if ((cart == QLatin1String("16") || cart == QLatin1String("17") || cart == QLatin1String("18"))
        && t.Convenio.isEmpty()) {
        AvisarCobranca(QStringLiteral(
            "Seu boleto será impresso com erro!!! Informe o Convênio do Cliente com carteira de Cobrança 18!!! "
            "Para isto adicione o comando \"vqTitulo.Convenio := ´123456´;\" ou \"vqTitulo.Convenio := ´1234567´;\" "
            "nos seus parâmetros!!!"));
    }

    // A convênio of more than 7 characters leaves the number empty, and a
    // convênio of 7 with another carteira gives 19 characters; the barcode
    // then refuses the free field.
    const QString numero = cob001::numeroBoleto(t);
    if (t.Convenio.size() == 7)
        return Z(6) + numero + cart;
    return numero
        + DigitosCampoLivre(t.Cedente.ContaBancaria.CodigoAgencia, 4, QStringLiteral("agência"), TvqDado::Agencia)
        + DigitosCampoLivre(t.Cedente.CodigoCedente, 8, QStringLiteral("conta"), TvqDado::CodigoCedente) + cart;
}

void TvqBanco001::FormatarBoleto(const TvqTitulo& t, QString& agenciaCodigoCedente, QString& nossoNumero,
                                 QString& carteira, QString& especie)
{
    const TvqContaBancaria& cb = t.Cedente.ContaBancaria;
    agenciaCodigoCedente = N(cb.CodigoAgencia, 4) + u'-' + cb.DigitoAgencia + QStringLiteral(" / ")
        + t.Cedente.CodigoCedente + u'-' + t.Cedente.DigitoCodigoCedente;

    // The same digits the free field carries.
    QString numero = cob001::carteiraComConvenio(cob001::carteira2(t)) ? cob001::numeroBoleto(t) : QString();
    if (numero.isEmpty())
        numero = N(t.NossoNumero, t.Convenio.size() == 7 ? 17 : 11);
    if (t.Convenio.size() == 7) {
        nossoNumero = numero;
    } else if (t.Convenio.size() == 6) {
        const QString r = CalculaModulo1111Digitos(numero, 0);
        nossoNumero = numero + u'-' + (r == QLatin1String("10") ? QStringLiteral("X") : r);
    } else {
        nossoNumero = numero + u'.' + Modulo11_BB(numero, 9, false);
    }

    carteira = t.TipoLayout == QLatin1String("BANCO DO BRASIL") ? A(t.Carteira, 2) : A(t.Carteira, 6);
    especie = QStringLiteral("DM");
}

bool TvqBanco001::GerarRemessa(TvqCobranca& cobranca, QStringList& remessa)
{
    return GerarRemessaPorLayout(CodigoBanco(), cobranca, remessa);
}

TvqBanco001::Layout240 TvqBanco001::LayoutRemessa240(const TvqTitulo& primeiro) const
{
    return primeiro.TipoLayout == QLatin1String("BANCO DO BRASIL") ? Layout240::Banco : Layout240::Cooperativa;
}
