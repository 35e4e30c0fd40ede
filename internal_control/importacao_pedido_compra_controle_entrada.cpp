/*
 * Turns chosen purchase-order items into lines of an entry document, one at a time in the order
 * given. The document's supplier is read first and limits which order items are found; each item
 * then passes the material check and the nature check before its line is written and its A_FATURAR
 * cleared. A failure in one item adds a message to recusados and the loop goes on, while a missing
 * document throws and ends the whole import. Everything shares the caller's transaction.
 */
#include "internal_control/importacao_pedido_compra_controle_entrada.h"

#include "internal_control/regras_controle_interno_entrada.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "services/globais.h"
#include "services/parsis.h"
#include "services/repeticao.h"

namespace importacao_entrada_ci {

// Reads the current company's parameters once, so the import takes them as plain values and every
// line is checked and posted under the same ones.
ContextoImportacao ContextoImportacao::daEmpresaAtual()
{
    const Parsis& p = ParsisEmpresaAtual();
    ContextoImportacao c;
    c.estadoEmpresa = p.ESTADO();
    c.geraSpedFiscal = p.GERA_SPED_FISCAL();
    c.indicadorPeriodoApuracaoIpi = p.INDICADOR_PERIODO_APURACAO_IPI();
    c.postagens = itens_entrada_ci::ParametrosControleEntrada::daEmpresaAtual();
    return c;
}

namespace {

// What the checks and lines need from the document and its supplier: name and state feed the
// nature check, and planoContas is copied into each new line.
struct Fornecedor {
    int codigo = 0;
    QString nome, estado, planoContas;
};

Fornecedor fornecedorDoDocumento(db::Transaction& tr, int numero)
{
    // Both joins are outer, so a document whose supplier or city row is missing still comes back,
    // with those fields null; only a missing document gives no row.
    db::Query q(tr, QStringLiteral("SELECT N.FORNECEDOR, F.NOME, C.ESTADO, N.PLANO_CONTAS FROM CONTROLE_INTERNO_ENTRADA N "
                                   "LEFT JOIN FORNECEDOR F ON F.EMPRESA = N.EMPRESA AND F.CADASTRO = N.FORNECEDOR "
                                   "LEFT JOIN CIDADE C ON C.CADASTRO = F.CIDADE WHERE N.EMPRESA = :E AND N.NUMERO = :N"));
    q.setInt("E", EmpresaAtual);
    q.setInt("N", numero);
    q.open();
    if (q.isEmpty())
        throw itens_entrada_ci::ErroControleEntrada(
            QStringLiteral("Nota Fiscal de Compra não Informado ou Inexistente. Verifique..."));
    return {q.field(0).asInt(), q.field(1).asString(), q.field(2).asString(), q.field(3).asString()};
}

} // namespace

ResultadoImportacao ImportarPedidosCompraEntrada(db::Transaction& tr, int numero,
                                                 const QList<pedidos_entrada::EscolhaPedido>& escolhas,
                                                 const ContextoImportacao& contexto)
{
    ResultadoImportacao res;
    repeticao::repetirComCommit(tr, QStringLiteral("Controle Interno de Entrada %1").arg(numero), [&] {
        // The block empties res and reads the supplier again, so an attempt that is repeated
        // doesn't report the lines of the one before.
        res = {};
        const Fornecedor f = fornecedorDoDocumento(tr, numero);
        for (const pedidos_entrada::EscolhaPedido& e : escolhas) {
            const QString item = QStringLiteral("Pedido %1 Item %2: ").arg(e.numero).arg(e.seq);
            // IS DISTINCT FROM keeps orders whose STATUS is NULL, which a plain <> would drop. An
            // item that misses any condition gives no row, so one of another supplier is reported
            // with the same not-pending message.
            db::Query q(tr, QStringLiteral(
                                "SELECT I.MATERIA_PRIMA, I.DESCRICAO, I.UNIDADE_CONSUMO, I.VALOR, I.NATUREZA_OPERACAO, "
                                "P.CADASTRO, P.DESCRICAO, P.INATIVO, P.TIPO_MATERIA_PRIMA, P.TIPO_ITEM_PRODUTO, "
                                "P.CLASSIFICACAO_FISCAL FROM IT_PEDIDO_COMPRA I JOIN PEDIDO_COMPRA O ON "
                                "O.EMPRESA = I.EMPRESA AND O.NUMERO = I.NUMERO LEFT JOIN PRODUTO P ON "
                                "P.EMPRESA = I.EMPRESA AND P.CADASTRO = I.MATERIA_PRIMA WHERE I.EMPRESA = :E AND "
                                "I.NUMERO = :N AND I.SEQ = :S AND O.FORNECEDOR = :F AND I.STATUS = 'Pendente' AND "
                                "O.STATUS IS DISTINCT FROM 'Cancelado'"));
            q.setInt("E", EmpresaAtual);
            q.setInt("N", e.numero);
            q.setInt("S", e.seq);
            q.setInt("F", f.codigo);
            q.open();
            if (q.isEmpty()) {
                res.recusados << item + QStringLiteral("Item do Pedido de Compra não está Pendente.");
                continue;
            }
            // PRODUTO is outer-joined: a null CADASTRO means the item's material isn't registered,
            // and the first member tells the check so instead of the query dropping the item.
            const regras_entrada_ci::MaterialEntrada m{!q.field(5).isNull(),     q.field(5).asInt(),
                                                       q.field(6).asString(),    q.field(7).asString(),
                                                       q.field(8).asString(),    q.field(9).asString(),
                                                       q.field(10).asString()};
            const auto aceite = regras_entrada_ci::AceitarMaterialEntrada(m, contexto.geraSpedFiscal);
            if (!aceite.aceito) {
                // The check may refuse without a text; the list then gets the missing-material
                // message, so no entry ends right after its prefix.
                res.recusados << item + (aceite.mensagem.isEmpty()
                                             ? QStringLiteral("Material não Informado ou Inexistente. Verifique...")
                                             : aceite.mensagem);
                continue;
            }
            const QString natureza = q.field(4).asString().trimmed();
            const auto n = regras_entrada_ci::ValidarNaturezaEntrada(natureza, f.nome, f.estado, contexto.estadoEmpresa);
            if (!n.aceita) {
                res.recusados << item + n.mensagem;
                continue;
            }
            // Quantity and value are rounded to 4 places before they are multiplied, so the total
            // agrees with the stored figures: 2.5 at 3.33333 becomes 2.5 x 3.3333 = 8.33325,
            // stored as 8.33.
            const double quantidade = os::roundHalfAway(e.quantidade, 4), valor = os::roundHalfAway(q.field(3).asDouble(), 4);
            const QVariantMap linha{{"MATERIA_PRIMA", q.field(0).asInt()},
                                    {"DESCRICAO", q.field(1).asString()},
                                    {"UNIDADE", q.field(2).asString()},
                                    {"NATUREZA_OPERACAO", natureza},
                                    {"QUANTIDADE_COMPRA", quantidade},
                                    {"VALOR", valor},
                                    {"TOTAL", os::roundMoney(quantidade * valor)},
                                    {"NUMERO_PEDIDO", e.numero},
                                    {"SEQ_PEDIDO", e.seq},
                                    {"ITEM_CONFERIDO", QStringLiteral("1")},
                                    {"PLANO_CONTAS", f.planoContas},
                                    {"INDICADOR_PERIODO_APURACAO_IPI", contexto.indicadorPeriodoApuracaoIpi},
                                    {"VALOR_ICMS", 0.0},
                                    {"VALOR_IPI", 0.0},
                                    {"SUBSTITUICAO", 0.0},
                                    {"BASE_SUBSTITUICAO", 0.0},
                                    {"VALOR_SUBSTITUICAO", 0.0},
                                    {"VALOR_PIS", 0.0},
                                    {"VALOR_COFINS", 0.0}};
            // A line that cannot post (no quantity, value or total) is
            // refused before anything moves.
            try {
                const auto estado = itens_entrada_ci::GravarLinhaEntradaNaTransacao(tr, EmpresaAtual, numero, linha,
                                                                                    contexto.postagens, true);
                res.seqs << estado.depois.value(QStringLiteral("SEQ")).toInt();
            } catch (const itens_entrada_ci::ErroControleEntrada& erro) {
                res.recusados << item + erro.mensagem();
                continue;
            }
            // Reached only once the line is written, so a refused item keeps its A_FATURAR.
            db::Query z(tr, QStringLiteral("UPDATE IT_PEDIDO_COMPRA SET A_FATURAR = 0 WHERE EMPRESA = :E AND "
                                           "NUMERO = :N AND SEQ = :S"));
            z.setInt("E", EmpresaAtual);
            z.setInt("N", e.numero);
            z.setInt("S", e.seq);
            z.execute();
        }
    });
    return res;
}

} // namespace importacao_entrada_ci
