// The database's own rules outside the returns: order billing by invoice,
// billed quantities of deleted items, the invoicing state, supplier
// participant codes, duplicate received-document rows, and the procedures
// and functions other parts and outside callers query.
#include "maintenance/tests/regras_banco_teste.h"
#include "platform/os/numbers.h"

#include <QRandomGenerator>
#include <tuple>

#include <gtest/gtest.h>

namespace {

// Checks rules that live in the database by changing rows with plain SQL and reading back what the
// triggers made of them, or by selecting from procedures and functions. Most tests walk a table of
// cases: set the company's switches, store an order, lot or invoice, move a status, then compare.
// The inherited helpers run a statement, list its rows as text with columns joined by a bar, or
// give a single value as text, and :E stands for the test's company unless a call binds it.
// Documents start in an earlier status and are then updated, because the rules under test answer
// to the change of status.
class RegrasBanco : public RegrasBancoTeste {};

// ---- invoice triggers --------------------------------------------------------

TEST_P(RegrasBanco, AuthorisedInvoiceBillsTheOrdersItNamesWhereTheCompanyBillsByInvoice)
{
    struct Caso {
        const char* nome;
        QVariant baixa;
        QVariant integral;
        QString entrada;
        double quantidade;
        QString esperado; // QUANTIDADE_FATURADA of the two items | order status
    };
    const std::vector<Caso> casos = {
        // A switch never set counts as off: quantities billed one by one.
        {"whole-order switch null", QStringLiteral("Nota Fiscal"), QVariant(), "1", 4, "4,0|Aberto"},
        {"rounded as the program rounds", QStringLiteral("Nota Fiscal"), QStringLiteral("1"), "1", 4.0005, "4.001,0|Aberto"},
        {"whole order", QStringLiteral("Nota Fiscal"), QStringLiteral("2"), "1", 1, "4,6|Faturado"},
        {"another billing mode", QStringLiteral("Pedido"), QVariant(), "1", 4, "0,0|Aberto"},
        // A return brings goods back: it bills nothing.
        {"own entry invoice", QStringLiteral("Nota Fiscal"), QStringLiteral("1"), "2", 4, "0,0|Aberto"},
    };
    executar("INSERT INTO PARSIS (EMPRESA, INATIVO, GERA_CODIGO_BARRA) VALUES (:E, '1', '1')");
    int numero = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case gets an order and an invoice of its own under one shared number, so quantities
        // billed by an earlier case cannot reach a later one.
        ++numero;
        // The switches must be in place before the status update below, since the authorisation
        // reads them.
        executar("UPDATE PARSIS SET BAIXA_PEDIDO_VENDA = :B, BAIXA_INTEGRAL_PEDIDO_VENDA = :I WHERE EMPRESA = :E",
                 {{"B", c.baixa}, {"I", c.integral}});
        executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, STATUS) VALUES (:E, :N, 'Aberto')", {{"N", numero}});
        executar("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, QUANTIDADE, QUANTIDADE_FATURADA) "
                 "VALUES (:E, :N, 1, 4, 0)", {{"N", numero}});
        executar("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, QUANTIDADE, QUANTIDADE_FATURADA) "
                 "VALUES (:E, :N, 2, 6, 0)", {{"N", numero}});
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, NOTA_ENTRADA) VALUES (:E, 1, :N, 'NFE Gerada', :ENT)",
                 {{"N", numero}, {"ENT", c.entrada}});
        // The item names its order line through PEDIDO_NUMERO and PEDIDO_SEQ alone. Such a line is
        // billed when the invoice is authorised, unlike the picked items further down, which also
        // fill NUMERO_PEDIDO_VENDA and bill as they are stored.
        executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, QUANTIDADE, PEDIDO_NUMERO, PEDIDO_SEQ) "
                 "VALUES (:E, 1, :N, 1, :Q, :N, 1)", {{"N", numero}, {"Q", c.quantidade}});
        executar("UPDATE NOTA SET STATUS = 'NFE Autorizada' WHERE EMPRESA = :E AND NUMERO = :N", {{"N", numero}});
        const QStringList q = linhas("SELECT QUANTIDADE_FATURADA FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N "
                                     "ORDER BY SEQ", {{"N", numero}});
        EXPECT_EQ(q.join(QLatin1Char(',')) + QLatin1Char('|')
                      + valor("SELECT STATUS FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N", {{"N", numero}}),
                  c.esperado);
    }
}

// An order billed whole by two authorised invoices that name it stays billed
// while either stands: cancelling one takes nothing of it, cancelling the
// last gives it back.
TEST_P(RegrasBanco, AnOrderBilledWholeStaysBilledWhileAnotherInvoiceNamesIt)
{
    executar("INSERT INTO PARSIS (EMPRESA, INATIVO, GERA_CODIGO_BARRA, BAIXA_PEDIDO_VENDA, "
             "BAIXA_INTEGRAL_PEDIDO_VENDA) VALUES (:E, '1', '1', 'Nota Fiscal', '2')");
    executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, STATUS) VALUES (:E, 70, 'Aberto')");
    for (const auto& [seq, quantidade] : {std::pair{1, 4.0}, std::pair{2, 6.0}})
        executar("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, QUANTIDADE, QUANTIDADE_FATURADA) "
                 "VALUES (:E, 70, :S, :Q, 0)",
                 {{"S", seq}, {"Q", quantidade}});
    // Reads quantities and status afresh at each call, so the same text can be compared after
    // every step.
    const auto estado = [&] {
        return linhas("SELECT QUANTIDADE_FATURADA FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 70 ORDER BY SEQ")
                   .join(QLatin1Char(',')) +
               QLatin1Char('|') + valor("SELECT STATUS FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 70");
    };
    const auto status = [&](int nota, const char* s) {
        executar("UPDATE NOTA SET STATUS = :S WHERE EMPRESA = :E AND NUMERO = :N",
                 {{"N", nota}, {"S", QString::fromLatin1(s)}});
    };
    // Two invoices typed with the order's number in their header.
    for (int nota : {71, 72}) {
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, NOTA_ENTRADA) VALUES (:E, 1, :N, 'NFE Gerada', '1')",
                 {{"N", nota}});
        executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, QUANTIDADE, PEDIDO_NUMERO, PEDIDO_SEQ) "
                 "VALUES (:E, 1, :N, 1, 2, 70, 1)",
                 {{"N", nota}});
        // The invoices are authorised one after the other. The second finds the order already
        // billed whole and must leave it at 4 and 6, not add to it.
        status(nota, "NFE Autorizada");
        EXPECT_EQ(estado(), "4,6|Faturado") << nota;
    }
    // Invoice 71 is still authorised and names the order, so nothing is given back yet.
    status(72, "NFE Cancelada");
    EXPECT_EQ(estado(), "4,6|Faturado");
    // No authorised invoice names the order any more, so both lines return to 0. The status
    // becomes Pendente, not the Aberto the order started with.
    status(71, "NFE Cancelada");
    EXPECT_EQ(estado(), "0,0|Pendente");
}

