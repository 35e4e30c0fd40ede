#include "collection_engine/vqCob085.h"

VQ_REGISTRAR_BANCO(TvqBanco085)

namespace cob085 {

const bool registrado = RegistrarEscritoresCnab<TvqBanco085>(QStringLiteral("085"));

} // namespace cob085

QString TvqBanco085::GetNomeBanco()
{
    return QStringLiteral("VIACREDI");
}

QString TvqBanco085::GetCampoLivreCodigoBarra(const TvqTitulo& t)
{
    // Convênio (6) and nosso número (17) as the boleto screens fill them; a
    // shorter value is zero-filled, a longer one refused.
    return DigitosCampoLivre(t.Convenio, 6, QStringLiteral("convênio"), TvqDado::Convenio)
        + DigitosCampoLivre(t.NossoNumero, 17, QStringLiteral("nosso número"), TvqDado::NossoNumero)
        + campo::A(t.Carteira, 2);
}

void TvqBanco085::FormatarBoleto(const TvqTitulo& t, QString& agenciaCodigoCedente, QString& nossoNumero,
                                 QString& carteira, QString& especie)
{
    const TvqContaBancaria& cb = t.Cedente.ContaBancaria;
    const QString codigo = t.TipoLayout == QLatin1String("CRED CREA") ? campo::N(t.Cedente.CodigoCedente, 7)
                                                                       : t.Cedente.CodigoCedente;
    agenciaCodigoCedente = campo::N(cb.CodigoAgencia, 4) + u'-' + cb.DigitoAgencia + QStringLiteral(" / ") + codigo
        + u'-' + t.Cedente.DigitoCodigoCedente;
    nossoNumero = campo::N(t.NossoNumero, 17);
    carteira = campo::A(t.Carteira, 2);
    especie = QStringLiteral("DM");
}
