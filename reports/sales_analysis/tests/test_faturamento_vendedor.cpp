// The detailed billing summary by customer and billing by representative
// over the invoice fixture: the lines each lists and their totals, summed
// here from the fixture rows.
#include "reports/sales_analysis/tests/faturamento_teste.h"
#include "reports/sales_analysis/urel_mapa_demonstrativo_venda_mensal_representante.h"
#include "reports/sales_analysis/urel_mapa_faturamento_vendedor.h"
#include "reports/sales_analysis/urel_mapa_faturamento_vendedor_grupo_subgrupo_produto.h"
#include "reports/sales_analysis/urel_mapa_nota_fiscal_venda_imposto.h"
#include "reports/sales_analysis/urel_mapa_resumo_faturamento_detalhado.h"

#include "frames/formularios.h"

#include <QCheckBox>
#include <QTest>
#include <QTimer>
#include <QSet>
#include <QLineEdit>

#include <algorithm>
#include <map>

using namespace faturamentoteste;

namespace {

// Runs the billing reports on the seeded invoices and compares their rows and printed totals with
// sums made here from the same fixture. vendaDeMarco() decides which invoices count, and linhas()
// reads the report's query back as sorted series/number texts to hold against that choice. The
// listing tests set the period to March explicitly, so that both sides cover the same dates. The
// remaining tests look at form behaviour: the F2 key, the printer answers and what Limpar() leaves
// alone.
class FaturamentoVendedor : public RelatoriosFaturamento {
protected:
    // Billed sales of March of the current company, judged on the invoice header.
    static bool vendaDeMarco(const Nota& n)
    {
        return !n.outraEmpresa && emMarco(n) && faturada(n) && operacional(n.natureza) &&
               QLatin1String(n.finalidade) == QLatin1String("Normal");
    }
    static QStringList linhas(TRelatorioBase& r)
    {
        QStringList l;
        for (r.query1->first(); !r.query1->eof(); r.query1->next())
            l << r.query1->field(QStringLiteral("SERIE")).asString() + QLatin1Char('/') +
                     r.query1->field(QStringLiteral("NUMERO")).asString();
        // The sort is by text, so 1/10 comes before 1/2, and the expected list has to be sorted
        // the same way. Repeats are kept: an invoice listed once per item would show up as a
        // difference.
        l.sort();
        return l;
    }
};

} // namespace

TEST_P(FaturamentoVendedor, DetailedSummaryListsEachBilledInvoiceUnderItsCustomer)
{
    semear();
    testsupport::ScriptedDialogs d;
    Tfrmrel_mapa_resumo_faturamento_detalhado r;
    r.show();
    r.periodo.inicial->definir(QDate(2024, 3, 1));
    r.periodo.final->definir(QDate(2024, 3, 31));
    QStringList esperadas;
    std::map<int, double> porCliente;
    double geral = 0;
    for (const Nota& n : notas)
        if (vendaDeMarco(n)) {
            esperadas << QStringLiteral("%1/%2").arg(n.serie).arg(n.numero);
            porCliente[n.cliente] += n.total;
            geral += n.total;
        }
    esperadas.sort();
    const QStringList t = paginas(r, QStringLiteral("qr_windows"));
    // Two series with one number are two lines.
    EXPECT_EQ(linhas(r), esperadas);
    EXPECT_EQ(TituloRelatorio, QStringLiteral("Relatório do Resumo de Faturamento Detalhado"));
    // Totals with three decimals.
    for (const auto& [cliente, total] : porCliente)
        EXPECT_TRUE(t.contains(qtd(total))) << cliente;
    // Exactly one match also shows that the grand total is not repeated on another line.
    EXPECT_EQ(t.count(qtd(geral)), 1);
    EXPECT_EQ(t.count(QStringLiteral("Cliente: 1 - ALFA MODAS")), 1);

    // Every company: the customers of one code are one group, whatever their company.
    digitar(r.edtempresa_b, QStringLiteral("0"));
    const QStringList todas = paginas(r, QStringLiteral("qr_windows"));
    // Only the start of the heading is compared, because customer 1 of another company may have a
    // different name. A second heading with this code would mean that the group was split by
    // company.
    EXPECT_EQ(std::count_if(todas.begin(), todas.end(),
                            [](const QString& t) { return t.startsWith(QStringLiteral("Cliente: 1 - ")); }),
              1);
}

