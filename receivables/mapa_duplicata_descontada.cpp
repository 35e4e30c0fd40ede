/*
 * Computes the interest an institution keeps on discounted bills, once per title of a period and
 * once per order of a production lot. Both maps read their rows with the names already joined,
 * take the formula from the institution's FORNECEDOR record and pass the amounts to the shared
 * interest rules. When the calculation needs an order's instalments, TitulosPedidoMapa fetches
 * them with a further query inside the row loop. Rows are rounded to cents first and the totals
 * add those rounded figures, so a printed map adds up.
 */
#include "receivables/mapa_duplicata_descontada.h"

#include "receivables/regras_desconto_duplicata.h"
#include "services/globais.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"

namespace {

struct TituloPedidoMapa {
    double valor = 0;
    QDate emissao;
    QDate vencimento;
    int seq = 0;
};

// The order's "PV" titles (series 1), in instalment order.
QList<TituloPedidoMapa> TitulosPedidoMapa(db::Transaction& tr, int cliente, int pedido)
{
    // Ordering by SEQ matters beyond display: the position of a title in this list is the index
    // handed to the compound interest rule.
    db::Query q(tr, QStringLiteral("SELECT VALOR, EMISSAO, VENCIMENTO, SEQ FROM RECEBER WHERE EMPRESA = :EMPRESA AND "
                                   "DOCUMENTO = 'PV' AND CLIENTE = :CLIENTE AND NUMERO = :NUMERO AND SERIE = 1 ORDER BY "
                                   "SEQ"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CLIENTE", cliente);
    q.setInt("NUMERO", pedido);
    q.open();
    QList<TituloPedidoMapa> titulos;
    for (; !q.eof(); q.next())
        titulos.append({q.field(0).asDouble(), q.field(1).asDate(), q.field(2).asDate(), q.field(3).asInt()});
    return titulos;
}

// Keeps the order of the titles, so an index found in one list is valid in the other.
QList<double> ValoresMapa(const QList<TituloPedidoMapa>& titulos)
{
    QList<double> v;
    for (const TituloPedidoMapa& t : titulos)
        v << t.valor;
    return v;
}

} // namespace

MapaDuplicataDescontada GerarMapaDuplicataDescontada(db::Transaction& tr, const QDate& inicial, const QDate& final)
{
    MapaDuplicataDescontada m;
    // The LEFT JOINs keep a title in the map, and in its totals, even when its customer,
    // representative or institution has no record.
    db::Query q(tr, QStringLiteral(
                        "SELECT R.NUMERO, R.SEQ, R.CLIENTE, R.EMISSAO, R.VENCIMENTO, R.VALOR, R.VENDEDOR, "
                        "R.TAXA_JUROS_MENSAL_INSTITUICAO, CL.NOME NOME_CLIENTE, RV.NOME NOME_REPRESENTANTE, F.NOME "
                        "NOME_INSTITUICAO, F.FORMULA_CALCULO_INSTITUICAO FROM RECEBER R LEFT JOIN CLIENTE CL ON "
                        "CL.EMPRESA = R.EMPRESA AND CL.CADASTRO = R.CLIENTE LEFT JOIN REPRESENTANTE_VENDA RV ON "
                        "RV.EMPRESA = R.EMPRESA AND RV.CADASTRO = R.VENDEDOR LEFT JOIN FORNECEDOR F ON F.EMPRESA = "
                        "R.EMPRESA AND F.CADASTRO = R.INSTITUICAO_FINANCEIRA WHERE R.EMPRESA = :EMPRESA AND "
                        "R.DOCUMENTO = 'PV' AND R.EMISSAO >= :INICIAL AND R.EMISSAO < :FINAL ORDER BY R.EMISSAO, "
                        "R.NUMERO, R.SEQ"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setDate("INICIAL", inicial);
    // For a period ending on 31 March the bound becomes "before 1 April", which takes in a title
    // issued on 31 March at 15:00.
    q.setDate("FINAL", final.addDays(1)); // the final day is included whatever the time
    q.open();
    for (; !q.eof(); q.next()) {
        LinhaMapaDuplicataDescontada l;
        l.numero = q.field("NUMERO").asInt();
        l.parcela = q.field("SEQ").asInt();
        l.emissao = q.field("EMISSAO").asDate();
        const QDate vencimento = q.field("VENCIMENTO").asDate();
        // Issued on 10 January and due on 9 February gives 30 days; a missing date on either side
        // gives 0.
        l.dias = l.emissao.isValid() && vencimento.isValid() ? static_cast<int>(l.emissao.daysTo(vencimento)) : 0;
        l.cliente = q.field("CLIENTE").asInt();
        l.nomeCliente = q.field("NOME_CLIENTE").asString();
        l.representante = q.field("VENDEDOR").asInt();
        l.nomeRepresentante = q.field("NOME_REPRESENTANTE").asString();
        // Value and rate are rounded before the interest is worked out, so the calculation uses
        // the same figures the row shows.
        l.valor = os::roundHalfAway(q.field("VALOR").asDouble(), 2);
        l.taxaJurosMensal = os::roundHalfAway(q.field("TAXA_JUROS_MENSAL_INSTITUICAO").asDouble(), 2);
        l.nomeInstituicao = q.field("NOME_INSTITUICAO").asString();
        const QString formula = q.field("FORMULA_CALCULO_INSTITUICAO").asString();
        QList<double> valoresPedido;
        int indice = -1;
        // Only the compound formula looks at the order as a whole, so the extra query is spared
        // for the others, which pass an empty list and index -1. With instalments 1, 2 and 3, the
        // title of instalment 2 gets index 1.
        if (formula == FormulaJurosCompostos) {
            const QList<TituloPedidoMapa> titulos = TitulosPedidoMapa(tr, l.cliente, l.numero);
            valoresPedido = ValoresMapa(titulos);
            for (int i = 0; i < titulos.size(); ++i)
                if (titulos[i].seq == l.parcela)
                    indice = i;
        }
        l.valorJuros = JurosDuplicataDescontada(formula, l.valor, l.taxaJurosMensal, l.emissao, vencimento,
                                                valoresPedido, indice);
        // A bill of 1000.00 with 35.50 of interest leaves 964.50.
        l.saldo = os::roundHalfAway(l.valor - l.valorJuros, 2);
        l.percentualDescontado = PercentualDescontadoDuplicata(l.valorJuros, l.valor);
        m.totalDuplicata += l.valor;
        m.totalJuros += l.valorJuros;
        m.totalSaldo += l.saldo;
        m.linhas.append(l);
    }
    // Adding many doubles leaves tiny binary residues; rounding the sums removes them before the
    // percentage is taken.
    m.totalDuplicata = os::roundHalfAway(m.totalDuplicata, 2);
    m.totalJuros = os::roundHalfAway(m.totalJuros, 2);
    m.totalSaldo = os::roundHalfAway(m.totalSaldo, 2);
    // Taken from the totals and not averaged over the rows, so large bills weigh more than small
    // ones.
    m.percentual = PercentualDescontadoDuplicata(m.totalJuros, m.totalDuplicata);
    return m;
}

MapaDuplicataDescontadaLote GerarMapaDuplicataDescontadaLote(db::Transaction& tr, int lote)
{
    MapaDuplicataDescontadaLote m;
    QString dias;
    // Produces ", P.DIAS_01" to ", P.DIAS_12". The zero-padded names must match those the pending
    // branch reads below.
    for (int i = 1; i <= 12; ++i)
        dias += QStringLiteral(", P.DIAS_%1").arg(i, 2, 10, QLatin1Char('0'));
    // The plain JOIN on INSTRUCAO_COBRANCA is a filter: an order enters the map only if its
    // instruction exists and permits discounting, while the other joins merely add names.
    db::Query q(tr, QStringLiteral("SELECT P.NUMERO, P.EMISSAO_DUPLICATA_DESCONTADA, P.CLIENTE, P.REPRESENTANTE, "
                                   "P.TOTAL, P.TAXA_JUROS_MENSAL_INSTITUICAO, P.DUPLICATA_DESCONTADA") +
                        dias +
                        QStringLiteral(", CL.NOME NOME_CLIENTE, RV.NOME NOME_REPRESENTANTE, F.NOME NOME_INSTITUICAO, "
                                       "F.FORMULA_CALCULO_INSTITUICAO FROM PEDIDO_VENDA P JOIN INSTRUCAO_COBRANCA I ON "
                                       "I.EMPRESA = P.EMPRESA AND I.CADASTRO = P.INSTRUCAO_COBRANCA LEFT JOIN CLIENTE "
                                       "CL ON CL.EMPRESA = P.EMPRESA AND CL.CADASTRO = P.CLIENTE LEFT JOIN "
                                       "REPRESENTANTE_VENDA RV ON RV.EMPRESA = P.EMPRESA AND RV.CADASTRO = "
                                       "P.REPRESENTANTE LEFT JOIN FORNECEDOR F ON F.EMPRESA = P.EMPRESA AND F.CADASTRO = "
                                       "P.INSTITUICAO_FINANCEIRA WHERE P.EMPRESA = :EMPRESA AND "
                                       "P.NUMERO_LOTE_FABRICACAO = :LOTE AND I.PERMITE_DESCONTAR_TITULO_BANCO = '2' "
                                       "ORDER BY P.NUMERO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("LOTE", lote);
    q.open();
    for (; !q.eof(); q.next()) {
        LinhaMapaDuplicataDescontadaLote l;
        l.pedido = q.field("NUMERO").asInt();
        l.emissao = q.field("EMISSAO_DUPLICATA_DESCONTADA").asDate();
        l.cliente = q.field("CLIENTE").asInt();
        l.nomeCliente = q.field("NOME_CLIENTE").asString();
        l.representante = q.field("REPRESENTANTE").asInt();
        l.nomeRepresentante = q.field("NOME_REPRESENTANTE").asString();
        l.total = os::roundHalfAway(q.field("TOTAL").asDouble(), 2);
        l.taxaJurosMensal = os::roundHalfAway(q.field("TAXA_JUROS_MENSAL_INSTITUICAO").asDouble(), 2);
        l.nomeInstituicao = q.field("NOME_INSTITUICAO").asString();
        l.descontado = q.field("DUPLICATA_DESCONTADA").asString() == QLatin1String("2");
        m.totalPedido += l.total;
        // Each order's total goes to exactly one side, so totalPedido is the sum of
        // totalDescontado and totalPendente. Interest and balance are worked out for discounted
        // orders only; a pending row keeps them at 0.
        if (l.descontado) {
            m.totalDescontado += l.total;
            const QList<TituloPedidoMapa> titulos = TitulosPedidoMapa(tr, l.cliente, l.pedido);
            l.parcelas = static_cast<int>(titulos.size());
            const QString formula = q.field("FORMULA_CALCULO_INSTITUICAO").asString();
            // With neither formula the interest stays 0 and the balance equals the order's total.
            // Rounding once matters on small amounts: two titles of 0.004 each give 0.01, while
            // rounding each one first would give 0.00.
            if (formula == FormulaJurosSimples) {
                double soma = 0; // unrounded per title, rounded once
                for (const TituloPedidoMapa& t : titulos)
                    soma += JurosSimplesDuplicata(t.valor, l.taxaJurosMensal, t.emissao, t.vencimento);
                l.valorJuros = os::roundHalfAway(soma, 2);
            } else if (formula == FormulaJurosCompostos) {
                // The compound rule takes the whole order in one call, so no title index is needed
                // here.
                l.valorJuros = JurosCompostosPedido(ValoresMapa(titulos), l.taxaJurosMensal);
            }
            l.saldo = os::roundHalfAway(l.total - l.valorJuros, 2);
            l.percentualDescontado = PercentualDescontadoDuplicata(l.valorJuros, l.total);
            m.totalJuros += l.valorJuros;
            m.totalSaldo += l.saldo;
        } else {
            m.totalPendente += l.total;
            // The titles of a pending order are not read; its instalments are counted from the
            // order's own terms. Days of 30, 60 and 90 with the other slots at 0 give 3, and a
            // slot of 0 days is not counted.
            for (int i = 1; i <= 12; ++i)
                if ((q.field(QStringLiteral("DIAS_%1").arg(i, 2, 10, QLatin1Char('0')))).asInt() >= 1)
                    ++l.parcelas;
        }
        m.linhas.append(l);
    }
    m.totalPedido = os::roundHalfAway(m.totalPedido, 2);
    m.totalPendente = os::roundHalfAway(m.totalPendente, 2);
    m.totalDescontado = os::roundHalfAway(m.totalDescontado, 2);
    m.totalJuros = os::roundHalfAway(m.totalJuros, 2);
    m.totalSaldo = os::roundHalfAway(m.totalSaldo, 2);
    // The interest concerns discounted orders only, so it is measured against their total and not
    // against the whole lot; a lot with pending orders alone gives 0.
    m.percentual = m.totalDescontado > 0 ? PercentualDescontadoDuplicata(m.totalJuros, m.totalDescontado) : 0;
    return m;
}
