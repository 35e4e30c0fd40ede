/*
 * Makes a new internal control document from a sales order. LinhasImportacaoCI turns the picker's
 * marked rows into plain lines, and ImportarPedidoVendaCI writes the header, the items, the
 * discount and freight, the total, the items' shares of the discount and the due dates, in that
 * order because later steps read what earlier ones stored. A refusal is thrown as
 * RecusaImportacaoCI, which leaves the block before it ends and comes back as a message with no
 * document number. One refused item therefore refuses the whole import.
 */
#include "internal_control/importacao_pedido_controle_interno.h"

#include "platform/db/memory_table.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "services/importacao_documentos.h"
#include "services/mensagens.h"
#include "services/repeticao.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

namespace {

// Thrown inside the retried block to give up the import with a message for the user;
// ImportarPedidoVendaCI catches it itself, so it doesn't reach the caller.
struct RecusaImportacaoCI {
    QString mensagem;
};

// Gives DIAS_01 to DIAS_16, padded to two digits, in the order in which both the select and the
// insert are built.
QStringList colunasDias()
{
    QStringList c;
    for (int i = 1; i <= 16; ++i)
        c << QStringLiteral("DIAS_%1").arg(i, 2, 10, QLatin1Char('0'));
    return c;
}

} // namespace

QList<LinhaImportacaoCI> LinhasImportacaoCI(db::MemoryTable& escolhidos)
{
    QList<LinhaImportacaoCI> linhas;
    // Walks the table with its own cursor and leaves it past the last row; a caller that needs its
    // position must save it.
    for (escolhidos.first(); !escolhidos.eof(); escolhidos.next()) {
        if (!importacao::RegistroMarcado(escolhidos))
            continue;
        const auto f = [&escolhidos](const char* c) { return escolhidos.field(QString::fromLatin1(c)); };
        LinhaImportacaoCI l;
        l.pedido = f("NUMERO").asInt();
        l.seq = f("SEQ").asInt();
        l.produto = f("PRODUTO").asInt();
        // The lot is a text in the list: an empty or non-numeric one becomes 0.
        l.lote = f("LOTE").asString().trimmed().toInt();
        l.descricao = f("DESCRICAO_PRODUTO").asString().trimmed();
        l.unidade = f("UNIDADE_PRODUTO").asString().trimmed();
        l.referencia = f("REFERENCIA_PRODUTO").asString().trimmed();
        l.embalado = f("EMBALADO").asString().trimmed();
        l.quantidadeAFaturar = f("QUANTIDADE_A_FATURAR").asDouble();
        l.valor = f("VALOR").asDouble();
        // The picker's total prices the quantity it listed (ordered less
        // billed) and stays as listed when the quantity to bill is changed:
        // a smaller quantity takes its share, so the discount stays the
        // order's percentages on what is billed.
        l.total = f("TOTAL").asDouble();
        // With 10 ordered, 2 billed and a total of 72.00, the list priced 8; billing 4 gives 72.00
        // x 4 / 8 = 36.00. The total is left alone when nothing was listed, which would divide by
        // zero, or when the two quantities differ by no more than rounding noise.
        const double listada = f("QUANTIDADE").asDouble() - f("QUANTIDADE_FATURADA").asDouble();
        if (listada > 0 && std::abs(listada - l.quantidadeAFaturar) > 1e-9)
            l.total = os::roundHalfAway(l.total * l.quantidadeAFaturar / listada, 2);
        // VALOR_FRETE is optional in the picker's table, so its presence is tested before the
        // field is read.
        l.valorFrete = escolhidos.fieldIndex(QStringLiteral("VALOR_FRETE")) >= 0 ? f("VALOR_FRETE").asDouble() : 0;
        l.comissao = f("PERCENTUAL_COMISSAO").asDouble();
        linhas << l;
    }
    return linhas;
}

// Looks for a single item row that carries the order's number, so an order counts as soon as one
// item came from it, and stops counting when those items are deleted.
bool PedidoJaImportadoCI(db::Transaction& tr, int empresa, int pedido)
{
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 PEDIDO_NUMERO FROM IT_CONTROLE_INTERNO WHERE EMPRESA = :EMPRESA "
                                   "AND PEDIDO_NUMERO = :PEDIDO"));
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("PEDIDO"), pedido);
    q.open();
    return !q.isEmpty();
}

