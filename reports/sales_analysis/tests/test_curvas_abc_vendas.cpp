// The sales ABC curves, the monthly sales by chart of accounts and the
// purchases against sales over the invoice fixture: every figure summed
// here from the fixture rows and compared with the ranking table, the class
// summary and the printed pages.
#include "reports/sales_analysis/tests/faturamento_teste.h"
#include "reports/sales_analysis/urel_mapa_compra_venda_por_natureza_operacao.h"
#include "reports/sales_analysis/urel_mapa_curva_abc_venda_por_cliente.h"
#include "reports/sales_analysis/urel_mapa_curva_abc_venda_por_produto.h"
#include "reports/sales_analysis/grade_grupos_venda.h"
#include "reports/sales_analysis/urel_mapa_demonstrativo_venda_mensal_por_referencia.h"
#include "reports/sales_analysis/urel_mapa_faturamento_margem_contribuicao.h"
#include "reports/sales_analysis/urel_mapa_venda_mensal_produto_por_plano_contas.h"
#include "reports/sales_analysis/urel_mapa_venda_por_estado.h"
#include "reports/sales_analysis/urel_mapa_venda_por_produto.h"

#include "frames/uprogresso.h"

#include <algorithm>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <map>

using namespace faturamentoteste;

namespace {

// Adds to the invoice fixture the permissions these reports need and a writer for internal control
// documents. The tests below sum the same fixture rows by hand and compare those sums with each
// form's table, labels and printed texts.
class CurvasAbcVendas : public RelatoriosFaturamento {
protected:
    // The base SetUp comes first because the permissions and rows added here build on what it
    // prepares; a test that needs more rows inserts them before it generates its report.
    void SetUp() override
    {
        RelatoriosFaturamento::SetUp();
        int codigo = 29240;
        // Each form gets its own permission code, counted up from 29240, so the eight names here
        // take 29240 to 29247. A test of another form in this class needs its name in the list.
        for (const char* f : {"frmrel_mapa_curva_abc_venda_por_cliente", "frmrel_mapa_curva_abc_venda_por_produto",
                              "frmrel_mapa_compra_venda_por_natureza_operacao",
                              "frmrel_mapa_venda_mensal_produto_por_plano_contas",
                              "frmrel_mapa_faturamento_margem_contribuicao",
                              "frmrel_mapa_demonstrativo_venda_mensal_por_referencia", "frmrel_mapa_venda_por_estado",
                              "frmrel_mapa_venda_por_produto"})
            permitir(QString::fromLatin1(f), codigo++);
        semear();
        somenteEstasEmpresas();
        // A report of every company reads only where the user may open it in each.
        permitirEmTodasAsEmpresas();
    }

    // Internal control documents of the current company: number, day, product, quantity, total, line value.
    void controle(int numero, const QDate& emissao, int produto, double quantidade, double total, double unitario = 0)
    {
        // The emission carries a time of 11:00, not midnight, so a document of the last day of a
        // period is a few hours into that day. The customer is 1 in every document.
        inserir("CONTROLE_INTERNO", {{"EMPRESA", EmpresaAtual}, {"NUMERO", numero}, {"CLIENTE", 1},
                                     {"EMISSAO", QDateTime(emissao, QTime(11, 0))}, {"TOTAL", total}});
        // Each document has a single line, SEQ 1, whose TOTAL equals that of the header.
        // TOTAL_UNITARIO is set apart from it: the account statement test passes a total of 0 and
        // puts its amounts there.
        inserir("IT_CONTROLE_INTERNO", {{"EMPRESA", EmpresaAtual}, {"NUMERO", numero}, {"SEQ", 1},
                                        {"PRODUTO", produto}, {"DESCRICAO", "CONTROLE"}, {"UNIDADE", "UN"},
                                        {"QUANTIDADE", quantidade}, {"TOTAL", total}, {"TOTAL_UNITARIO", unitario}});
    }
};

// The billed March sales of the fixture by line key, as the value curves read them.
// The value curves by customer deduct the ICMS discount; the product curve does not.
template <typename Chave, typename F>
std::map<Chave, std::pair<double, double>> vendasFaturadas(F chave, bool semDescontoIcms = true)
{
    std::map<Chave, std::pair<double, double>> r;
    for (const Item& i : itens) {
        const Nota& n = notaDe(i);
        // The nature tested is that of the invoice, not that of the item, so an invoice counts
        // with all its items or with none of them.
        if (!emMarco(n) || !faturada(n) || !operacional(n.natureza))
            continue;
        // The first item of a key creates a pair of zeros and later ones add to it. Callers cannot
        // skip an item here; they return -1 as its key and drop or ignore that entry afterwards.
        auto& v = r[chave(n, i)];
        v.first += i.quantidade;
        v.second += i.total - (semDescontoIcms ? i.descontoIcms : 0);
    }
    return r;
}

} // namespace

