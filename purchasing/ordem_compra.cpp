/*
 * Reads the material behind a simple purchase order line and decides whether the line may use it.
 * LerMaterial copies the PRODUTO row into a plain struct inside the caller's transaction;
 * AceitarMaterial and RecusaLinha then judge from values alone, without a query.
 */
#include "purchasing/ordem_compra.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "services/sistema.h"

namespace ordemcompra {

int ProximoNumeroOrdemCompra(db::Transaction& tr, int empresa)
{
    return ProximoNumeroDaEmpresa(tr, QStringLiteral("ORDEM_COMPRA"), empresa);
}

std::optional<MaterialOrdem> LerMaterial(db::Transaction& tr, int empresa, int codigo)
{
    db::Query q(tr, QStringLiteral("SELECT CADASTRO, DESCRICAO, COMPRA_ULTIMO_CUSTO, TIPO_MATERIA_PRIMA, INATIVO "
                                   "FROM PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :C"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("C"), codigo);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    const auto texto = [&q](const char* c) {
        const db::Field f = q.field(QString::fromLatin1(c));
        return f.asString().trimmed();
    };
    MaterialOrdem m;
    m.cadastro = q.field(0).asInt();
    m.descricao = texto("DESCRICAO");
    m.tipoMateriaPrima = texto("TIPO_MATERIA_PRIMA");
    m.inativo = texto("INATIVO");
    // A null cost becomes 0, so the caller cannot tell it from a stored zero.
    m.compraUltimoCusto = q.field(QStringLiteral("COMPRA_ULTIMO_CUSTO")).isNull()
                              ? 0.0
                              : q.field(QStringLiteral("COMPRA_ULTIMO_CUSTO")).asDouble();
    return m;
}

Aceite AceitarMaterial(const std::optional<MaterialOrdem>& material, bool pelaPesquisa)
{
    // An unknown material is refused with an empty message, which sets it apart from the refusals
    // that carry a text.
    if (!material)
        return {};
    if (material->tipoMateriaPrima == QLatin1String("2") && material->inativo == QLatin1String("1"))
        return {true, {}};
    // The type is tested before the flag: a "1" that is also inactive is told about its type.
    const QString item = QStringLiteral("O Item ") + material->descricao;
    if (material->tipoMateriaPrima == QLatin1String("1"))
        return {false, pelaPesquisa ? item + QStringLiteral(" não está configurado como Matéria Prima.")
                                    : item + QStringLiteral("\n está configurado somente como Produto. Para utilizá-lo, "
                                                            "configure-o como Matéria Prima.")};
    return {false, item + QStringLiteral(" está inativo.")};
}

std::optional<QString> RecusaLinha(double quantidade, bool materialExiste)
{
    // Written as a negation so that NaN is refused too, along with zero and negatives.
    if (!(quantidade > 0))
        return QStringLiteral("Quantidade da Matéria Prima não Informada. Verifique...");
    // An empty text, not nullopt: the line is still refused.
    if (!materialExiste)
        return QString();
    return std::nullopt;
}

} // namespace ordemcompra
