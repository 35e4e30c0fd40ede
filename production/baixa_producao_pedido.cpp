#include "production/baixa_producao_pedido.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "services/repeticao.h"

#include <cmath>

namespace {

const char* const ItensBaixaProducao =
    "SELECT I.NUMERO, I.SEQ, I.PRODUTO, I.DESCRICAO_PRODUTO, I.UNIDADE_PRODUTO, I.QUANTIDADE, "
    "I.QUANTIDADE_PRODUZIDA FROM PEDIDO_VENDA P JOIN IT_PEDIDO_VENDA I ON (I.EMPRESA = P.EMPRESA AND "
    "I.NUMERO = P.NUMERO) WHERE P.EMPRESA = :EMPRESA AND %1 ORDER BY I.NUMERO, I.SEQ";

std::vector<LinhaBaixaProducao> lerItens(db::Query& q)
{
    q.open();
    const auto dbl = [&q](const char* c) {
        return q.field(QString::fromLatin1(c)).isNull() ? 0.0 : os::roundHalfAway(q.field(QString::fromLatin1(c)).asDouble(), 3);
    };
    std::vector<LinhaBaixaProducao> r;
    for (q.first(); !q.eof(); q.next()) {
        LinhaBaixaProducao l;
        l.numero = q.field("NUMERO").asInt();
        l.seq = q.field("SEQ").asInt();
        l.produto = q.field("PRODUTO").asInt();
        l.descricao = q.field("DESCRICAO_PRODUTO").asString();
        l.unidade = q.field("UNIDADE_PRODUTO").asString();
        l.quantidade = dbl("QUANTIDADE");
        l.produzida = dbl("QUANTIDADE_PRODUZIDA");
        if (l.pendente() > 0)
            r.push_back(l);
    }
    return r;
}

} // namespace

double LinhaBaixaProducao::pendente() const
{
    return os::roundHalfAway(quantidade - produzida, 3);
}

std::optional<PedidoBaixaProducao> LerPedidoBaixaProducao(db::Transaction& tr, int empresa, int numero)
{
    db::Query q(tr, QStringLiteral("SELECT P.NUMERO, P.CLIENTE, CL.NOME, CL.FANTASIA, P.STATUS FROM PEDIDO_VENDA P "
                                   "LEFT OUTER JOIN CLIENTE CL ON (CL.EMPRESA = P.EMPRESA AND CL.CADASTRO = "
                                   "P.CLIENTE) WHERE P.EMPRESA = :EMPRESA AND P.NUMERO = :NUMERO"));
    q.setInt("EMPRESA", empresa);
    q.setInt("NUMERO", numero);
    q.open();
    if (q.isEmpty() || numero < 1)
        return std::nullopt;
    PedidoBaixaProducao p;
    p.numero = q.field(0).asInt();
    p.cliente = q.field(1).asInt();
    p.nomeCliente = q.field(2).asString();
    p.fantasiaCliente = q.field(3).asString();
    p.status = q.field(4).asString();
    return p;
}

std::vector<LinhaBaixaProducao> ListarBaixaProducaoPedido(db::Transaction& tr, int empresa, int pedido)
{
    db::Query q(tr, QString::fromLatin1(ItensBaixaProducao).arg(QStringLiteral("P.NUMERO = :NUMERO")));
    q.setInt("EMPRESA", empresa);
    q.setInt("NUMERO", pedido);
    return lerItens(q);
}

std::vector<LinhaBaixaProducao> ListarBaixaProducaoPeriodo(db::Transaction& tr, int empresa, int cliente,
                                                           const QDate& inicial, const QDate& final)
{
    db::Query q(tr, QString::fromLatin1(ItensBaixaProducao)
                        .arg(QStringLiteral("P.CLIENTE = :CLIENTE AND P.EMISSAO >= :INICIAL AND P.EMISSAO < :FINAL "
                                            "AND COALESCE(P.STATUS, '') <> 'Cancelado'")));
    q.setInt("EMPRESA", empresa);
    q.setInt("CLIENTE", cliente);
    q.setDateTime("INICIAL", QDateTime(inicial, QTime(0, 0)));
    // The final day whole, whatever the time of the issue.
    q.setDateTime("FINAL", QDateTime(final.addDays(1), QTime(0, 0)));
    return lerItens(q);
}

QuantidadeBaixaProducao ConferirQuantidadeBaixaProducao(const QString& texto, const LinhaBaixaProducao& linha)
{
    QuantidadeBaixaProducao r;
    // Read with "0" in front: a sign typed is no quantity (the grid types "." as ",").
    bool ok = false;
    const double v = os::parseNumber(QStringLiteral("0") + texto.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return r;
    r.valida = true;
    r.valor = os::roundHalfAway(v, 3);
    r.maior = r.valor > linha.pendente();
    return r;
}

BaixaProducaoItem BaixarProducaoItemPedido(db::Transaction& tr, int empresa, int pedido, int seq, double quantidade,
                                           bool acimaDoPendente)
{
    const QString registro = QStringLiteral("Pedido de Venda %1 item %2").arg(pedido).arg(seq);
    BaixaProducaoItem r;
    repeticao::repetirNaTransacao(tr, QStringLiteral("BAIXA_PRODUCAO_PEDIDO"), registro, [&] {
        r = BaixaProducaoItem();
        const auto q = repeticao::abrirComTrava(
            tr,
            QStringLiteral("SELECT QUANTIDADE, QUANTIDADE_PRODUZIDA FROM IT_PEDIDO_VENDA WHERE EMPRESA = :EMPRESA AND "
                           "NUMERO = :NUMERO AND SEQ = :SEQ"),
            [&](db::Query& p) {
                p.setInt("EMPRESA", empresa);
                p.setInt("NUMERO", pedido);
                p.setInt("SEQ", seq);
            },
            registro);
        r.existe = !q->isEmpty();
        if (!r.existe)
            return;
        r.quantidade = q->field(0).asDouble();
        r.produzida = q->field(1).asDouble();
        LinhaBaixaProducao gravada;
        gravada.quantidade = r.quantidade;
        gravada.produzida = r.produzida;
        if (!acimaDoPendente && os::roundHalfAway(quantidade, 3) > gravada.pendente())
            return;
        db::Query u(tr, QStringLiteral("UPDATE IT_PEDIDO_VENDA SET QUANTIDADE_PRODUZIDA = :Q WHERE EMPRESA = :EMPRESA "
                                       "AND NUMERO = :NUMERO AND SEQ = :SEQ"));
        u.setDouble("Q", os::roundHalfAway(r.produzida + quantidade, 3));
        u.setInt("EMPRESA", empresa);
        u.setInt("NUMERO", pedido);
        u.setInt("SEQ", seq);
        u.execute();
        r.baixado = true;
    });
    return r;
}