// Runs the curve twice on one form: first with no filter, checking each ranked row, the totals and
// the print, then with company and group typed in, checking only the grand total.
TEST_P(CurvasAbcVendas, CustomerCurveRanksEveryCompanysCustomersAndSumsTheClasses)
{
    testsupport::ScriptedDialogs d;
    Tfrmrel_mapa_curva_abc_venda_por_cliente r;
    r.show();
    // The company field starts empty: every company.
    EXPECT_TRUE(r.edtempresa->edit->text().isEmpty());
    EXPECT_EQ(r.lbltotal[3]->text(), QStringLiteral("0,00"));
    r.Gerar();
    // Both companies' customers of one code are one line.
    const auto esperado = vendasFaturadas<int>([](const Nota& n, const Item&) { return n.cliente; });
    // The count is asserted first. Together with the lookup of each code in the loop it shows that
    // no customer is missing and none is foreign to the fixture.
    ASSERT_EQ(r.tbtemp->recordCount(), int(esperado.size()));
    // The previous value starts at 1e300 so that the first row passes the descending check
    // whatever its total.
    double geral = 0, quantidade = 0, anterior = 1e300;
    int linha = 0;
    for (r.tbtemp->first(); !r.tbtemp->eof(); r.tbtemp->next(), ++linha) {
        const int k = r.tbtemp->field(QStringLiteral("CLIENTE")).asInt();
        // This has to stop the test, since the calls to at() below would throw for a customer the
        // fixture does not have.
        ASSERT_TRUE(esperado.count(k)) << k;
        const double total = r.tbtemp->field(QStringLiteral("TOTAL")).asDouble();
        EXPECT_NEAR(total, esperado.at(k).second, 0.005);
        EXPECT_NEAR(r.tbtemp->field(QStringLiteral("QUANTIDADE")).asDouble(), esperado.at(k).first, 0.0005);
        EXPECT_LE(total, anterior) << "ranked by value";
        anterior = total;
        EXPECT_EQ(r.tbtemp->field(QStringLiteral("SEQ")).asInt(), linha + 1);
        const double acumulado = r.tbtemp->field(QStringLiteral("PERCENTUAL_ACUMULADO")).asDouble();
        // The class follows the running share with the row itself included, and both limits are
        // inclusive: 80 is still A, 80.01 is B, 95 is B and 95.01 is C.
        const QString classe = acumulado <= 80 ? QStringLiteral("A") : acumulado <= 95 ? QStringLiteral("B") : QStringLiteral("C");
        EXPECT_EQ(r.tbtemp->field(QStringLiteral("REGIAO")).asString(), classe);
        geral += esperado.at(k).second;
        quantidade += esperado.at(k).first;
    }
    r.tbtemp->last();
    EXPECT_NEAR(r.tbtemp->field(QStringLiteral("PERCENTUAL_ACUMULADO")).asDouble(), 100, 0.005);
    // Index 3 of the label arrays holds the whole curve, not a class; the count there is of
    // customers, one for each row.
    EXPECT_EQ(r.lblitem[3]->text(), QString::number(esperado.size()));
    EXPECT_EQ(r.lbltotal[3]->text(), dinheiro(geral));
    EXPECT_EQ(r.lblquantidade[3]->text(), qtd(quantidade));

    // Printed in ranking order with the grand totals and the class boxes of the screen.
    const QStringList t = relatoriosteste::textos(r.layoutRelatorio(QStringLiteral("qr_windows")));
    EXPECT_EQ(apos(t, QStringLiteral("T.O.T.A.L    G.E.R.A.L...:"), 2), (QStringList{qtd(quantidade), dinheiro(geral)}));
    EXPECT_TRUE(t.contains(QStringLiteral("Ramo de Atividade ==> Todos")));
    EXPECT_TRUE(t.contains(r.lbltotal[0]->text()));

    // Only the current company, and only the items of group 2.
    digitar(r.edtempresa, QString::number(EmpresaAtual));
    digitar(r.edtgrupo_produto, QStringLiteral("2"));
    r.Gerar();
    // Items of the other company or outside group 2 go to key -1, so a customer with items of
    // several groups keeps only the value of those in group 2.
    const auto grupo2 = vendasFaturadas<int>([](const Nota& n, const Item& i) {
        return i.outraEmpresa || grupoDe(i.produto) != 2 ? -1 : n.cliente;
    });
    double soma = 0;
    // Leaves out the -1 entry, which holds the value of everything the two filters should have
    // removed.
    for (const auto& [c, v] : grupo2)
        if (c > 0)
            soma += v.second;
    EXPECT_EQ(r.lbltotal[3]->text(), dinheiro(soma));
}

