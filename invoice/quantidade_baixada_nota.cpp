/*
 * Works out whether an invoice item bills more of a product than the documents its invoice refers
 * to carried. The referenced keys are collected first, then the quantity they brought is summed
 * from the company's own invoices and from the entry invoice, then what other invoices already
 * took is subtracted by comparison. The result is a warning text, and an empty one wherever there
 * is no key, no product or no known quantity to measure against.
 */
#include "invoice/quantidade_baixada_nota.h"

#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "services/funcoes_texto.h"

#include <QStringList>

namespace itens_nota {

namespace {

// A SUM without GROUP BY returns one row even when nothing matches, and its value is then null;
// hence the null test beside isEmpty. The query must have its parameters set already, since it is
// opened here.
double somaQuantidadeBaixada(db::Query& q)
{
    q.open();
    return q.isEmpty() || q.field(0).isNull() ? 0.0 : q.field(0).asDouble();
}

} // namespace

// Both sides are rounded to three decimals so that binary remainders do not raise a warning: 0.1 +
// 0.2 against 0.3 is slightly above it unrounded, and equal after rounding. A reference that
// rounds to 0, such as 0.0004, is never exceeded.
bool ExcedeQuantidadeReferenciada(double referenciada, double baixada, double quantidade)
{
    const double r = os::roundHalfAway(referenciada, 3);
    return r > 0 && os::roundHalfAway(baixada + quantidade, 3) > r;
}

QString VerificaQuantidadeBaixada(db::Transaction& tr, int empresa, int serie, int numero, const QVariantMap& item,
                                  const QString& cnpjEmpresa)
{
    const int produto = item.value(QStringLiteral("PRODUTO")).toInt();
    QStringList chaves;
    {
        // DISTINCT works on the trimmed key, so one key stored on two rows, with and without
        // padding, adds its quantity once.
        db::Query r(tr, QStringLiteral("SELECT DISTINCT TRIM(IDENTIFICACAO_ARQUIVO_XML) FROM IT_NOTA_REFERENCIADA "
                                       "WHERE EMPRESA = :E AND SERIE = :S AND NUMERO = :N AND "
                                       "TRIM(COALESCE(IDENTIFICACAO_ARQUIVO_XML, '')) <> ''"));
        r.setInt(QStringLiteral("E"), empresa);
        r.setInt(QStringLiteral("S"), serie);
        r.setInt(QStringLiteral("N"), numero);
        r.open();
        for (; !r.eof(); r.next())
            chaves << r.field(0).asString();
    }
    if (chaves.isEmpty() || produto <= 0)
        return {};

    const QString cnpj = ExtrairDigitos(cnpjEmpresa);
    double referenciada = 0;
    bool deTerceiros = false;
    for (const QString& chave : chaves) {
        const QString digitos = ExtrairDigitos(chave);
        // In a 44-digit access key the issuer's CNPJ is the 14 digits after the first six (state,
        // year and month). When the company's CNPJ has no digits, each key is treated as someone
        // else's.
        if (cnpj.isEmpty() || digitos.mid(6, 14) != cnpj) {
            deTerceiros = true;
            continue;
        }
        // A document of the company: its own sales invoice of that key.
        db::Query q(tr, QStringLiteral("SELECT SUM(I.QUANTIDADE) FROM NOTA N JOIN IT_NOTA I ON (I.EMPRESA = N.EMPRESA "
                                       "AND I.SERIE = N.SERIE AND I.NUMERO = N.NUMERO AND I.PRODUTO = :P) "
                                       "WHERE N.EMPRESA = :E AND N.IDENTIFICACAO_XML = :K"));
        q.setInt(QStringLiteral("E"), empresa);
        q.setInt(QStringLiteral("P"), produto);
        q.setString(QStringLiteral("K"), digitos);
        referenciada += somaQuantidadeBaixada(q);
    }
    // Documents of others: the entry invoice the material came from, once.
    const int entrada = item.value(QStringLiteral("PRO_COMPRA_NOTA")).toInt();
    // deTerceiros is a flag, not a count: three keys from other issuers still add the single entry
    // invoice once.
    if (deTerceiros && entrada > 0) {
        db::Query q(tr, QStringLiteral("SELECT SUM(QUANTIDADE) FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = :N "
                                       "AND MATERIA_PRIMA = :P"));
        q.setInt(QStringLiteral("E"), empresa);
        q.setInt(QStringLiteral("N"), entrada);
        q.setInt(QStringLiteral("P"), produto);
        referenciada += somaQuantidadeBaixada(q);
    }
    // No quantity found for the product means there is no limit to compare with, so the item
    // passes without a warning.
    if (!(referenciada > 0))
        return {};

    // Only the count of keys shapes the SQL: two keys give ":K0, :K1", and the values are bound by
    // the same index below.
    QStringList marcadores;
    for (int i = 0; i < chaves.size(); ++i)
        marcadores << QStringLiteral(":K%1").arg(i);
    // The invoice being checked is left out, so saving it again does not count its own stored
    // items. EXISTS instead of a join keeps an item from being summed twice when its invoice
    // refers to two of the keys. COALESCE lets an invoice with a null status count as billed.
    db::Query b(tr, QStringLiteral("SELECT SUM(I2.QUANTIDADE) FROM IT_NOTA I2 JOIN NOTA N2 ON (N2.EMPRESA = I2.EMPRESA "
                                   "AND N2.SERIE = I2.SERIE AND N2.NUMERO = I2.NUMERO) "
                                   "WHERE I2.EMPRESA = :E AND I2.PRODUTO = :P AND NOT (N2.SERIE = :S AND N2.NUMERO = :N) "
                                   "AND COALESCE(N2.STATUS, '') NOT IN ('Cancelada', 'NFE Cancelada', "
                                   "'NFE Inutilizada', 'NFE Denegada') "
                                   "AND EXISTS (SELECT 1 FROM IT_NOTA_REFERENCIADA R2 WHERE R2.EMPRESA = N2.EMPRESA "
                                   "AND R2.SERIE = N2.SERIE AND R2.NUMERO = N2.NUMERO "
                                   "AND TRIM(R2.IDENTIFICACAO_ARQUIVO_XML) IN (%1))")
                        .arg(marcadores.join(QStringLiteral(", "))));
    b.setInt(QStringLiteral("E"), empresa);
    b.setInt(QStringLiteral("P"), produto);
    b.setInt(QStringLiteral("S"), serie);
    b.setInt(QStringLiteral("N"), numero);
    for (int i = 0; i < chaves.size(); ++i)
        b.setString(QStringLiteral("K%1").arg(i), chaves[i]);
    const double baixada = somaQuantidadeBaixada(b);
    // With 100 referenced and 60 billed, an item of 40 reaches exactly 100 and passes, while one
    // of 50 makes 110 and is warned about.
    if (!ExcedeQuantidadeReferenciada(referenciada, baixada, item.value(QStringLiteral("QUANTIDADE")).toDouble()))
        return {};

    db::Query p(tr, QStringLiteral("SELECT DESCRICAO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = :P"));
    p.setInt(QStringLiteral("E"), empresa);
    p.setInt(QStringLiteral("P"), produto);
    p.open();
    return QStringLiteral("O Produto ") + (p.isEmpty() ? QString() : p.field(0).asString()) + QStringLiteral(" ( ") +
           QString::number(produto) +
           QStringLiteral(" ) encontra-se parcialmente baixado. A quantidade informada excede a quantidade da nota "
                          "original. Verifique...");
}

} // namespace itens_nota
