// The sales order reports over one set of orders: two companies, an order
// with items of two groups and freight, items never billed, partly billed,
// billed beyond their quantity and of quantity 0, cancelled and billed
// orders and an order without forecast. Totals are summed here from the
// fixture rows and compared with what the pages print.
#include "reports/sales_orders/telas_sales_orders.h"
#include "reports/sales_orders/urel_mapa_pedido_venda_pendente.h"
#include "reports/sales_orders/urel_mapa_pedido_venda_pendente_grupo_subgrupo.h"
#include "reports/sales_orders/urel_mapa_pedido_venda_produto.h"
#include "reports/sales_orders/urel_pedido_venda.h"
#include "reports/sales_orders/urel_pedido_venda_detalhado.h"
#include "reports/sales_orders/urel_pedido_venda_programacao.h"

#include "invoice/nota_faturada.h"
#include "platform/mail/desktop_mail.h"
#include "platform/report/format.h"
#include "platform/ui/dialogs.h"
#include "sales/pendencia_item_pedido.h"
#include "tests/support/relatorios_teste.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QRadioButton>

#include <optional>

using relatoriosteste::apos;
using relatoriosteste::coluna;
using relatoriosteste::RelatorioTeste;
using relatoriosteste::textos;
using testsupport::ScriptedDialogs;

namespace {

// One order header. The rows go into the database, and the tests also sum their expected totals
// from them, so a changed row moves both sides together. The literal lists of order and product
// numbers inside the tests do not follow and have to be adjusted by hand.
struct Pedido {
    int numero;
    bool outraEmpresa;
    int cliente;
    QDate emissao;
    QDate previsao; // invalid: none
    const char* status;
    // Freight belongs to the order and not to its items, so a sum that walks the items must add it
    // once per order.
    double frete;
    const char* motivo;
};

// One order line. `faturada` and `produzida` keep "no value" apart from 0, and the difference can
// decide a case: with quantity 0, a missing billed quantity still counts as not billed, while 0
// billed of 0 counts as billed.
struct Item {
    int pedido, seq, produto;
    double quantidade;
    std::optional<double> faturada;
    // Total of the line, not its unit price. The tests derive the price as total / quantidade and
    // take 0 when the quantity is 0. Each line with a quantity works out at 10 a piece, except
    // order 5's, which costs 15.
    double total;
    std::optional<double> produzida;
    const char* embalado;
};

// Orders of 2024 (the company of the test) and one of another company.
const Pedido pedidos[] = {
    {1, false, 1, QDate(2024, 3, 1), QDate(2024, 3, 10), "Pendente", 50, ""},
    {2, false, 2, QDate(2024, 3, 2), QDate(2024, 4, 5), "Pendente", 20, ""},
    {3, false, 1, QDate(2024, 3, 3), QDate(2024, 3, 20), "Cancelado", 0, "CLIENTE DESISTIU"},
    {4, false, 3, QDate(2024, 3, 4), QDate(2024, 3, 25), "Faturado", 0, ""},
    {5, false, 3, QDate(2024, 3, 5), QDate(), "Pendente", 5, ""},
    {6, true, 1, QDate(2024, 3, 1), QDate(2024, 3, 12), "Pendente", 30, ""},
};

// Position matters: the programme test picks rows 0, 1 and 5 by index, so a line inserted before
// them changes what it weighs. For the company of the test the lines add up to 39 pieces and
// 395,00; its pending orders alone hold 34 pieces.
const Item itens[] = {
    {1, 1, 10, 10, std::nullopt, 100, std::nullopt, "Sim"},  // never billed
    {1, 2, 20, 5, 2, 50, 1, "Não"},                          // partly billed, two groups in one order
    {1, 3, 11, 4, 4, 40, 4, "Sim"},                          // fully billed
    {1, 4, 10, 0, std::nullopt, 0, std::nullopt, "Sim"},     // quantity 0
    {2, 1, 20, 8, 10, 80, 0, "Não"},                         // billed beyond its quantity
    {2, 2, 11, 6, 1, 60, std::nullopt, "Sim"},
    {3, 1, 10, 3, std::nullopt, 30, std::nullopt, "Sim"},
    {4, 1, 10, 2, 0, 20, 0, "Não"},
    {5, 1, 10, 1, std::nullopt, 15, std::nullopt, "Sim"},
    {6, 1, 10, 7, std::nullopt, 70, std::nullopt, "Sim"},
};

// Finds the header by number alone, which works because order numbers are not repeated between the
// two companies in the fixture. An item that points to no order throws, so a mistyped row stops
// the test instead of slipping out of the sums.
const Pedido& pedidoDe(const Item& i)
{
    for (const Pedido& p : pedidos)
        if (p.numero == i.pedido)
            return p;
    throw std::logic_error("no such order");
}

// Renders a quantity with three decimals, so an expected number can be compared as text with what
// a page prints.
QString qtd(double v)
{
    return report::formatNumber(v, QStringLiteral(",0.000"));
}
// The same for money, with two decimals. The rounding happens here, after the expected sum is
// complete.
QString dinheiro(double v)
{
    return report::formatNumber(v, QStringLiteral(",0.00"));
}

// Fixture for all the tests below. SetUp registers the screens, the permissions and the second
// company but stores no orders; a test that needs the shared rows calls semear() itself, while the
// SQL rule test inserts its own and the filter text test needs none.
class RelatoriosPedidos : public RelatorioTeste {
protected:
    void SetUp() override
    {
        RelatorioTeste::SetUp();
        RegistrarTelasSalesOrders();
        // The codes run from 38201 to 38206 in the order of the list, one per form, so a form
        // added in the middle renumbers those after it.
        int codigo = 38201;
        for (const char* f : {"frmrel_mapa_pedido_venda_pendente", "frmrel_mapa_pedido_venda_pendente_grupo_subgrupo",
                              "frmrel_mapa_pedido_venda_produto", "frmrel_pedido_venda_programacao",
                              "frmrel_pedido_venda_detalhado", "frmrel_pedido_venda"})
            permitir(QString::fromLatin1(f), codigo++);
        // The second company has to exist before the permissions are granted below, since the
        // grant is meant to cover it as well.
        outra = relatoriosteste::novaEmpresa();
        // A report of every company reads only where the user may open it in each.
        permitirEmTodasAsEmpresas();
    }

    // An empty optional becomes an invalid QVariant, which stays distinct from a QVariant holding
    // 0. That is how "never billed" and "billed 0" reach the table as different values.
    static QVariant opcional(std::optional<double> v) { return v ? QVariant(*v) : QVariant(); }