// Invoiced sales and internal control documents meet in one row per product. The second run keeps
// only the control documents, whose few figures can be worked out by hand.
TEST_P(CurvasAbcVendas, ProductCurveAddsInternalControlSalesToTheInvoicedProduct)
{
    // Product 20 gains 3 units worth 90 and product 30 one unit worth 7. The 999 of February is
    // large enough to upset every total if the period let it in.
    controle(1, QDate(2024, 3, 20), 20, 3, 90);
    controle(2, QDate(2024, 3, 21), 30, 1, 7);
    controle(3, QDate(2024, 2, 21), 30, 1, 999); // the month before
    testsupport::ScriptedDialogs d;
    Tfrmrel_mapa_curva_abc_venda_por_produto r;
    r.show();
    digitar(r.edtempresa, QString::number(EmpresaAtual));
    r.Gerar();
    auto esperado =
        vendasFaturadas<int>([](const Nota&, const Item& i) { return i.outraEmpresa ? -1 : i.produto; }, false);
    // Without this the entry of the other company's items would count as one more product in the
    // row count and in the sums below.
    esperado.erase(-1);
    // The brackets add to the invoiced figures of the product, or start from zero if the fixture
    // has no billed sale of it in March.
    esperado[20].first += 3;
    esperado[20].second += 90;
    esperado[30].first += 1;
    esperado[30].second += 7;
    ASSERT_EQ(r.tbtemp->recordCount(), int(esperado.size()));
    double geral = 0;
    for (r.tbtemp->first(); !r.tbtemp->eof(); r.tbtemp->next()) {
        const int p = r.tbtemp->field(QStringLiteral("PRODUTO")).asInt();
        EXPECT_NEAR(r.tbtemp->field(QStringLiteral("TOTAL")).asDouble(), esperado[p].second, 0.005) << p;
        EXPECT_NEAR(r.tbtemp->field(QStringLiteral("QUANTIDADE")).asDouble(), esperado[p].first, 0.005) << p;
        const double q = esperado[p].first;
        // The average is value over quantity, and a product whose quantity sums to 0 must show 0
        // instead of a division by zero.
        EXPECT_NEAR(r.tbtemp->field(QStringLiteral("PRECO_MEDIO")).asDouble(), q == 0 ? 0 : esperado[p].second / q, 0.005);
        EXPECT_LE(r.tbtemp->field(QStringLiteral("PERCENTUAL_ACUMULADO")).asDouble(), 100.0);
        geral += esperado[p].second;
    }
    // The shares are rounded: the last running sum is 100 up to a few thousandths.
    r.tbtemp->last();
    EXPECT_NEAR(r.tbtemp->field(QStringLiteral("PERCENTUAL_ACUMULADO")).asDouble(), 100.0, 0.005);
    EXPECT_EQ(r.lbltotal[3]->text(), dinheiro(geral));
    // The graphic summary: quantity and value sums without a caption nor a share sum.
    double quantidade = 0;
    for (const auto& [p, v] : esperado)
        quantidade += v.first;
    // The same result is laid out twice: the qr_windows layout prints the sums without their
    // caption, while the qr_dos layout has the caption.
    const QStringList grafico = relatoriosteste::textos(r.layoutRelatorio(QStringLiteral("qr_windows")));
    EXPECT_FALSE(grafico.contains(QStringLiteral("T.O.T.A.L    G.E.R.A.L...:")));
    EXPECT_TRUE(grafico.contains(qtd(quantidade)));
    EXPECT_TRUE(grafico.contains(dinheiro(geral)));
    EXPECT_TRUE(relatoriosteste::textos(r.layoutRelatorio(QStringLiteral("qr_dos")))
                    .contains(QStringLiteral("T.O.T.A.L    G.E.R.A.L...:")));

    // Internal control documents alone: no nature nor status is asked of them.
    r.rgexibir.escolher(2);
    r.Gerar();
    // Only products 20 and 30 remain: the invoices are out by the choice above and the February
    // document by its date.
    ASSERT_EQ(r.tbtemp->recordCount(), 2);
    r.tbtemp->first();
    EXPECT_EQ(r.tbtemp->field(QStringLiteral("PRODUTO")).asInt(), 20);
    // 90 of 97 is 92.7835 percent, which the table keeps rounded to three decimals as 92.784.
    EXPECT_DOUBLE_EQ(r.tbtemp->field(QStringLiteral("PERCENTUAL_VENDA")).asDouble(), 92.784);
    // The best seller is not in class A here: its own share already takes the running sum to
    // 92.784, above 80 and within 95.
    EXPECT_EQ(r.tbtemp->field(QStringLiteral("REGIAO")).asString(), QStringLiteral("B"));
    EXPECT_EQ(r.lbltotal[3]->text(), dinheiro(97));
}