// The cancellation undoes what the authorisation did, by the switches the
// authorisation found: the company may change how it bills its orders or
// whether it keeps production lots in between. Order line 2 has 1 unit
// billed by another document; the invoice names line 1 (4 units) in lot N.
TEST_P(RegrasBanco, CancellationUndoesWhatTheAuthorisationDidWhateverTheSwitchesSayNow)
{
    // The company's three switches that matter here: whether invoices bill orders, whether they
    // bill them whole, and whether production lots are kept, where an empty text means they are
    // not.
    struct Chaves {
        const char* baixa;
        const char* integral;
        const char* tipoLote;
    };
    // Each case pairs the switches in force at the authorisation with different ones at the
    // cancellation. A cancellation that read the current switches would fail at least one of the
    // rows.
    struct Caso {
        const char* nome;
        Chaves autorizacao, cancelamento;
        const char* autorizada; // billed quantities | order status, lot EMPENHADA|FATURADO
        const char* cancelada;
    };
    const Chaves porQuantidade{"Nota Fiscal", "1", "Lote Producao"}, inteiro{"Nota Fiscal", "2", "Lote Producao"},
        nenhum{"Nenhum", "1", ""};
    const std::vector<Caso> casos = {
        {"billed by quantity, switches off since", porQuantidade, nenhum, "4,1|Aberto 4|4", "0,1|Aberto 0|0"},
        {"billed nothing, switches on since", nenhum, inteiro, "0,1|Aberto 0|0", "0,1|Aberto 0|0"},
        {"billed whole, by quantity since", inteiro, porQuantidade, "4,6|Faturado 4|4", "0,0|Pendente 0|0"},
        {"billed by quantity, whole since", porQuantidade, inteiro, "4,1|Aberto 4|4", "0,1|Aberto 0|0"},
    };
    executar("INSERT INTO PARSIS (EMPRESA, INATIVO, GERA_CODIGO_BARRA) VALUES (:E, '1', '1')");
    // Called twice per case, before the authorisation and again before the cancellation. It
    // rewrites all three switches each time, so nothing of the previous setting remains.
    const auto chaves = [&](const Chaves& c) {
        executar("UPDATE PARSIS SET BAIXA_PEDIDO_VENDA = :B, BAIXA_INTEGRAL_PEDIDO_VENDA = :I, TIPO_LOTE = :T "
                 "WHERE EMPRESA = :E",
                 {{"B", QString::fromLatin1(c.baixa)}, {"I", QString::fromLatin1(c.integral)},
                  {"T", QString::fromLatin1(c.tipoLote)}});
    };
    int numero = 300;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++numero;
        chaves(c.autorizacao);
        executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, STATUS) VALUES (:E, :N, 'Aberto')", {{"N", numero}});
        for (const auto& [seq, quantidade, faturada] : {std::tuple{1, 4.0, 0.0}, std::tuple{2, 6.0, 1.0}})
            executar("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, QUANTIDADE, QUANTIDADE_FATURADA) "
                     "VALUES (:E, :N, :S, :Q, :F)",
                     {{"N", numero}, {"S", seq}, {"Q", quantidade}, {"F", faturada}});
        // What the item's save moved in the lot, by the switch of that day.
        const int unidades = QString::fromLatin1(c.autorizacao.tipoLote).isEmpty() ? 0 : 4;
        // The lot starts with the item's 4 units already in both counters, or with 0 where lots
        // were not kept. Authorising leaves these figures alone; cancelling returns them, from 4|4
        // to 0|0.
        executar("INSERT INTO LOTE (EMPRESA, NUMERO, QUANTIDADE, EMPENHADA, FATURADO) VALUES (:E, :N, 100, :U, :U)",
                 {{"N", numero}, {"U", unidades}});
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, NOTA_ENTRADA) VALUES (:E, 1, :N, 'NFE Gerada', '1')",
                 {{"N", numero}});
        executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, QUANTIDADE, LOTE, PEDIDO_NUMERO, PEDIDO_SEQ) "
                 "VALUES (:E, 1, :N, 1, 4, :L, :N, 1)",
                 {{"N", numero}, {"L", QString::number(numero)}});
        const auto estado = [&] {
            return (linhas("SELECT QUANTIDADE_FATURADA FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N "
                           "ORDER BY SEQ",
                           {{"N", numero}})
                        .join(QLatin1Char(',')) +
                    QLatin1Char('|') +
                    valor("SELECT STATUS FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N", {{"N", numero}}) +
                    QLatin1Char(' ') +
                    valor("SELECT EMPENHADA || '|' || FATURADO FROM LOTE WHERE EMPRESA = :E AND NUMERO = :N",
                          {{"N", numero}}))
                .toStdString();
        };
        executar("UPDATE NOTA SET STATUS = 'NFE Autorizada' WHERE EMPRESA = :E AND NUMERO = :N", {{"N", numero}});
        EXPECT_EQ(estado(), c.autorizada);
        // The change has to fall between the two status updates. Made earlier, it would alter the
        // authorisation too and the case would no longer test anything.
        chaves(c.cancelamento);
        executar("UPDATE NOTA SET STATUS = 'NFE Cancelada' WHERE EMPRESA = :E AND NUMERO = :N", {{"N", numero}});
        EXPECT_EQ(estado(), c.cancelada);
    }
}