    // The registers and the orders above; `ano` moves every date to that year.
    void semear(int ano = 2024)
    {
        sql(QStringLiteral("INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (%1, 'Outra %1')").arg(outra));
        // Grants the permissions again now that the second company has its PARSIS row; the call in
        // SetUp ran before that row existed.
        permitirEmTodasAsEmpresas();
        // Both companies get the same codes for groups, products, regions and customers. A report
        // that joined a register by code without also matching EMPRESA would therefore double its
        // rows and fail the totals.
        for (int empresa : {EmpresaAtual, outra}) {
            inserir("GRUPO_PRODUTO", {{"EMPRESA", empresa}, {"CADASTRO", 1}, {"DESCRICAO", "CAMISAS"}});
            inserir("GRUPO_PRODUTO", {{"EMPRESA", empresa}, {"CADASTRO", 2}, {"DESCRICAO", "CALCAS"}});
            inserir("SUBGRUPO_PRODUTO", {{"EMPRESA", empresa}, {"GRUPO", 1}, {"CADASTRO", 1}, {"DESCRICAO", "MANGA CURTA"}});
            inserir("SUBGRUPO_PRODUTO", {{"EMPRESA", empresa}, {"GRUPO", 1}, {"CADASTRO", 2}, {"DESCRICAO", "MANGA LONGA"}});
            inserir("SUBGRUPO_PRODUTO", {{"EMPRESA", empresa}, {"GRUPO", 2}, {"CADASTRO", 1}, {"DESCRICAO", "JEANS"}});
            // Weight and stock feed later totals. The weights 0,5, 0,25 and 1,0 give the
            // programme's total weight, and the stock of 12 + 3 + 0 gives the 15,00 in the total
            // line of the report by product.
            const struct {
                int codigo, grupo, subgrupo;
                const char* descricao;
                double peso, saldo;
            } produtos[] = {{10, 1, 1, "CAMISA POLO", 0.5, 12}, {11, 1, 2, "CAMISA SOCIAL", 0.25, 3},
                            {20, 2, 1, "CALCA JEANS", 1.0, 0}};
            for (const auto& p : produtos)
                inserir("PRODUTO", {{"EMPRESA", empresa}, {"CADASTRO", p.codigo}, {"DESCRICAO", p.descricao},
                                    {"GRUPO", p.grupo}, {"SUBGRUPO", p.subgrupo}, {"UNIDADE", "PC"},
                                    {"PESO_BRUTO", p.peso}, {"SALDO", p.saldo}, {"REFERENCIA", "R"}});
            inserir("REGIAO", {{"EMPRESA", empresa}, {"CADASTRO", 1}, {"NOME", "NORTE"}});
            inserir("REGIAO", {{"EMPRESA", empresa}, {"CADASTRO", 2}, {"NOME", "SUL"}});
            inserir("CLIENTE", {{"EMPRESA", empresa}, {"CADASTRO", 1}, {"NOME", "ALFA MODAS"}, {"REGIAO", 1},
                                {"CODIGO_CIDADE", 100}, {"CIDADE", "BLUMENAU"}});
            inserir("CLIENTE", {{"EMPRESA", empresa}, {"CADASTRO", 2}, {"NOME", "BETA CONFECCOES"}, {"REGIAO", 2},
                                {"CODIGO_CIDADE", 200}, {"CIDADE", "JOINVILLE"}});
            // This customer has neither region nor city. Its orders 4 and 5 land in the group with
            // an empty name when a report groups by region or city, and drop out when a region
            // range is filtered.
            inserir("CLIENTE", {{"EMPRESA", empresa}, {"CADASTRO", 3}, {"NOME", "GAMA LTDA"}});
        }
        // An invalid date passes through unchanged, so an order without forecast stays without
        // one. All fixture dates fall in March and April, so each of them exists in whatever year
        // is asked for.
        const auto mover = [ano](const QDate& d) { return d.isValid() ? QDate(ano, d.month(), d.day()) : d; };
        for (const Pedido& p : pedidos) {
            // The header repeats the sums of its own lines, for order 1 19 pieces and 190,00. A
            // report that reads the header and one that reads the items can then be held to the
            // same totals.
            double quantidade = 0, total = 0;
            for (const Item& i : itens)
                if (i.pedido == p.numero) {
                    quantidade += i.quantidade;
                    total += i.total;
                }
            // Issue dates carry the time 09:00. A period that ends on the day of issue must
            // therefore take in that whole day: the detailed test expects order 5, issued on 5
            // March, in a period ending on 5 March.
            QVariantMap v{{"EMPRESA", p.outraEmpresa ? outra : EmpresaAtual},
                          {"NUMERO", p.numero},
                          {"CLIENTE", p.cliente},
                          {"REPRESENTANTE", 1},
                          {"EMISSAO", QDateTime(mover(p.emissao), QTime(9, 0))},
                          {"DATA_LANCAMENTO", QDateTime(mover(p.emissao), QTime(9, 0))},
                          {"STATUS", p.status},
                          {"VALOR_FRETE", p.frete},
                          {"NUMERO_PEDIDO", QStringLiteral("OC-%1").arg(p.numero)},
                          {"QUANTIDADE", quantidade},
                          {"TOTAL", total},
                          {"MOTIVO_CANCELAMENTO", p.motivo}};
            // Without a forecast the column is left out of the insert altogether. Order 5 depends
            // on this: it sorts first by forecast and has its own place in the pending map, before
            // the months.
            if (p.previsao.isValid())
                v.insert("PREVISAO_ENTREGA", QDateTime(mover(p.previsao), QTime(0, 0)));
            inserir("PEDIDO_VENDA", v);
        }
        // Each item goes to the company of its order, so order 6's line belongs to the second one.
        // VALOR is the unit price, and the test on the quantity keeps order 1's fourth line, with
        // quantity 0, from dividing by zero.
        for (const Item& i : itens)
            inserir("IT_PEDIDO_VENDA", {{"EMPRESA", pedidoDe(i).outraEmpresa ? outra : EmpresaAtual},
                                        {"NUMERO", i.pedido},
                                        {"SEQ", i.seq},
                                        {"PRODUTO", i.produto},
                                        {"QUANTIDADE", i.quantidade},
                                        {"VALOR", i.quantidade ? i.total / i.quantidade : 0},
                                        {"TOTAL", i.total},
                                        {"QUANTIDADE_FATURADA", opcional(i.faturada)},
                                        {"QUANTIDADE_PRODUZIDA", opcional(i.produzida)},
                                        {"EMBALADO", i.embalado}});
    }

    // The pages of the layout the screen would print now.
    QStringList paginas(TRelatorioBase& r, const QString& layout)
    {
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot
        // be used in a function that returns one. If the preparation fails, the failure is
        // recorded and the pages are still read.
        EXPECT_TRUE(r.PrepararRelatorio());
        return textos(r.layoutRelatorio(layout));
    }

    int outra = 0;
};

} // namespace

// The SQL the reports splice and the C++ rules give the same figures.
TEST_P(RelatoriosPedidos, PendingRulesInSqlAgreeWithTheRules)
{
    const struct {
        // The cases walk through nothing billed, part, exactly all and more than all, and then
        // quantity 0. In the last one 1,5 of 3 pieces are open at 10 / 3 each, which makes 5,00
        // still to bill.
        double quantidade;
        std::optional<double> faturada;
        double total;
        bool naoFaturado;
    } casos[] = {{10, std::nullopt, 100, true}, {10, 0, 100, true},  {10, 4, 100, true},   {10, 10, 100, false},
                 {10, 12, 100, false},        {0, std::nullopt, 0, true}, {0, 0, 5, false}, {3, 1.5, 10, true}};
    int seq = 0;
    // The items below all hang on this one order. `seq` numbers them from 1 in the order of
    // `casos`.
    inserir("PEDIDO_VENDA", {{"EMPRESA", EmpresaAtual}, {"NUMERO", 1}});
    for (const auto& c : casos)
        inserir("IT_PEDIDO_VENDA", {{"EMPRESA", EmpresaAtual}, {"NUMERO", 1}, {"SEQ", ++seq}, {"QUANTIDADE", c.quantidade},
                                    {"QUANTIDADE_FATURADA", opcional(c.faturada)}, {"TOTAL", c.total}});
    using namespace sql_pendencia_item;
    db::Transaction tr(banco);
    // Each rule is a piece of SQL text placed in the select list. NaoFaturado is a condition, so
    // IIF turns it into 1 or 0 to be read as a column. The sort by SEQ is needed because the loop
    // below pairs rows with `casos` by position.
    db::Query q(tr, QStringLiteral("SELECT I.SEQ, %1, %2, %3, %4, IIF(%5, 1, 0) FROM IT_PEDIDO_VENDA I "
                                   "WHERE I.EMPRESA = :E ORDER BY I.SEQ")
                        .arg(QuantidadePendente, QuantidadeAFaturar, ValorUnitario, ValorAFaturar, NaoFaturado));
    q.setInt("E", EmpresaAtual);
    q.open();
    for (const auto& c : casos) {
        // Stops here if a row is missing, since the fields below could not be read. The trace on
        // the next line adds SEQ to each failure message, which tells the cases apart.
        ASSERT_FALSE(q.eof());
        SCOPED_TRACE(q.field(0).asInt());
        EXPECT_DOUBLE_EQ(q.field(1).asDouble(), QuantidadePendenteItem(c.quantidade, c.faturada));
        EXPECT_DOUBLE_EQ(q.field(2).asDouble(), QuantidadeAFaturarItem(c.quantidade, c.faturada));
        // The case with total 5 and quantity 0 matters here: both sides must handle the missing
        // divisor, and in the same way.
        EXPECT_DOUBLE_EQ(q.field(3).asDouble(), ValorUnitarioItem(c.total, c.quantidade));
        EXPECT_DOUBLE_EQ(q.field(4).asDouble(),
                         QuantidadeAFaturarItem(c.quantidade, c.faturada) * ValorUnitarioItem(c.total, c.quantidade));
        EXPECT_EQ(q.field(5).asInt() == 1, c.naoFaturado);
        q.next();
    }
    // The two quantities differ when more was billed than ordered: the pending one goes below
    // zero, 10 - 12 = -2, while the one to bill stops at 0.
    EXPECT_DOUBLE_EQ(QuantidadePendenteItem(10, 12), -2);
    EXPECT_DOUBLE_EQ(QuantidadeAFaturarItem(10, 12), 0);

    // The billed-invoice condition, on invoices and in SQL.
    const struct {
        const char* status;
        const char* gera;
        const char* finalidade;
        // `normal` is the expected answer when the purpose must be Normal, `todas` when it may be
        // any. The complementary invoice is the one case where they differ; nature flag "1" and
        // the statuses Pendente and NFE Cancelada fail both.
        bool normal, todas;
    } notas[] = {{"Faturada", "2", "Normal", true, true},        {"NFE Autorizada", "2", "Normal", true, true},
                 {"NFE Autorizada", "2", "Complementar", false, true}, {"Faturada", "1", "Normal", false, false},
                 {"Pendente", "2", "Normal", false, false},     {"NFE Cancelada", "2", "Normal", false, false}};
    int numero = 0;
    for (const auto& n : notas) {
        ++numero;
        // The flag that makes an invoice count as billing sits on the nature of operation and not
        // on the invoice, so each case gets a nature of its own, N1 to N6.
        const QString natureza = QStringLiteral("N%1").arg(numero);
        inserir("NATUREZA_OPERACAO", {{"EMPRESA", EmpresaAtual}, {"CADASTRO", natureza},
                                      {"GERA_FATURAMENTO_OPERACIONAL", n.gera}});
        inserir("NOTA", {{"EMPRESA", EmpresaAtual}, {"SERIE", 1}, {"NUMERO", numero}, {"STATUS", n.status},
                         {"NATUREZA_OPERACAO", natureza}, {"FINALIDADE_EMISSAO_NFE", n.finalidade}});
        EXPECT_EQ(NotaFaturada(n.status, n.gera, n.finalidade, true), n.normal) << numero;
        EXPECT_EQ(NotaFaturada(n.status, n.gera, n.finalidade, false), n.todas) << numero;
    }
    // A new transaction, begun after the invoices were inserted, because `tr` was already open
    // before they existed.
    db::Transaction trNotas(banco);
    for (bool normal : {true, false}) {
        // LIST joins the matching numbers into one text, so a single comparison shows both missing
        // and extra invoices. The inner select sorts them first, which is what makes "1,2,3"
        // comparable as a literal.
        db::Query nq(trNotas, QStringLiteral("SELECT LIST(N.NUMERO) FROM (SELECT N.NUMERO FROM NOTA N "
                                        "LEFT OUTER JOIN NATUREZA_OPERACAO NA ON NA.EMPRESA = N.EMPRESA "
                                        "AND NA.CADASTRO = N.NATUREZA_OPERACAO WHERE N.EMPRESA = :E AND ")
                             + CondicaoSqlNotaFaturada(normal) + QStringLiteral(" ORDER BY N.NUMERO) N"));
        nq.setInt("E", EmpresaAtual);
        nq.open();
        EXPECT_EQ(nq.field(0).asString(), normal ? QStringLiteral("1,2") : QStringLiteral("1,2,3"));
    }
}

