/*
 * Turns a sales quote into a sales order inside one transaction: read the quote, refuse it when it
 * cannot become an order, insert the header, save the items one by one, ask about credit, commit.
 * The checks on the quote run before the first write, so their returns have nothing to undo; later
 * refusals roll back header and items together. The number settled by the header insert ties the
 * items and the credit check to the new order. Refusals travel back as text in the result.
 */
#include "sales/importacao_orcamento.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "sales/pedido_venda.h"
#include "sales/regras_item_pedido_venda.h"
#include "sales/regras_pedido_venda.h"
#include "services/globais_vendas.h"
#include "services/parsis.h"

#include <QDateTime>

namespace {

// Scope guard for the global OrcamentoParaPedido: the destructor zeroes it on each way out of the
// import, early returns and exceptions included, so no return has to remember it.
struct LimparOrcamentoParaPedido {
    ~LimparOrcamentoParaPedido() { OrcamentoParaPedido = 0; }
};

// Columns the import writes itself, and the totals its items move.
const QStringList kColunasPropriasImportacao{
    QStringLiteral("EMPRESA"), QStringLiteral("NUMERO"), QStringLiteral("CLIENTE"), QStringLiteral("REPRESENTANTE"),
    QStringLiteral("COMISSAO"), QStringLiteral("EMISSAO"), QStringLiteral("DATA_LANCAMENTO"),
    QStringLiteral("NATUREZA_OPERACAO"), QStringLiteral("ALIQUOTA_ICMS"), QStringLiteral("NUMERO_ORCAMENTO"),
    QStringLiteral("OBSERVACAO"), QStringLiteral("VALOR_DESCONTO"), QStringLiteral("NUMERO_PEDIDO"),
    QStringLiteral("VENDA_A_CONSUMIDOR_FINAL"), QStringLiteral("STATUS"), QStringLiteral("TOTAL"),
    QStringLiteral("TOTAL_PRODUTO"), QStringLiteral("BASE_ICMS"), QStringLiteral("VALOR_ICMS"),
    QStringLiteral("DESCONTO_ICMS"), QStringLiteral("DESCONTO_PIS_COFINS"), QStringLiteral("DESCONTO_IPI"),
    QStringLiteral("BASE_SUBSTITUICAO_TRIBUTARIA"), QStringLiteral("VALOR_SUBSTITUICAO_TRIBUTARIA"),
    QStringLiteral("BASE_SUBSTITUICAO_OBSERVACAO"), QStringLiteral("VALOR_SUBSTITUICAO_OBSERVACAO"),
    QStringLiteral("BASE_IPI"), QStringLiteral("VALOR_IPI"), QStringLiteral("PESO_BRUTO"),
    QStringLiteral("PESO_METRO_CUBICO"), QStringLiteral("PESO_LIQUIDO"), QStringLiteral("VOLUME"),
    QStringLiteral("CUBAGEM"), QStringLiteral("QUANTIDADE"), QStringLiteral("VALOR_FRETE"),
    QStringLiteral("VALOR_SEGURO"), QStringLiteral("VALOR_DESPESA"), QStringLiteral("PERCENTUAL_DESCONTO"),
    QStringLiteral("OBSERVACAO_02"), QStringLiteral("OBSERVACAO_03")};

// Picks the typed columns that join the header INSERT. It walks the table's own columns and looks
// each one up in the map, so a key of the map never becomes SQL text. Names are upper-cased before
// the lookup, so a lower-case key finds nothing. Null values are left out, and so are the columns
// of kColunasPropriasImportacao, which could otherwise be listed twice in the INSERT or preset a
// total.
QStringList colunasExtrasPedido(const db::Database& banco, const QVariantMap& cabecalho)
{
    QStringList extras;
    // Nothing typed: the table's columns need not be read.
    if (cabecalho.isEmpty())
        return extras;
    for (const db::ColumnInfo& c : banco.columns(QStringLiteral("PEDIDO_VENDA"))) {
        const QString nome = c.name.trimmed().toUpper();
        const auto v = cabecalho.constFind(nome);
        if (v != cabecalho.cend() && !v->isNull() && !kColunasPropriasImportacao.contains(nome))
            extras << nome;
    }
    return extras;
}

} // namespace

QString MensagemOrcamentoJaEmPedido(int pedido)
{
    return QStringLiteral("Orçamento já gerou o Pedido de Venda %1. Impossível gerar outro Pedido...").arg(pedido);
}

int PedidoDoOrcamento(db::Transaction& tr, int empresa, int numeroOrcamento)
{
    // IS DISTINCT FROM also keeps orders whose STATUS is null, which a plain inequality would
    // drop, so such an order still blocks a second one. With several matches the lowest number is
    // returned.
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 NUMERO FROM PEDIDO_VENDA WHERE EMPRESA = :EMPRESA AND "
                                   "NUMERO_ORCAMENTO = :NUMERO AND STATUS IS DISTINCT FROM 'Cancelado' "
                                   "ORDER BY NUMERO"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("NUMERO"), numeroOrcamento);
    q.open();
    return q.isEmpty() ? 0 : q.field(0).asInt();
}