// Items picked from an order billed it as they were stored; authorising the
// invoice settles the order's state, and cancelling it gives the state back.
TEST_P(RegrasBanco, AuthorisedInvoiceOfPickedItemsMarksTheWhollyBilledOrder)
{
    // The two texts are compared after the authorisation and after the cancellation. The
    // quantities come from storing the items, the status from the invoice's own change of status.
    struct Caso {
        const char* nome;
        QString baixa;
        double primeiro, segundo; // what the invoice picks of the two items (4 and 6)
        QString autorizada;       // billed quantities | order status, once authorised
        QString cancelada;        // the same once the invoice is cancelled
    };
    // Authorising closes the order only when both lines are fully billed and the company bills by
    // invoice. In the last row the quantities are 4 and 6 all the same, because storing the items
    // billed them, yet the order stays Aberto. Cancelling gives the quantities back in each case,
    // but only an order that had become Faturado turns Pendente.
    const std::vector<Caso> casos = {
        {"whole order", QStringLiteral("Nota Fiscal"), 4, 6, "4,6|Faturado", "0,0|Pendente"},
        {"part of it", QStringLiteral("Nota Fiscal"), 4, 0, "4,0|Aberto", "0,0|Aberto"},
        {"another billing mode", QStringLiteral("Pedido"), 4, 6, "4,6|Aberto", "0,0|Aberto"},
    };
    executar("INSERT INTO PARSIS (EMPRESA, INATIVO, GERA_CODIGO_BARRA) VALUES (:E, '1', '1')");
    int numero = 100;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++numero;
        executar("UPDATE PARSIS SET BAIXA_PEDIDO_VENDA = :B WHERE EMPRESA = :E", {{"B", c.baixa}});
        executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, STATUS) VALUES (:E, :N, 'Aberto')", {{"N", numero}});
        for (const auto& [seq, quantidade] : {std::pair{1, 4.0}, std::pair{2, 6.0}})
            executar("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, QUANTIDADE, QUANTIDADE_FATURADA) "
                     "VALUES (:E, :N, :S, :Q, 0)",
                     {{"N", numero}, {"S", seq}, {"Q", quantidade}});
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, NOTA_ENTRADA) VALUES (:E, 1, :N, 'NFE Gerada', '1')",
                 {{"N", numero}});
        // A quantity of 0 means the invoice does not pick that line, so no item is stored for it.
        // The invoice item takes the same sequence as its order line, which lets :S serve for
        // both.
        for (const auto& [seq, quantidade] : {std::pair{1, c.primeiro}, std::pair{2, c.segundo}})
            if (quantidade > 0)
                executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, QUANTIDADE, PEDIDO_NUMERO, PEDIDO_SEQ, "
                         "NUMERO_PEDIDO_VENDA, SEQ_PEDIDO_VENDA) VALUES (:E, 1, :N, :S, :Q, :N, :S, :N, :S)",
                         {{"N", numero}, {"S", seq}, {"Q", quantidade}});
        const auto estado = [&] {
            return linhas("SELECT QUANTIDADE_FATURADA FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N "
                          "ORDER BY SEQ",
                          {{"N", numero}})
                       .join(QLatin1Char(',')) +
                   QLatin1Char('|') +
                   valor("SELECT STATUS FROM PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = :N", {{"N", numero}});
        };
        // The items name their order line in both pairs of columns. Expecting 4 and 6, not 8 and
        // 12, shows that the authorisation does not bill again what storing the items had billed.
        executar("UPDATE NOTA SET STATUS = 'NFE Autorizada' WHERE EMPRESA = :E AND NUMERO = :N", {{"N", numero}});
        EXPECT_EQ(estado(), c.autorizada);
        executar("UPDATE NOTA SET STATUS = 'NFE Cancelada' WHERE EMPRESA = :E AND NUMERO = :N", {{"N", numero}});
        EXPECT_EQ(estado(), c.cancelada);
    }
}