// The pending map: per order and group the remainder, freight once per
// order, the month's billed line, and the general sums.
TEST_P(RelatoriosPedidos, PendingMapSumsByForecastMonth)
{
    semear();
    // Billed in March: an invoice that counts, one of a nature that does not,
    // a complement, and an internal control document; in April one invoice of
    // the other company (the company filter leaves it out).
    inserir("NATUREZA_OPERACAO", {{"EMPRESA", EmpresaAtual}, {"CADASTRO", "5101"}, {"GERA_FATURAMENTO_OPERACIONAL", "2"}});
    inserir("NATUREZA_OPERACAO", {{"EMPRESA", EmpresaAtual}, {"CADASTRO", "5949"}, {"GERA_FATURAMENTO_OPERACIONAL", "1"}});
    inserir("NATUREZA_OPERACAO", {{"EMPRESA", outra}, {"CADASTRO", "5101"}, {"GERA_FATURAMENTO_OPERACIONAL", "2"}});
    const auto nota = [this](int empresa, int numero, const char* natureza, const char* status, const char* finalidade,
                             QDate emissao, double quantidade, double total) {
        inserir("NOTA", {{"EMPRESA", empresa}, {"SERIE", 1}, {"NUMERO", numero}, {"NATUREZA_OPERACAO", natureza},
                         {"STATUS", status}, {"FINALIDADE_EMISSAO_NFE", finalidade},
                         {"EMISSAO", QDateTime(emissao, QTime(8, 0))}, {"QUANTIDADE", quantidade}, {"TOTAL", total}});
    };
    // Of the three March invoices of this company, this is the one that counts, with 3 pieces and
    // 300,00. Its date, 08:00 on the last day of March, also requires the month to include the
    // whole of that day.
    nota(EmpresaAtual, 1, "5101", "NFE Autorizada", "Normal", QDate(2024, 3, 31), 3, 300);
    nota(EmpresaAtual, 2, "5949", "Faturada", "Normal", QDate(2024, 3, 15), 100, 1000);
    nota(EmpresaAtual, 3, "5101", "NFE Autorizada", "Complementar", QDate(2024, 3, 15), 1, 10);
    nota(outra, 1, "5101", "Faturada", "Normal", QDate(2024, 4, 1), 9, 90);
    // The control document adds value but no pieces. March's billed line therefore reads 3 pieces
    // and 300 + 25 = 325,00.
    inserir("CONTROLE_INTERNO", {{"EMPRESA", EmpresaAtual}, {"NUMERO", 1}, {"EMISSAO", QDateTime(QDate(2024, 3, 2), QTime(10, 0))},
                                 {"TOTAL", 25}});

    // The sums, from the fixture: the company's pending orders, the items not fully billed.
    QMap<int, double> q, v, f;
    // Remembers which orders already gave their freight to a month. Order 1 has three open lines
    // in March, and without this its freight of 50 would be added three times.
    QSet<QPair<int, int>> freteContado;
    for (const Item& i : itens) {
        const Pedido& p = pedidoDe(i);
        if (p.outraEmpresa || QString::fromLatin1(p.status) != "Pendente")
            continue;
        // Order 2's first line, 10 billed of 8, is skipped whole; its remainder of -2 would
        // otherwise lower April. Order 1's fourth line has no billed quantity, so it stays in and
        // adds 0.
        if (i.faturada && *i.faturada >= i.quantidade)
            continue;
        // The key is year * 100 + month, such as 202403, and 0 stands for no forecast. The sums
        // come to 13 pieces and 130,00 for March, 5 and 50,00 for April, 1 and 15,00 without
        // forecast.
        const int mes = p.previsao.isValid() ? p.previsao.year() * 100 + p.previsao.month() : 0;
        const double pendente = i.quantidade - i.faturada.value_or(0);
        q[mes] += pendente;
        v[mes] += i.quantidade ? pendente * i.total / i.quantidade : 0;
        if (!freteContado.contains({mes, p.numero})) {
            freteContado.insert({mes, p.numero});
            f[mes] += p.frete;
        }
    }
    ScriptedDialogs d;
    Tfrmrel_mapa_pedido_venda_pendente r;
    r.show();
    // The screen opens with the current company and the status Pendente as filters. The expected
    // sums above rest on exactly these defaults, since the test sets neither before the first run.
    EXPECT_EQ(r.edtempresa->valor(), EmpresaAtual);
    EXPECT_EQ(r.cbfiltro_status->currentText(), "Pendente");
    // One line per order and group: order 1 has two, order 2 one (its item 1 was billed beyond).
    EXPECT_EQ(coluna(r, "P_NUMERO"), (QStringList{"5", "1", "1", "2"}));
    EXPECT_EQ(coluna(r, "G_DESCRICAO"), (QStringList{"CAMISAS", "CALCAS", "CAMISAS", "CAMISAS"}));
    // The freight only on the order's first line.
    EXPECT_EQ(coluna(r, "P_VALOR_FRETE"), (QStringList{"5", "50", "", "20"}));

    const QStringList t = paginas(r, "qr_windows");
    EXPECT_TRUE(t.contains("Mapa dos Pedidos de Venda (Pendentes)..."));
    // `apos` gives the texts that follow a label, and its last argument picks the occurrence,
    // counting from 0. This label includes the month, so its first occurrence is already March.
    EXPECT_EQ(apos(t, "T.O.T.A.L  P.E.N.D.E.N.T.E   D.O  M.Ê.S ==>  03/2024", 2),
              (QStringList{qtd(q[202403]), dinheiro(v[202403])}));
    // The billed label is the same for each month, so it is picked by position: 0 is the group
    // without forecast, 1 is March and 2 is April.
    EXPECT_EQ(apos(t, "F.A.T.U.R.A.D.O  N.O  M.Ê.S ==>", 2, 1), (QStringList{qtd(3), dinheiro(325)}));
    // Pending plus billed: 13 + 3 = 16 pieces and 130 + 325 = 455,00. The freight stays that of
    // order 1, 50,00.
    EXPECT_EQ(apos(t, "T.O.T.A.L  D.O  M.Ê.S ==>", 3, 1),
              (QStringList{qtd(q[202403] + 3), dinheiro(v[202403] + 325), dinheiro(f[202403])}));
    // April: nothing of this company billed.
    EXPECT_EQ(apos(t, "F.A.T.U.R.A.D.O  N.O  M.Ê.S ==>", 2, 2), (QStringList{qtd(0), dinheiro(0)}));
    double tq = 0, tv = 0, tf = 0;
    // The general total covers the group without forecast as well: 13 + 5 + 1 = 19 pieces, 130 +
    // 50 + 15 = 195,00 and a freight of 50 + 20 + 5 = 75,00.
    for (int m : q.keys()) {
        tq += q[m];
        tv += v[m];
        tf += f[m];
    }
    EXPECT_EQ(apos(t, "T.O.T.A.L    P.E.N.D.E.N.T.E     G.E.R.A.L...:", 3),
              (QStringList{qtd(tq), dinheiro(tv), dinheiro(tf)}));
    EXPECT_EQ(apos(t, "Registros:", 1), QStringList{"4"});

    // Without values only quantities print.
    r.cbvalores->setChecked(false);
    const QStringList semValores = paginas(r, "qr_windows");
    EXPECT_EQ(apos(semValores, "T.O.T.A.L    P.E.N.D.E.N.T.E     G.E.R.A.L...:", 1), QStringList{qtd(tq)});
    EXPECT_FALSE(semValores.contains(dinheiro(tv)));
    EXPECT_FALSE(semValores.contains("Produtos"));
    r.cbvalores->setChecked(true);

    // Two lines of 6,67 (2 of 3 pending at 10,00 the 3) make a month of 13,34.
    for (const int numero : {91, 92}) {
        // Both orders are forecast for June, a month the fixture does not use, so the sums of the
        // other months stay as they were.
        inserir("PEDIDO_VENDA", {{"EMPRESA", EmpresaAtual}, {"NUMERO", numero}, {"CLIENTE", 1}, {"STATUS", "Pendente"},
                                 {"EMISSAO", QDateTime(QDate(2024, 3, 1), QTime(9, 0))},
                                 {"PREVISAO_ENTREGA", QDateTime(QDate(2024, 6, 10), QTime(0, 0))}});
        inserir("IT_PEDIDO_VENDA", {{"EMPRESA", EmpresaAtual}, {"NUMERO", numero}, {"SEQ", 1}, {"QUANTIDADE", 3},
                                    {"VALOR", 10.0 / 3}, {"TOTAL", 10}, {"QUANTIDADE_FATURADA", 1}});
    }
    // The amounts are rounded per line before they are added. Two thirds of 10,00 are 6,666...,
    // printed as 6,67, and twice that is 13,34; rounding the exact sum instead would give 13,33
    // and disagree with the printed lines.
    EXPECT_EQ(apos(paginas(r, "qr_windows"), "T.O.T.A.L  P.E.N.D.E.N.T.E   D.O  M.Ê.S ==>  06/2024", 2),
              (QStringList{qtd(4), dinheiro(13.34)}));

    // Every company and state: the other company's order and the cancelled and billed ones join in.
    r.cbfiltrar_empresa->setChecked(false);
    r.cbfiltrar_status->setChecked(false);
    r.cbfiltrar_data->setChecked(true);
    r.periodo.inicial->definir(QDate(2024, 3, 1));
    r.periodo.final->definir(QDate(2024, 3, 5));
    const QStringList todos = coluna(r, "P_NUMERO");
    // Checks that the orders are present and not the exact list, because orders 91 and 92 were
    // also issued on 1 March and fall into the same period.
    EXPECT_TRUE(todos.contains("6") && todos.contains("3") && todos.contains("4")) << todos.join(',').toStdString();
    // The month's billed line now counts every company: April shows the other company's invoice.
    const QStringList tt = textos(r.layoutRelatorio("qr_windows"));
    // These pages are laid out from what the `coluna` call above prepared, without preparing
    // again. Joining the texts makes the label and the quantity match as neighbours, wherever the
    // April group stands among the months.
    EXPECT_TRUE(tt.join('|').contains(QStringLiteral("F.A.T.U.R.A.D.O  N.O  M.Ê.S ==>|%1").arg(qtd(9))));

    // Forecast dates, an inverted range: nothing, with the frame's message.
    r.cbfiltro_data->setCurrentIndex(1);
    r.periodo.inicial->definir(QDate(2024, 4, 30));
    r.periodo.final->definir(QDate(2024, 3, 1));
    // The answer has to be in place before the run, because the message box opens inside the
    // `coluna` call on the next line.
    d.answerOk();
    // `coluna` runs the report itself. It gives "<nada>" when the filters are accepted but match
    // no row, and "<recusado>" when the screen turns the filters down.
    EXPECT_EQ(coluna(r, "P_NUMERO"), QStringList{"<nada>"});
    EXPECT_EQ(d.lastText(), MensagemRelatorioSemDados);
    // An invalid date is refused with the frame's message.
    r.periodo.inicial->edit->setText(QStringLiteral("31/02/2024"));
    d.answerOk();
    EXPECT_EQ(coluna(r, "P_NUMERO"), QStringList{"<recusado>"});
    EXPECT_EQ(d.lastText(), "Data Inicial não Informada ou Inválido. Verifique...");
}

