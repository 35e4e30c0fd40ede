#include "purchase_invoice/devolucao_compra.h"

#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "sales/acoes_pedido_venda.h"
#include "services/funcoes_texto.h"
#include "services/mensagens.h"
#include "services/repeticao.h"

#include <algorithm>

namespace devolucao_compra {

QString MensagemSemForma()
{
    return QStringLiteral("Forma de pagamento para baixa de devolução não configurada. Os títulos referentes à NF-e "
                          "original não serão alterados. Informe o campo ") +
           OndeSeConfigura({{QStringLiteral("Forma Pagto"),
                             QStringLiteral("Descrição da Forma de Pagamento para Baixa de Devolução"),
                             {},
                             {QStringLiteral("Vendas"), QStringLiteral("Nota Fiscal"), QStringLiteral("NF-e 1")},
                             QStringLiteral("Configurações do Sistema...")}}) +
           // The field is shown only with the switch on, and takes only an
           // accounting form: a new company's "DINHEIRO" is refused there.
           QStringLiteral(". O campo aparece depois de marcar \"10 - Baixar Titulo a Pagar das Notas Devolvidas\" e "
                          "aceita somente Formas de Pagamento com Tipo de Baixa \"Contábil\".");
}

namespace {

const QString kTitulo = QStringLiteral(
    "EMPRESA = :EMPRESA AND DOCUMENTO = 'NF' AND CLIENTE = :CLIENTE AND NUMERO = :NUMERO AND SERIE = :SERIE");

QString motivoCancelamentoDevolucao(int numeroEntrada)
{
    return QStringLiteral("Cancelado através de devolução pela nota de entrada Nr. %1.").arg(numeroEntrada);
}

void vincularTitulo(db::Query& q, int empresa, const NotaReferenciada& n)
{
    q.setInt("EMPRESA", empresa);
    q.setInt("CLIENTE", n.cliente);
    q.setInt("NUMERO", n.numero);
    q.setInt("SERIE", n.serie);
}

} // namespace

QVector<NotaReferenciada> LerReferenciadas(db::Transaction& tr, int empresa, int numeroEntrada)
{
    db::Query q(tr, QStringLiteral("SELECT R.SERIE_NOTA_FISCAL, R.NUMERO_NOTA_FISCAL, N.CLIENTE, N.CNPJ_CPF_CLIENTE FROM "
                                   "IT_ENTRADA_NOTA_REFERENCIADA R LEFT JOIN NOTA N ON N.EMPRESA = R.EMPRESA AND "
                                   "N.SERIE = R.SERIE_NOTA_FISCAL AND N.NUMERO = R.NUMERO_NOTA_FISCAL WHERE R.EMPRESA = "
                                   ":EMPRESA AND R.NUMERO = :NUMERO ORDER BY R.SEQ"));
    q.setInt("EMPRESA", empresa);
    q.setInt("NUMERO", numeroEntrada);
    q.open();
    QVector<NotaReferenciada> r;
    for (q.first(); !q.eof(); q.next())
        r << NotaReferenciada{q.field("SERIE_NOTA_FISCAL").asInt(), q.field("NUMERO_NOTA_FISCAL").asInt(),
                              q.field("CLIENTE").asInt(), q.field("CNPJ_CPF_CLIENTE").asString().trimmed()};
    return r;
}

QStringList SepararReferenciadasDeOutroCliente(QVector<NotaReferenciada>& referenciadas, const QString& cnpjEmitente)
{
    QStringList avisos;
    const QString emitente = ExtrairDigitos(cnpjEmitente);
    for (NotaReferenciada& n : referenciadas) {
        const QString cliente = ExtrairDigitos(n.cnpjCliente);
        if (n.numero <= 0 || emitente.isEmpty() || cliente.isEmpty() || cliente == emitente)
            continue;
        avisos << QStringLiteral("A NF-e %1 Série %2 referenciada é do cliente de CNPJ/CPF %3, não do emitente desta "
                                 "devolução (%4). Os títulos e o pedido de venda dessa nota não serão alterados.")
                      .arg(n.numero)
                      .arg(n.serie)
                      .arg(n.cnpjCliente, cnpjEmitente.trimmed());
        n.numero = 0;
    }
    return avisos;
}

QVector<ItemDevolvido> LerItensDevolvidos(db::Transaction& tr, int empresa, int numeroEntrada)
{
    db::Query q(tr, QStringLiteral("SELECT SEQ, MATERIA_PRIMA, TOTAL, VALOR_IPI, QUANTIDADE FROM IT_ENTRADA WHERE "
                                   "EMPRESA = :EMPRESA AND NUMERO = :NUMERO ORDER BY SEQ"));
    q.setInt("EMPRESA", empresa);
    q.setInt("NUMERO", numeroEntrada);
    q.open();
    QVector<ItemDevolvido> r;
    for (q.first(); !q.eof(); q.next())
        r << ItemDevolvido{q.field("SEQ").asInt(), q.field("MATERIA_PRIMA").asInt(), q.field("TOTAL").asDouble(), q.field("VALOR_IPI").asDouble(),
                           q.field("QUANTIDADE").asDouble()};
    return r;
}

ResultadoBaixa BaixarTitulosDevolucao(db::Transaction& tr, int empresa, const QVector<NotaReferenciada>& referenciadas,
                                      double valor, int formaPagamento, const QDate& data, const QString& hora,
                                      int numeroEntrada)
{
    tr.ensureActive();
    ResultadoBaixa r;
    if (formaPagamento <= 0) {
        r.mensagem = MensagemSemForma();
        return r;
    }
    if (referenciadas.size() > 1 || referenciadas.isEmpty() || referenciadas.first().numero <= 0) {
        r.mensagem = MensagemNaoRelacionou;
        return r;
    }
    const NotaReferenciada& nota = referenciadas.first();
    const QString registro = QStringLiteral("Título a Receber NF %1 Série %2").arg(nota.numero).arg(nota.serie);
    // The title's instalments locked first: its balances are read from them.
    repeticao::abrirComTrava(
        tr, QStringLiteral("SELECT SEQ FROM RECEBER WHERE ") + kTitulo,
        [&](db::Query& q) { vincularTitulo(q, empresa, nota); }, registro);
    double saldoTotal = 0, valorTotal = 0;
    {
        db::Query t(tr, QStringLiteral("SELECT SUM(SALDO), SUM(VALOR) FROM RECEBER WHERE ") + kTitulo);
        vincularTitulo(t, empresa, nota);
        t.open();
        saldoTotal = os::roundHalfAway(t.field(0).asDouble(), 2);
        valorTotal = os::roundHalfAway(t.field(1).asDouble(), 2);
    }
    double restante = os::roundHalfAway(valor, 2);
    if (saldoTotal > 0 && saldoTotal < valorTotal) {
        r.mensagem = MensagemComPagamentos;
        return r;
    }
    if (saldoTotal < restante || saldoTotal <= 0) {
        r.mensagem = MensagemNaoRelacionou;
        return r;
    }
    db::Query abertas(tr, QStringLiteral("SELECT SEQ, SALDO, VALOR_RECEBIDO, REFERENCIA FROM RECEBER WHERE ") + kTitulo
                              + QStringLiteral(" AND SALDO > 0 ORDER BY SEQ"));
    vincularTitulo(abertas, empresa, nota);
    abertas.open();
    struct Aberta {
        int seq;
        double saldo, recebido;
        QString referencia;
    };
    QVector<Aberta> lista;
    for (abertas.first(); !abertas.eof(); abertas.next())
        lista << Aberta{abertas.field("SEQ").asInt(), abertas.field("SALDO").asDouble(), abertas.field("VALOR_RECEBIDO").asDouble(),
                        abertas.field("REFERENCIA").asString().trimmed()};
    db::Query maior(tr, QStringLiteral("SELECT MAX(ITEM) FROM IT_RECEBER WHERE ") + kTitulo + QStringLiteral(" AND SEQ = :SEQ"));
    db::Query item(tr, QStringLiteral("INSERT INTO IT_RECEBER (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, "
                                      "DATA, HORA, VALOR, JUROS_RECEBIDO, DESCONTO_CONCEDIDO, CONTA, FORMA_PAGAMENTO, "
                                      "ENTRADA_DEVOLUCAO) VALUES (:EMPRESA, 'NF', :CLIENTE, :NUMERO, :SERIE, :SEQ, "
                                      ":ITEM, :DATA, :HORA, :VALOR, 0, 0, 1, :FORMA, :ENTRADA)"));
    db::Query parcela(tr, QStringLiteral("UPDATE RECEBER SET SALDO = :SALDO, SALDO_LIQUIDO = :LIQUIDO, VALOR_RECEBIDO = "
                                         ":RECEBIDO, DATA_RECEBIMENTO = :DATA, CONTA = 1, JUROS_RECEBIDO = 0, "
                                         "DESCONTO_CONCEDIDO = 0, JUROS_PENDENTES = 0, OBSERVACAO = :OBS WHERE ")
                              + kTitulo + QStringLiteral(" AND SEQ = :SEQ"));
    for (const Aberta& a : lista) {
        if (restante <= 0)
            break;
        vincularTitulo(maior, empresa, nota);
        maior.setInt("SEQ", a.seq);
        maior.open();
        const int proximo = maior.field(0).asInt() + 1;
        maior.close();
        const double pago = os::roundHalfAway(a.saldo >= restante ? restante : a.saldo, 2);
        restante = os::roundHalfAway(restante - pago, 2);
        vincularTitulo(item, empresa, nota);
        item.setInt("SEQ", a.seq);
        item.setInt("ITEM", proximo);
        item.setDate("DATA", data);
        item.setString("HORA", hora.left(5));
        item.setDouble("VALOR", pago);
        item.setInt("FORMA", formaPagamento);
        item.setInt("ENTRADA", numeroEntrada);
        item.execute();
        const double liquido = os::roundHalfAway(a.saldo - pago, 2);
        vincularTitulo(parcela, empresa, nota);
        parcela.setInt("SEQ", a.seq);
        parcela.setDouble("SALDO", liquido < 0 ? 0.0 : liquido);
        parcela.setDouble("LIQUIDO", liquido);
        parcela.setDouble("RECEBIDO", os::roundHalfAway(a.recebido + pago, 2));
        parcela.setDate("DATA", data);
        parcela.setString("OBS", QStringLiteral("BAIXA POR DEVOLUÇÃO"));
        parcela.execute();
        ++r.parcelas;
        r.logs << RegistroLogPagar{QStringLiteral("Baixa por devolução NF Cliente..: %1 Numero..: %2 Serie..: %3 "
                                                  "Parc.: %4 / %5 R$ %6")
                                       .arg(nota.cliente)
                                       .arg(nota.numero)
                                       .arg(nota.serie)
                                       .arg(a.seq)
                                       .arg(proximo)
                                       .arg(os::formatNumber(pago, 2)),
                                   QStringLiteral("Alteração"), a.referencia};
    }
    return r;
}

QVector<RegistroLogPagar> DesfazerBaixaDevolucao(db::Transaction& tr, int empresa, int numeroEntrada)
{
    struct Linha {
        int cliente = 0, numero = 0, serie = 0, seq = 0, item = 0;
        double valor = 0;
    };
    QVector<Linha> linhas;
    {
        db::Query q(tr, QStringLiteral("SELECT CLIENTE, NUMERO, SERIE, SEQ, ITEM, VALOR FROM IT_RECEBER WHERE EMPRESA = "
                                       ":EMPRESA AND DOCUMENTO = 'NF' AND ENTRADA_DEVOLUCAO = :ENTRADA ORDER BY NUMERO, "
                                       "SEQ, ITEM"));
        q.setInt("EMPRESA", empresa);
        q.setInt("ENTRADA", numeroEntrada);
        q.open();
        for (q.first(); !q.eof(); q.next())
            linhas << Linha{q.field("CLIENTE").asInt(), q.field("NUMERO").asInt(), q.field("SERIE").asInt(),
                            q.field("SEQ").asInt(),     q.field("ITEM").asInt(),   q.field("VALOR").asDouble()};
    }
    QVector<RegistroLogPagar> logs;
    const QString parcela = kTitulo + QStringLiteral(" AND SEQ = :SEQ");
    for (const Linha& l : linhas) {
        const NotaReferenciada nota{l.serie, l.numero, l.cliente};
        const auto vincular = [&](db::Query& q) {
            vincularTitulo(q, empresa, nota);
            q.setInt("SEQ", l.seq);
        };
        const auto titulo = repeticao::abrirComTrava(
            tr,
            QStringLiteral("SELECT VALOR, VALOR_DESPESA, DESCONTO_CONCEDIDO, VALOR_RECEBIDO, SALDO_LIQUIDO, REFERENCIA, "
                           "OBSERVACAO FROM RECEBER WHERE ")
                + parcela,
            vincular, QStringLiteral("Título a Receber NF %1 Série %2").arg(l.numero).arg(l.serie));
        db::Query del(tr, QStringLiteral("DELETE FROM IT_RECEBER WHERE ") + parcela + QStringLiteral(" AND ITEM = :ITEM"));
        vincular(del);
        del.setInt("ITEM", l.item);
        del.execute();
        if (titulo->isEmpty())
            continue;
        db::Query resto(tr, QStringLiteral("SELECT COUNT(*), MAX(DATA) FROM IT_RECEBER WHERE ") + parcela);
        vincular(resto);
        resto.open();
        const bool restam = resto.field(0).asInt() > 0;
        const double valor = titulo->field("VALOR").asDouble(), despesa = titulo->field("VALOR_DESPESA").asDouble();
        const double recebido = os::roundHalfAway(titulo->field("VALOR_RECEBIDO").asDouble() - l.valor, 2);
        const double liquido = restam ? os::roundHalfAway(titulo->field("SALDO_LIQUIDO").asDouble() + l.valor, 2)
                                      : os::roundHalfAway(valor + despesa, 2);
        const double saldo = std::max(0.0, liquido);
        const double principal = std::max(
            0.0, os::roundHalfAway(valor + despesa - recebido - titulo->field("DESCONTO_CONCEDIDO").asDouble(), 2));
        const QString observacao = titulo->field("OBSERVACAO").asString();
        db::Query u(tr, QStringLiteral("UPDATE RECEBER SET SALDO = :SALDO, SALDO_LIQUIDO = :LIQUIDO, VALOR_RECEBIDO = "
                                       ":RECEBIDO, DATA_RECEBIMENTO = :DATA, JUROS_PENDENTES = :PENDENTES, OBSERVACAO = "
                                       ":OBS WHERE ")
                            + parcela);
        vincular(u);
        u.setDouble("SALDO", saldo);
        u.setDouble("LIQUIDO", liquido);
        u.setDouble("RECEBIDO", recebido);
        if (restam)
            u.setDate("DATA", resto.field(1).asDate());
        else
            u.setNull("DATA");
        u.setDouble("PENDENTES", os::roundHalfAway(saldo - principal, 2));
        // The remark the settlement wrote goes with it.
        if (observacao == QStringLiteral("BAIXA POR DEVOLUÇÃO"))
            u.setNull("OBS");
        else
            u.setString("OBS", observacao);
        u.execute();
        logs << RegistroLogPagar{QStringLiteral("Estorno da baixa por devolução NF Cliente..: %1 Numero..: %2 Serie..: "
                                                "%3 Parc.: %4 / %5 R$ %6")
                                     .arg(l.cliente)
                                     .arg(l.numero)
                                     .arg(l.serie)
                                     .arg(l.seq)
                                     .arg(l.item)
                                     .arg(os::formatNumber(l.valor, 2)),
                                 QStringLiteral("Exclusão"), titulo->field("REFERENCIA").asString().trimmed()};
    }
    return logs;
}

namespace {

const QString Cancelado = QStringLiteral("Cancelado");

// The order's status read under its lock, so the change below is certain to
// find it; nothing when the order does not exist.
std::optional<QString> travarStatusPedido(db::Transaction& tr, int empresa, int numero)
{
    const auto q = repeticao::abrirComTrava(
        tr, QStringLiteral("SELECT STATUS FROM PEDIDO_VENDA WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"),
        [&](db::Query& p) {
            p.setInt("EMPRESA", empresa);
            p.setInt("NUMERO", numero);
        },
        QStringLiteral("Pedido de Venda Nº %1").arg(numero));
    if (q->isEmpty())
        return std::nullopt;
    return q->field(0).isNull() ? QString() : q->field(0).asString().trimmed();
}

// An order the return cancels, or sets back from cancelled, goes through the
// cancellation's own steps (or their undo) before its status changes: a
// cancelled order holds no lot and its quote is open again. The billed
// quantities stay as the return sets them.
void passosCancelamentoPedido(db::Transaction& tr, int empresa, int numero, const QString& de, const QString& para)
{
    if (para == Cancelado && de != Cancelado)
        CancelarPedidoVendaNaTransacao(tr, empresa, numero, false);
    else if (de == Cancelado && para != Cancelado)
        DesfazerCancelamentoPedidoVenda(tr, empresa, numero);
}

} // namespace

QVector<RegistroLogPagar> AlterarPedidosDevolucao(db::Transaction& tr, int empresa, int numeroEntrada,
                                                  const QVector<ItemDevolvido>& itens,
                                                  const QVector<NotaReferenciada>& referenciadas,
                                                  const QString& status)
{
    QVector<RegistroLogPagar> logs;
    db::Query linha(tr, QStringLiteral("SELECT FIRST 1 PEDIDO_NUMERO, PEDIDO_SEQ FROM IT_NOTA WHERE EMPRESA = :EMPRESA "
                                       "AND SERIE = :SERIE AND NUMERO = :NUMERO AND PRODUTO = :PRODUTO ORDER BY SEQ"));
    db::Query faturada(tr, QStringLiteral("UPDATE IT_PEDIDO_VENDA SET QUANTIDADE_FATURADA = :FATURADA WHERE EMPRESA = "
                                          ":EMPRESA AND NUMERO = :NUMERO AND SEQ = :SEQ"));
    // What this return did to each order line, with the order's status from
    // before the return's first change of it.
    db::Query anterior(tr, QStringLiteral("SELECT FIRST 1 STATUS_ANTERIOR FROM IT_ENTRADA_DEVOLUCAO_PEDIDO WHERE "
                                          "EMPRESA = :EMPRESA AND NUMERO = :ENTRADA AND PEDIDO_NUMERO = :PEDIDO"));
    db::Query registro(tr, QStringLiteral("UPDATE OR INSERT INTO IT_ENTRADA_DEVOLUCAO_PEDIDO (EMPRESA, NUMERO, "
                                          "PEDIDO_NUMERO, PEDIDO_SEQ, QUANTIDADE, STATUS_ANTERIOR, STATUS_DEVOLUCAO) "
                                          "VALUES (:EMPRESA, :ENTRADA, :PEDIDO, :SEQ, COALESCE((SELECT QUANTIDADE FROM "
                                          "IT_ENTRADA_DEVOLUCAO_PEDIDO WHERE EMPRESA = :EMPRESA AND NUMERO = :ENTRADA "
                                          "AND PEDIDO_NUMERO = :PEDIDO AND PEDIDO_SEQ = :SEQ), 0) + :QUANTIDADE, "
                                          ":ANTERIOR, :STATUS) MATCHING (EMPRESA, NUMERO, PEDIDO_NUMERO, PEDIDO_SEQ)"));
    for (const ItemDevolvido& i : itens) {
        for (const NotaReferenciada& n : referenciadas) {
            if (n.numero <= 0)
                continue;
            linha.setInt("EMPRESA", empresa);
            linha.setInt("SERIE", n.serie);
            linha.setInt("NUMERO", n.numero);
            linha.setInt("PRODUTO", i.materiaPrima);
            linha.open();
            const int numeroPedido = linha.isEmpty() || linha.field(0).isNull() ? 0 : linha.field(0).asInt();
            const int seqPedido = linha.isEmpty() || linha.field(1).isNull() ? 0 : linha.field(1).asInt();
            linha.close();
            if (numeroPedido <= 0)
                continue;
            // The billed quantity read under its lock: what is taken off is
            // what the line held, never below nothing.
            const auto travada = repeticao::abrirComTrava(
                tr,
                QStringLiteral("SELECT COALESCE(QUANTIDADE_FATURADA, 0) FROM IT_PEDIDO_VENDA WHERE EMPRESA = :EMPRESA "
                               "AND NUMERO = :NUMERO AND SEQ = :SEQ"),
                [&](db::Query& q) {
                    q.setInt("EMPRESA", empresa);
                    q.setInt("NUMERO", numeroPedido);
                    q.setInt("SEQ", seqPedido);
                },
                QStringLiteral("Pedido de Venda Nº %1").arg(numeroPedido));
            const double antes = travada->isEmpty() ? 0.0 : travada->field(0).asDouble();
            const double tirada =
                std::max(0.0, std::min(antes, os::roundHalfAway(i.quantidade, 3)));
            if (!travada->isEmpty()) {
                faturada.setInt("EMPRESA", empresa);
                faturada.setInt("NUMERO", numeroPedido);
                faturada.setInt("SEQ", seqPedido);
                faturada.setDouble("FATURADA", os::roundHalfAway(antes - tirada, 3));
                faturada.execute();
            }
            const std::optional<QString> lido = travarStatusPedido(tr, empresa, numeroPedido);
            const QString atual = lido.value_or(QString());
            const bool existe = lido.has_value();
            anterior.setInt("EMPRESA", empresa);
            anterior.setInt("ENTRADA", numeroEntrada);
            anterior.setInt("PEDIDO", numeroPedido);
            anterior.open();
            const QVariant statusAnterior = anterior.isEmpty() ? (existe ? QVariant(atual) : QVariant())
                                                               : anterior.field(0).value();
            anterior.close();
            registro.setInt("EMPRESA", empresa);
            registro.setInt("ENTRADA", numeroEntrada);
            registro.setInt("PEDIDO", numeroPedido);
            registro.setInt("SEQ", seqPedido);
            registro.setDouble("QUANTIDADE", tirada);
            if (statusAnterior.isNull())
                registro.setNull("ANTERIOR");
            else
                registro.setString("ANTERIOR", statusAnterior.toString());
            registro.setString("STATUS", status);
            registro.execute();
            if (existe && atual != status) {
                passosCancelamentoPedido(tr, empresa, numeroPedido, atual, status);
                // Guarded: changed only from the status read.
                db::Query u(tr, QStringLiteral("UPDATE PEDIDO_VENDA SET STATUS = :STATUS, MOTIVO_CANCELAMENTO = "
                                               "COALESCE(CAST(:MOTIVO AS VARCHAR(100)), MOTIVO_CANCELAMENTO) WHERE EMPRESA = :EMPRESA AND "
                                               "NUMERO = :NUMERO AND STATUS IS NOT DISTINCT FROM CAST(:ATUAL AS VARCHAR(20))"));
                u.setString("STATUS", status);
                if (status == QLatin1String("Cancelado"))
                    u.setString("MOTIVO", motivoCancelamentoDevolucao(numeroEntrada));
                else
                    u.setNull("MOTIVO");
                u.setInt("EMPRESA", empresa);
                u.setInt("NUMERO", numeroPedido);
                if (atual.isEmpty())
                    u.setNull("ATUAL");
                else
                    u.setString("ATUAL", atual);
                if (u.execute() == 1)
                    logs << RegistroLogPagar{QStringLiteral("Nr. Pedido %1 Estornado").arg(numeroPedido),
                                             QStringLiteral("Alteração"),
                                             QStringLiteral("REF Devolução NF Serie %1 Nr. %2").arg(n.serie).arg(n.numero)};
            }
            break; // one order line per returned item
        }
    }
    return logs;
}

QVector<RegistroLogPagar> DesfazerPedidosDevolucao(db::Transaction& tr, int empresa, int numeroEntrada)
{
    struct Linha {
        int pedido = 0, seq = 0;
        double quantidade = 0;
        QVariant anterior;
        QString status;
    };
    QVector<Linha> linhas;
    {
        db::Query q(tr, QStringLiteral("SELECT PEDIDO_NUMERO, PEDIDO_SEQ, QUANTIDADE, STATUS_ANTERIOR, STATUS_DEVOLUCAO "
                                       "FROM IT_ENTRADA_DEVOLUCAO_PEDIDO WHERE EMPRESA = :EMPRESA AND NUMERO = :ENTRADA "
                                       "ORDER BY PEDIDO_NUMERO, PEDIDO_SEQ"));
        q.setInt("EMPRESA", empresa);
        q.setInt("ENTRADA", numeroEntrada);
        q.open();
        for (q.first(); !q.eof(); q.next())
            linhas << Linha{q.field("PEDIDO_NUMERO").asInt(), q.field("PEDIDO_SEQ").asInt(),
                            q.field("QUANTIDADE").asDouble(), q.field("STATUS_ANTERIOR").value(),
                            q.field("STATUS_DEVOLUCAO").asString()};
    }
    QVector<RegistroLogPagar> logs;
    int ultimoPedido = 0;
    for (const Linha& l : linhas) {
        db::Query f(tr, QStringLiteral("UPDATE IT_PEDIDO_VENDA SET QUANTIDADE_FATURADA = COALESCE(QUANTIDADE_FATURADA, "
                                       "0) + :QUANTIDADE WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO AND SEQ = :SEQ"));
        f.setDouble("QUANTIDADE", os::roundHalfAway(l.quantidade, 3));
        f.setInt("EMPRESA", empresa);
        f.setInt("NUMERO", l.pedido);
        f.setInt("SEQ", l.seq);
        f.execute();
        if (l.pedido == ultimoPedido || l.anterior.isNull())
            continue;
        ultimoPedido = l.pedido;
        // The status the return gave goes back to the one before it, unless
        // someone changed it since.
        const std::optional<QString> atual = travarStatusPedido(tr, empresa, l.pedido);
        if (!atual || *atual != l.status || *atual == l.anterior.toString())
            continue;
        passosCancelamentoPedido(tr, empresa, l.pedido, *atual, l.anterior.toString());
        db::Query u(tr, QStringLiteral("UPDATE PEDIDO_VENDA SET STATUS = :ANTERIOR, MOTIVO_CANCELAMENTO = "
                                       "IIF(MOTIVO_CANCELAMENTO = CAST(:MOTIVO AS VARCHAR(100)), NULL, "
                                       "MOTIVO_CANCELAMENTO) WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO AND STATUS = "
                                       ":DEVOLUCAO AND STATUS <> :ANTERIOR"));
        u.setString("ANTERIOR", l.anterior.toString());
        u.setString("MOTIVO", motivoCancelamentoDevolucao(numeroEntrada));
        u.setInt("EMPRESA", empresa);
        u.setInt("NUMERO", l.pedido);
        u.setString("DEVOLUCAO", l.status);
        if (u.execute() == 1)
            logs << RegistroLogPagar{QStringLiteral("Nr. Pedido %1 Restabelecido").arg(l.pedido),
                                     QStringLiteral("Alteração"),
                                     QStringLiteral("REF Exclusão da Devolução Nr. %1").arg(numeroEntrada)};
    }
    db::Query del(tr, QStringLiteral("DELETE FROM IT_ENTRADA_DEVOLUCAO_PEDIDO WHERE EMPRESA = :EMPRESA AND NUMERO = "
                                     ":ENTRADA"));
    del.setInt("EMPRESA", empresa);
    del.setInt("ENTRADA", numeroEntrada);
    del.execute();
    return logs;
}

} // namespace devolucao_compra