// A cancelled invoice gives its production lots back what its items' saves
// moved: the billed units always, the committed ones unless the order item
// it bills holds them committed in that lot; an item billing an internal
// control left the lot to it.
TEST_P(RegrasBanco, CancelledInvoiceGivesItsLotsBackWhatItsItemsMoved)
{
    // Each case describes one invoice item and the lot's counters expected after the cancellation.
    // Both start at 10, so 10|7 means that only the billed units went back.
    struct Caso {
        const char* nome;
        double quantidade;
        const char* loteDoPedido; // of the order item billed: "-" none billed, "" none, "este" the item's
        int controleInterno;
        QString tipoLote;
        QString depois;         // EMPENHADA|FATURADO of the lot (10|10 before)
    };
    // Three units returned take 10 to 7. Lots count whole units here, and a half goes to the even
    // neighbour: 2.5 returns 2 and leaves 8, 3.5 returns 4 and leaves 6. This differs from the
    // rounding of billed order quantities, where a half goes away from zero.
    const std::vector<Caso> casos = {
        {"own item", 3, "-", 0, "Lote Producao", "7|7"},
        {"billing an order item of the lot", 3, "este", 0, "Lote Producao", "10|7"},
        {"billing an order item of another lot", 3, "999", 0, "Lote Producao", "7|7"},
        {"billing an order item without a lot", 3, "", 0, "Lote Producao", "7|7"},
        {"billing an internal control", 3, "-", 30, "Lote Producao", "10|10"},
        {"a half goes to the even unit", 2.5, "-", 0, "Lote Producao", "8|8"},
        {"another half", 3.5, "-", 0, "Lote Producao", "6|6"},
        {"lots not kept", 3, "-", 0, "", "10|10"},
    };
    executar("INSERT INTO PARSIS (EMPRESA, INATIVO, GERA_CODIGO_BARRA) VALUES (:E, '1', '1')");
    int numero = 200;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++numero;
        // The switch stays the same from here to the cancellation, so the last case never kept
        // lots at any point and must leave 10|10.
        executar("UPDATE PARSIS SET TIPO_LOTE = :T WHERE EMPRESA = :E", {{"T", c.tipoLote}});
        executar("INSERT INTO LOTE (EMPRESA, NUMERO, QUANTIDADE, EMPENHADA, FATURADO) VALUES (:E, :N, 100, 10, 10)",
                 {{"N", numero}});
        const QString loteDoPedido = QString::fromLatin1(c.loteDoPedido);
        // The dash means the invoice bills no order item, so no order line is stored and the
        // item's order columns stay empty. An empty text is another case: the order line exists
        // but has no lot.
        const bool pedido = loteDoPedido != QLatin1String("-");
        if (pedido)
            executar("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, QUANTIDADE, LOTE) VALUES (:E, :N, 1, 10, :L)",
                     {{"N", numero},
                      {"L", loteDoPedido == QLatin1String("este") ? QVariant(numero)
                            : loteDoPedido.isEmpty()              ? QVariant()
                                                                  : QVariant(loteDoPedido.toInt())}});
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, NOTA_ENTRADA) VALUES (:E, 1, :N, 'NFE Gerada', '1')",
                 {{"N", numero}});
        executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, QUANTIDADE, LOTE, NUMERO_PEDIDO_VENDA, "
                 "SEQ_PEDIDO_VENDA, NUMERO_CONTROLE_INTERNO) VALUES (:E, 1, :N, 1, :Q, :L, :P, :S, :C)",
                 {{"N", numero}, {"Q", c.quantidade}, {"L", QString::number(numero)},
                  {"P", pedido ? QVariant(numero) : QVariant()}, {"S", pedido ? QVariant(1) : QVariant()},
                  {"C", c.controleInterno > 0 ? QVariant(c.controleInterno) : QVariant()}});
        // Authorising must not move the lot. The check that follows pins it at 10|10, so whatever
        // changes afterwards comes from the cancellation.
        executar("UPDATE NOTA SET STATUS = 'NFE Autorizada' WHERE EMPRESA = :E AND NUMERO = :N", {{"N", numero}});
        EXPECT_EQ(valor("SELECT EMPENHADA || '|' || FATURADO FROM LOTE WHERE EMPRESA = :E AND NUMERO = :N",
                        {{"N", numero}}),
                  "10|10");
        executar("UPDATE NOTA SET STATUS = 'NFE Cancelada' WHERE EMPRESA = :E AND NUMERO = :N", {{"N", numero}});
        EXPECT_EQ(valor("SELECT EMPENHADA || '|' || FATURADO FROM LOTE WHERE EMPRESA = :E AND NUMERO = :N",
                        {{"N", numero}}),
                  c.depois);
    }
}

TEST_P(RegrasBanco, DeletedItemGivesBackWhatItBilledButNeverBelowNothing)
{
    // The item's quantity is set against what the order shows as billed: 3 − 5 would be −2 and
    // stops at 0, while 3 − 2 leaves 1.
    struct Caso {
        const char* nome;
        double item;
        double faturada;
        QString depois;
    };
    const std::vector<Caso> casos = {
        {"5 against 3", 5, 3, "0"},
        {"2 against 3", 2, 3, "1"},
    };
    executar("INSERT INTO ENTRADA (EMPRESA, NUMERO) VALUES (:E, 1)");
    int seq = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++seq;
        executar("INSERT INTO IT_PEDIDO_VENDA (EMPRESA, NUMERO, SEQ, QUANTIDADE) VALUES (:E, 1, :S, 10)", {{"S", seq}});
        executar("INSERT INTO IT_ENTRADA (EMPRESA, NUMERO, SEQ) VALUES (:E, 1, :S)", {{"S", seq}});
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS) VALUES (:E, 1, :S, 'Pendente')", {{"S", seq}});
        // One invoice item points at both an order line and an entry line, each under document 1
        // and the case's sequence, so a single delete tests the two give-backs together.
        executar("INSERT INTO IT_NOTA (EMPRESA, SERIE, NUMERO, SEQ, QUANTIDADE, NUMERO_PEDIDO_VENDA, SEQ_PEDIDO_VENDA, "
                 "NUMERO_NOTA_COMPRA, SEQ_NOTA_COMPRA) VALUES (:E, 1, :S, 1, :Q, 1, :S, 1, :S)",
                 {{"S", seq}, {"Q", c.item}});
        // What the order and entry items show by now, whatever billed them.
        executar("UPDATE IT_PEDIDO_VENDA SET QUANTIDADE_FATURADA = :F WHERE EMPRESA = :E AND SEQ = :S",
                 {{"S", seq}, {"F", c.faturada}});
        // Both billed quantities are overwritten after the invoice item is stored, since storing
        // it may already have billed them. The delete then starts from a known figure.
        executar("UPDATE IT_ENTRADA SET QUANTIDADE_FATURADA = :F WHERE EMPRESA = :E AND SEQ = :S",
                 {{"S", seq}, {"F", c.faturada}});
        executar("DELETE FROM IT_NOTA WHERE EMPRESA = :E AND NUMERO = :S", {{"S", seq}});
        EXPECT_EQ(valor("SELECT QUANTIDADE_FATURADA FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND SEQ = :S", {{"S", seq}}),
                  c.depois);
        EXPECT_EQ(valor("SELECT QUANTIDADE_FATURADA FROM IT_ENTRADA WHERE EMPRESA = :E AND SEQ = :S", {{"S", seq}}),
                  c.depois);
    }
}