ResultadoImportacaoOrcamento ImportarOrcamento(const db::Database& banco, int empresa, int numeroOrcamento,
                                               const PedidoImportacaoOrcamento& pedido, const QDate& hoje)
{
    LimparOrcamentoParaPedido limpar;
    ResultadoImportacaoOrcamento r;
    db::Transaction tr(banco, db::readCommittedNoWait());
    tr.start();
    // The LEFT JOIN brings the quote back even when its customer is not registered, with
    // CLIENTE_CADASTRADO null. That keeps a quote that does not exist (no row) apart from one
    // without a registered customer, which gets its own message.
    db::Query o(tr, QStringLiteral("SELECT O.CLIENTE, O.STATUS, O.VENDA_A_CONSUMIDOR_FINAL, O.NUMERO_PEDIDO, "
                                   "O.NATUREZA_OPERACAO, O.ALIQUOTA_ICMS, O.OBSERVACAO, O.VALOR_DESCONTO, "
                                   "C.CADASTRO AS CLIENTE_CADASTRADO FROM ORCAMENTO O LEFT JOIN CLIENTE C ON "
                                   "C.EMPRESA = O.EMPRESA AND C.CADASTRO = O.CLIENTE "
                                   "WHERE O.EMPRESA = :EMPRESA AND O.NUMERO = :NUMERO"));
    o.setInt(QStringLiteral("EMPRESA"), empresa);
    o.setInt(QStringLiteral("NUMERO"), numeroOrcamento);
    o.open();
    if (o.isEmpty())
        return r;
    if (o.field(QStringLiteral("CLIENTE_CADASTRADO")).isNull() || o.field(QStringLiteral("CLIENTE")).asInt() <= 0) {
        r.mensagem = MensagemOrcamentoSemCliente;
        return r;
    }
    if (o.field(QStringLiteral("STATUS")).asString() != QLatin1String("Aprovado")) {
        r.mensagem = MensagemOrcamentoNaoAprovado;
        return r;
    }
    // Asked in the same transaction that inserts the order; a number other than 0 is the order
    // already made and goes into the message.
    if (const int feito = PedidoDoOrcamento(tr, empresa, numeroOrcamento)) {
        r.mensagem = MensagemOrcamentoJaEmPedido(feito);
        return r;
    }

    // The number typed on the screen when still free, else the next one.
    const int numero = InserirPedidoNumerado(
        tr, empresa, ParametroAtivo(QStringLiteral("SEQUENCIAL_UNICO_PEDIDO_VENDA")), pedido.numero, [&](int n) {
        // The header as its first post leaves it: the quote's discount taken off the total.
        CabecalhoPedido cab;
        cab.valorDesconto = o.field(QStringLiteral("VALOR_DESCONTO")).asDouble();
        AtualizarCabecalhoPedido(cab, true, false);
        // What the screen typed besides: only real columns of the order (the
        // catalogue's names), never the ones the quote or the items decide.
        const QStringList extras = colunasExtrasPedido(banco, pedido.cabecalho);
        QString colunasSql, valoresSql;
        // The X_ prefix keeps these parameters apart from the fixed ones: a typed column named
        // DESCONTO would otherwise share :DESCONTO with the quote's discount. Both strings grow in
        // the same order, so names and values stay paired.
        for (const QString& c : extras) {
            colunasSql += QStringLiteral(", ") + c;
            valoresSql += QStringLiteral(", :X_") + c;
        }
        // EMISSAO is bound once and used twice, so DATA_LANCAMENTO gets the same day. The new
        // order starts as Pendente, not with the quote's status.
        db::Query h(tr, QStringLiteral(
                            "INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, CLIENTE, REPRESENTANTE, COMISSAO, EMISSAO, "
                            "DATA_LANCAMENTO, NATUREZA_OPERACAO, ALIQUOTA_ICMS, NUMERO_ORCAMENTO, OBSERVACAO, "
                            "VALOR_DESCONTO, NUMERO_PEDIDO, VENDA_A_CONSUMIDOR_FINAL, STATUS, TOTAL%1) VALUES (:EMPRESA, "
                            ":NUMERO, :CLIENTE, :REPRESENTANTE, :COMISSAO, :EMISSAO, :EMISSAO, :NATUREZA, :ALIQUOTA, "
                            ":ORCAMENTO, :OBSERVACAO, :DESCONTO, :NUMERO_PEDIDO, :CONSUMIDOR, 'Pendente', :TOTAL%2)")
                            .arg(colunasSql, valoresSql));
        for (const QString& c : extras)
            h.setValue(QStringLiteral("X_") + c, pedido.cabecalho.value(c));
        h.setInt(QStringLiteral("EMPRESA"), empresa);
        // The number passed to this function, not pedido.numero: the two differ when the typed
        // number was taken or none was typed.
        h.setInt(QStringLiteral("NUMERO"), n);
        h.setInt(QStringLiteral("CLIENTE"), o.field(QStringLiteral("CLIENTE")).asInt());
        h.setInt(QStringLiteral("REPRESENTANTE"), pedido.representante);
        h.setDouble(QStringLiteral("COMISSAO"), pedido.comissao);
        h.setDateTime(QStringLiteral("EMISSAO"), QDateTime(hoje, QTime(0, 0)));
        h.setString(QStringLiteral("NATUREZA"), o.field(QStringLiteral("NATUREZA_OPERACAO")).asString());
        h.setDouble(QStringLiteral("ALIQUOTA"), o.field(QStringLiteral("ALIQUOTA_ICMS")).asDouble());
        h.setInt(QStringLiteral("ORCAMENTO"), numeroOrcamento);
        h.setBlobText(QStringLiteral("OBSERVACAO"), o.field(QStringLiteral("OBSERVACAO")).asString());
        h.setDouble(QStringLiteral("DESCONTO"), cab.valorDesconto);
        h.setString(QStringLiteral("NUMERO_PEDIDO"), o.field(QStringLiteral("NUMERO_PEDIDO")).asString());
        h.setString(QStringLiteral("CONSUMIDOR"), o.field(QStringLiteral("VENDA_A_CONSUMIDOR_FINAL")).asString());
        h.setDouble(QStringLiteral("TOTAL"), cab.total);
        h.execute();
        });

    // Both parameter reads stay outside the loop, so every item of the order is saved under the
    // same settings.
    const bool obsFaturamento = ParametroAtivo(QStringLiteral("USA_OBS_FATURAMENTO_PRODUTO"));
    const ParametrosItemPedido p = ParametrosItemPedidoAtual();
    // PRODUTO is joined only for its invoicing note, and by LEFT JOIN so that an item whose
    // product row is missing is still read. SEQ keeps the items in the quote's order.
    db::Query it(tr, QStringLiteral("SELECT I.*, P.OBSERVACAO_FATURAMENTO_PRODUTO FROM IT_ORCAMENTO I LEFT JOIN "
                                    "PRODUTO P ON P.EMPRESA = I.EMPRESA AND P.CADASTRO = I.PRODUTO WHERE "
                                    "I.EMPRESA = :EMPRESA AND I.NUMERO = :NUMERO ORDER BY I.SEQ"));
    it.setInt(QStringLiteral("EMPRESA"), empresa);
    it.setInt(QStringLiteral("NUMERO"), numeroOrcamento);
    it.open();
    for (it.first(); !it.eof(); it.next()) {
        const auto d = [&](const char* c) { return it.field(QLatin1String(c)).asDouble(); };
        ItemPedidoVenda i;
        i.empresa = empresa;
        i.numero = numero;
        i.novo = true;
        i.produto = it.field(QStringLiteral("PRODUTO")).asInt();
        i.descricaoProduto = it.field(QStringLiteral("DESCRICAO")).asString();
        i.unidadeProduto = it.field(QStringLiteral("UNIDADE")).asString();
        i.quantidade = d("QUANTIDADE");
        i.valor = d("VALOR");
        i.total = d("TOTAL");
        i.percentualDesconto01 = d("PERCENTUAL_DESCONTO_01");
        i.percentualDesconto02 = d("PERCENTUAL_DESCONTO_02");
        i.comissao = pedido.comissao;
        i.naturezaOperacao = it.field(QStringLiteral("NATUREZA_OPERACAO")).asString();
        i.tributo = it.field(QStringLiteral("TRIBUTO")).asString();
        i.aliquotaIcms = d("ALIQUOTA_ICMS");
        i.baseIcms = d("BASE_ICMS");
        i.valorIcms = d("VALOR_ICMS");
        i.percentualIcmsSubstituicao = d("PERCENTUAL_ICMS_SUBSTITUICAO");
        i.mvaSubstituicaoTributaria = d("MVA_SUBSTITUICAO_TRIBUTARIA");
        i.percentualReducaoSubstituicao = d("PERCENTUAL_REDUCAO_SUBSTITUICAO");
        if (obsFaturamento)
            i.observacao = it.field(QStringLiteral("OBSERVACAO_FATURAMENTO_PRODUTO")).asString();
        // An empty text means the item was saved. The first refusal takes back everything written
        // so far: when item 3 of 5 is refused, the header and items 1 and 2 go with it, and that
        // item's message is returned.
        if (const QString recusa = GravarItemPedidoNaTransacao(tr, i, p); !recusa.isEmpty()) {
            tr.rollback();
            r.mensagem = recusa;
            return r;
        }
    }
    // Asked after the loop because saving the items moves the order's total; earlier, the credit
    // would be compared with an unfinished one. The limiteCredito flag lets the caller tell this
    // refusal from an item's, as both carry a text.
    if (const QString recusa = RecusaLimiteCreditoPedido(tr, empresa, numero, 0.0, pedido.limiteCredito);
        !recusa.isEmpty()) {
        tr.rollback();
        r.mensagem = recusa;
        r.limiteCredito = true;
        return r;
    }
    // The result is filled only after the commit, so importado true goes with an order already
    // stored.
    tr.commit();
    r.importado = true;
    r.numeroPedido = numero;
    return r;
}
