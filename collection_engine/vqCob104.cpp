#include "collection_engine/vqCob104.h"

using namespace campo;

VQ_REGISTRAR_BANCO(TvqBanco104)

namespace cob104 {

QString ag4(const TvqTitulo& t) { return N(t.Cedente.ContaBancaria.CodigoAgencia, 4); }
QString cod8(const TvqTitulo& t) { return N(t.Cedente.CodigoCedente, 8); }
QString cod6(const TvqTitulo& t) { return N(t.Cedente.CodigoCedente, 6); }

// Nosso número as printed, without its digit, per carteira.
QString nossoNumeroImpresso(const TvqTitulo& t)
{
    if (t.Carteira == QLatin1String("11"))
        return QStringLiteral("82") + N(t.NossoNumero, 8);
    if (t.Carteira == QLatin1String("12"))
        return QStringLiteral("9") + N(t.NossoNumero, 9);
    if (t.Carteira == QLatin1String("14"))
        return QStringLiteral("14") + N(t.NossoNumero, 15);
    return N(t.NossoNumero, 10);
}

QString especie(TEspecieDocumento e)
{
    switch (e) {
    case edApoliceSeguro: return QStringLiteral("AP");
    case edCheque: return QStringLiteral("CH");
    case edDuplicataMercantil: return QStringLiteral("DM");
    case edDuplicataMercantialIndicacao: return QStringLiteral("DMI");
    case edDuplicataRural: return QStringLiteral("DR");
    case edDuplicataServico: return QStringLiteral("DS");
    case edDuplicataServicoIndicacao: return QStringLiteral("DSI");
    case edFatura: return QStringLiteral("FAT");
    case edLetraCambio: return QStringLiteral("LC");
    case edMensalidadeEscolar: return QStringLiteral("ME");
    case edNotaCreditoComercial: return QStringLiteral("NCC");
    case edNotaCreditoExportacao: return QStringLiteral("NCE");
    case edNotaCreditoIndustrial: return QStringLiteral("NCI");
    case edNotaCreditoRural: return QStringLiteral("NCR");
    case edNotaDebito: return QStringLiteral("ND");
    case edNotaPromissoria: return QStringLiteral("NP");
    case edNotaPromissoriaRural: return QStringLiteral("NPR");
    case edNotaSeguro: return QStringLiteral("NS");
    case edParcelaConsorcio: return QStringLiteral("PC");
    case edRecibo: return QStringLiteral("RC");
    case edTriplicataMercantil: return QStringLiteral("TM");
    case edTriplicataServico: return QStringLiteral("TS");
    default: break;
    }
    return QStringLiteral("OU");
}

} // namespace cob104

QString TvqBanco104::GetNomeBanco()
{
    return QStringLiteral("Caixa Econ. Federal");
}

QString TvqBanco104::Modulo11_Caixa(const QString& digitos, int base, bool resto)
{
    return modulo11(digitos, base, resto);
}

QString TvqBanco104::CalcularDigitoNossoNumero(const TvqTitulo& t)
{
    // Carteira 14 prints the digit of "14" + N15, but the bank's own digit
    // routine works on N10 as for the other carteiras.
    const bool sicob = t.Carteira == QLatin1String("11") || t.Carteira == QLatin1String("12");
    return modulo11(sicob ? cob104::nossoNumeroImpresso(t) : N(t.NossoNumero, 10), 9, false);
}

QString TvqBanco104::GetCampoLivreCodigoBarra(const TvqTitulo& t)
{
    const auto digitos = [](const QString& valor, int largura, const char* nome, TvqDado dado) {
        return DigitosCampoLivre(valor, largura, QString::fromUtf8(nome), dado);
    };
    const QString& agencia = t.Cedente.ContaBancaria.CodigoAgencia;
    const QString& codigo = t.Cedente.CodigoCedente;
    if (t.Carteira == QLatin1String("11"))
        return QStringLiteral("82") + digitos(t.NossoNumero, 8, "nosso número", TvqDado::NossoNumero)
            + digitos(agencia, 4, "agência", TvqDado::Agencia) + QStringLiteral("870")
            + digitos(codigo, 8, "código do cedente", TvqDado::CodigoCedente);
    if (t.Carteira == QLatin1String("12"))
        return QStringLiteral("9") + digitos(t.NossoNumero, 9, "nosso número", TvqDado::NossoNumero)
            + digitos(agencia, 4, "agência", TvqDado::Agencia) + QStringLiteral("870")
            + digitos(codigo, 8, "código do cedente", TvqDado::CodigoCedente);
    if (t.Carteira == QLatin1String("14")) {
        const QString nn = digitos(t.NossoNumero, 15, "nosso número", TvqDado::NossoNumero);
        const QString base = digitos(codigo, 6, "código do cedente", TvqDado::CodigoCedente)
            + t.Cedente.DigitoCodigoCedente + nn.mid(0, 3) + QStringLiteral("1") + nn.mid(3, 3) + QStringLiteral("4")
            + nn.mid(6, 9);
        return base + modulo11(base, 9, false);
    }
    return digitos(t.NossoNumero, 10, "nosso número", TvqDado::NossoNumero)
        + digitos(agencia, 4, "agência", TvqDado::Agencia) + digitos(t.Carteira, 3, "carteira", TvqDado::Carteira)
        + digitos(codigo, 8, "código do cedente", TvqDado::CodigoCedente);
}

void TvqBanco104::FormatarBoleto(const TvqTitulo& t, QString& agenciaCodigoCedente, QString& nossoNumero,
                                 QString& carteira, QString& especieTexto)
{
    const QString& dv = t.Cedente.DigitoCodigoCedente;
    const QString nn = cob104::nossoNumeroImpresso(t);
    nossoNumero = nn + u'-' + modulo11(nn, 9, false);
    if (t.Carteira == QLatin1String("11") || t.Carteira == QLatin1String("12")) {
        agenciaCodigoCedente = cob104::ag4(t) + QStringLiteral(".870.") + cob104::cod8(t) + u'-' + dv;
        carteira = t.Carteira == QLatin1String("11") ? QStringLiteral("SR") : QStringLiteral("CR");
    } else if (t.Carteira == QLatin1String("14")) {
        agenciaCodigoCedente = cob104::ag4(t) + u'/' + cob104::cod6(t) + u'-' + dv;
        carteira = QStringLiteral("RG");
    } else {
        agenciaCodigoCedente = cob104::ag4(t) + u'.' + cob104::cod8(t) + u'-' + dv;
        carteira = A(t.Carteira, 2);
    }
    especieTexto = cob104::especie(t.EspecieDocumento);
}

bool TvqBanco104::GerarRemessa(TvqCobranca& cobranca, QStringList& remessa)
{
    return GerarRemessaPorLayout(QStringLiteral("104"), cobranca, remessa);
}