// By group and subgroup: per product, cancelled orders never count, the
// company typed is the one read, 0 reads every company.
TEST_P(RelatoriosPedidos, PendingByGroupAndSubgroup)
{
    semear();
    ScriptedDialogs d;
    Tfrmrel_mapa_pedido_venda_pendente_grupo_subgrupo r;
    r.show();
    // On opening, the group range already spans the first to the last group, and the subgroup
    // fields are disabled.
    EXPECT_EQ(r.grupos.grupo.inicial->valor(), 1);
    EXPECT_EQ(r.grupos.grupo.final->valor(), 2);
    EXPECT_FALSE(r.grupos.subgrupo.inicial->edit->isEnabled());
    // The period applies to the issue date here. Order 2, forecast for April, and order 5, without
    // forecast, both belong to the sums expected for March.
    r.periodo.inicial->definir(QDate(2024, 3, 1));
    r.periodo.final->definir(QDate(2024, 3, 31));

    QMap<int, double> saldo, total;
    for (const Item& i : itens) {
        const Pedido& p = pedidoDe(i);
        // Billed orders stay in, unlike in the pending map: order 4 still has its 2 pieces open.
        // Product 10 comes to 10 + 0 + 2 + 1 = 13 pieces and 135,00, product 20 to 3 and 30,00,
        // product 11 to 5 and 50,00.
        if (p.outraEmpresa || QString::fromLatin1(p.status) == "Cancelado" || (i.faturada && *i.faturada >= i.quantidade))
            continue;
        const double pendente = i.quantidade - i.faturada.value_or(0);
        saldo[i.produto] += pendente;
        total[i.produto] += i.quantidade ? pendente * i.total / i.quantidade : 0;
    }
    // Ordered by description: CALCAS before CAMISAS.
    EXPECT_EQ(coluna(r, "I_PRODUTO"), (QStringList{"20", "10", "11"}));
    const QStringList t = paginas(r, "qr_windows");
    EXPECT_EQ(apos(t, "T.O.T.A.L    G.R.U.P.O...:", 2, 0), (QStringList{qtd(saldo[20]), dinheiro(total[20])}));
    EXPECT_EQ(apos(t, "T.O.T.A.L    G.R.U.P.O...:", 2, 1),
              (QStringList{qtd(saldo[10] + saldo[11]), dinheiro(total[10] + total[11])}));
    // Group 2 with 3 pieces and group 1 with 13 + 5 = 18 make 21 pieces. In value that is 30 + 185
    // = 215,00.
    EXPECT_EQ(apos(t, "T.O.T.A.L    G.E.R.A.L...:", 2),
              (QStringList{qtd(saldo[10] + saldo[11] + saldo[20]), dinheiro(total[10] + total[11] + total[20])}));
    // The text-printer layout prints the same sums.
    const QStringList dos = textos(r.layoutRelatorio("qr_dos"));
    EXPECT_EQ(apos(dos, "T.O.T.A.L    G.E.R.A.L...:", 1), QStringList{qtd(saldo[10] + saldo[11] + saldo[20])});

    // "SubGrupo": one group and a range of its subgroups.
    r.grupos.rgexibir.escolher(1);
    // Switching the mode pulls the final group back to the initial one and fills the subgroup
    // range with that group's first and last, 1 and 2.
    EXPECT_EQ(r.grupos.grupo.final->valor(), 1);
    EXPECT_EQ(r.grupos.subgrupo.inicial->valor(), 1);
    EXPECT_EQ(r.grupos.subgrupo.final->valor(), 2);
    // Narrowing to subgroup 1 leaves product 10, because product 11 belongs to subgroup 2.
    r.grupos.subgrupo.final->buscar(1);
    EXPECT_EQ(coluna(r, "I_PRODUTO"), QStringList{"10"});
    // Leaving another group: its whole range of subgroups.
    r.grupos.grupo.final->buscar(2);
    EXPECT_EQ(r.grupos.subgrupo.inicial->nome->text(), "JEANS");
    EXPECT_EQ(coluna(r, "I_PRODUTO"), QStringList{"20"});

    // Company 0: every company's orders (the other company's order 6 adds 7 of product 10).
    r.grupos.rgexibir.escolher(0);
    r.edtempresa->buscar(0);
    EXPECT_EQ(r.edtempresa->nome->text(), "TODAS AS EMPRESAS...");
    r.cbordem->setChecked(false);
    ASSERT_TRUE(r.PrepararRelatorio());
    QMap<int, double> todos;
    // Adds up per product, since a product can come in several rows once the companies are read
    // together.
    for (r.query1->first(); !r.query1->eof(); r.query1->next())
        todos[r.query1->field("I_PRODUTO").asInt()] += r.query1->field("I_SALDO").asDouble();
    // At least 13 + 7 = 20 pieces of product 10. The comparison is not exact, so other companies
    // in the database may add to it.
    EXPECT_GE(todos[10], saldo[10] + 7);
    // The other company typed: its orders only.
    r.edtempresa->buscar(outra);
    EXPECT_EQ(coluna(r, "I_SALDO"), QStringList{"7"});

    // An empty group is refused with its label.
    r.grupos.grupo.inicial->definir(QString(), QString());
    d.answerOk();
    // The check happens before any data is read, so the result is "<recusado>" and not an empty
    // report.
    EXPECT_EQ(coluna(r, "I_PRODUTO"), QStringList{"<recusado>"});
    EXPECT_EQ(d.lastText(), "Grupo Inicial não informado. Verifique...");
}

