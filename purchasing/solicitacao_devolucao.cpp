/*
 * Calculates, checks and stores the items of a return request and keeps the header's totals equal
 * to the sum of its items. GravarItem and ExcluirItem are the writing entry points: each opens its
 * own transaction, locks the header row first, changes the item, calls Recalcular and commits, so
 * item and totals change together. The other functions work inside a transaction given by the
 * caller and do not commit. Tax arithmetic and the supplier and state rules come from the purchase
 * order functions, fed here with the return's own values.
 */
#include "purchasing/solicitacao_devolucao.h"
#include "services/sistema.h"
#include "services/udm.h"

#include "purchasing/leitura_registro.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "purchasing/pedido_compra.h"
#include "taxes/impostos_item.h"

namespace devolucao {

namespace {

// WITH LOCK holds the header row until the transaction ends, so two users saving items of the same
// request go one after the other. Both the next SEQ and the recalculated totals rely on that.
// False means the header doesn't exist and nothing was locked.
bool travarCabecalho(db::Transaction& tr, int empresa, int numero)
{
    db::Query q(tr, QStringLiteral("SELECT NUMERO FROM SOLICITACAO_DEVOLUCAO WHERE EMPRESA = :EMPRESA AND "
                                   "NUMERO = :NUMERO WITH LOCK"));
    compras::Chave(q, empresa, numero);
    q.open();
    return !q.isEmpty();
}

} // namespace

int ProximoNumeroDevolucao(db::Transaction& tr, int empresa)
{
    return ProximoNumeroDaEmpresa(tr, QStringLiteral("SOLICITACAO_DEVOLUCAO"), empresa);
}

// A blank or unregistered code gives back the default result, without existe being set, and
// callers treat that as a nature with no tax. The code is trimmed and put in upper case before the
// search. For both taxes the value "2" means that the tax applies; anything else counts as no.
NaturezaDevolucao LerNatureza(db::Transaction& tr, int empresa, const QString& codigo)
{
    NaturezaDevolucao n;
    if (codigo.trimmed().isEmpty())
        return n;
    db::Query q(tr, QStringLiteral("SELECT INCIDE_ICMS, INCIDE_IPI FROM NATUREZA_OPERACAO "
                                   "WHERE EMPRESA = :EMPRESA AND CADASTRO = :C"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setString(QStringLiteral("C"), codigo.trimmed().toUpper());
    q.open();
    if (q.isEmpty())
        return n;
    n.existe = true;
    n.incideIcms = q.field("INCIDE_ICMS").asString().trimmed() == QLatin1String("2");
    n.incideIpi = q.field("INCIDE_IPI").asString().trimmed() == QLatin1String("2");
    return n;
}

// Fills the calculated fields of the item from quantity, unit value and rates; the two weights are
// per unit. Rounding of the total comes first, so the taxes start from the amount that is stored:
// 3 x 1.234 gives 3.702 and the tax base begins from 3.70. When the nature has no IPI, the
// calculation gets rate 0 but item.aliquotaIpi keeps its value.
void CalcularItem(ItemDevolucao& item, const NaturezaDevolucao& natureza, double pesoBruto, double pesoLiquido)
{
    item.total = os::roundHalfAway(item.quantidade * item.valor, 2);
    EntradaImpostoPedidoCompra e;
    e.total = item.total;
    e.aliquotaIcms = item.aliquotaIcms;
    // IPI goes with a nature that has it.
    e.aliquotaIpi = natureza.existe && natureza.incideIpi ? item.aliquotaIpi : 0;
    e.naturezaConhecida = natureza.existe;
    e.incideIcms = natureza.incideIcms;
    const ImpostoPedidoCompra i = CalcularImpostosPedidoCompraItem(e);
    item.baseIcms = i.baseIcms;
    item.valorIcms = i.valorIcms;
    item.baseIpi = i.baseIpi;
    item.valorIpi = i.valorIpi;
    item.pesoBruto = os::roundHalfAway(pesoBruto * item.quantidade, 5);
    item.pesoLiquido = os::roundHalfAway(pesoLiquido * item.quantidade, 5);
}

// Expects an item that has gone through CalcularItem, since it tests the total. Written as !(x >
// 0), the tests also catch NaN besides zero and negatives. The total can fail where the other two
// pass: 0.001 x 1.00 rounds to 0.00. The first failing test decides the message.
std::optional<QString> RecusaItem(const ItemDevolucao& item)
{
    if (!(item.quantidade > 0))
        return QStringLiteral("Quantidade do Produto não informado. Verifique...");
    if (!(item.valor > 0))
        return QStringLiteral("Valor do Produto não informado. Verifique...");
    if (!(item.total > 0))
        return QStringLiteral("Total do Produto não informado. Verifique...");
    return std::nullopt;
}

// Has three outcomes: a code not found returns with no message and not accepted, a usable material
// returns accepted, and a refused one carries a message for the user.
AceiteMaterial AceitarMaterial(db::Transaction& tr, int empresa, int codigo)
{
    AceiteMaterial a;
    db::Query q(tr, QStringLiteral("SELECT DESCRICAO, UNIDADE, IPI, COMPRA_PRECO, TIPO_MATERIA_PRIMA, INATIVO "
                                   "FROM PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :C"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("C"), codigo);
    q.open();
    if (codigo <= 0 || q.isEmpty())
        return a;
    // Filled before the decision, so a refused material also comes back with its description,
    // unit, IPI rate and price.
    a.descricao = q.field("DESCRICAO").asString().trimmed();
    a.unidade = q.field("UNIDADE").asString().trimmed();
    a.ipi = os::roundHalfAway(q.field("IPI").asDouble(), 2);
    a.compraPreco = os::roundHalfAway(q.field("COMPRA_PRECO").asDouble(), 4);
    const QString tipo = q.field("TIPO_MATERIA_PRIMA").asString().trimmed();
    // TIPO_MATERIA_PRIMA must be "2" and INATIVO must be "1" for the material to pass, so "1" is
    // the value of a material still in use.
    if (tipo == QLatin1String("2") && q.field("INATIVO").asString().trimmed() == QLatin1String("1")) {
        a.aceito = true;
        return a;
    }
    a.mensagem = tipo == QLatin1String("1")
                     ? QStringLiteral("O Item  ") + a.descricao +
                           QStringLiteral("\nestá configurado somente como Produto. Para utilizá-lo, configure-o para "
                                          "Matéria-Prima.")
                     : QStringLiteral("O Item  ") + a.descricao + QStringLiteral("  está inativo.");
    return a;
}

// An unknown supplier gives 0. Otherwise the rate is chosen by AliquotaIcmsItem from the supplier,
// the company's state and the rate registered for the supplier's state, then rounded to two
// decimals. A nature that isn't registered is passed on as one without ICMS.
double AliquotaIcmsFornecedor(db::Transaction& tr, int empresa, int fornecedor, const QString& natureza,
                              const QString& estadoEmpresa)
{
    const std::optional<pedidocompra::Fornecedor> f = pedidocompra::LerFornecedor(tr, empresa, fornecedor);
    if (!f)
        return 0;
    const NaturezaDevolucao n = LerNatureza(tr, empresa, natureza);
    return os::roundHalfAway(pedidocompra::AliquotaIcmsItem(*f, n.existe && n.incideIcms, estadoEmpresa,
                                                            pedidocompra::LerAliquotaEstado(tr, empresa, f->estado)),
                             2);
}

// Unlike AliquotaIcmsFornecedor, a missing supplier doesn't end the work here: the empty optional
// goes on to RecusaNaturezaEstado, which decides. The && keeps f->estado from being read in that
// case.
std::optional<QString> RecusaNatureza(db::Transaction& tr, int empresa, int fornecedor, const QString& natureza,
                                      const QString& estadoEmpresa)
{
    const std::optional<pedidocompra::Fornecedor> f = pedidocompra::LerFornecedor(tr, empresa, fornecedor);
    const bool temAliquota = f && pedidocompra::LerAliquotaEstado(tr, empresa, f->estado).has_value();
    return pedidocompra::RecusaNaturezaEstado(f, temAliquota, estadoEmpresa, natureza.trimmed().toUpper());
}

// Works in two steps: the database sums the items into the header, then the sums are read back,
// rounded and used for TOTAL. Running both in the caller's transaction lets the second step see
// the first. Callers here hold the header lock, so no other item change made through these
// functions slips in between.
void Recalcular(db::Transaction& tr, int empresa, int numero)
{
    // COALESCE turns the sum over no items into 0, so removing the last item clears the totals
    // instead of leaving nulls.
    db::Query q(tr, QStringLiteral(
                        "UPDATE SOLICITACAO_DEVOLUCAO S SET "
                        "BASE_ICMS = (SELECT COALESCE(SUM(BASE_ICMS), 0) FROM IT_SOLICITACAO_DEVOLUCAO I "
                        "  WHERE I.EMPRESA = S.EMPRESA AND I.NUMERO = S.NUMERO), "
                        "VALOR_ICMS = (SELECT COALESCE(SUM(VALOR_ICMS), 0) FROM IT_SOLICITACAO_DEVOLUCAO I "
                        "  WHERE I.EMPRESA = S.EMPRESA AND I.NUMERO = S.NUMERO), "
                        "BASE_IPI = (SELECT COALESCE(SUM(BASE_IPI), 0) FROM IT_SOLICITACAO_DEVOLUCAO I "
                        "  WHERE I.EMPRESA = S.EMPRESA AND I.NUMERO = S.NUMERO), "
                        "VALOR_IPI = (SELECT COALESCE(SUM(VALOR_IPI), 0) FROM IT_SOLICITACAO_DEVOLUCAO I "
                        "  WHERE I.EMPRESA = S.EMPRESA AND I.NUMERO = S.NUMERO), "
                        "TOTAL_MATERIA_PRIMA = (SELECT COALESCE(SUM(TOTAL), 0) FROM IT_SOLICITACAO_DEVOLUCAO I "
                        "  WHERE I.EMPRESA = S.EMPRESA AND I.NUMERO = S.NUMERO), "
                        "PESO_BRUTO = (SELECT COALESCE(SUM(PESO_BRUTO), 0) FROM IT_SOLICITACAO_DEVOLUCAO I "
                        "  WHERE I.EMPRESA = S.EMPRESA AND I.NUMERO = S.NUMERO), "
                        "PESO_LIQUIDO = (SELECT COALESCE(SUM(PESO_LIQUIDO), 0) FROM IT_SOLICITACAO_DEVOLUCAO I "
                        "  WHERE I.EMPRESA = S.EMPRESA AND I.NUMERO = S.NUMERO), "
                        "QUANTIDADE = (SELECT COALESCE(SUM(QUANTIDADE), 0) FROM IT_SOLICITACAO_DEVOLUCAO I "
                        "  WHERE I.EMPRESA = S.EMPRESA AND I.NUMERO = S.NUMERO) "
                        "WHERE S.EMPRESA = :EMPRESA AND S.NUMERO = :NUMERO"));
    compras::Chave(q, empresa, numero);
    q.execute();
    db::Query t(tr, QStringLiteral("SELECT TOTAL_MATERIA_PRIMA, VALOR_IPI, VALOR_FRETE, VALOR_SEGURO, VALOR_DESPESA, "
                                   "BASE_ICMS, VALOR_ICMS, BASE_IPI, PESO_BRUTO, PESO_LIQUIDO, QUANTIDADE "
                                   "FROM SOLICITACAO_DEVOLUCAO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    compras::Chave(t, empresa, numero);
    t.open();
    // Without a header the update above matched no row, and there is nothing to total.
    if (t.isEmpty())
        return;
    db::Query u(tr, QStringLiteral("UPDATE SOLICITACAO_DEVOLUCAO SET TOTAL = :TOTAL, TOTAL_MATERIA_PRIMA = :TMP, "
                                   "VALOR_IPI = :VIPI, BASE_ICMS = :BICMS, VALOR_ICMS = :VICMS, BASE_IPI = :BIPI, "
                                   "PESO_BRUTO = :PB, PESO_LIQUIDO = :PL, QUANTIDADE = :Q "
                                   "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    compras::Chave(u, empresa, numero);
    // Products and IPI are rounded before they enter TOTAL, so the total agrees with the amounts
    // stored beside it. Money is kept to 2 decimals, weights to 5 and quantity to 3.
    const double produtos = os::roundHalfAway(t.field("TOTAL_MATERIA_PRIMA").asDouble(), 2);
    const double ipi = os::roundHalfAway(t.field("VALOR_IPI").asDouble(), 2);
    u.setDouble(QStringLiteral("TMP"), produtos);
    u.setDouble(QStringLiteral("VIPI"), ipi);
    u.setDouble(QStringLiteral("BICMS"), os::roundHalfAway(t.field("BASE_ICMS").asDouble(), 2));
    u.setDouble(QStringLiteral("VICMS"), os::roundHalfAway(t.field("VALOR_ICMS").asDouble(), 2));
    u.setDouble(QStringLiteral("BIPI"), os::roundHalfAway(t.field("BASE_IPI").asDouble(), 2));
    u.setDouble(QStringLiteral("PB"), os::roundHalfAway(t.field("PESO_BRUTO").asDouble(), 5));
    u.setDouble(QStringLiteral("PL"), os::roundHalfAway(t.field("PESO_LIQUIDO").asDouble(), 5));
    u.setDouble(QStringLiteral("Q"), os::roundHalfAway(t.field("QUANTIDADE").asDouble(), 3));
    // ICMS is not added. Products 100.00, IPI 5.00, freight 12.00, insurance 0 and expenses 3.00
    // give 120.00. The last three are read from the header and never written here.
    u.setDouble(QStringLiteral("TOTAL"), os::roundHalfAway(produtos + ipi + t.field("VALOR_FRETE").asDouble() +
                                                               t.field("VALOR_SEGURO").asDouble() + t.field("VALOR_DESPESA").asDouble(),
                                                           2));
    u.execute();
}

// Writes back into item: the calculated fields, and seq when a row is inserted. The calculated
// fields change even if RecusaItem then turns the item down. Success is told by gravado, which is
// set after the commit; the early returns leave before anything is written.
ResultadoItem GravarItem(const db::Database& banco, ItemDevolucao& item, const std::function<void(db::Transaction&)>& conferirLida)
{
    ResultadoItem r;
    db::Transaction tr(banco, ParametrosTransacaoTela());
    if (!travarCabecalho(tr, item.empresa, item.numero)) {
        r.mensagem = QStringLiteral("Solicitação de Devolução não Informada ou Inexistente. Verifique...");
        return r;
    }
    // Runs for an item that already had a number, after the lock and before the first write. The
    // callback returns nothing, so throwing is its way to stop the save. An empty std::function is
    // skipped, as calling it would throw.
    if (item.seq > 0 && conferirLida)
        conferirLida(tr);
    db::Query m(tr, QStringLiteral("SELECT PESO_BRUTO, PESO_LIQUIDO FROM PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :C"));
    m.setInt(QStringLiteral("EMPRESA"), item.empresa);
    m.setInt(QStringLiteral("C"), item.materiaPrima);
    m.open();
    // Ends without a message, so a caller has to look at gravado and not at the text to know
    // whether the item was saved.
    if (item.materiaPrima <= 0 || m.isEmpty())
        return r;
    CalcularItem(item, LerNatureza(tr, item.empresa, item.natureza), m.field("PESO_BRUTO").asDouble(), m.field("PESO_LIQUIDO").asDouble());
    if (const auto recusa = RecusaItem(item)) {
        r.mensagem = *recusa;
        return r;
    }
    // A positive seq whose row is gone turns into an insert with a fresh number, and the old seq
    // is dropped.
    bool novo = item.seq <= 0;
    if (!novo) {
        db::Query e(tr, QStringLiteral("SELECT 1 FROM IT_SOLICITACAO_DEVOLUCAO WHERE EMPRESA = :EMPRESA AND "
                                       "NUMERO = :NUMERO AND SEQ = :SEQ"));
        compras::Chave(e, item.empresa, item.numero);
        e.setInt(QStringLiteral("SEQ"), item.seq);
        e.open();
        novo = e.isEmpty();
    }
    if (novo) {
        // Numbers follow the highest one present: with 1, 2 and 5 the next is 6, and gaps aren't
        // filled. After 5 is deleted the next is 3. The header lock keeps two inserts from taking
        // the same number.
        db::Query s(tr, QStringLiteral("SELECT MAX(SEQ) FROM IT_SOLICITACAO_DEVOLUCAO WHERE EMPRESA = :EMPRESA AND "
                                       "NUMERO = :NUMERO"));
        compras::Chave(s, item.empresa, item.numero);
        s.open();
        item.seq = s.field(0).asInt() + 1;
    }
    // Both statements use the same parameter names, so the one block of bindings below serves
    // either; a parameter added to one has to be in the other. STATUS is set on insert alone, so
    // editing an item leaves its status as it was.
    db::Query q(tr, novo ? QStringLiteral(
                               "INSERT INTO IT_SOLICITACAO_DEVOLUCAO (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, NATUREZA_OPERACAO, "
                               "QUANTIDADE, VALOR, TOTAL, ALIQUOTA_ICMS, ALIQUOTA_IPI, BASE_ICMS, VALOR_ICMS, BASE_IPI, "
                               "VALOR_IPI, PESO_BRUTO, PESO_LIQUIDO, STATUS) VALUES (:EMPRESA, :NUMERO, :SEQ, "
                               ":MATERIA_PRIMA, :NATUREZA, :QUANTIDADE, :VALOR, :TOTAL, :AICMS, :AIPI, :BICMS, :VICMS, "
                               ":BIPI, :VIPI, :PB, :PL, 'Pendente')")
                         : QStringLiteral(
                               "UPDATE IT_SOLICITACAO_DEVOLUCAO SET MATERIA_PRIMA = :MATERIA_PRIMA, "
                               "NATUREZA_OPERACAO = :NATUREZA, QUANTIDADE = :QUANTIDADE, VALOR = :VALOR, TOTAL = :TOTAL, "
                               "ALIQUOTA_ICMS = :AICMS, ALIQUOTA_IPI = :AIPI, BASE_ICMS = :BICMS, VALOR_ICMS = :VICMS, "
                               "BASE_IPI = :BIPI, VALOR_IPI = :VIPI, PESO_BRUTO = :PB, PESO_LIQUIDO = :PL "
                               "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO AND SEQ = :SEQ"));
    compras::Chave(q, item.empresa, item.numero);
    q.setInt(QStringLiteral("SEQ"), item.seq);
    q.setInt(QStringLiteral("MATERIA_PRIMA"), item.materiaPrima);
    // A blank nature is stored as null; otherwise the text is normalised as in LerNatureza and cut
    // to ten characters.
    q.setValue(QStringLiteral("NATUREZA"),
               item.natureza.trimmed().isEmpty() ? QVariant() : QVariant(item.natureza.trimmed().toUpper().left(10)));
    q.setDouble(QStringLiteral("QUANTIDADE"), item.quantidade);
    q.setDouble(QStringLiteral("VALOR"), item.valor);
    q.setDouble(QStringLiteral("TOTAL"), item.total);
    q.setDouble(QStringLiteral("AICMS"), item.aliquotaIcms);
    q.setDouble(QStringLiteral("AIPI"), item.aliquotaIpi);
    q.setDouble(QStringLiteral("BICMS"), item.baseIcms);
    q.setDouble(QStringLiteral("VICMS"), item.valorIcms);
    q.setDouble(QStringLiteral("BIPI"), item.baseIpi);
    q.setDouble(QStringLiteral("VIPI"), item.valorIpi);
    q.setDouble(QStringLiteral("PB"), item.pesoBruto);
    q.setDouble(QStringLiteral("PL"), item.pesoLiquido);
    q.execute();
    // Must come after the item is written and before the commit, or the header would be stored
    // with totals of the earlier items.
    Recalcular(tr, item.empresa, item.numero);
    tr.commit();
    r.gravado = true;
    return r;
}

// Deletes even when the header is missing; the result of the lock decides just whether totals are
// recalculated. A seq that doesn't exist removes nothing and raises no message. The remaining
// items keep their numbers.
void ExcluirItem(const db::Database& banco, int empresa, int numero, int seq, const std::function<void(db::Transaction&)>& conferirLida)
{
    db::Transaction tr(banco, ParametrosTransacaoTela());
    const bool cabecalho = travarCabecalho(tr, empresa, numero);
    // Called whatever the seq, unlike in GravarItem, and before the delete, so an exception thrown
    // from it leaves the item in place.
    if (conferirLida)
        conferirLida(tr);
    db::Query q(tr, QStringLiteral("DELETE FROM IT_SOLICITACAO_DEVOLUCAO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO "
                                   "AND SEQ = :SEQ"));
    compras::Chave(q, empresa, numero);
    q.setInt(QStringLiteral("SEQ"), seq);
    q.execute();
    if (cabecalho)
        Recalcular(tr, empresa, numero);
    tr.commit();
}

} // namespace devolucao