// Purchases and entry invoices are grouped by nature in one table and sales in another; the ICMS
// balance then takes the sales' tax from the purchases' credit.
TEST_P(CurvasAbcVendas, PurchasesAndOwnEntryInvoicesOfOneNatureShareARow)
{
    // Uses the nature 1202 of the fixture's own entry invoice, so that both sources must fall into
    // a single row.
    inserir("ENTRADA", {{"EMPRESA", EmpresaAtual}, {"NUMERO", 1}, {"NATUREZA", "1202"},
                        {"RECEBIMENTO", QDateTime(QDate(2024, 3, 4), QTime(8, 0))}, {"TOTAL", 16.0},
                        {"VALOR_ICMS", 1.5}, {"VALOR_IPI", 0.5}});
    // Received in April, so its 500 must not reach the March row.
    inserir("ENTRADA", {{"EMPRESA", EmpresaAtual}, {"NUMERO", 2}, {"NATUREZA", "1202"},
                        {"RECEBIMENTO", QDateTime(QDate(2024, 4, 4), QTime(8, 0))}, {"TOTAL", 500.0}});
    testsupport::ScriptedDialogs d;
    Tfrmrel_mapa_compra_venda_por_natureza_operacao r;
    r.show();
    r.Gerar();
    // The own entry invoice 12 (84,00) and the purchase of March (16,00).
    ASSERT_EQ(r.tbcompra->recordCount(), 1);
    r.tbcompra->first();
    EXPECT_EQ(r.tbcompra->field(QStringLiteral("NATUREZA")).asString(), QStringLiteral("1202"));
    EXPECT_DOUBLE_EQ(r.tbcompra->field(QStringLiteral("TOTAL")).asDouble(), 100);
    // The purchase brings 1.5 of ICMS and the entry invoice the other 9.6. The IPI of 0.5 is not
    // part of the credit.
    EXPECT_DOUBLE_EQ(r.tbcompra->field(QStringLiteral("CREDITO_ICMS")).asDouble(), 11.1);
    EXPECT_DOUBLE_EQ(r.tbcompra->field(QStringLiteral("PERCENTUAL")).asDouble(), 100);
    std::map<QString, double> vendas;
    double total = 0, icms = 0;
    // Sales are the billed March invoices of the current company whose entry flag is "1". Unlike
    // the curves, no operational nature is asked, so every nature found gets its row.
    for (const Nota& n : notas)
        if (!n.outraEmpresa && emMarco(n) && faturada(n) && QLatin1String(n.entrada) == QLatin1String("1")) {
            vendas[QString::fromLatin1(n.natureza)] += n.total;
            total += n.total;
            icms += n.icms;
        }
    ASSERT_EQ(r.tbvenda->recordCount(), int(vendas.size()));
    for (r.tbvenda->first(); !r.tbvenda->eof(); r.tbvenda->next())
        EXPECT_NEAR(r.tbvenda->field(QStringLiteral("TOTAL")).asDouble(),
                    vendas[r.tbvenda->field(QStringLiteral("NATUREZA")).asString()], 0.005);
    EXPECT_EQ(r.edttotal_vendas->text(), dinheiro(total));
    // The balance is credit minus the ICMS of the sales, so it is negative when the sales owe more
    // than the 11.1 credited.
    EXPECT_EQ(r.edtsaldo_icms->text(), dinheiro(11.1 - icms));
    // The purchases add up to exactly 100, so the credit of 11,10 is also 11,10 percent of them.
    EXPECT_EQ(r.edtpercentual_credito_icms->text(), dinheiro(11.1));
    const QStringList t = relatoriosteste::textos(r.layoutRelatorio(QStringLiteral("qr_windows")));
    EXPECT_EQ(apos(t, QStringLiteral("T.O.T.A.L ==>"), 1, 1), QStringList{dinheiro(total)});
    EXPECT_EQ(apos(t, QStringLiteral("Saldo Icms ==>"), 1), QStringList{dinheiro(11.1 - icms)});
}

