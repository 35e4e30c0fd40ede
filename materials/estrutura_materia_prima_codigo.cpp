#include "materials/estrutura_materia_prima_codigo.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace {
const QString mascaraVazia = QStringLiteral("  .  .  .   ");

bool vazio(const QString& codigo, int inicio, int tamanho)
{
    return codigo.mid(inicio, tamanho).trimmed().isEmpty();
}
} // namespace

QString CompletarCodigoEstruturaMateriaPrima(const QString& codigo)
{
    if (codigo.size() >= mascaraVazia.size())
        return codigo;
    return codigo + mascaraVazia.mid(codigo.size());
}

QString LimiteEstruturaMateriaPrima(const QString& codigo)
{
    const QString c = CompletarCodigoEstruturaMateriaPrima(codigo);
    if (vazio(c, 3, 2))
        return c.left(3) + QStringLiteral("99.99.999");
    if (vazio(c, 6, 2))
        return c.left(6) + QStringLiteral("99.999");
    if (vazio(c, 9, 3))
        return c.left(9) + QStringLiteral("999");
    return c;
}

QPair<QString, QString> FaixaEstruturaMateriaPrima(const QString& codigo, const QString& tipo)
{
    if (tipo == QStringLiteral("Analítico"))
        return {codigo, codigo};
    return {codigo, LimiteEstruturaMateriaPrima(codigo)};
}

QPair<QString, QString> FaixaEstruturaMateriaPrimaCadastrada(db::Transaction& tr, int empresa, const QString& codigo)
{
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("SELECT TIPO FROM ESTRUTURA_MATERIA_PRIMA WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setString(QStringLiteral("CADASTRO"), codigo);
    q.open();
    return FaixaEstruturaMateriaPrima(codigo, q.isEmpty() ? QString() : q.field(0).asString());
}
