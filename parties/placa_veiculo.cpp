#include "parties/placa_veiculo.h"

#include "services/funcoes_texto.h"
#include "services/procura_travada.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"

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

std::optional<QString> PlacaRepetidaTransportadora(db::Transaction& tr, int empresa, int transportadora,
                                                   const QString& placa, int codigoInterno, bool travar)
{
    std::optional<QString> nome;
    const auto procurar = [&] {
        db::Query q(tr, QStringLiteral("SELECT FIRST 1 T.NOME FROM IT_TRANSPORTADORA_VEICULO I "
                                       "LEFT JOIN TRANSPORTADORA T ON T.EMPRESA = I.EMPRESA AND T.CADASTRO = I.CADASTRO "
                                       "WHERE I.EMPRESA = :EMPRESA AND I.CADASTRO = :CADASTRO AND I.PLACA = :PLACA "
                                       "AND I.CODIGO_INTERNO <> :CODIGO_INTERNO"));
        q.setInt(QStringLiteral("EMPRESA"), empresa);
        q.setInt(QStringLiteral("CADASTRO"), transportadora);
        q.setString(QStringLiteral("PLACA"), placa);
        q.setInt(QStringLiteral("CODIGO_INTERNO"), codigoInterno);
        q.open();
        nome = q.isEmpty() ? std::nullopt : std::optional<QString>(q.field(0).asString().trimmed());
    };
    if (!travar) {
        procurar();
        return nome;
    }
    repeticao::procurarSobTrava(
        tr, QStringLiteral("PLACA_TRANSPORTADORA"), QStringLiteral("Transportadora %1").arg(transportadora),
        QStringLiteral("SELECT CADASTRO FROM TRANSPORTADORA WHERE EMPRESA = :E AND CADASTRO = :C"),
        [&](db::Query& q) {
            q.setInt(QStringLiteral("E"), empresa);
            q.setInt(QStringLiteral("C"), transportadora);
        },
        procurar);
    return nome;
}