// Builds a three-level branch of accounts with one product at its end, then places documents
// inside and just outside the twelve months that close with the reference month.
TEST_P(CurvasAbcVendas, AccountStatementKeepsTwelveMonthsAndBranchTotals)
{
    // Levels not in use are filled with blanks, so all codes have the same length and a heading
    // sorts before the accounts under it.
    const QString raiz = QStringLiteral("01.  .  .  .   "), ramo = QStringLiteral("01.01.  .  .   "),
                  conta = QStringLiteral("01.01.01.01.001");
    for (const auto& [c, tipo] : {std::pair{raiz, "Sintético"}, std::pair{ramo, "Sintético"}, std::pair{conta, "Analítico"}})
        inserir("PLANO_CONTAS", {{"EMPRESA", EmpresaAtual}, {"CADASTRO", c}, {"DESCRICAO", "CONTA " + c.left(5)},
                                 {"TIPO", QString::fromUtf8(tipo)}, {"TIPO_LANCAMENTO_FINANCEIRO", "Receita"}});
    // The product hangs on the analytic account, the last level. With 0.5 of volume a unit, the 4
    // units of March must give 2.
    executar(QStringLiteral("UPDATE PRODUTO SET PLANO_CONTAS = :C, CUBAGEM = 0.5 WHERE EMPRESA = :E AND CADASTRO = 10"),
             {{"C", conta}, {"E", EmpresaAtual}});
    // The last argument is the value of the line, not a price per unit: 4 units with 10 count as
    // 10, not 40, which makes the average price 2.5.
    controle(1, QDate(2024, 3, 20), 10, 4, 0, 10);  // the reference month
    controle(2, QDate(2024, 1, 5), 10, 1, 0, 5);    // window month 10
    controle(3, QDate(2023, 4, 1), 10, 1, 0, 7);    // the window's first month
    controle(4, QDate(2023, 3, 31), 10, 1, 0, 100); // before the window
    testsupport::ScriptedDialogs d;
    Tfrmrel_mapa_venda_mensal_produto_por_plano_contas r;
    r.show();
    // The list of months counts from 0, so index 2 is March.
    r.cbmes->setCurrentIndex(2);
    r.edtano->setText(QStringLiteral("2024"));
    r.edtplano_contas->buscarTexto(raiz);
    // The window ends at March 2024 and goes back to April 2023, which becomes month 1; January
    // 2024 is then month 10 and March month 12.
    ASSERT_TRUE(r.PrepararRelatorio());
    EXPECT_EQ(TituloRelatorio, QStringLiteral("Mapa das Vendas Mensais dos Produtos de Abril de 2023 à Março de 2024"));
    EXPECT_EQ(r.qrlmes.front(), QStringLiteral("Abr/2023"));
    EXPECT_EQ(r.qrlmes.back(), QStringLiteral("Mar/2024"));
    QStringList contas;
    for (r.tbtemp->first(); !r.tbtemp->eof(); r.tbtemp->next()) {
        contas << r.tbtemp->field(QStringLiteral("PLANO_CONTAS")).asString();
        // Totals carry the code of their branch filled up with nines, which puts them after its
        // accounts. This one closes the root, so it gathers the 7, 5 and 10 of the documents
        // inside the window.
        if (r.tbtemp->field(QStringLiteral("PLANO_CONTAS")).asString() == QLatin1String("01.99.99.99.999")) {
            EXPECT_DOUBLE_EQ(r.tbtemp->field(QStringLiteral("VALOR_MES_01")).asDouble(), 7);
            EXPECT_DOUBLE_EQ(r.tbtemp->field(QStringLiteral("VALOR_MES_10")).asDouble(), 5);
            EXPECT_DOUBLE_EQ(r.tbtemp->field(QStringLiteral("VALOR_MES_12")).asDouble(), 10);
        }
        // Only product rows have a PRODUTO; headings, accounts and totals leave it null. Quantity,
        // volume and average price are of the reference month alone: 4 units, not the 6 of the
        // window.
        if (!r.tbtemp->field(QStringLiteral("PRODUTO")).isNull()) {
            EXPECT_DOUBLE_EQ(r.tbtemp->field(QStringLiteral("QUANTIDADE")).asDouble(), 4);
            EXPECT_DOUBLE_EQ(r.tbtemp->field(QStringLiteral("CUBAGEM")).asDouble(), 2);
            EXPECT_DOUBLE_EQ(r.tbtemp->field(QStringLiteral("PRECO_MEDIO")).asDouble(), 2.5);
        }
    }
    // Headings, the account and its product, then each branch's total after the branch.
    EXPECT_EQ(contas, (QStringList{raiz, ramo, conta, conta, QStringLiteral("01.01.99.99.999"),
                                   QStringLiteral("01.99.99.99.999")}));
    const QStringList t = relatoriosteste::textos(r.layoutRelatorio(QStringLiteral("qr")));
    EXPECT_EQ(apos(t, QStringLiteral("TOTAL..:"), 3), (QStringList{qtd(4), dinheiro(2.5), qtd(10)}));
    EXPECT_TRUE(t.contains(QStringLiteral("Mar/2024")));

    // A year that is not a number is refused.
    r.edtano->setText(QStringLiteral("20x4"));
    // The answer has to be queued before the call, because the message is shown, and answered,
    // inside PrepararRelatorio.
    d.answerOk();
    EXPECT_THROW(r.PrepararRelatorio(), ui::SilentAbort);
    EXPECT_EQ(d.lastText(), QStringLiteral("Ano não Informado ou Inválido. Verifique..."));
}

