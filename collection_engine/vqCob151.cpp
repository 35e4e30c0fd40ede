#include "collection_engine/vqCob151.h"

using namespace campo;

VQ_REGISTRAR_BANCO(TvqBanco151)

namespace cob151 {

QString especie(TEspecieDocumento especie)
{
    switch (especie) {
    case edAluguel: return QStringLiteral("AL");
    case edApoliceSeguro: return QStringLiteral("AP");
    case edContribuicaoConfederativa: return QStringLiteral("CC");
    case edDuplicataMercantil: return QStringLiteral("DM");
    case edDuplicataRural: return QStringLiteral("DR");
    case edDuplicataServico: return QStringLiteral("DS");
    case edFatura: return QStringLiteral("FT");
    case edLetraCambio: return QStringLiteral("LC");
    case edNotaDebito: return QStringLiteral("ND");
    case edNotaPromissoria: return QStringLiteral("NP");
    case edNotaPromissoriaRural: return QStringLiteral("NPR");
    case edNotaSeguro: return QStringLiteral("NS");
    case edRecibo: return QStringLiteral("RC");
    case edTriplicataMercantil: return QStringLiteral("TM");
    case edTriplicataServico: return QStringLiteral("TS");
    default: break;
    }
    return {};
}

} // namespace cob151

QString TvqBanco151::GetNomeBanco()
{
    return QStringLiteral("Nossa Caixa");
}

QString TvqBanco151::CalcularDigitoNossoNumero(const TvqTitulo& t)
{
    const TvqContaBancaria& cb = t.Cedente.ContaBancaria;
    const QString digitos = N(cb.CodigoAgencia, 4) + N(cb.NumeroConta, 9) + N(cb.DigitoConta, 1) + N(t.NossoNumero, 9);
    const int soma = SomaPonderada(digitos, {3, 1, 9, 7, 3, 1, 9, 7, 3, 1, 9, 7, 3, 1, 3, 1, 9, 7, 3, 1, 9, 7, 3});
    const int resto = soma % 10;
    return QString::number(resto == 0 ? 0 : 10 - resto);
}

QString TvqBanco151::GetCampoLivreCodigoBarra(const TvqTitulo&)
{
    throw EvqCobranca(QStringLiteral("Geração de boleto bancário não está disponível para o banco %1 - %2")
                          .arg(CodigoBanco(), GetNomeBanco()));
}

void TvqBanco151::FormatarBoleto(const TvqTitulo& t, QString& agenciaCodigoCedente, QString& nossoNumero,
                                 QString& carteira, QString& especie)
{
    agenciaCodigoCedente = CaixaAgenciaPontoCedente(t);
    nossoNumero = CaixaNossoNumeroPontoDigito(t);
    carteira = A(t.Carteira, 2);
    especie = cob151::especie(t.EspecieDocumento);
}