// Checks the two date calculations by themselves first, then the report without an issue period
// and finally with one, where the period decides the rows, their order and the average.
TEST_P(RelatoriosPedidos, ByProductSixMonthsAndAverage)
{
    // The six months keep the day, or the shorter month's last day.
    const struct {
        QDate referencia, inicio;
    } semestres[] = {{QDate(2024, 8, 31), QDate(2024, 2, 29)}, {QDate(2023, 8, 31), QDate(2023, 2, 28)},
                     {QDate(2024, 3, 15), QDate(2023, 9, 15)}, {QDate(2024, 12, 31), QDate(2024, 6, 30)}};
    for (const auto& s : semestres)
        EXPECT_EQ(Tfrmrel_mapa_pedido_venda_produto::InicioSemestre(s.referencia), s.inicio) << s.referencia.toString().toStdString();
    // The count is of calendar months touched, both ends included, and not of elapsed time. Two
    // dates in January make 1 even when the start is later than the end.
    EXPECT_EQ(Tfrmrel_mapa_pedido_venda_produto::MesesPeriodo(QDate(2024, 1, 31), QDate(2024, 1, 1)), 1);
    // From 30 November to 1 February is little more than two months, yet it touches November,
    // December, January and February, so it counts 4.
    EXPECT_EQ(Tfrmrel_mapa_pedido_venda_produto::MesesPeriodo(QDate(2023, 11, 30), QDate(2024, 2, 1)), 4);

    semear();
    ScriptedDialogs d;
    Tfrmrel_mapa_pedido_venda_produto r;
    r.show();
    EXPECT_EQ(r.btnImprimir->text(), "Filtrar");
    // Station date 15/03/2024: the six months since 15/09/2023 hold every order of the fixture.
    EXPECT_EQ(coluna(r, "PRODUTO"), (QStringList{"10", "20", "11"}));
    // Pending orders only (orders 1, 2 and 5): product 10 has 10 + 0 + 1.
    EXPECT_EQ(coluna(r, "QUANTIDADE_PEDIDO"), (QStringList{"11", "13", "10"}));
    // Every status: 10 + 0 + 3 + 2 + 1.
    EXPECT_EQ(coluna(r, "QUANTIDADE_SEMESTRE"), (QStringList{"16", "13", "10"}));
    // Without an issue period the divisor is 1, so the average equals the quantity itself.
    EXPECT_EQ(r.mesesPeriodo(), 1);
    const QStringList t = paginas(r, "qr");
    // The first total is the pending quantity, 11 + 13 + 10 = 34; the second is the stock of the
    // three products, 12 + 0 + 3 = 15.
    EXPECT_EQ(apos(t, "TOTAL ==>", 2), (QStringList{dinheiro(34), dinheiro(15)}));

    // A period changes the ranking. Before, product 10 led with its 16 pieces of the six months;
    // within this period product 20 has 13 and the other two have 10 each.
    r.cbfiltrar_data_emissao->setChecked(true);
    r.periodo.inicial->definir(QDate(2024, 1, 1));
    r.periodo.final->definir(QDate(2024, 3, 2));
    // Preparing the report is also what fills the filter texts and the number of months read
    // below, so these checks have to come after it.
    ASSERT_TRUE(r.PrepararRelatorio());
    EXPECT_EQ(r.mesesPeriodo(), 3);
    // FiltroRelatorio1 holds the labels and FiltroRelatorio3 the values. Both end each entry with
    // "\r", so the two columns stay level on the page.
    EXPECT_EQ(FiltroRelatorio1, "Emissão ==>\r");
    EXPECT_EQ(FiltroRelatorio3, " 01/01/2024 à 02/03/2024\r");
    // Orders 1 and 2 only (10 of product 10 and of product 11: by description); the
    // average divides the period's quantity by 3 months.
    EXPECT_EQ(coluna(r, "PRODUTO"), (QStringList{"20", "10", "11"}));
    const QStringList p = textos(r.layoutRelatorio("qr"));
    // Product 20 sold 5 + 8 = 13 pieces in the period. Over January, February and March that makes
    // 4,33 a month.
    EXPECT_TRUE(p.contains(dinheiro(13.0 / 3))) << p.join('|').toStdString();

    r.periodo.final->edit->setText("99/99/9999");
    d.answerOk();
    EXPECT_EQ(coluna(r, "PRODUTO"), QStringList{"<recusado>"});
    EXPECT_EQ(d.lastText(), "Data Final da Emissão não Informado ou Inválido. Verifique...");
}