TEST_P(CurvasAbcVendas, MarginDeductsTheFreightOfTheBilledInvoicesFromTheTotals)
{
    // Gives a cost to product 10 alone, so the expected total cost is 4 times its quantity in the
    // invoices that count.
    executar(QStringLiteral("UPDATE IT_NOTA SET ULTIMO_CUSTO = 4 WHERE EMPRESA = :E AND PRODUTO = 10"), {{"E", EmpresaAtual}});
    // A billed invoice of total 0 with freight: its items take no freight.
    inserir("NOTA", {{"EMPRESA", EmpresaAtual}, {"SERIE", 9}, {"NUMERO", 1}, {"STATUS", "Faturada"},
                     {"NATUREZA_OPERACAO", "5101"}, {"CLIENTE", 1}, {"NOTA_ENTRADA", "1"},
                     {"EMISSAO", QDateTime(QDate(2024, 3, 3), QTime(0, 0))}, {"TOTAL", 0.0}, {"VALOR_FRETE", 10.0}});
    // The item is worth 0 in an invoice of 0, where a proportional share would be 0 divided by 0.
    // These rows are not in the fixture arrays, so the 10 of freight must not show in the expected
    // totals.
    inserir("IT_NOTA", {{"EMPRESA", EmpresaAtual}, {"SERIE", 9}, {"NUMERO", 1}, {"SEQ", 1}, {"PRODUTO", 20},
                        {"QUANTIDADE", 1.0}, {"TOTAL", 0.0}, {"NATUREZA_OPERACAO", "5101"}});
    testsupport::ScriptedDialogs d;
    Tfrmrel_mapa_faturamento_margem_contribuicao r;
    r.show();
    // Generated with no period typed in, so the sums below take billed invoices of any month, not
    // only March.
    r.Gerar();
    double bruta = 0, frete = 0, custo = 0;
    for (const Item& i : itens) {
        const Nota& n = notaDe(i);
        if (i.outraEmpresa || !faturada(n) || !operacional(n.natureza))
            continue;
        bruta += i.total;
        // Freight is shared by value: an item of 40 in an invoice of 100 with 10 of freight would
        // carry 4.
        frete += i.total / n.total * n.frete;
        custo += i.produto == 10 ? i.quantidade * 4 : 0;
    }
    // Services share the freight of their invoice by the same rule and add to the gross sale, but
    // they bring no cost.
    for (const Servico& sv : servicos) {
        const Nota& n = notaDe(false, sv.serie, sv.numero);
        bruta += sv.total;
        frete += sv.total / n.total * n.frete;
    }
    EXPECT_EQ(r.edttotal_venda_bruta->text(), dinheiro(bruta));
    EXPECT_EQ(r.edttotal_frete->text(), dinheiro(frete));
    EXPECT_EQ(r.edttotal_custo->text(), dinheiro(custo));
    EXPECT_EQ(r.edttotal_lucro->text(), dinheiro(bruta - frete - custo));
    // Highest profit first.
    double anterior = 1e300;
    for (r.tbtemp->first(); !r.tbtemp->eof(); r.tbtemp->next()) {
        EXPECT_LE(r.tbtemp->field(QStringLiteral("TOTAL_LUCRO")).asDouble(), anterior);
        anterior = r.tbtemp->field(QStringLiteral("TOTAL_LUCRO")).asDouble();
    }
    // The description search finds its row in the order shown.
    r.PesquisarDescricao(QStringLiteral("calca"));
    // The product is read from the grid's current row through its model, which proves the search
    // moved to the right line as displayed, whatever the order of the table.
    EXPECT_EQ(r.modeloGrade()->value(r.dbgrid->currentIndex().row(), QStringLiteral("PRODUTO")).toInt(), 20);

    // A typed subgroup is read by its code alone; its filter takes the code
    // under every group: products 10 (group 1) and 20 (group 2).
    r.cbfiltrar_subgrupo->setChecked(true);
    r.edtsubgrupo->edit->setText(QStringLiteral("1"));
    // Setting the text alone looks nothing up; this call reads the typed code and fills in the
    // name checked next.
    r.edtsubgrupo->buscarDigitado();
    EXPECT_EQ(r.edtsubgrupo->nome->text(), QStringLiteral("MANGA CURTA"));
    r.Gerar();
    QList<int> produtos;
    for (r.tbtemp->first(); !r.tbtemp->eof(); r.tbtemp->next())
        produtos << r.tbtemp->field(QStringLiteral("PRODUTO")).asInt();
    // The rows come by profit, so the codes are sorted to compare which products are there and not
    // their order.
    std::sort(produtos.begin(), produtos.end());
    EXPECT_EQ(produtos, (QList<int>{10, 20}));
}