TEST_P(FaturamentoVendedor, RepresentativeLinesTotalsAndShares)
{
    semear();
    // An empty ICMS discount keeps the item's value.
    sql(QStringLiteral("UPDATE IT_NOTA SET DESCONTO_ICMS = NULL WHERE EMPRESA = %1 AND SERIE = 1 AND NUMERO = 1 "
                       "AND SEQ = 1")
            .arg(EmpresaAtual));
    // Internal control documents: one in the period and range, one of another month, one outside the range.
    const struct {
        int numero, representante;
        QDate emissao;
        double total;
    } controles[] = {{1, 1, QDate(2024, 3, 4), 100}, {2, 2, QDate(2024, 2, 4), 70}, {3, 3, QDate(2024, 3, 4), 50}};
    for (const auto& c : controles) {
        inserir("CONTROLE_INTERNO", {{"EMPRESA", EmpresaAtual}, {"NUMERO", c.numero}, {"REPRESENTANTE", c.representante},
                                     {"EMISSAO", QDateTime(c.emissao, QTime(8, 0))}, {"TOTAL", c.total}});
        // Two items of half the value each: adding the document's own total once per joined item
        // would count 200 for document 1 instead of 100.
        for (int seq : {1, 2})
            inserir("IT_CONTROLE_INTERNO", {{"EMPRESA", EmpresaAtual}, {"NUMERO", c.numero}, {"SEQ", seq},
                                            {"PRODUTO", 10}, {"QUANTIDADE", 1}, {"TOTAL", c.total / 2}});
    }
    testsupport::ScriptedDialogs d;
    Tfrmrel_mapa_faturamento_vendedor r;
    r.show();
    r.periodo.inicial->definir(QDate(2024, 3, 1));
    r.periodo.final->definir(QDate(2024, 3, 31));
    r.cbagrupar->setChecked(true);

    std::map<int, std::pair<double, double>> porRepresentante; // quantity, net value
    // The base starts at 100, the total of control document 1. Document 2 is dated February and
    // document 3 belongs to representative 3, so their 70 and 50 must stay out.
    double base = 100, quantidade = 0, total = 0;
    QStringList esperadas;
    for (const Nota& n : notas)
        if (vendaDeMarco(n)) {
            // Invoice totals are added in a loop of their own; inside the item loop an invoice
            // with two items would count twice.
            base += n.total;
            esperadas << QStringLiteral("%1/%2").arg(n.serie).arg(n.numero);
        }
    for (const Item& i : itens) {
        const Nota& n = notaDe(i);
        if (!vendaDeMarco(n))
            continue;
        const bool semDesconto = n.serie == 1 && n.numero == 1 && i.seq == 1;
        // An item of 100 with an ICMS discount of 10 counts as 90, while the item whose discount
        // was set to NULL keeps its 100.
        const double v = i.total - (semDesconto ? 0 : i.descontoIcms);
        porRepresentante[n.representante].first += i.quantidade;
        porRepresentante[n.representante].second += v;
        quantidade += i.quantidade;
        total += v;
    }
    esperadas.sort();
    const QStringList t = paginas(r, QStringLiteral("qr_windows_agrupado"));
    EXPECT_EQ(linhas(r), esperadas);
    EXPECT_DOUBLE_EQ(r.totalGeral(), base);
    for (const auto& [rep, s] : porRepresentante) {
        // The share is the representative's net item value over the base of invoice totals plus
        // control documents: 300 on a base of 1200 is 25 percent. The two sides are different
        // measures, so the shares need not add up to 100. As the percentage is part of the label
        // searched for, a wrong share leaves the totals unfound.
        const QString rotulo = QStringLiteral("T.O.T.A.L    R.E.P.R.E.S.E.N.T.A.N.T.E....:   ") +
                               dinheiro(s.second * 100 / base) + QLatin1Char('%');
        EXPECT_EQ(apos(t, rotulo, 2), (QStringList{qtd(s.first), dinheiro(s.second)})) << rep;
    }
    EXPECT_EQ(apos(t, QStringLiteral("T.O.T.A.L    G.E.R.A.L...:"), 2), (QStringList{qtd(quantidade), dinheiro(total)}));
    EXPECT_EQ(TituloRelatorio, QStringLiteral("Mapa do Faturamento de 01/03/2024 à 31/03/2024"));

    // Grouped, the representatives come in code order: UM (1) before DOIS (2).
    ASSERT_TRUE(r.PrepararRelatorio());
    QList<int> codigos;
    for (r.query1->first(); !r.query1->eof(); r.query1->next())
        codigos << r.query1->field(QStringLiteral("REPRESENTANTE")).asInt();
    // With a single representative the order check below would pass whatever the sorting, so at
    // least two are required first.
    EXPECT_GT(QSet<int>(codigos.begin(), codigos.end()).size(), 1);
    EXPECT_TRUE(std::is_sorted(codigos.begin(), codigos.end()));

    // An empty range bound stops the run.
    r.representantes.final->definir(QString(), QString());
    // The refusal shows its message before it throws, so the answer must already be waiting.
    d.answerOk();
    EXPECT_THROW(r.PrepararRelatorio(), ui::SilentAbort);
    EXPECT_EQ(d.lastText(), QStringLiteral("Representante Final não informado. Verifique..."));
}

