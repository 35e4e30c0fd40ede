#include "collection_engine/vqCob244.h"

using namespace campo;

VQ_REGISTRAR_BANCO(TvqBanco244)

namespace cob244 {

QString especie(TEspecieDocumento especie)
{
    switch (especie) {
    case edDuplicataMercantil:
    case edDuplicataMercantialIndicacao:
    case edDuplicataRural:
    case edDuplicataServico:
    case edDuplicataServicoIndicacao: return QStringLiteral("01");
    case edNotaPromissoria:
    case edNotaPromissoriaRural: return QStringLiteral("02");
    case edNotaSeguro: return QStringLiteral("03");
    case edRecibo: return QStringLiteral("05");
    default: break;
    }
    return {};
}

} // namespace cob244

QString TvqBanco244::GetNomeBanco()
{
    return QStringLiteral("Banco Cidade");
}

QString TvqBanco244::CalcularDigitoNossoNumero(const TvqTitulo& t)
{
    return modulo11(N(t.NossoNumero, 6), 7, false);
}

QString TvqBanco244::GetCampoLivreCodigoBarra(const TvqTitulo& t)
{
    const QString inicio =
        DigitosCampoLivre(t.Cedente.ContaBancaria.CodigoAgencia, 3, QStringLiteral("agência"), TvqDado::Agencia)
        + DigitosCampoLivre(t.Cedente.CodigoCedente, 6, QStringLiteral("código do cedente"), TvqDado::CodigoCedente)
        + DigitosCampoLivre(t.Cedente.DigitoCodigoCedente, 1, QStringLiteral("dígito do código do cedente"),
                            TvqDado::DigitoCodigoCedente);
    const QString carteira = DigitosCampoLivre(t.Carteira, 2, QStringLiteral("carteira"), TvqDado::Carteira);
    // Carteira 80 identifies the title by the company's own number.
    if (carteira == QLatin1String("80"))
        return inicio + carteira + DigitosCampoLivre(t.SeuNumero, 13, QStringLiteral("seu número"), TvqDado::Nenhum);
    return inicio + carteira + DigitosCampoLivre(t.NossoNumero, 9, QStringLiteral("nosso número"), TvqDado::NossoNumero)
        + t.DigitoNossoNumero() + QStringLiteral("000");
}

void TvqBanco244::FormatarBoleto(const TvqTitulo& t, QString& agenciaCodigoCedente, QString& nossoNumero,
                                 QString& carteira, QString& especie)
{
    agenciaCodigoCedente = CaixaAgenciaPontoCedente(t);
    nossoNumero = CaixaNossoNumeroPontoDigito(t);
    carteira = A(t.Carteira, 2);
    especie = cob244::especie(t.EspecieDocumento);
}