// A group taken on leaving and deleted by another station before "Filtrar":
// the check refuses it where it was typed, naming the field, the typing kept
// (not emptied on the way).
TEST_P(CurvasAbcVendas, MarginRefusesAGroupGoneSinceItWasTakenKeepingTheTyping)
{
    inserir("GRUPO_PRODUTO", {{"EMPRESA", EmpresaAtual}, {"CADASTRO", 5}, {"DESCRICAO", "MEIAS"}});
    testsupport::ScriptedDialogs d;
    Tfrmrel_mapa_faturamento_margem_contribuicao r;
    telasteste::mostrar(r);
    telasteste::clicarCaixa(r.cbfiltrar_grupo);
    telasteste::digitarESair(r.edtgrupo->edit, QStringLiteral("5"), telasteste::Saida::Tab);
    // The name shows that the group was accepted on leaving the field. Without that, the refusal
    // below could come from the typing and not from the deletion.
    ASSERT_EQ(r.edtgrupo->nome->text(), QStringLiteral("MEIAS"));
    // No message so far, so the single one counted after the click is the refusal itself.
    ASSERT_TRUE(d.shown().empty());
    executar(QStringLiteral("DELETE FROM GRUPO_PRODUTO WHERE EMPRESA = :E AND CADASTRO = 5"), {{"E", EmpresaAtual}});
    d.answerOk();
    telasteste::clicar(r.btngerar);
    // Lets pending events run, so that the focus checked below is the settled one.
    QApplication::processEvents();
    ASSERT_EQ(d.shown().size(), 1u);
    EXPECT_TRUE(d.lastText().startsWith(QStringLiteral("O código 5 não está cadastrado em Grupo. Verifique...")))
        << d.lastText().toStdString();
    EXPECT_EQ(r.edtgrupo->edit->text(), QStringLiteral("5"));
    EXPECT_EQ(QApplication::focusWidget(), r.edtgrupo->edit);
    // The refusal comes before any reading: the table is still empty.
    EXPECT_EQ(r.tbtemp->recordCount(), 0);
}

