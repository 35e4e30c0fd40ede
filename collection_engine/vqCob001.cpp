#include "collection_engine/vqCob001.h"

using namespace campo;

VQ_REGISTRAR_BANCO(TvqBanco001)

namespace {

const QString kCodigo = QStringLiteral("001");

bool carteiraComConvenio(const QString& cart)
{
    return cart == QLatin1String("11") || cart == QLatin1String("16") || cart == QLatin1String("17")
        || cart == QLatin1String("18");
}

} // namespace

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
    const QString cart = A(t.Carteira, 2).left(2);
    if ((cart == QLatin1String("16") || cart == QLatin1String("17") || cart == QLatin1String("18"))
        && t.Convenio.isEmpty()) {
        MostrarAvisoCobranca(QStringLiteral(
            "Seu boleto será impresso com erro!!! Informe o Convênio do Cliente com carteira de Cobrança 18!!! "
            "Para isto adicione o comando \"vqTitulo.Convenio := ´123456´;\" ou \"vqTitulo.Convenio := ´1234567´;\" "
            "nos seus parâmetros!!!"));
    }

    const qsizetype tamanhoConvenio = t.Convenio.size();
    QString numero;
    if (carteiraComConvenio(cart)) {
        if (tamanhoConvenio <= 4)
            numero = N(t.Convenio, 4) + N(t.NossoNumero, 7);
        else if (tamanhoConvenio <= 6)
            numero = N(t.Convenio, 6) + N(t.NossoNumero, 5);
        else if (tamanhoConvenio == 7)
            numero = N(t.Convenio, 7) + N(t.NossoNumero, 10);
        // A longer convênio leaves the number empty; the barcode then refuses
        // the short free field.
    } else {
        numero = N(t.NossoNumero, 11);
    }

    if (tamanhoConvenio == 7)
        return Z(6) + numero + cart;
    return numero + N(t.Cedente.ContaBancaria.CodigoAgencia, 4) + N(t.Cedente.CodigoCedente, 8) + cart;
}

void TvqBanco001::FormatarBoleto(const TvqTitulo& t, QString& agenciaCodigoCedente, QString& nossoNumero,
                                 QString& carteira, QString& especie)
{
    const TvqContaBancaria& cb = t.Cedente.ContaBancaria;
    agenciaCodigoCedente = N(cb.CodigoAgencia, 4) + u'-' + cb.DigitoAgencia + QStringLiteral(" / ")
        + t.Cedente.CodigoCedente + u'-' + t.Cedente.DigitoCodigoCedente;

    if (t.Convenio.size() == 7)
        nossoNumero = N(t.NossoNumero, 17);
    else if (t.Convenio.size() == 6)
        nossoNumero = N(t.NossoNumero, 11) + u'-' + t.DigitoNossoNumero();
    else
        nossoNumero = N(t.NossoNumero, 11) + u'.' + Modulo11_BB(N(t.NossoNumero, 11), 9, false);

    carteira = t.TipoLayout == QLatin1String("BANCO DO BRASIL") ? A(t.Carteira, 2) : A(t.Carteira, 6);
    especie = QStringLiteral("DM");
}

bool TvqBanco001::GerarRemessa(TvqCobranca& cobranca, QStringList& remessa)
{
    return GerarRemessaPorLayout(kCodigo, cobranca, remessa);
}