// F2 opens no customer history on the taxes report nor on the detailed billing summary.
TEST_P(FaturamentoVendedor, F2OpensNoCustomerHistory)
{
    // A local variable would be gone when the registered factory is called later. The reset is
    // needed because a static keeps its count from one run of this test to the next.
    static int abertas; // the factory outlives the test
    abertas = 0;
    RegistrarFormulario(QStringLiteral("Tfrmcons_historico_cliente"), [] {
        ++abertas;
        auto* w = new QWidget;
        // Should a form open after all, it closes itself on the next turn of the event loop, so a
        // modal wait would end and the count would report the failure. Passing w as context drops
        // the call if the widget is destroyed earlier.
        QTimer::singleShot(0, w, &QWidget::close);
        return w;
    });
    testsupport::ScriptedDialogs d;
    Tfrmrel_mapa_nota_fiscal_venda_imposto imposto;
    Tfrmrel_mapa_resumo_faturamento_detalhado resumo;
    // The element type is spelled out because the two pointers have different types and none could
    // be deduced from the braces.
    for (QWidget* tela : std::initializer_list<QWidget*>{&imposto, &resumo}) {
        tela->show();
        QTest::keyClick(tela->focusWidget() ? tela->focusWidget() : tela, Qt::Key_F2);
        EXPECT_EQ(abertas, 0) << tela->objectName().toStdString();
    }
}

// "Configurar Impressora" prints the detailed billing summary at once, as "Impressora" does.
TEST_P(FaturamentoVendedor, DetailedSummaryPrinterSetUpAnswerPrintsAsThePrinterDoes)
{
    semear();
    Tfrmrel_mapa_resumo_faturamento_detalhado r;
    r.show();
    r.periodo.inicial->definir(QDate(2024, 3, 1));
    r.periodo.final->definir(QDate(2024, 3, 31));
    // The pages from the plain printer answer serve as the reference for the second run on the
    // same form.
    const QStringList direto = relatoriosteste::imprimirSemOutroDialogo(r, relatoriosteste::destinoImpressora());
    EXPECT_EQ(relatoriosteste::imprimirSemOutroDialogo(r, relatoriosteste::destinoConfigurarImpressora()), direto);
}

// "Limpar" leaves the groupings and the subgroup as the user set them.
TEST_P(FaturamentoVendedor, ClearKeepsTheGroupingsAndTheSubgroup)
{
    testsupport::ScriptedDialogs d;
    Tfrmrel_mapa_faturamento_vendedor vendedor;
    vendedor.show();
    // The box starts unticked, so finding it ticked after Limpar() cannot come from a return to
    // the default.
    EXPECT_FALSE(vendedor.cbagrupar->isChecked());
    vendedor.cbagrupar->setChecked(true);
    vendedor.Limpar();
    EXPECT_TRUE(vendedor.cbagrupar->isChecked());

    Tfrmrel_mapa_faturamento_vendedor_grupo_subgrupo_produto grupos;
    grupos.show();
    for (QCheckBox* c : {grupos.cbagrupar_representante, grupos.cbagrupar_grupo, grupos.cbagrupar_subgrupo})
        EXPECT_TRUE(c->isChecked()) << c->objectName().toStdString();
    grupos.cbagrupar_representante->setChecked(false);
    // The subgroup box is never touched directly: unticking the group must untick and disable it,
    // and Limpar() must not bring it back.
    grupos.cbagrupar_grupo->setChecked(false);
    grupos.Limpar();
    EXPECT_FALSE(grupos.cbagrupar_representante->isChecked());
    EXPECT_FALSE(grupos.cbagrupar_grupo->isChecked());
    EXPECT_FALSE(grupos.cbagrupar_subgrupo->isChecked());
    EXPECT_FALSE(grupos.cbagrupar_subgrupo->isEnabled());

    Tfrmrel_mapa_demonstrativo_venda_mensal_representante_resumido mensal;
    mensal.show();
    mensal.edtsubgrupo->definir(QStringLiteral("3"), QStringLiteral("MALHA"));
    mensal.Limpar();
    // Code and name are checked separately, since clearing either one alone would leave the field
    // half filled.
    EXPECT_EQ(mensal.edtsubgrupo->edit->text(), QStringLiteral("3"));
    EXPECT_EQ(mensal.edtsubgrupo->nome->text(), QStringLiteral("MALHA"));
}

KELMARIS_ON_BOTH_ENGINES(FaturamentoVendedor);
