#include "parties/natureza_estado.h"

#include "platform/db/query.h"

VereditoNatureza VerificarNaturezaEstado(const QString& natureza, bool temAliquota, const QString& estadoParte,
                                        const QString& estadoEmpresa, const DigitosNatureza& digitos)
{
    if (!temAliquota)
        return VereditoNatureza::Aceita;
    const QString primeiro = natureza.trimmed().left(1);
    if (estadoParte.trimmed().toUpper() != estadoEmpresa.trimmed().toUpper())
        return digitos.fora.contains(primeiro) ? VereditoNatureza::Aceita : VereditoNatureza::ForaDoEstado;
    return digitos.dentro.contains(primeiro) ? VereditoNatureza::Aceita : VereditoNatureza::DentroDoEstado;
}

QString MensagemNaturezaEstado(VereditoNatureza veredito, const QString& parte, const QString& nome,
                               const QString& natureza)
{
    if (veredito == VereditoNatureza::Aceita)
        return {};
    const QString onde = veredito == VereditoNatureza::ForaDoEstado ? QStringLiteral(" está cadastrado fora do estado ")
                                                                    : QStringLiteral(" está cadastrado dentro do estado ");
    return parte + nome + onde + QLatin1Char('\r') + QStringLiteral("Impossível utilizar a Natureza de Operação ") +
           natureza;
}

bool ExisteAliquotaEstado(db::Transaction& transacao, int empresa, const QString& estado)
{
    if (estado.trimmed().isEmpty())
        return false;
    transacao.ensureActive();
    db::Query q(transacao, QStringLiteral("SELECT 1 FROM ALIQUOTA_ESTADO WHERE EMPRESA = :EMPRESA AND ESTADO = :ESTADO"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setString(QStringLiteral("ESTADO"), estado.trimmed().left(2));
    q.open();
    return !q.isEmpty();
}
