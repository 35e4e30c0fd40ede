#include "invoice_flow/expedicao_nota.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"

#include <cmath>

namespace {

} // namespace

int SerieTrabalhoExpedicao(const QString& serieDocumento)
{
    return (QStringLiteral("0") + serieDocumento.trimmed()).toInt();
}

QList<NotaExpedicao> LerNotasExpedicao(db::Transaction& tr, int empresa, int serie, int inicial, int final)
{
    db::Query q(tr, QStringLiteral(
                        "SELECT SERIE, NUMERO, NUMERO_PEDIDO, CLIENTE, NOME_CLIENTE, CEP_CLIENTE, CIDADE_CLIENTE, "
                        "ESTADO_CLIENTE, NOME_TRANSPORTADORA, VOLUME, ENDERECO_CLIENTE, NUMERO_ENDERECO_CLIENTE, "
                        "BAIRRO_CLIENTE FROM NOTA "
                        "WHERE EMPRESA = :EMPRESA AND SERIE = :SERIE AND NUMERO BETWEEN :INICIAL AND :FINAL "
                        "AND STATUS IN (:FATURADA, :AUTORIZADA) ORDER BY SERIE, NUMERO"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("SERIE"), serie);
    q.setInt(QStringLiteral("INICIAL"), inicial);
    q.setInt(QStringLiteral("FINAL"), final);
    q.setString(QStringLiteral("FATURADA"), StatusNotaExpedicao.at(0));
    q.setString(QStringLiteral("AUTORIZADA"), StatusNotaExpedicao.at(1));
    q.open();
    QList<NotaExpedicao> notas;
    for (q.first(); !q.eof(); q.next()) {
        NotaExpedicao n;
        n.serie = q.field(QStringLiteral("SERIE")).asInt();
        n.numero = q.field(QStringLiteral("NUMERO")).asInt();
        n.numeroPedido = q.field(QStringLiteral("NUMERO_PEDIDO")).asInt();
        n.cliente = q.field(QStringLiteral("CLIENTE")).asInt();
        n.nomeCliente = q.field("NOME_CLIENTE").asString().trimmed();
        n.cepCliente = q.field("CEP_CLIENTE").asString().trimmed();
        n.cidadeCliente = q.field("CIDADE_CLIENTE").asString().trimmed();
        n.estadoCliente = q.field("ESTADO_CLIENTE").asString().trimmed();
        n.nomeTransportadora = q.field("NOME_TRANSPORTADORA").asString().trimmed();
        n.volume = q.field(QStringLiteral("VOLUME")).asDouble();
        n.enderecoCliente = q.field("ENDERECO_CLIENTE").asString().trimmed() + QStringLiteral(", ")
            + q.field("NUMERO_ENDERECO_CLIENTE").asString().trimmed() + QStringLiteral(" - ") + q.field("BAIRRO_CLIENTE").asString().trimmed();
        n.volumeFinal = n.volume;
        notas << n;
    }
    return notas;
}

std::optional<QString> NomeClienteNotaExpedicao(db::Transaction& tr, int empresa, int serie, int numero)
{
    const QList<NotaExpedicao> notas = LerNotasExpedicao(tr, empresa, serie, numero, numero);
    if (notas.isEmpty())
        return std::nullopt;
    return notas.first().nomeCliente;
}

int QuantidadeEtiquetas(double quantidade)
{
    // Quantities carry three decimals; round there first so that a sum held
    // just off the half by the double still counts as the half.
    const double q = os::roundHalfAway(quantidade, 3);
    if (!std::isfinite(q) || q < 0.5)
        return 0;
    return static_cast<int>(os::roundHalfEven(q, 0));
}

QList<int> NumerosVolumesEtiqueta(double volumeInicial, double volumeFinal)
{
    QList<int> numeros;
    if (volumeFinal < volumeInicial)
        return numeros;
    const int inicial = QuantidadeEtiquetas(volumeInicial);
    const int final = QuantidadeEtiquetas(volumeFinal);
    for (int n = inicial; n <= final; ++n)
        numeros << n;
    return numeros;
}

QString NumeracaoVolume(int volume, double totalVolumes)
{
    const double total = os::roundHalfAway(totalVolumes, 3);
    const QString textoTotal = total == std::floor(total) ? QString::number(static_cast<qint64>(total))
                                                          : os::formatNumber(total, 3, false);
    return QString::number(volume) + QLatin1Char('/') + textoTotal;
}

LinhasExtenso LinhasExtensoRecibo(const QString& extenso)
{
    LinhasExtenso l{extenso.left(72), extenso.mid(72, 117)};
    if (l.linha1.size() < 72 && l.linha1.size() <= 44)
        l.linha1 += QStringLiteral(" *").repeated(45 - l.linha1.size());
    if (l.linha2.size() < 72)
        l.linha2 += QStringLiteral(" *").repeated(74 - l.linha2.size());
    return l;
}

int ColunaResumoReferencia(int indice)
{
    return indice < 9 ? 0 : indice < 18 ? 1 : 2;
}
