#include "parties/placa_veiculo.h"

#include "services/funcoes_texto.h"

QString NormalizarTipoVeiculo(const QString& texto)
{
    // The grid's pick list completes a typed "t" to "tração": any case counts.
    const QString maiusculo = texto.trimmed().toUpper();
    if (maiusculo == QStringLiteral("TRAÇÃO") || maiusculo == QLatin1String("TRACAO") ||
        maiusculo == QLatin1String("T"))
        return TipoVeiculoTracao;
    if (maiusculo == QLatin1String("REBOQUE") || maiusculo == QLatin1String("R"))
        return TipoVeiculoReboque;
    return {};
}

std::optional<QString> NormalizarPlaca(const QString& texto)
{
    const QString caracteres = ExtrairAlfanumericos(texto).toUpper();
    if (caracteres.isEmpty())
        return QString();
    if (caracteres.size() != 7)
        return std::nullopt;
    return caracteres.left(3) + QLatin1Char('-') + caracteres.mid(3);
}
