#include "parties/placa_veiculo.h"

#include "services/funcoes_texto.h"

QString NormalizarTipoVeiculo(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t == QStringLiteral("TRAÇÃO") || t == TipoVeiculoTracao)
        return TipoVeiculoTracao;
    const QString maiusculo = t.toUpper();
    if (maiusculo == QLatin1String("TRACAO") || maiusculo == QLatin1String("T"))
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
