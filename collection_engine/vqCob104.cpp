#include "collection_engine/vqCob104.h"

using namespace campo;

VQ_REGISTRAR_BANCO(TvqBanco104)

namespace {

const QString kCodigo = QStringLiteral("104");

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

} // namespace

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
    return modulo11(sicob ? nossoNumeroImpresso(t) : N(t.NossoNumero, 10), 9, false);
}

QString TvqBanco104::GetCampoLivreCodigoBarra(const TvqTitulo& t)
{
    if (t.Carteira == QLatin1String("11") || t.Carteira == QLatin1String("12"))
        return nossoNumeroImpresso(t) + ag4(t) + QStringLiteral("870") + cod8(t);
    if (t.Carteira == QLatin1String("14")) {
        const QString nn = N(t.NossoNumero, 15);
        const QString base = cod6(t) + t.Cedente.DigitoCodigoCedente + nn.mid(0, 3) + QStringLiteral("1") + nn.mid(3, 3)
            + QStringLiteral("4") + nn.mid(6, 9);
        return base + modulo11(base, 9, false);
    }
    return N(t.NossoNumero, 10) + ag4(t) + N(t.Carteira, 3) + cod8(t);
}

void TvqBanco104::FormatarBoleto(const TvqTitulo& t, QString& agenciaCodigoCedente, QString& nossoNumero,
                                 QString& carteira, QString& especieTexto)
{
    const QString& dv = t.Cedente.DigitoCodigoCedente;
    const QString nn = nossoNumeroImpresso(t);
    nossoNumero = nn + u'-' + modulo11(nn, 9, false);
    if (t.Carteira == QLatin1String("11") || t.Carteira == QLatin1String("12")) {
        agenciaCodigoCedente = ag4(t) + QStringLiteral(".870.") + cod8(t) + u'-' + dv;
        carteira = t.Carteira == QLatin1String("11") ? QStringLiteral("SR") : QStringLiteral("CR");
    } else if (t.Carteira == QLatin1String("14")) {
        agenciaCodigoCedente = ag4(t) + u'/' + cod6(t) + u'-' + dv;
        carteira = QStringLiteral("RG");
    } else {
        agenciaCodigoCedente = ag4(t) + u'.' + cod8(t) + u'-' + dv;
        carteira = A(t.Carteira, 2);
    }
    especieTexto = especie(t.EspecieDocumento);
}

bool TvqBanco104::GerarRemessa(TvqCobranca& cobranca, QStringList& remessa)
{
    return GerarRemessaPorLayout(kCodigo, cobranca, remessa);
}