TEST_P(RegrasBanco, InvoicingStateOfAnAuthorisedEntryInvoice)
{
    // Besides the state of the new invoice, each case gives in the last field the state expected
    // of invoice 900, the stored one that a return may refer to.
    struct Caso {
        const char* nome;
        QVariant estado;
        QString referencia; // a key, or "" for none
        QString esperado;
        QString vendida;
    };
    const QString chave = QStringLiteral("42261212345678000195550010000009001000009001");
    // A return is recognised by a referenced key that belongs to a stored invoice, and it marks
    // both sides Devolucao. Without a reference the new invoice becomes Faturado and invoice 900
    // is untouched. In the null case even a matching key changes neither of them.
    const std::vector<Caso> casos = {
        {"it returns a stored invoice", QStringLiteral("Pendente"), chave, "Devolucao", "Devolucao"},
        {"it names nothing stored", QStringLiteral("Pendente"), QString(), "Faturado", "Faturado"},
        // A null state differs from nothing: left as it is.
        {"null state", QVariant(), chave, "", "Faturado"},
    };
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, STATUS_FATURAMENTO, IDENTIFICACAO_XML) "
             "VALUES (:E, 1, 900, 'NFE Autorizada', 'Faturado', :K)", {{"K", chave}});
    int numero = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++numero;
        // The first case turns invoice 900 into Devolucao, so its state is put back before each
        // case. Otherwise the later checks would read what an earlier case left.
        executar("UPDATE NOTA SET STATUS_FATURAMENTO = 'Faturado' WHERE EMPRESA = :E AND NUMERO = 900");
        // The invoice is stored as NFE Gerada with its invoicing state already set; the rule acts
        // on the later step to NFE Autorizada.
        executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, STATUS_FATURAMENTO, NOTA_ENTRADA, "
                 "NOTA_FISCAL_PRODUTOR) VALUES (:E, 1, :N, 'NFE Gerada', :F, '2', '1')",
                 {{"N", numero}, {"F", c.estado}});
        if (!c.referencia.isEmpty())
            executar("INSERT INTO IT_NOTA_REFERENCIADA (EMPRESA, SERIE, NUMERO, SEQ, IDENTIFICACAO_ARQUIVO_XML) "
                     "VALUES (:E, 1, :N, 1, :K)", {{"N", numero}, {"K", c.referencia}});
        executar("UPDATE NOTA SET STATUS = 'NFE Autorizada' WHERE EMPRESA = :E AND NUMERO = :N", {{"N", numero}});
        EXPECT_EQ(valor("SELECT STATUS_FATURAMENTO FROM NOTA WHERE EMPRESA = :E AND NUMERO = :N", {{"N", numero}}),
                  c.esperado);
        EXPECT_EQ(valor("SELECT STATUS_FATURAMENTO FROM NOTA WHERE EMPRESA = :E AND NUMERO = 900"), c.vendida);
    }
}

TEST_P(RegrasBanco, OrderStatusReachesItsQuoteAndACancelledOrderLeavesProduction)
{
    struct Caso {
        const char* nome;
        QString status;
        QString orcamento;  // the quote's status after
        QString producao;   // production rows left
    };
    // The cases run on one order and build on each other, so their order matters. The quote is
    // already Pendente when the order is cancelled, and the production row, once gone, would be
    // missing for any case placed after the cancellation.
    const std::vector<Caso> casos = {
        {"billed", QStringLiteral("Faturado"), "Faturado", "1"},
        {"pending again", QStringLiteral("Pendente"), "Pendente", "1"},
        {"cancelled", QStringLiteral("Cancelado"), "Pendente", "0"},
    };
    executar("INSERT INTO ORCAMENTO (EMPRESA, NUMERO, STATUS) VALUES (:E, 3, 'Aprovado')");
    executar("INSERT INTO PEDIDO_VENDA (EMPRESA, NUMERO, STATUS, NUMERO_ORCAMENTO) VALUES (:E, 8, 'Aberto', 3)");
    // The production row is tied to order 8 through PEDIDO_NUMERO, the column the count below uses
    // to see whether the row survived.
    executar("INSERT INTO IT_ORDEM_PRODUCAO (EMPRESA, NUMERO, SEQ, PEDIDO_NUMERO) VALUES (:E, 1, 1, 8)");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        executar("UPDATE PEDIDO_VENDA SET STATUS = :S WHERE EMPRESA = :E AND NUMERO = 8", {{"S", c.status}});
        EXPECT_EQ(valor("SELECT STATUS FROM ORCAMENTO WHERE EMPRESA = :E AND NUMERO = 3"), c.orcamento);
        EXPECT_EQ(valor("SELECT COUNT(*) FROM IT_ORDEM_PRODUCAO WHERE EMPRESA = :E AND PEDIDO_NUMERO = 8"), c.producao);
    }
}

TEST_P(RegrasBanco, LastHistoryNumberOfACompanyAndUser)
{
    // Without any history the answer is 0, not an empty value or a missing row.
    EXPECT_EQ(valor("SELECT S_NUMERO FROM BUSCA_ULTIMO_LOG(:E, 3)"), "0");
    // User 4 holds the highest number of the company, 40. Asking for user 3 must still give 12, so
    // the user counts as well as the company.
    for (auto [usuario, numero] : {std::pair{3, 7}, std::pair{3, 12}, std::pair{4, 40}})
        executar("INSERT INTO LOG_SISTEMA (EMPRESA, USUARIO, NUMERO) VALUES (:E, :U, :N)", {{"U", usuario}, {"N", numero}});
    EXPECT_EQ(valor("SELECT S_NUMERO FROM BUSCA_ULTIMO_LOG(:E, 3)"), "12");
    EXPECT_EQ(valor("SELECT S_NUMERO FROM BUSCA_ULTIMO_LOG(:E, 4)"), "40");
}

// ---- registers -----------------------------------------------------------------