ResultadoImportacaoCI ImportarPedidoVendaCI(const db::Database& banco, int empresa, int numero,
                                            const QList<LinhaImportacaoCI>& linhas,
                                            const ParametrosItemControleInterno& p, ModoParcelas modo, int usuario,
                                            int serieNota, const QDate& hoje)
{
    ResultadoImportacaoCI r;
    // No picked lines gives number 0 and an empty message: nothing was made and nothing was
    // refused.
    if (linhas.isEmpty())
        return r;
    // The header is read from the first line's order alone, while each item keeps its own line's
    // order number, so the lines should all come from one order.
    const int pedido = linhas.first().pedido;
    db::Transaction tr(banco, db::readCommittedNoWait());
    try {
        repeticao::repetirComCommit(tr, QStringLiteral("Controle Interno"), [&] {
            r = {};
            // The fields are read by position below: 0 to 6 are copied in a loop, 7 is the
            // freight, 17 the client's PLANO_CONTAS and 18 to 33 the DIAS columns. A column added
            // in the middle shifts those after it.
            db::Query o(tr, QStringLiteral("SELECT P.CLIENTE, P.CONTATO, P.REPRESENTANTE, P.COMISSAO, P.TRANSPORTADORA, "
                                           "P.BANCO, P.INSTRUCAO_COBRANCA, P.VALOR_FRETE, P.VALOR_SEGURO, P.VALOR_DESPESA, "
                                           "P.NUMERO_PEDIDO, P.OBSERVACAO_01, P.OBSERVACAO_02, P.OBSERVACAO_03, "
                                           "P.TABELA_PRECO_VENDA, P.NUMERO_CARGA, P.NUMERO_ENTREGA, C.PLANO_CONTAS, ") +
                                colunasDias().replaceInStrings(QRegularExpression(QStringLiteral("^")), QStringLiteral("P."))
                                    .join(QStringLiteral(", ")) +
                                QStringLiteral(" FROM PEDIDO_VENDA P LEFT JOIN CLIENTE C ON C.EMPRESA = P.EMPRESA AND "
                                               "C.CADASTRO = P.CLIENTE WHERE P.EMPRESA = :E AND P.NUMERO = :N"));
            o.setInt(QStringLiteral("E"), empresa);
            o.setInt(QStringLiteral("N"), pedido);
            o.open();
            if (o.isEmpty())
                throw RecusaImportacaoCI{QStringLiteral("Pedido de Venda %1 não encontrado. Verifique...").arg(pedido)};
            // The document's save requires both: an order without them makes no document.
            if (o.field(0).isNull() || o.field(0).asInt() <= 0)
                throw RecusaImportacaoCI{MensagemCampoObrigatorio(QStringLiteral("Cliente do Controle Interno"))};
            if (o.field(2).isNull() || o.field(2).asInt() <= 0)
                throw RecusaImportacaoCI{MensagemCampoObrigatorio(QStringLiteral("Representante do Controle Interno"))};
            int n = numero;
            {
                // Looked up again on each attempt, so a number taken meanwhile by another station
                // gives way to the next one.
                db::Query e(tr, QStringLiteral("SELECT 1 FROM CONTROLE_INTERNO WHERE EMPRESA = :E AND NUMERO = :N"));
                e.setInt(QStringLiteral("E"), empresa);
                e.setInt(QStringLiteral("N"), n);
                e.open();
                if (n <= 0 || !e.isEmpty())
                    n = ProximoNumeroControleInterno(tr, empresa);
            }
            // Three note fields become one text; an empty middle one leaves two spaces between the
            // others.
            const QString observacao = (o.field(11).asString().trimmed() + QLatin1Char(' ') +
                                        o.field(12).asString().trimmed() + QLatin1Char(' ') + o.field(13).asString().trimmed())
                                           .trimmed();
            QStringList colunas{QStringLiteral("EMPRESA"), QStringLiteral("NUMERO"), QStringLiteral("CLIENTE"),
                                QStringLiteral("CONTATO"), QStringLiteral("REPRESENTANTE"), QStringLiteral("COMISSAO"),
                                QStringLiteral("TRANSPORTADORA"), QStringLiteral("BANCO"),
                                QStringLiteral("INSTRUCAO_COBRANCA"), QStringLiteral("VALOR_SEGURO"),
                                QStringLiteral("VALOR_DESPESA"), QStringLiteral("ORDEM_COMPRA"),
                                QStringLiteral("OBSERVACAO"), QStringLiteral("TABELA_PRECO_VENDA"),
                                QStringLiteral("NUMERO_CARGA"), QStringLiteral("NUMERO_ENTREGA"),
                                QStringLiteral("PLANO_CONTAS"), QStringLiteral("NUMERO_PEDIDO"), QStringLiteral("EMISSAO"),
                                QStringLiteral("MOVIMENTA_ESTOQUE"), QStringLiteral("SERIE_NOTA"),
                                QStringLiteral("USUARIO_SISTEMA"), QStringLiteral("STATUS_COMISSAO_REPRESENTANTE"),
                                QStringLiteral("VALOR_FRETE"), QStringLiteral("VALOR_DESCONTO")};
            colunas << colunasDias();
            QStringList parametros;
            for (const QString& c : colunas)
                parametros << QLatin1Char(':') + c;
            db::Query ins(tr, QStringLiteral("INSERT INTO CONTROLE_INTERNO (%1) VALUES (%2)")
                                  .arg(colunas.join(QStringLiteral(", ")), parametros.join(QStringLiteral(", "))));
            ins.setInt(QStringLiteral("EMPRESA"), empresa);
            ins.setInt(QStringLiteral("NUMERO"), n);
            const char* copiadas[] = {"CLIENTE", "CONTATO", "REPRESENTANTE", "COMISSAO", "TRANSPORTADORA", "BANCO",
                                      "INSTRUCAO_COBRANCA"};
            for (int i = 0; i < 7; ++i)
                ins.setValue(QString::fromLatin1(copiadas[i]), o.field(i).value());
            ins.setValue(QStringLiteral("VALOR_SEGURO"), o.field(8).value());
            ins.setValue(QStringLiteral("VALOR_DESPESA"), o.field(9).value());
            // ORDEM_COMPRA takes the order's NUMERO_PEDIDO text, cut to 15 characters, whereas the
            // document's own NUMERO_PEDIDO below takes the order's NUMERO.
            ins.setString(QStringLiteral("ORDEM_COMPRA"), o.field(10).asString().trimmed().left(15));
            ins.setBlobText(QStringLiteral("OBSERVACAO"), observacao);
            ins.setValue(QStringLiteral("TABELA_PRECO_VENDA"), o.field(14).value());
            ins.setValue(QStringLiteral("NUMERO_CARGA"), o.field(15).value());
            ins.setValue(QStringLiteral("NUMERO_ENTREGA"), o.field(16).value());
            ins.setValue(QStringLiteral("PLANO_CONTAS"), o.field(17).value());
            ins.setInt(QStringLiteral("NUMERO_PEDIDO"), pedido);
            ins.setDateTime(QStringLiteral("EMISSAO"), QDateTime(hoje, QTime(0, 0)));
            ins.setString(QStringLiteral("MOVIMENTA_ESTOQUE"), QStringLiteral("1"));
            ins.setInt(QStringLiteral("SERIE_NOTA"), serieNota);
            ins.setInt(QStringLiteral("USUARIO_SISTEMA"), usuario);
            ins.setString(QStringLiteral("STATUS_COMISSAO_REPRESENTANTE"), QStringLiteral("Pendente"));
            // Both start at 0 because saving the items adds their unit freight to VALOR_FRETE; the
            // final figures are written after the loop.
            ins.setDouble(QStringLiteral("VALOR_FRETE"), 0);
            ins.setDouble(QStringLiteral("VALOR_DESCONTO"), 0);
            for (int i = 0; i < 16; ++i)
                ins.setValue(colunasDias()[i], o.field(18 + i).value());
            ins.execute();

            double desconto = 0;
            for (const LinhaImportacaoCI& l : linhas) {
                ItemControleInterno item;
                item.empresa = empresa;
                item.numero = n;
                item.produto = l.produto;
                item.lote = l.lote;
                item.descricao = l.descricao;
                item.unidade = l.unidade;
                item.referencia = l.referencia;
                item.embalado = l.embalado;
                item.quantidade = l.quantidadeAFaturar;
                item.valor = l.valor;
                item.valorFrete = l.valorFrete;
                item.percentualComissao = l.comissao;
                item.pedidoNumero = l.pedido;
                item.pedidoSeq = l.seq;
                // Saves the item, its lot and the header sums; a picked row with quantity 0 is
                // refused here too.
                const QString recusa = GravarItemCINaTransacao(tr, item, p);
                if (!recusa.isEmpty())
                    throw RecusaImportacaoCI{QStringLiteral("Item %1 do Pedido %2 ( %3 ):\r")
                                                 .arg(l.seq)
                                                 .arg(l.pedido)
                                                 .arg(l.descricao) +
                                             recusa};
                // What the list took off the full price: 4 units at 10.00 with a total of 36.00
                // add 40.00 - 36.00 = 4.00. The sum is rounded only once, after the loop.
                desconto += l.valor * l.quantidadeAFaturar - l.total;
            }
            // The freight ends as the order's, whatever the items' unit freight added.
            db::Query cab(tr, QStringLiteral("UPDATE CONTROLE_INTERNO SET VALOR_DESCONTO = :D, VALOR_FRETE = :F "
                                             "WHERE EMPRESA = :E AND NUMERO = :N"));
            cab.setDouble(QStringLiteral("D"), os::roundHalfAway(desconto, 2));
            cab.setDouble(QStringLiteral("F"), os::roundHalfAway(o.field(7).asDouble(), 2));
            cab.setInt(QStringLiteral("E"), empresa);
            cab.setInt(QStringLiteral("N"), n);
            cab.execute();
            // The total needs the freight and discount just stored, the shares need the discount
            // and TOTAL_PRODUTO, and the due dates need the new total.
            TotalizarControleInterno(tr, empresa, n, p.total);
            RatearDescontoItensCI(tr, empresa, n);
            GerarVencimentosControleInterno(tr, empresa, n, std::nullopt, modo, hoje);
            r.numero = n;
        });
    } catch (const RecusaImportacaoCI& recusa) {
        r = {};
        r.mensagem = recusa.mensagem;
    } catch (const ErroRegistroEmUso& e) {
        r = {};
        r.mensagem = e.mensagem();
    }
    return r;
}