// In the state sales' group grid Ctrl+Delete does nothing; Delete asks and removes the row.
TEST_P(CurvasAbcVendas, StateSalesGroupGridIgnoresCtrlDelete)
{
    testsupport::ScriptedDialogs d;
    Tfrmrel_mapa_venda_por_estado r;
    r.show();
    ASSERT_TRUE(r.dbgrupo->definirGrupo(0, 1));
    // On the description (no cell being typed in).
    r.dbgrupo->setCurrentIndex(r.dbgrupo->model()->index(0, 1));
    // The events are sent straight to the grid, and as key releases, the event on which it handles
    // Delete.
    QKeyEvent ctrlDelete(QEvent::KeyRelease, Qt::Key_Delete, Qt::ControlModifier);
    QApplication::sendEvent(r.dbgrupo, &ctrlDelete);
    // The row set above is still there, its code 1 with an empty name.
    EXPECT_EQ(r.dbgrupo->grupos(), (QList<QPair<int, QString>>{{1, QString()}}));
    // The Yes is queued only now, after Ctrl+Delete, so it serves the question raised by the plain
    // Delete.
    d.answer(ui::Button::Yes);
    QKeyEvent apagar(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(r.dbgrupo, &apagar);
    EXPECT_EQ(d.lastText(), QStringLiteral("Confirma a exclusão do Grupo do Produto ?"));
    EXPECT_TRUE(r.dbgrupo->grupos().isEmpty());
}

// Sales by product with nothing in the period: the progress window is gone
// before the plain message says so.
TEST_P(CurvasAbcVendas, SalesByProductClosesItsProgressBeforeTheEmptyMessage)
{
    // Looks at the progress window at the very moment the message is asked for; checking after the
    // call would not tell which of the two came first.
    struct Observador : testsupport::ScriptedDialogs {
        // Starts as true so that the final check also fails if no message is ever shown.
        bool janelaAberta = true;
        ui::Button message(const ui::MessageRequest& pedido) override
        {
            // The pointer is tested first because the window may already be destroyed; a window
            // that exists but is hidden counts as closed too.
            janelaAberta = !frmbarra_progresso.isNull() && frmbarra_progresso->isVisible();
            // Passes the request on, so the queued answer is used and the text is recorded for
            // lastText.
            return ScriptedDialogs::message(pedido);
        }
    } d;
    Tfrmrel_mapa_venda_por_produto r;
    r.show();
    r.cbfiltrar_data_emissao->setChecked(true);
    r.periodo.inicial->definir(QDate(2020, 1, 1));
    r.periodo.final->definir(QDate(2020, 1, 31));
    d.answerOk();
    EXPECT_THROW(r.PrepararRelatorio(), ui::SilentAbort);
    EXPECT_EQ(d.lastText(), MensagemRelatorioSemDados);
    EXPECT_FALSE(d.janelaAberta);
}

// The suite is instantiated as a whole, so the test that follows this line runs on both engines as
// well.
KELMARIS_ON_BOTH_ENGINES(CurvasAbcVendas);

// The statement by reference prints its total rows (group and grand total)
// bold, their average excepted, and the rows of each reference regular.
TEST_P(CurvasAbcVendas, ReferenceStatementPrintsItsTotalRowsBold)
{
    // The group's shirts under one registered reference.
    inserir("REFERENCIA", {{"EMPRESA", EmpresaAtual}, {"REFERENCIA", "R-POLO"}, {"DESCRICAO", "LINHA POLO"}});
    // All products of group 1 share the reference, so the statement of that group has rows of a
    // reference to print.
    executar(QStringLiteral("UPDATE PRODUTO SET REFERENCIA = 'R-POLO' WHERE EMPRESA = :E AND GRUPO = 1"),
             {{"E", EmpresaAtual}});
    testsupport::ScriptedDialogs d;
    Tfrmrel_mapa_demonstrativo_venda_mensal_por_referencia r;
    r.show();
    r.periodo.inicial->definir(QDate(2024, 1, 1));
    r.periodo.final->definir(QDate(2024, 12, 31));
    ASSERT_TRUE(r.dbgrupo->definirGrupo(0, 1));
    r.Gerar();
    QHash<int, QStringList> descricoes; // SEQ -> descriptions
    QStringList medias;
    for (r.tbtemp->first(); !r.tbtemp->eof(); r.tbtemp->next()) {
        const int seq = r.tbtemp->field(QStringLiteral("SEQ")).asInt();
        const QString descricao = r.tbtemp->field(QStringLiteral("DESCRICAO_REFERENCIA")).asString();
        if (!descricao.isEmpty())
            descricoes[seq] << descricao;
    }
    // Both kinds of row must exist, or the loops at the end would run over empty lists and pass
    // without checking anything.
    ASSERT_FALSE(descricoes.value(1).isEmpty());
    ASSERT_FALSE(descricoes.value(5).isEmpty());

    const auto documento = r.layoutRelatorio(QStringLiteral("qr_windows"))->relatorio.generate();
    // Looks for the text through the pages and answers by the font of the first item that matches.
    // A text that is not printed gives no value, which differs from both true and false and so
    // fails either check.
    const auto negrito = [&](const QString& texto) -> std::optional<bool> {
        for (const auto& pagina : documento->pages)
            for (const auto& item : pagina.items)
                if (item.type == report::Item::Text && item.text == texto)
                    return documento->fonts.at(item.font).bold();
        return std::nullopt;
    };
    for (const QString& t : descricoes.value(1))
        EXPECT_EQ(negrito(t), std::optional<bool>(false)) << t.toStdString();
    // SEQ 3 and 5 are the total rows and SEQ 1 the rows of each reference. The rows of other SEQ
    // values are collected above but not compared.
    for (const int seq : {3, 5})
        for (const QString& t : descricoes.value(seq))
            EXPECT_EQ(negrito(t), std::optional<bool>(true)) << t.toStdString();
}