// The production programme: open items only, the produced-and-billed
// example, the weights summed as printed, and the PDF handed to the mail program.
TEST_P(RelatoriosPedidos, ProgrammeWeightsAndMailedPdf)
{
    const struct {
        // What is produced and what is billed are both taken off the ordered quantity, and a
        // missing value counts as 0: 10 - 3 - 4 = 3. In the last case nothing is billed, but all 5
        // were produced, so nothing is open.
        double quantidade;
        std::optional<double> faturada, produzida;
        double aberta;
    } casos[] = {{10, 3, 4, 3}, {10, std::nullopt, std::nullopt, 10}, {10, 2, 0, 8}, {5, 0, 5, 0}};
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(Tfrmrel_pedido_venda_programacao::QuantidadeAberta(c.quantidade, c.faturada, c.produzida),
                         c.aberta);

    semear();
    ScriptedDialogs d;
    Tfrmrel_pedido_venda_programacao r;
    r.show();
    // The period here is that of the forecast, so order 2, due on 5 April, is inside. Order 5 has
    // no forecast and stays out, although it is pending.
    r.periodo.inicial->definir(QDate(2024, 3, 1));
    r.periodo.final->definir(QDate(2024, 4, 30));
    EXPECT_EQ(r.clientes.inicial->valor(), 1);
    EXPECT_EQ(r.clientes.final->valor(), 3);
    // Pending orders in the period, items neither fully billed nor fully produced
    // (never billed counts as 0): order 1 items 1 and 2, order 2 item 2.
    EXPECT_EQ(coluna(r, "I_PRODUTO"), (QStringList{"20", "10", "11"}));
    double pesoTotal = 0;
    // The weights must stand in the same order as the items on the next line, products 20, 10 and
    // 11. The total is 2 * 1,0 + 10 * 0,5 + 5 * 0,25 = 8,25.
    const double pesos[] = {1.0, 0.5, 0.25};
    const Item* abertos[] = {&itens[1], &itens[0], &itens[5]};
    for (int k = 0; k < 3; ++k)
        pesoTotal += Tfrmrel_pedido_venda_programacao::QuantidadeAberta(abertos[k]->quantidade, abertos[k]->faturada,
                                                                        abertos[k]->produzida)
                     * pesos[k];
    const QStringList t = paginas(r, "qr");
    EXPECT_EQ(apos(t, "T.O.T.A.L.  G.E.R.A.L. ==>", 1), QStringList{qtd(pesoTotal)});
    EXPECT_EQ(apos(t, "CALCAS ==>", 1), QStringList{qtd(2 * 1.0)});
    EXPECT_EQ(FiltroRelatorio1, "Cliente ==>\rPrev. Entrega ==>\rGrupo Produto Inicial ==>\rGrupo Produto Final ==>\r");
    EXPECT_EQ(FiltroRelatorio3.section('\r', 0, 0), " 000001 à 000003");

    // Mailed: the PDF in the program's Temp folder, subject and body, no recipient.
    QTemporaryDir pasta;
    // The script set up below takes the place of the mail program and writes the arguments it
    // receives into this file. Both live in the temporary folder, which is removed at the end of
    // the test.
    const QString registro = pasta.filePath("argumentos");
    const QString programa = pasta.filePath("correio.sh");
    {
        QFile f(programa);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Each argument is followed by the control character octal 036 and not by a newline,
        // because the mail body may itself contain line breaks and spaces.
        f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\036' \"$a\" >> '" + registro.toUtf8() + "'; done\n");
        // Closed before it is used, because Linux refuses to execute a file that is still open for
        // writing.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    mail::setDesktopMailProgram(programa);
    // Registered before the click, since the dialog for choosing the destination opens inside it.
    // The handler picks e-mail, confirms with the real button and returns the result the dialog
    // then holds.
    d.onDialog([](QDialog& dialogo) {
        auto& destino = dynamic_cast<TfrmDestino&>(dialogo);
        dialogo.show();
        EXPECT_TRUE(destino.rbemail->isEnabled());
        destino.rbemail->click();
        destino.btnOk->click();
        return dialogo.result();
    });
    r.btnImprimir->click();
    // The mail program is set outside this test's objects, so it is put back right after the
    // click. The ASSERTs below can leave the test early and would skip a reset placed further
    // down.
    mail::setDesktopMailProgram(QString());
    QFile f(registro);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // 0x1e is the separator the script writes after each argument. It also follows the last one,
    // so the split leaves an empty piece at the end, which the next line removes.
    QStringList argumentos = QString::fromUtf8(f.readAll()).split(QChar(0x1e));
    argumentos.removeLast();
    ASSERT_TRUE(argumentos.contains("--attach")) << argumentos.join(' ').toStdString();
    // Each option is followed by its value as a separate argument, so the value is read at the
    // option's index plus 1.
    const QString pdf = argumentos.at(argumentos.indexOf("--attach") + 1);
    EXPECT_TRUE(pdf.endsWith("/Relatorio_Programacao_Pedido_Venda.pdf"));
    EXPECT_TRUE(pdf.contains("/Temp/"));
    EXPECT_EQ(argumentos.at(argumentos.indexOf("--subject") + 1), "Relatório de Programação dos Pedidos de Venda");
    EXPECT_TRUE(argumentos.at(argumentos.indexOf("--body") + 1)
                    .startsWith("Segue em anexo o relatório de programação dos pedidos de venda."));
    const QString texto = relatoriosteste::textoPdf(pdf);
    EXPECT_TRUE(texto.contains("Relatório da Programação dos Pedidos de Venda")) << texto.toStdString();
    EXPECT_TRUE(texto.contains(qtd(pesoTotal)));

    // "SubGrupo" with a group that has none: refused on the initial subgroup.
    inserir("GRUPO_PRODUTO", {{"EMPRESA", EmpresaAtual}, {"CADASTRO", 3}, {"DESCRICAO", "MEIAS"}});
    r.grupos.rgexibir.escolher(1);
    // Group 3 was just created without subgroups, so choosing it leaves the subgroup range empty.
    r.grupos.grupo.final->buscar(3);
    EXPECT_TRUE(r.grupos.subgrupo.inicial->edit->text().isEmpty());
    d.answerOk();
    EXPECT_EQ(coluna(r, "I_PRODUTO"), QStringList{"<recusado>"});
    EXPECT_EQ(d.lastText(), "SubGrupo Inicial do Produto não Informado. Preencha o Campo para Continuar...");
}

// The detailed orders in each grouping, with the to-bill figures clamped per item.
TEST_P(RelatoriosPedidos, DetailedLayoutsAndFilters)
{
    semear();
    ScriptedDialogs d;
    Tfrmrel_pedido_venda_detalhado r;
    r.show();
    EXPECT_TRUE(r.cbagrupar_nenhum->isChecked());
    // No filter: every order of the company with items, any status.
    EXPECT_EQ(coluna(r, "P_NUMERO"), (QStringList{"1", "1", "1", "1", "2", "2", "3", "4", "5"}));
    // Ordered, billed and still to bill, each as quantity and value: 39 and 395,00, 17 and 170,00,
    // 24 and 245,00. Billed and to bill add up to 41 and not 39, because order 2's first line was
    // billed 2 pieces beyond its quantity and the part to bill stops at 0.
    double q = 0, t = 0, fq = 0, fv = 0, aq = 0, av = 0;
    for (const Item& i : itens) {
        if (pedidoDe(i).outraEmpresa)
            continue;
        const double unit = i.quantidade ? i.total / i.quantidade : 0;
        q += i.quantidade;
        t += i.total;
        fq += i.faturada.value_or(0);
        fv += i.faturada.value_or(0) * unit;
        aq += QuantidadeAFaturarItem(i.quantidade, i.faturada);
        av += QuantidadeAFaturarItem(i.quantidade, i.faturada) * unit;
    }
    // Collects the six totals in a fixed order, quantity before value for ordered, billed and to
    // bill. Both layouts use the same labels, so one helper serves both.
    const auto resumo = [](const QStringList& p) {
        QStringList r;
        for (const char* rotulo : {"Quantidade dos Produtos ==>", "Total dos Produtos ==>",
                                   "Quantidade dos Produtos Faturados ==>", "Total dos Produtos Faturados ==>",
                                   "Quantidade dos Produtos à Faturar ==>", "Total dos Produtos à Faturar ==>"})
            r += apos(p, QString::fromUtf8(rotulo), 1);
        return r;
    };
    // The layout without grouping prints quantities through formatValue and not with three
    // decimals, so its expected texts need this form.
    const auto n = [](double v) { return report::formatValue(v); };
    EXPECT_EQ(resumo(paginas(r, "qr")), (QStringList{n(q), dinheiro(t), n(fq), dinheiro(fv), n(aq), dinheiro(av)}));

    // Grouped by product: one row per product, the same totals, quantities with three decimals.
    r.cbagrupar_grupo_subgrupo_produto->setChecked(true);
    // The grouping boxes exclude one another: ticking one clears the one before.
    EXPECT_FALSE(r.cbagrupar_nenhum->isChecked());
    EXPECT_EQ(coluna(r, "I_PRODUTO"), (QStringList{"20", "10", "11"}));
    EXPECT_EQ(resumo(paginas(r, "qr_grupo_subgrupo_produto")),
              (QStringList{qtd(q), dinheiro(t), qtd(fq), dinheiro(fv), qtd(aq), dinheiro(av)}));
    EXPECT_EQ(r.LayoutEscolhido(), nullptr);

    // By order number in forecast order: an order stays together.
    r.cbagrupar_numero_pedido->setChecked(true);
    r.cbordenar_previsao_entrega->setChecked(true);
    EXPECT_FALSE(r.cbordenar_numero_pedido->isChecked());
    // The order without forecast comes first, followed by 10, 20 and 25 March and 5 April.
    EXPECT_EQ(coluna(r, "P_NUMERO"), (QStringList{"5", "1", "1", "1", "1", "3", "4", "2", "2"}));
    // Order 2 closes this sequence, so its total is the fifth of the page, index 4. The pages use
    // the rows `coluna` has just prepared.
    const QStringList porPedido = textos(r.layoutRelatorio("qr_numero_pedido"));
    // Order 2: 8 + 6 ordered, 10 + 1 billed, 0 + 5 to bill.
    EXPECT_EQ(apos(porPedido, "T.O.T.A.L P.E.D.I.D.O ==>", 4, 4),
              (QStringList{n(14), dinheiro(140), n(11), n(5)}));

    // By region: one row per order; customers without a region form their own group.
    r.cbagrupar_regiao->setChecked(true);
    // Orders 4 and 5 belong to the customer without region, orders 1 and 3 to NORTE and order 2 to
    // SUL. That makes five rows in three groups, hence three region totals.
    EXPECT_EQ(coluna(r, "NOME_REGIAO"), (QStringList{"", "", "NORTE", "NORTE", "SUL"}));
    const QStringList regiao = textos(r.layoutRelatorio("qr_regiao"));
    EXPECT_EQ(regiao.count("T.O.T.A.L R.E.G.I.Ã.O ==>"), 3);
    EXPECT_FALSE(regiao.contains("T.O.T.A.L P.E.D.I.D.O ==>"));
    // A product filter applies to the region grouping too: order 2 (product 20 billed beyond) and 1 hold group 2.
    r.filtros.cbfiltrar_grupo_produto->setChecked(true);
    r.filtros.edtgrupo_produto->buscar(2);
    // Both orders contain product 20, the one product of group 2. The grouping still gives one row
    // per order and not one per matching item.
    EXPECT_EQ(coluna(r, "P_NUMERO"), (QStringList{"1", "2"}));
    // The subgroup goes with the group of the group field.
    r.filtros.cbfiltrar_subgrupo_produto->setChecked(true);
    r.filtros.edtsubgrupo_produto->buscar(1);
    EXPECT_EQ(r.filtros.edtsubgrupo_produto->nome->text(), "JEANS");
    r.cbagrupar_nenhum->setChecked(true);
    EXPECT_EQ(coluna(r, "I_PRODUTO"), (QStringList{"20", "20"}));
    EXPECT_EQ(FiltroRelatorio1, "Grupo Produto ==>\rSubGrupo Produto ==>\r");
    EXPECT_EQ(FiltroRelatorio3, " - CALCAS\r - JEANS\r");

    // Each remaining filter alone.
    r.filtros.cbfiltrar_grupo_produto->setChecked(false);
    r.filtros.cbfiltrar_subgrupo_produto->setChecked(false);
    r.cbordenar_numero_pedido->setChecked(true);
    // Switches on one filter, sets its value, compares the order numbers and switches it off
    // again. Without the last step the filters would add up and the later lists would be too
    // short. Orders repeat in the lists because each item has its own row.
    const auto so = [&](QCheckBox* caixa, const std::function<void()>& valor, const QStringList& esperado) {
        caixa->setChecked(true);
        valor();
        EXPECT_EQ(coluna(r, "P_NUMERO"), esperado) << caixa->objectName().toStdString();
        caixa->setChecked(false);
    };
    so(r.filtros.cbfiltrar_cliente, [&] { r.filtros.edtcliente->buscar(2); }, {"2", "2"});
    so(r.filtros.cbfiltrar_cidade, [&] { r.filtros.edtcidade->definir("100", "BLUMENAU"); }, {"1", "1", "1", "1", "3"});
    so(r.filtros.cbfiltrar_status, [&] { r.filtros.cbstatus_pedido->setCurrentText("Cancelado"); }, {"3"});
    so(r.filtros.cbfiltrar_regiao,
       [&] {
           r.filtros.regiao.inicial->buscar(2);
           r.filtros.regiao.final->buscar(2);
       },
       {"2", "2"});
    // The issue date. Orders 4 and 5 were issued on the two limits of the period, so both ends are
    // included.
    so(r.filtros.datas[0].caixa,
       [&] {
           r.filtros.datas[0].periodo.inicial->definir(QDate(2024, 3, 4));
           r.filtros.datas[0].periodo.final->definir(QDate(2024, 3, 5));
       },
       {"4", "5"});
    // The forecast date. Orders 3 and 2 lie exactly on the limits and order 4 between them; order
    // 5, without forecast, matches no period.
    so(r.filtros.datas[3].caixa,
       [&] {
           r.filtros.datas[3].periodo.inicial->definir(QDate(2024, 3, 20));
           r.filtros.datas[3].periodo.final->definir(QDate(2024, 4, 5));
       },
       {"2", "2", "3", "4"});

    // A representative not registered is refused.
    r.filtros.cbfiltrar_representante->setChecked(true);
    // Code 77 is in no register of the fixture. The orders themselves carry representative 1.
    r.filtros.edtrepresentante->buscar(77);
    d.answerOk();
    EXPECT_EQ(coluna(r, "P_NUMERO"), QStringList{"<recusado>"});
    EXPECT_EQ(d.lastText(), "Representante não Informado. Preencha o Campo para Continuar...");
    r.filtros.cbfiltrar_representante->setChecked(false);
}

// Typed text never reaches the SQL: every filter on, clean values and
// injected ones give the same statement.
TEST_P(RelatoriosPedidos, FilterTextNeverBecomesSql)
{
    // No rows are seeded, because the test compares the text of the statement and does not run it.
    ScriptedDialogs d;
    Tfrmrel_pedido_venda_detalhado r;
    r.show();
    // A filter contributes to the statement when its box is ticked, so the date periods and the
    // other filters are all switched on before the first text is taken.
    for (const auto& datas : r.filtros.datas) {
        datas.caixa->setChecked(true);
        datas.periodo.inicial->definir(QDate(2024, 1, 1));
        datas.periodo.final->definir(QDate(2024, 1, 31));
    }
    QList<CampoCodigoRelatorio*> campos{r.filtros.edtcliente, r.filtros.edtrepresentante, r.filtros.edtcidade,
                                        r.filtros.edtgrupo_produto, r.filtros.edtsubgrupo_produto,
                                        r.filtros.regiao.inicial, r.filtros.regiao.final};
    for (QCheckBox* c : {r.filtros.cbfiltrar_cliente, r.filtros.cbfiltrar_representante, r.filtros.cbfiltrar_cidade,
                         r.filtros.cbfiltrar_grupo_produto, r.filtros.cbfiltrar_subgrupo_produto,
                         r.filtros.cbfiltrar_regiao, r.filtros.cbfiltrar_status})
        c->setChecked(true);
    for (auto* c : campos)
        c->definir("1", "X");
    // Taken after all the filters are on, so that the two statements differ in nothing but the
    // values typed.
    const QString limpo = r.ConsultaAtual().texto();
    for (auto* c : campos)
        c->definir("1' OR '1'='1' --", "X'); DROP TABLE PEDIDO_VENDA; --");
    const SqlRelatorio injetado = r.ConsultaAtual();
    // Equal texts show that the values travel as parameters such as :FILTRO_1. Any value written
    // into the statement itself would make the two differ.
    EXPECT_EQ(injetado.texto(), limpo);
    EXPECT_FALSE(injetado.texto().contains("'1'='1'"));
    EXPECT_TRUE(limpo.contains(":FILTRO_1"));
    Tfrmrel_pedido_venda resumido;
    resumido.show();
    resumido.filtros.cbfiltrar_cidade->setChecked(true);
    // Here the text has no quotes: a numeric code written straight into the statement would let
    // "OR 1=1" through without closing a string first.
    resumido.filtros.edtcidade->definir("100 OR 1=1", "X");
    EXPECT_FALSE(resumido.ConsultaAtual().texto().contains("OR 1=1"));
}

// The summary has one row per order where the detailed report has one per item. The test follows
// it through the cancellation reason, the sort by forecast and the grouping by region and by city.
TEST_P(RelatoriosPedidos, SummaryOrdersPlainRegionCityAndReason)
{
    semear();
    ScriptedDialogs d;
    Tfrmrel_pedido_venda r;
    r.show();
    EXPECT_TRUE(r.cbagrupar_nenhum->isChecked());
    EXPECT_FALSE(r.cbagrupar_regiao->isVisible());
    // No filter: every order of the company, one line each, by number.
    EXPECT_EQ(coluna(r, "P_NUMERO"), (QStringList{"1", "2", "3", "4", "5"}));
    // All lines of the company, whatever the order's status: 395,00, the same sum the detailed
    // report gives.
    double total = 0;
    for (const Item& i : itens)
        if (!pedidoDe(i).outraEmpresa)
            total += i.total;
    QStringList t = paginas(r, "qr");
    EXPECT_EQ(apos(t, "T.O.T.A.L G.E.R.A.L ==>", 1), QStringList{dinheiro(total)});
    EXPECT_FALSE(t.contains("CLIENTE DESISTIU"));
    r.chklistar_motivo_cancelamento->setChecked(true);
    t = paginas(r, "qr");
    // Order 3 is the one order with a reason, so the text appears once, and not at all while the
    // box is clear.
    EXPECT_EQ(t.count("CLIENTE DESISTIU"), 1);
    // "Limpar" keeps the reason option.
    r.Limpar();
    EXPECT_TRUE(r.chklistar_motivo_cancelamento->isChecked());

    r.cbordenar_previsao_entrega->setChecked(true);
    EXPECT_EQ(coluna(r, "P_NUMERO"), (QStringList{"5", "1", "3", "4", "2"}));
    r.filtros.cbfiltrar_regiao->setChecked(true);
    // The region grouping is offered once the region filter is on; above, without the filter, the
    // box was hidden.
    EXPECT_TRUE(r.cbagrupar_regiao->isVisible());
    r.filtros.regiao.inicial->buscar(1);
    r.filtros.regiao.final->buscar(2);
    r.cbagrupar_regiao->setChecked(true);
    EXPECT_FALSE(r.cbagrupar_nenhum->isChecked());
    // Regions 1 to 2 leave out orders 4 and 5, whose customer has no region. The rows follow the
    // region first, so order 3 of NORTE comes before order 2 of SUL.
    EXPECT_EQ(coluna(r, "P_NUMERO"), (QStringList{"1", "3", "2"}));
    const QStringList regiao = textos(r.layoutRelatorio("qr_regiao"));
    EXPECT_TRUE(regiao.contains("Região:  NORTE"));
    // Each region's sums print twice: on the order line, then on the region line.
    for (int k = 0; k < 2; ++k)
        EXPECT_EQ(apos(regiao, "T.O.T.A.L P.E.D.I.D.O ==>", 2, k), apos(regiao, "T.O.T.A.L R.E.G.I.Ã.O ==>", 2, k));
    // The items of orders 1, 2 and 3 come to 360,00. That is the full 395,00 less the 20,00 of
    // order 4 and the 15,00 of order 5.
    EXPECT_EQ(apos(regiao, "T.O.T.A.L G.E.R.A.L ==>", 2).last(), dinheiro(100 + 50 + 40 + 0 + 80 + 60 + 30));
    // Hidden with its filter, the grouping stays ticked and still applies.
    r.filtros.cbfiltrar_regiao->setChecked(false);
    EXPECT_TRUE(r.cbagrupar_regiao->isChecked());
    EXPECT_EQ(coluna(r, "NOME_REGIAO"), (QStringList{"", "", "NORTE", "NORTE", "SUL"}));
    r.cbagrupar_cidade->setChecked(true);
    // Grouping by city needs no city filter. The customer without a city again forms the group
    // with the empty name, which makes three totals.
    EXPECT_EQ(coluna(r, "CIDADE"), (QStringList{"", "", "BLUMENAU", "BLUMENAU", "JOINVILLE"}));
    EXPECT_EQ(textos(r.layoutRelatorio("qr_cidade")).count("T.O.T.A.L C.I.D.A.D.E. ==>"), 3);

    // An inverted range returns nothing.
    r.filtros.datas[0].caixa->setChecked(true);
    r.filtros.datas[0].periodo.inicial->definir(QDate(2024, 3, 31));
    r.filtros.datas[0].periodo.final->definir(QDate(2024, 3, 1));
    d.answerOk();
    EXPECT_EQ(coluna(r, "P_NUMERO"), QStringList{"<nada>"});
}

// An order billed in part through an invoice (the invoice item's link bills
// the order item): the pending map's PDF shows what is left.
TEST_P(RelatoriosPedidos, InvoiceBillingLowersThePendingRemainder)
{
    semear();
    ScriptedDialogs d;
    Tfrmrel_mapa_pedido_venda_pendente r;
    r.show();
    QTemporaryDir pasta;
    // Prepares the report again on each call, so the second PDF reads the billing stored in
    // between. The PDF is read back as text, which checks the saved file and not just the layout
    // in memory.
    const auto pdf = [&](const QString& nome) {
        EXPECT_TRUE(r.PrepararRelatorio());
        const QString caminho = pasta.filePath(nome);
        QString erro;
        EXPECT_TRUE(r.layoutRelatorio("qr_windows")->relatorio.savePdf(caminho, &erro)) << erro.toStdString();
        return relatoriosteste::textoPdf(caminho);
    };
    // Order 1, item 1: 10 pieces never billed.
    EXPECT_TRUE(pdf("antes.pdf").contains(qtd(10)));
    inserir("NATUREZA_OPERACAO", {{"EMPRESA", EmpresaAtual}, {"CADASTRO", "5101"}, {"GERA_FATURAMENTO_OPERACIONAL", "2"}});
    // The invoice comes before its item. It is dated in March, so it enters the billed line of the
    // month in which order 1 is forecast.
    inserir("NOTA", {{"EMPRESA", EmpresaAtual}, {"SERIE", 1}, {"NUMERO", 77}, {"NATUREZA_OPERACAO", "5101"},
                     {"STATUS", "Faturada"}, {"FINALIDADE_EMISSAO_NFE", "Normal"},
                     {"EMISSAO", QDateTime(QDate(2024, 3, 14), QTime(8, 0))}, {"QUANTIDADE", 6}, {"TOTAL", 60}});
    inserir("IT_NOTA", {{"EMPRESA", EmpresaAtual}, {"SERIE", 1}, {"NUMERO", 77}, {"SEQ", 1}, {"PRODUTO", 10},
                        {"QUANTIDADE", 6}, {"NUMERO_PEDIDO_VENDA", 1}, {"SEQ_PEDIDO_VENDA", 1}});
    // The test does not write this column itself. Inserting the invoice item with the order's
    // number and sequence must be enough to raise it from nothing to 6.
    EXPECT_EQ(ler("SELECT QUANTIDADE_FATURADA FROM IT_PEDIDO_VENDA WHERE EMPRESA = :E AND NUMERO = 1 AND SEQ = 1",
                  {{"E", EmpresaAtual}}),
              "6");
    const QString depois = pdf("depois.pdf");
    // 4 left of item 1 (and the quantity-0 item), worth 40; the month's billed line shows the invoice.
    const QStringList linhas = depois.split('\n');
    // The order, the group, the quantity and the value must stand on the same line. Looked for
    // separately in the whole text, 4,000 or 40,00 could come from some other row. The figures are
    // 10 - 6 = 4 pieces at 10 each.
    bool linhaPedido = false;
    for (const QString& l : linhas)
        linhaPedido = linhaPedido || (l.contains("OC-1") && l.contains("CAMISAS") && l.contains(qtd(4)) && l.contains(dinheiro(40)));
    EXPECT_TRUE(linhaPedido) << depois.toStdString();
    // 60,00 is the total of the new invoice in March's billed line.
    EXPECT_TRUE(depois.contains(dinheiro(60))) << depois.toStdString();
}

// The tests above are parameterised with TEST_P, and gtest runs those only for parameters that are
// instantiated. The line has to follow the fixture class it names.
KELMARIS_ON_BOTH_ENGINES(RelatoriosPedidos);