TEST_P(RegrasBanco, SupplierTakesTheParticipantCodeOfItsCustomerTwinOrDrawsOne)
{
    // Each company has a generator of its own, its name ending in the company's number. Customers
    // and suppliers draw from the same one, so their codes never repeat each other's draws.
    const QString gerador = QStringLiteral("PARTICIPANTE_SPED_FISCAL_%1").arg(empresa);
    // The twin with the higher code, 20, is stored before 10. A search that took the first row
    // stored would find 43, while the lowest code gives 42.
    for (auto [codigo, cnpj, participante] :
         {std::tuple{20, "11.222.333/0001-81", QVariant(43)}, std::tuple{10, "11.222.333/0001-81", QVariant(42)},
          std::tuple{30, "111.444.777-35", QVariant()}})
        executar("INSERT INTO CLIENTE (EMPRESA, CADASTRO, NOME, CNPJ_CPF, PARTICIPANTE_SPED_FISCAL) "
                 "VALUES (:E, :C, 'CLIENTE', :CNPJ, :P)",
                 {{"C", codigo}, {"CNPJ", QString::fromLatin1(cnpj)}, {"P", participante}});
    // A customer without a code draws one too; a code of its own is kept.
    EXPECT_EQ(linhas("SELECT CADASTRO, PARTICIPANTE_SPED_FISCAL FROM CLIENTE WHERE EMPRESA = :E ORDER BY CADASTRO"),
              QStringList({"10|42", "20|43", "30|1"}));
    // The code has to be cleared by an update, because an insert without one draws a number at
    // once. The update itself must not draw: the next supplier that needs a number is expected to
    // get 2.
    executar("UPDATE CLIENTE SET PARTICIPANTE_SPED_FISCAL = NULL WHERE EMPRESA = :E AND CADASTRO = 30");
    struct Caso {
        const char* nome;
        QVariant cnpj;
        QVariant participante;
        QString esperado;
    };
    // The expected numbers depend on the order of the cases. Customer 30 drew 1; the first
    // supplier copies 42 and draws nothing, the next four draw 2, 3, 4 and 5, and the last brings
    // 77 along. Adding or moving a case shifts the numbers after it.
    const std::vector<Caso> casos = {
        {"the lowest-coded customer of that CNPJ", QStringLiteral("11.222.333/0001-81"), QVariant(), "42"},
        {"no customer of that CNPJ: the company's generator", QStringLiteral("99.999.999/0001-91"), QVariant(), "2"},
        {"blank CNPJ/CPF", QStringLiteral("   "), QVariant(), "3"},
        {"no CNPJ/CPF", QVariant(), QVariant(), "4"},
        {"a customer twin without a code", QStringLiteral("111.444.777-35"), QVariant(), "5"},
        {"a code of its own is kept", QStringLiteral("99.999.999/0001-91"), 77, "77"},
    };
    int codigo = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CNPJ_CPF, PARTICIPANTE_SPED_FISCAL) "
                 "VALUES (:E, :C, 'FORNECEDOR', :CNPJ, :P)",
                 {{"C", ++codigo}, {"CNPJ", c.cnpj}, {"P", c.participante}});
        EXPECT_EQ(valor("SELECT PARTICIPANTE_SPED_FISCAL FROM FORNECEDOR WHERE EMPRESA = :E AND CADASTRO = :C",
                        {{"C", codigo}}),
                  c.esperado);
    }
    // The generator of a company beyond the first five, made when needed.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = :G", {{"G", gerador}}), "1");
}

TEST_P(RegrasBanco, CompleteDocumentMarksTheSummaryRowsOfItsKeyWithoutEvent)
{
    const int outra = testsupport::novaEmpresa();
    // The complete row at the end must find its series and number in this key: 001 and 000000456,
    // which follow the model 55, with their leading zeros kept.
    const QString chave = QStringLiteral("42261212345678000195550010000004561000004561");
    const QString outraChave = QStringLiteral("42261212345678000195550010000007891000007891");
    struct Linha {
        int empresa;
        int numero;
        QString chave;
        QVariant tipo;
        QVariant evento;
        QString duplicada; // after the complete row
    };
    // Each row after the second breaks one condition: an event already recorded, no type of XML,
    // or another key. The second row shows that the company is no condition, since a row of
    // another company with the same key is marked too.
    const std::vector<Linha> antes = {
        {empresa, 1, chave, QStringLiteral("Resumido"), QVariant(), "Sim"},
        {outra, 1, chave, QStringLiteral("Sem XML"), QVariant(), "Sim"},
        {empresa, 2, chave, QStringLiteral("Resumido"), QStringLiteral("210200"), ""},
        {empresa, 3, chave, QVariant(), QVariant(), ""},
        {empresa, 4, outraChave, QStringLiteral("Resumido"), QVariant(), ""},
    };
    // Here :E is bound explicitly, because the rows belong to two companies.
    for (const Linha& l : antes)
        executar("INSERT INTO REGISTRO_NF_DESTINADA (EMPRESA, NUMERO, CHAVE_ACESSO, TIPO_XML, EVENTO) "
                 "VALUES (:E, :N, :K, :T, :EV)",
                 {{"E", l.empresa}, {"N", l.numero}, {"K", l.chave}, {"T", l.tipo}, {"EV", l.evento}});
    // A summary arriving after another summary marks nothing.
    executar("INSERT INTO REGISTRO_NF_DESTINADA (EMPRESA, NUMERO, CHAVE_ACESSO, TIPO_XML) VALUES (:E, 5, :K, 'Resumido')",
             {{"K", chave}});
    // Nothing may be marked before the complete document arrives. Without this count, marks made
    // too early by the summaries would pass for its work.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM REGISTRO_NF_DESTINADA WHERE DUPLICADA = 'Sim' AND EMPRESA IN (:E, :O)",
                    {{"O", outra}}),
              "0");
    executar("INSERT INTO REGISTRO_NF_DESTINADA (EMPRESA, NUMERO, CHAVE_ACESSO, TIPO_XML) VALUES (:E, 6, :K, 'Completo')",
             {{"K", chave}});
    for (const Linha& l : antes)
        EXPECT_EQ(valor("SELECT DUPLICADA FROM REGISTRO_NF_DESTINADA WHERE EMPRESA = :E AND NUMERO = :N",
                        {{"E", l.empresa}, {"N", l.numero}}),
                  l.duplicada)
            << l.empresa << "/" << l.numero;
    // Row 5, the later summary, is marked as well, so the mark reaches all matching rows and not
    // just the first. The complete row does not mark itself.
    EXPECT_EQ(valor("SELECT DUPLICADA FROM REGISTRO_NF_DESTINADA WHERE EMPRESA = :E AND NUMERO = 5"), "Sim");
    EXPECT_EQ(valor("SELECT DUPLICADA FROM REGISTRO_NF_DESTINADA WHERE EMPRESA = :E AND NUMERO = 6"), "");
    // Series and number still come from the key.
    EXPECT_EQ(valor("SELECT SERIE_NOTA_FISCAL || '/' || NUMERO_NOTA_FISCAL FROM REGISTRO_NF_DESTINADA "
                    "WHERE EMPRESA = :E AND NUMERO = 6"),
              "001/000000456");
}

