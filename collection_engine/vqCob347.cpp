#include "collection_engine/vqCob347.h"

using namespace campo;

VQ_REGISTRAR_BANCO(TvqBanco347)

namespace cob347 {

QString especie(TEspecieDocumento especie)
{
    switch (especie) {
    case edDuplicataMercantil:
    case edDuplicataMercantialIndicacao: return QStringLiteral("01");
    case edDuplicataServico:
    case edDuplicataServicoIndicacao: return QStringLiteral("08");
    case edNotaSeguro: return QStringLiteral("03");
    case edRecibo: return QStringLiteral("05");
    default: break;
    }
    return {};
}

} // namespace cob347

QString TvqBanco347::GetNomeBanco()
{
    return QStringLiteral("SUDAMERIS");
}

// The bank's rule reads only the last two characters of the carteira and
// the last six of the nosso número, although the barcode holds nine.
QString TvqBanco347::CalcularDigitoNossoNumero(const TvqTitulo& t)
{
    return modulo11(N(t.Carteira, 2) + N(t.NossoNumero, 6), 9, false);
}

QString TvqBanco347::GetCampoLivreCodigoBarra(const TvqTitulo& t)
{
    return DigitosCampoLivre(t.Cedente.ContaBancaria.CodigoAgencia, 3, QStringLiteral("agência"), TvqDado::Agencia)
        + DigitosCampoLivre(t.Cedente.CodigoCedente, 8, QStringLiteral("código do cedente"), TvqDado::CodigoCedente)
        + DigitosCampoLivre(t.NossoNumero, 9, QStringLiteral("nosso número"), TvqDado::NossoNumero)
        + QStringLiteral("00000");
}

void TvqBanco347::FormatarBoleto(const TvqTitulo& t, QString& agenciaCodigoCedente, QString& nossoNumero,
                                 QString& carteira, QString& especie)
{
    agenciaCodigoCedente = CaixaAgenciaPontoCedente(t);
    nossoNumero = CaixaNossoNumeroPontoDigito(t);
    carteira = A(t.Carteira, 2);
    especie = cob347::especie(t.EspecieDocumento);
}

bool TvqBanco347::LerRetorno(TvqCobranca&, const QStringList&)
{
    throw EvqCobranca(QStringLiteral("Processamento de arquivo remessa não está disponível para o banco %1 - %2")
                          .arg(CodigoBanco(), GetNomeBanco()));
}
