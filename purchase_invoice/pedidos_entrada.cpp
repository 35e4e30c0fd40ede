#include "purchase_invoice/pedidos_entrada.h"

#include "purchase_invoice/itens_entrada.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "services/parsis.h"

namespace pedidos_entrada {

bool QuantidadeAFaturarAceita(double pedido, double faturado, double aFaturar, double tolerancia)
{
    const double limite = os::roundHalfAway(pedido * (1 + tolerancia / 100), 4);
    return os::roundHalfAway(aFaturar + faturado, 4) <= limite;
}

bool EscolherItemPedido(db::Transaction& tr, int empresa, const EscolhaPedido& e, const QString& tipoBaixa,
                        double tolerancia)
{
    db::Query q(tr, QStringLiteral("SELECT QUANTIDADE_CONSUMO, QUANTIDADE_FATURADA FROM IT_PEDIDO_COMPRA WHERE EMPRESA "
                                   "= :E AND NUMERO = :N AND SEQ = :S"));
    q.setInt("E", empresa);
    q.setInt("N", e.numero);
    q.setInt("S", e.seq);
    q.open();
    if (q.isEmpty() || !QuantidadeAFaturarAceita(q.field(0).asDouble(), q.field(1).asDouble(), e.quantidade, tolerancia))
        return false;
    // Only the choice is written: the billed quantity is the database's.
    db::Query u(tr, QStringLiteral("UPDATE IT_PEDIDO_COMPRA SET A_FATURAR = :Q, TIPO_BAIXA = :T WHERE EMPRESA = :E AND "
                                   "NUMERO = :N AND SEQ = :S"));
    u.setDouble("Q", os::roundHalfAway(e.quantidade, 4));
    u.setString("T", tipoBaixa == QLatin1String("Parcial") ? QStringLiteral("Parcial") : QStringLiteral("Integral"));
    u.setInt("E", empresa);
    u.setInt("N", e.numero);
    u.setInt("S", e.seq);
    u.execute();
    return true;
}

QList<int> ImportarPedidosEntrada(db::Transaction& tr, int empresa, int numero, const QList<EscolhaPedido>& escolhas,
                                  const itens_entrada::ParametrosItemEntrada& par)
{
    QString naturezaNota;
    {
        db::Query h(tr, QStringLiteral("SELECT NATUREZA FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = :N"));
        h.setInt("E", empresa);
        h.setInt("N", numero);
        h.open();
        naturezaNota = h.isEmpty() ? QString() : h.field(0).asString();
    }
    QList<int> seqs;
    for (const EscolhaPedido& e : escolhas) {
        // The choice is consumed first, guarded: a row another station
        // changed since it was chosen is not billed.
        db::Query c(tr, QStringLiteral("UPDATE IT_PEDIDO_COMPRA SET A_FATURAR = 0 WHERE EMPRESA = :E AND NUMERO = :N "
                                       "AND SEQ = :S AND A_FATURAR = :Q"));
        c.setInt("E", empresa);
        c.setInt("N", e.numero);
        c.setInt("S", e.seq);
        c.setDouble("Q", os::roundHalfAway(e.quantidade, 4));
        if (e.quantidade <= 0 || c.execute() != 1)
            continue;
        db::Query q(tr, QStringLiteral("SELECT MATERIA_PRIMA, DESCRICAO, UNIDADE_CONSUMO, VALOR, DESCONTO, "
                                       "NATUREZA_OPERACAO FROM IT_PEDIDO_COMPRA WHERE EMPRESA = :E AND NUMERO = :N AND "
                                       "SEQ = :S"));
        q.setInt("E", empresa);
        q.setInt("N", e.numero);
        q.setInt("S", e.seq);
        q.open();
        const double quantidade = os::roundHalfAway(e.quantidade, 4);
        const double valor = os::roundHalfAway(q.field(3).asDouble(), 4);
        const QString natureza = q.field(5).asString().trimmed();
        QVariantMap item{{"MATERIA_PRIMA", q.field(0).asInt()},
                         {"DESCRICAO", q.field(1).asString()},
                         {"UNIDADE", q.field(2).asString()},
                         {"NATUREZA_OPERACAO", natureza.isEmpty() ? naturezaNota : natureza},
                         {"QUANTIDADE_COMPRA", quantidade},
                         {"VALOR", valor},
                         {"TOTAL", os::roundHalfAway(quantidade * valor - q.field(4).asDouble(), 2)},
                         {"NUMERO_PEDIDO", QString::number(e.numero)},
                         {"SEQ_PEDIDO", e.seq},
                         {"ITEM_CONFERIDO", QStringLiteral("1")},
                         {"INDICADOR_PERIODO_APURACAO_IPI", ParsisEmpresaAtual().INDICADOR_PERIODO_APURACAO_IPI()},
                         {"ICMS", 0.0},
                         {"BASE_ICMS", 0.0},
                         {"VALOR_ICMS", 0.0},
                         {"IPI", 0.0},
                         {"BASE_IPI", 0.0},
                         {"VALOR_IPI", 0.0},
                         {"SUBSTITUICAO", 0.0},
                         {"BASE_SUBSTITUICAO", 0.0},
                         {"VALOR_SUBSTITUICAO", 0.0}};
        db::Query n(tr, QStringLiteral("SELECT TRIBUTO, TRIBUTO_IPI, TRIBUTO_PIS, TRIBUTO_COFINS FROM NATUREZA_OPERACAO "
                                       "WHERE EMPRESA = :E AND CADASTRO = :C"));
        n.setInt("E", empresa);
        n.setString("C", item.value("NATUREZA_OPERACAO").toString());
        n.open();
        if (!n.isEmpty()) {
            item.insert("TRIBUTO_ICMS", n.field(0).asString());
            item.insert("TRIBUTO_IPI", n.field(1).asString());
            item.insert("TRIBUTO_PIS", n.field(2).asString());
            item.insert("TRIBUTO_COFINS", n.field(3).asString());
        }
        seqs << itens_entrada::GravarItemEntrada(tr, empresa, numero, item, par);
        // An entry without a freight type takes the one its order was bought under.
        db::Query f(tr, QStringLiteral("UPDATE ENTRADA SET TIPO_FRETE = (SELECT P.TIPO_FRETE FROM PEDIDO_COMPRA P WHERE "
                                       "P.EMPRESA = :E AND P.NUMERO = :P) WHERE EMPRESA = :E AND NUMERO = :N AND "
                                       "TIPO_FRETE IS NULL"));
        f.setInt("E", empresa);
        f.setInt("P", e.numero);
        f.setInt("N", numero);
        f.execute();
    }
    return seqs;
}

QString VincularItemPedido(db::Transaction& tr, int empresa, int numero, int seqItem, const EscolhaPedido& e,
                           const itens_entrada::ParametrosItemEntrada& par)
{
    const QVariantMap item = itens_entrada::LerItemEntrada(tr, empresa, numero, seqItem);
    if (item.isEmpty())
        return QStringLiteral("Material não Informado ou Inexistente. Verifique...");
    if (item.value("NUMERO_PEDIDO").toString().trimmed().toLongLong() > 0)
        return QStringLiteral("O item selecionado já possui um Pedido de Compra informado. Verifique...");
    db::Query q(tr, QStringLiteral("SELECT QUANTIDADE_COMPRA, VALOR FROM IT_PEDIDO_COMPRA WHERE EMPRESA = :E AND NUMERO "
                                   "= :N AND SEQ = :S AND MATERIA_PRIMA = :P AND A_FATURAR > 0"));
    q.setInt("E", empresa);
    q.setInt("N", e.numero);
    q.setInt("S", e.seq);
    q.setInt("P", item.value("MATERIA_PRIMA").toInt());
    q.open();
    if (q.isEmpty())
        return QStringLiteral("Nenhum Pedido de Compra pendente foi localizado. Verifique...");
    if (os::roundMoney(q.field(0).asDouble()) != os::roundMoney(item.value("QUANTIDADE").toDouble()) ||
        os::roundMoney(q.field(1).asDouble()) != os::roundMoney(item.value("VALOR").toDouble()))
        return QStringLiteral("O Valor Digitado não Confere com o Valor do Item no Pedido de Compra. Verifique...");
    itens_entrada::GravarItemEntrada(tr, empresa, numero,
                                     {{"SEQ", seqItem}, {"NUMERO_PEDIDO", QString::number(e.numero)}, {"SEQ_PEDIDO", e.seq}},
                                     par);
    db::Query z(tr, QStringLiteral("UPDATE IT_PEDIDO_COMPRA SET A_FATURAR = 0 WHERE EMPRESA = :E AND NUMERO = :N AND "
                                   "SEQ = :S"));
    z.setInt("E", empresa);
    z.setInt("N", e.numero);
    z.setInt("S", e.seq);
    z.execute();
    return {};
}

qint64 SomenteNumeros(const QString& texto)
{
    QString d = QStringLiteral("0");
    for (QChar c : texto)
        if (c.isDigit())
            d += c;
    return d.left(18).toLongLong();
}

QList<ConferenciaPedidoXml> ConferirPedidosXml(db::Transaction& tr, int empresa, int numero)
{
    QList<ConferenciaPedidoXml> linhas;
    db::Query q(tr, QStringLiteral("SELECT SEQ, MATERIA_PRIMA, QUANTIDADE, VALOR, XPED, NITEMPED FROM IT_ENTRADA WHERE "
                                   "EMPRESA = :E AND NUMERO = :N ORDER BY SEQ"));
    q.setInt("E", empresa);
    q.setInt("N", numero);
    for (q.open(); !q.eof(); q.next()) {
        ConferenciaPedidoXml l;
        l.seq = q.field(0).asInt();
        l.materiaPrima = q.field(1).asInt();
        l.xped = q.field(4).asString();
        l.nitemped = q.field(5).asInt();
        const double quantidade = q.field(2).asDouble(), valor = q.field(3).asDouble();
        db::Query p(tr, QStringLiteral("SELECT FIRST 1 MATERIA_PRIMA, QUANTIDADE_COMPRA, VALOR FROM IT_PEDIDO_COMPRA WHERE "
                                       "EMPRESA = :E AND NUMERO = :N AND MATERIA_PRIMA = :P AND (:S = 0 OR SEQ = :S) "
                                       "ORDER BY SEQ"));
        p.setInt("E", empresa);
        p.setInt64("N", SomenteNumeros(l.xped));
        p.setInt("P", l.materiaPrima);
        p.setInt("S", l.nitemped);
        p.open();
        if (!p.isEmpty()) {
            l.pedidoMateriaPrima = p.field(0).asInt();
            l.pedidoQuantidade = p.field(1).asDouble();
            l.pedidoValor = p.field(2).asDouble();
        }
        if (l.xped.trimmed().isEmpty())
            l.mensagem = QStringLiteral("Campo xped não informado no arquivo xml");
        else if (!l.pedidoMateriaPrima)
            l.mensagem = QStringLiteral("Pedido de Compra \"%1\" não encontrado").arg(l.xped);
        else if (*l.pedidoMateriaPrima != l.materiaPrima)
            l.mensagem = QStringLiteral("Material inconsistente");
        else if (os::roundHalfAway(l.pedidoQuantidade, 4) != os::roundHalfAway(quantidade, 4))
            l.mensagem = QStringLiteral("Quantidade inconsistente");
        else if (os::roundHalfAway(l.pedidoValor, 4) != os::roundHalfAway(valor, 4))
            l.mensagem = QStringLiteral("Valor unitário inconsistente");
        linhas << l;
    }
    return linhas;
}

} // namespace pedidos_entrada