// ---- procedures and functions -----------------------------------------------------

TEST_P(RegrasBanco, MonthsOfAPeriodAndNumberRanges)
{
    struct Periodo {
        const char* inicio;
        const char* fim;
        QStringList meses;
    };
    // Months are compared, not days. From 31 March back to 1 March still gives March, while 1 May
    // to 30 April gives nothing. The last row keeps the year in the comparison: January 2025 comes
    // after December 2024 although 1 is less than 12. Both ends count, even when only part of the
    // month falls in the period.
    const std::vector<Periodo> periodos = {
        {"2023-11-15", "2024-02-02", {"11/2023|2023/11", "12/2023|2023/12", "01/2024|2024/01", "02/2024|2024/02"}},
        {"2024-03-31", "2024-03-01", {"03/2024|2024/03"}},
        {"2024-05-01", "2024-04-30", {}},
        {"2025-01-01", "2024-12-31", {}},
    };
    for (const Periodo& p : periodos)
        EXPECT_EQ(linhas("SELECT PERIODO, PERIODO_2 FROM PERIODO(:I, :F)",
                         {{"I", QDate::fromString(p.inicio, Qt::ISODate)}, {"F", QDate::fromString(p.fim, Qt::ISODate)}}),
                  p.meses)
            << p.inicio;
    // The first column counts from 1 whatever the range begins with, so 5 to 7 gives 1|5, 2|6 and
    // 3|7. A range whose end lies before its start is simply empty.
    EXPECT_EQ(linhas("SELECT SEQUENCIAL, NUMERO FROM PRO_GERA_FAIXA_NUMEROS(5, 7)"), (QStringList{"1|5", "2|6", "3|7"}));
    EXPECT_EQ(linhas("SELECT SEQUENCIAL, NUMERO FROM PRO_GERA_FAIXA_NUMEROS(7, 5)"), QStringList());
    // The digits of a text, in order; a null text gives an empty one.
    for (const auto& [texto, digitos] : std::vector<std::pair<QVariant, QString>>{
             {QStringLiteral("0012-3/A"), "00123"}, {QVariant(), ""}, {QStringLiteral("Nº 4.5 ²"), "45"}, {QStringLiteral("abc"), ""}})
        EXPECT_EQ(linhas("SELECT RESULTADO FROM SOMENTE_NUMEROS(:T)", {{"T", texto}}), QStringList{digitos}) << texto.toString().toStdString();
}

// A product's code with a supplier lists the bar codes of that supplier;
// without a supplier, the product alone.
TEST_P(RegrasBanco, ProductSearchByCodeAndSupplierListsThatSuppliersBarCodes)
{
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, SALDO) VALUES (:E, 1, 'PARAFUSO', 4)");
    executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, SALDO) VALUES (:E, 2, 'PORCA', 0)");
    // Product 1 has two codes from supplier 5, one from supplier 6 and one without a supplier.
    // Product 2 shares supplier 5, so a search that forgot the product would return its code too.
    const struct {
        int produto, seq;
        const char* codigo;
        QVariant fornecedor;
    } barras[] = {{1, 1, "7890000000017", 5}, {1, 2, "7890000000024", 6}, {1, 3, "7890000000031", 5},
                  {1, 4, "7890000000048", {}}, {2, 1, "7890000000055", 5}};
    for (const auto& b : barras)
        executar("INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA, FORNECEDOR) VALUES (:E, :P, :S, :C, :F)",
                 {{"P", b.produto}, {"S", b.seq}, {"C", b.codigo}, {"F", b.fornecedor}});
    // A supplier that names some of the product's codes (its other products stay out).
    const QString busca = "SELECT CADASTRO, CODIGO_BARRA, QUANTIDADE_PRODUTOS_DIFERENTES FROM "
                          "PRO_BUSCA_PRODUTO(:E, :P, '', '', '', :F, '', '')";
    // The code without a supplier stays out of a search by supplier. The last column is 1 on both
    // rows because it counts different products, not the bar codes listed.
    EXPECT_EQ(linhas(busca, {{"P", 1}, {"F", 5}}), (QStringList{"1|7890000000017|1", "1|7890000000031|1"}));
    EXPECT_EQ(linhas(busca, {{"P", 1}, {"F", 6}}), QStringList{"1|7890000000024|1"});
    // A supplier none of whose codes the product has: nothing.
    EXPECT_EQ(linhas(busca, {{"P", 1}, {"F", 7}}), QStringList());
    // Supplier 6 does have a code, but for product 1. Product and supplier must match on the same
    // bar code row.
    EXPECT_EQ(linhas(busca, {{"P", 2}, {"F", 6}}), QStringList());
    // No supplier: the product, without a bar code.
    EXPECT_EQ(linhas(busca, {{"P", 1}, {"F", 0}}), QStringList{"1||1"});
}

TEST_P(RegrasBanco, VoidedRangeGetsPlaceholdersForTheNumbersItLacks)
{
    // NF-e 10 to 12 of series 1, where 11 exists and the company's highest NSU is 40 (in another series).
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, NSU_NOTA_FISCAL) VALUES (:E, 1, 11, 'NFE Autorizada', 39)");
    // Series 2 lies outside the voided range and is there only for its NSU: numbering goes on from
    // 40, the highest of the whole company, not from the 39 of series 1.
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, STATUS, NSU_NOTA_FISCAL) VALUES (:E, 2, 5, 'NFE Autorizada', 40)");
    executar("EXECUTE PROCEDURE PRO_GERA_DOCUMENTO_INUTILIZACAO(:E, 1, 10, 12, 55)");
    // Numbers 10 and 12 get 41 and 43, which is 40 plus their place in the range. The 42 belongs
    // to the place of 11 and is left unused, since 11 exists and keeps its row as it was, with its
    // unset columns empty.
    EXPECT_EQ(linhas("SELECT NUMERO, NSU_NOTA_FISCAL, STATUS, STATUS_FATURAMENTO, SITUACAO_DOCUMENTO_FISCAL, "
                     "MODELO_DOCUMENTO_FISCAL, NOTA_ENTRADA, TOTAL, CAST(EMISSAO AS DATE) = CURRENT_DATE "
                     "FROM NOTA WHERE EMPRESA = :E AND SERIE = 1 ORDER BY NUMERO"),
              (QStringList{"10|41|Inutilização Pendente|Pendente|5|55|1|0|True", "11|39|NFE Autorizada||||||",
                           "12|43|Inutilização Pendente|Pendente|5|55|1|0|True"}));
    // CT-e: the numbers lacking get theirs; another model does nothing.
    executar("INSERT INTO CONHECIMENTO_TRANSPORTE (EMPRESA, SERIE, NUMERO, STATUS) VALUES (:E, 3, 2, 'CTE Autorizada')");
    // The last argument chooses the table: 55 filled NOTA above, and 57 fills
    // CONHECIMENTO_TRANSPORTE.
    executar("EXECUTE PROCEDURE PRO_GERA_DOCUMENTO_INUTILIZACAO(:E, 3, 1, 3, 57)");
    executar("EXECUTE PROCEDURE PRO_GERA_DOCUMENTO_INUTILIZACAO(:E, 3, 4, 6, 65)");
    // The list is not limited to a range, so rows 4 to 6 would appear here if the call with 65 had
    // stored any. The time changes from run to run, which is why only its length of five
    // characters is compared.
    EXPECT_EQ(linhas("SELECT NUMERO, STATUS, TIPO_CTE, MODALIDADE_CTE, TIPO_RETIRADA_MERCADORIA, TOTAL, "
                     "CHAR_LENGTH(HORA), FRETE_PESO, FRETE_VALOR FROM CONHECIMENTO_TRANSPORTE WHERE EMPRESA = :E "
                     "ORDER BY NUMERO"),
              (QStringList{"1|Inutilização Pendente|CT-e Normal|Rodoviário|Não|0|5|0|0", "2|CTE Autorizada|||||||",
                           "3|Inutilização Pendente|CT-e Normal|Rodoviário|Não|0|5|0|0"}));
    // Series 3 was used by the last two calls only, so a count of 0 shows that neither of them
    // wrote to the other table.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM NOTA WHERE EMPRESA = :E AND SERIE = 3"), "0");
}

TEST_P(RegrasBanco, RoundingAsTheProgramRoundsAndTrailingBlanks)
{
    struct Caso {
        double valor;
        int casas;
        double esperado;
    };
    // Halves go away from zero on both sides, so -1.005 gives -1.01. The double nearest to 1.005
    // lies slightly below it, and rounding the binary value directly would give 1.00, so the
    // function has to round the decimal figure.
    const std::vector<Caso> casos = {
        {1.005, 2, 1.01}, {2.345, 2, 2.35}, {-1.005, 2, -1.01}, {1.0005, 3, 1.001}, {2.4445, 3, 2.445},
        {-0.0005, 3, -0.001}, {1234567.125, 2, 1234567.13}, {0.1 + 0.2, 2, 0.3}, {5, 3, 5}, {0, 2, 0},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(valor("SELECT UDF_FORMAT_FLOAT(:V, :C) FROM RDB$DATABASE", {{"V", c.valor}, {"C", c.casas}}),
                  QString::number(c.esperado, 'g', 15))
            << c.valor;
    // The same as the program's rounding on values of every size.
    QRandomGenerator gerador(20261213);
    for (int i = 0; i < 200; ++i) {
        // The base has three decimals between -1000 and 999.999. An odd remainder of 7 adds an odd
        // number of half thousandths, which puts the value on a tie at three places; i = 3, for
        // instance, adds 0.0015 and asks for 3 places. As 4 and 7 share no factor, each number of
        // places meets each addend within 28 turns.
        const double v = (gerador.bounded(2000000) - 1000000) / 1000.0 + (i % 7) * 0.0005;
        const int casas = i % 4;
        EXPECT_EQ(valor("SELECT UDF_FORMAT_FLOAT(:V, :C) FROM RDB$DATABASE", {{"V", v}, {"C", casas}}).toDouble(),
                  os::roundHalfAway(v, casas))
            << v << " " << casas;
    }
    // The brackets make the remaining blanks visible: leading ones stay and trailing ones go. A
    // text of blanks only must become empty and not null, because a null would turn the whole
    // concatenation into null.
    EXPECT_EQ(valor("SELECT '[' || RTRIM('ABC  ') || '][' || RTRIM('  A B ') || '][' || RTRIM('   ') || ']' "
                    "FROM RDB$DATABASE"),
              "[ABC][  A B][]");
    // A null, on the other hand, must stay null and not become an empty text.
    EXPECT_EQ(valor("SELECT RTRIM(NULL) IS NULL FROM RDB$DATABASE"), "True");
}

// The tests above are parameterised, and such tests run only once their suite is instantiated with
// values.
KELMARIS_ON_BOTH_ENGINES(RegrasBanco);

} // namespace
