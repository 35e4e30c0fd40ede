// The representatives' sales and commission reports and the internal
// control maps over small fixtures: the rules in tables, then each screen's
// rows and printed totals against sums taken here from the fixture rows,
// and the mailing of one PDF per representative.
#include "reports/sales_orders/regras_vendas_representantes.h"
#include "reports/sales_orders/telas_sales_orders.h"
#include "reports/sales_orders/urel_mapa_comissao_representante_detalhado.h"
#include "reports/sales_orders/urel_mapa_comissao_representante_resumido.h"
#include "reports/sales_orders/urel_mapa_comissao_venda_detalhado.h"
#include "reports/sales_orders/urel_mapa_comissao_venda_resumido.h"
#include "reports/sales_orders/urel_mapa_controle_interno_detalhado.h"
#include "reports/sales_orders/urel_mapa_controle_interno_diario.h"
#include "reports/sales_orders/urel_mapa_controle_interno_resumido.h"

#include "platform/report/format.h"
#include "tests/support/relatorios_teste.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

using relatoriosteste::RelatorioTeste;
using relatoriosteste::textos;
using testsupport::ScriptedDialogs;

namespace {

// Expected amounts go through the report's own formatter with a two-decimal mask, so a test
// compares text with text and never has to repeat the rounding or the separators by hand.
QString reais(double v)
{
    return report::formatNumber(v, QStringLiteral(",0.00"));
}

// ---- Rules ---------------------------------------------------------------------------

TEST(RegrasVendasRepresentantes, WhatCountsAsASale)
{
    // Columns are the invoice status and the two flags of the operation nature. Apart from the
    // last case, where both flags are blank, a rejected case differs from an accepted one in a
    // single value, so a failure points at the condition that broke.
    const struct {
        const char *status, *comissao, *faturamento;
        bool conta;
    } casos[] = {{"Faturada", "2", "2", true},       {"NFE Autorizada", "2", "2", true},
                 {"Pendente", "2", "2", false},      {"Cancelada", "2", "2", false},
                 {"NFE Cancelada", "2", "2", false}, {"Faturada", "1", "2", false},
                 {"Faturada", "2", "1", false},      {"Faturada", "", "", false}};
    // The case is printed on failure, because the expectation alone shows just two booleans.
    for (const auto& c : casos)
        EXPECT_EQ(ItemVendaComissionado(QString::fromUtf8(c.status), QString::fromUtf8(c.comissao),
                                        QString::fromUtf8(c.faturamento)),
                  c.conta)
            << c.status << " " << c.comissao << " " << c.faturamento;
}

// Ties the two value rules together: the commission is taken on the net value, so the result of
// the first call feeds the second.
TEST(RegrasVendasRepresentantes, NetValueCommissionAndTerms)
{
    // 100 less the 10 and 5 of discount leaves 85, and 3 % of 85 is 2.55. The commission is
    // compared with a tolerance because 2.55 has no exact binary form.
    const double liquido = ValorLiquidoItemVenda(100, 10, 5);
    EXPECT_DOUBLE_EQ(liquido, 85);
    EXPECT_NEAR(ComissaoItemVenda(3, liquido), 2.55, 1e-12);
    // A missing discount takes nothing off, and a missing percentage gives zero commission. Both
    // are null columns, not zeros, so they are passed as std::nullopt.
    EXPECT_DOUBLE_EQ(ValorLiquidoItemVenda(100, std::nullopt, std::nullopt), 100);
    EXPECT_DOUBLE_EQ(ComissaoItemVenda(std::nullopt, 100), 0);

    // Trailing zeros vanish from the text without leaving separators behind.
    EXPECT_EQ(TextoVencimentosNota({28, 35, 42, 0, 0}), QStringLiteral("28/35/42 Dias"));
    // A zero in first place drops its number but the next one keeps its slash, so the text begins
    // with "/". The expectation fixes that exact output.
    EXPECT_EQ(TextoVencimentosNota({0, 30, 60}), QStringLiteral("/30/60 Dias"));
    // With no term to show, whether the list is all zeros or empty, what remains is the suffix
    // with its leading space.
    EXPECT_EQ(TextoVencimentosNota({0, 0, 0}), QStringLiteral(" Dias"));
    EXPECT_EQ(TextoVencimentosNota({}), QStringLiteral(" Dias"));
}

// Runs the block rules at their boundary dates, one day on each side of the limit, where an
// inclusive and an exclusive comparison give different answers.
TEST(RegrasVendasRepresentantes, CommissionBlocks)
{
    // Both ends belong to the period: titles issued on the 1st and on the 31st count, the days
    // next to them do not.
    const QDate ini(2024, 3, 1), fim(2024, 3, 31);
    using B = BlocoComissao;
    // Billing titles: issued in the period or not.
    EXPECT_EQ(BlocoTituloFatura(QDate(2024, 3, 1), ini, fim), B::DoMes);
    EXPECT_EQ(BlocoTituloFatura(QDate(2024, 3, 31), ini, fim), B::DoMes);
    // 29 February exists in 2024 and is the day before the period opens.
    EXPECT_EQ(BlocoTituloFatura(QDate(2024, 2, 29), ini, fim), B::Nenhum);
    EXPECT_EQ(BlocoTituloFatura(QDate(2024, 4, 1), ini, fim), B::Nenhum);
    // A settlement-mode title's balance, once per title.
    EXPECT_EQ(BlocoSaldoLiquidacao(QDate(2024, 3, 30), 10, fim), B::Atrasada);
    // Due on the final date itself is not late. Lateness needs a due date strictly before it, as
    // in the case of the 30th above.
    EXPECT_EQ(BlocoSaldoLiquidacao(QDate(2024, 3, 31), 10, fim), B::ACreditar);
    // A title without balance has nothing left to earn, so it gets no block even though its due
    // date has passed.
    EXPECT_EQ(BlocoSaldoLiquidacao(QDate(2024, 3, 30), 0, fim), B::Nenhum);
    // Settlements: committed on the final date, before it, credited, neither.
    EXPECT_EQ(BlocoLiquidacao(QStringLiteral("Empenhado"), fim, fim), B::DoMes);
    // A commitment made before the final date puts the settlement in no block at all; it does not
    // fall back to the month or to the amounts to credit.
    EXPECT_EQ(BlocoLiquidacao(QStringLiteral("Empenhado"), QDate(2024, 3, 30), fim), B::Nenhum);
    EXPECT_EQ(BlocoLiquidacao(QStringLiteral("Creditado"), QDate(), fim), B::Nenhum);
    // A missing status and one that is neither committed nor credited are handled alike: both are
    // still to be credited. The commitment date plays no part and may be null.
    EXPECT_EQ(BlocoLiquidacao(QString(), QDate(), fim), B::ACreditar);
    EXPECT_EQ(BlocoLiquidacao(QStringLiteral("Pendente"), QDate(), fim), B::ACreditar);
    // The block texts sort in the statement's order.
    EXPECT_LT(TextoBlocoComissao(B::Atrasada), TextoBlocoComissao(B::DoMes));
    // With the comparison above this fixes the whole order, late, month, to credit. These are
    // plain string comparisons, so rewording a block text can reorder the statement.
    EXPECT_LT(TextoBlocoComissao(B::DoMes), TextoBlocoComissao(B::ACreditar));
}

TEST(RegrasVendasRepresentantes, AbatementAndIncomeTax)
{
    // 1000 at 5 %, billing commission 50, abatement 10 %.
    const AbatimentoComissao a = AbaterComissao(50, 1000, 10);
    // The percentage cuts both figures: 10 % of the commission of 50 leaves 45, and 10 % of the
    // 1000 received leaves 900. The abated field holds the commission lost, 5, not the 100 taken
    // off the receipt.
    EXPECT_DOUBLE_EQ(a.comissao, 45);
    EXPECT_DOUBLE_EQ(a.abatido, 5);
    EXPECT_DOUBLE_EQ(a.recebido, 900);
    // Zero per cent must hand both amounts back untouched.
    const AbatimentoComissao sem = AbaterComissao(50, 1000, 0);
    EXPECT_DOUBLE_EQ(sem.comissao, 50);
    EXPECT_DOUBLE_EQ(sem.abatido, 0);
    EXPECT_DOUBLE_EQ(sem.recebido, 1000);

    // Each amount goes to a sum chosen by its block and, within the month, by its document type,
    // because tax is worked out on the invoices alone.
    ResumoComissao r;
    r.somar(BlocoComissao::Atrasada, QStringLiteral("NF"), 6);
    r.somar(BlocoComissao::DoMes, QStringLiteral("NF"), 100);
    r.somar(BlocoComissao::DoMes, QStringLiteral("RT"), 40); // in the gross, never taxed
    r.somar(BlocoComissao::ACreditar, QStringLiteral("NF"), 11);
    // The month's gross is 100 + 40. The late 6 and the 11 to credit stay outside and enter only
    // the final total.
    EXPECT_DOUBLE_EQ(r.brutoMes(), 140);
    // 1.5 % of the invoices' 100 = 1.50: withheld only above the minimum.
    const struct {
        // With a tax of 1.50, a minimum of 2 withholds nothing, nor does a minimum of exactly 1.5;
        // a minimum of 1 lets the full 1.50 through. The minimum is a threshold and is not
        // deducted from the tax.
        double minimo, irpf;
    } casos[] = {{2, 0}, {1.5, 0}, {1, 1.5}};
    for (const auto& c : casos) {
        EXPECT_DOUBLE_EQ(r.irpf(1.5, c.minimo), c.irpf) << c.minimo;
        // When tax is withheld the month nets 138.50, and the total becomes 6 + 138.50 + 11 =
        // 155.50. Without it they are 140 and 157.
        EXPECT_DOUBLE_EQ(r.liquidoMes(1.5, c.minimo), 140 - c.irpf);
        EXPECT_DOUBLE_EQ(r.total(1.5, c.minimo), 6 + 140 - c.irpf + 11);
    }
}

TEST(RegrasVendasRepresentantes, SharesAndAveragePrice)
{
    // 25 out of 200 is 12.5 %. A whole of zero gives 0 instead of dividing by it, which is what an
    // empty report would otherwise do.
    EXPECT_DOUBLE_EQ(ParticipacaoPercentual(25, 200), 12.5);
    EXPECT_DOUBLE_EQ(ParticipacaoPercentual(25, 0), 0);
    EXPECT_DOUBLE_EQ(PrecoMedioControle(100, 4), 25);
    // Zero quantity gives 0, again in place of a division.
    EXPECT_DOUBLE_EQ(PrecoMedioControle(100, 0), 0);
    EXPECT_DOUBLE_EQ(PrecoMedioControle(0, 4), 0);
    // A negative value gives 0 as well, not an average of -2.50.
    EXPECT_DOUBLE_EQ(PrecoMedioControle(-10, 4), 0);
}

// ---- Screens ---------------------------------------------------------------------------

struct ItemNota {
    // True puts the row in the second company. Invoice number 1 exists in both companies, so a
    // number identifies an invoice only together with this flag.
    bool outra;
    int numero;
    const char* status;
    int representante;
    QDate emissao;
    // Position of the item in its invoice; the product code and description are built from it, so
    // item 1 is product 101.
    int seq;
    // Must be one of the natures inserted in SetUp: "5101" earns commission, "5910" does not.
    const char* natureza;
    // The unit price is derived as total over quantity, so the quantity can't be zero. The two
    // discounts are amounts, while the last field is a percentage.
    double quantidade, total, descontoIcms, descontoRateado, percentual;
};

// March 2024: counted and not counted items of three representatives.
const ItemNota itensNota[] = {
    {false, 1, "Faturada", 1, QDate(2024, 3, 5), 1, "5101", 2, 100, 10, 5, 3},
    {false, 1, "Faturada", 1, QDate(2024, 3, 5), 2, "5910", 1, 50, 0, 0, 3},  // no commission
    {false, 2, "NFE Autorizada", 1, QDate(2024, 3, 31), 1, "5101", 1, 200, 0, 0, 5},
    {false, 3, "Faturada", 2, QDate(2024, 3, 10), 1, "5101", 3, 300, 0, 0, 2},
    {false, 4, "Cancelada", 1, QDate(2024, 3, 11), 1, "5101", 1, 1000, 0, 0, 2},
    {false, 5, "Faturada", 3, QDate(2024, 3, 12), 1, "5101", 1, 400, 0, 0, 1},  // inactive
    {false, 6, "Faturada", 1, QDate(2024, 4, 1), 1, "5101", 1, 700, 0, 0, 1},   // April
    {false, 7, "Pendente", 2, QDate(2024, 3, 12), 1, "5101", 1, 900, 0, 0, 1},
    {true, 1, "Faturada", 1, QDate(2024, 3, 7), 1, "5101", 4, 500, 0, 0, 4},
};

// Decides which fixture rows the expected sums include. It repeats the nature flags stored by
// SetUp, so a new nature, or a changed flag, has to be entered in both places.
bool contaItem(const ItemNota& i)
{
    // Only the month is compared, which is enough while the rows all belong to 2024. "5101" is
    // given the flag that earns commission and any other nature the one that does not.
    return i.emissao.month() == 3 &&
           ItemVendaComissionado(QString::fromUtf8(i.status), QString::fromLatin1(i.natureza) == QLatin1String("5101")
                                                                  ? QStringLiteral("2")
                                                                  : QStringLiteral("1"),
                                 QStringLiteral("2"));
}

// Gives each test two companies with the same customer and nature codes. Invoices are not part of
// the set-up: a test that needs them calls notas(), so the others start without sales and can
// insert their own.
class RelatoriosRepresentantes : public RelatorioTeste {
protected:
    void SetUp() override
    {
        RelatorioTeste::SetUp();
        RegistrarTelasSalesOrders();
        // The permissions take consecutive codes in list order, so the seven screens get 38301 to
        // 38307. Inserting a name in the middle shifts the codes after it.
        int codigo = 38301;
        for (const char* f :
             {"frmrel_mapa_comissao_venda_detalhado", "frmrel_mapa_comissao_venda_resumido",
              "frmrel_mapa_comissao_representante_detalhado", "frmrel_mapa_comissao_representante_resumido",
              "frmrel_mapa_controle_interno_diario", "frmrel_mapa_controle_interno_resumido",
              "frmrel_mapa_controle_interno_detalhado"})
            permitir(QString::fromLatin1(f), codigo++);
        // Must come before the inserts below, which use the new number for the second company's
        // rows.
        outra = relatoriosteste::novaEmpresa();
        sql(QStringLiteral("INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (%1, 'Outra %1')").arg(outra));
        // "1" in the last column is an active representative and "2" an inactive one. ALICE's
        // address has mixed case and BRENO's is only blanks, so the mailing tests can see how each
        // is treated.
        const struct {
            bool outra;
            int codigo;
            const char *nome, *email, *inativo;
        } representantes[] = {{false, 1, "ALICE", "Alice@Exemplo.COM", "1"},
                              {false, 2, "BRENO", "  ", "1"},
                              {false, 3, "CAIO", "caio@exemplo.com", "2"},
                              {true, 1, "ALICE OUTRA", "alice2@exemplo.com", "1"}};
        // Code 1 of both companies is one person (one CPF), as in companies
        // that share their registers.
        for (const auto& r : representantes)
            inserir("REPRESENTANTE_VENDA", {{"EMPRESA", r.outra ? outra : EmpresaAtual},
                                            {"CADASTRO", r.codigo},
                                            {"NOME", QString::fromUtf8(r.nome)},
                                            {"EMAIL", QString::fromUtf8(r.email)},
                                            {"INATIVO", QString::fromLatin1(r.inativo)},
                                            {"CNPJ_CPF", QStringLiteral("%1.%2").arg(r.codigo).arg(EmpresaAtual)}});
        // Both companies get the same codes, so an item of either finds its customer and nature in
        // its own company.
        for (int e : {EmpresaAtual, outra}) {
            inserir("CLIENTE", {{"EMPRESA", e}, {"CADASTRO", 10}, {"NOME", "CLIENTE DEZ"}});
            inserir("CLIENTE", {{"EMPRESA", e}, {"CADASTRO", 20}, {"NOME", "CLIENTE VINTE"}});
            inserir("NATUREZA_OPERACAO", {{"EMPRESA", e}, {"CADASTRO", "5101"}, {"GERA_COMISSAO", "2"},
                                          {"GERA_FATURAMENTO_OPERACIONAL", "2"}});
            // Differs from "5101" in the commission flag alone, so an item left out because of it
            // was left out for that reason.
            inserir("NATUREZA_OPERACAO", {{"EMPRESA", e}, {"CADASTRO", "5910"}, {"GERA_COMISSAO", "1"},
                                          {"GERA_FATURAMENTO_OPERACIONAL", "2"}});
        }
        // A report of every company reads only where the user may open it in each.
        permitirEmTodasAsEmpresas();
    }

    // "Every company" reads the whole test database: earlier tests' companies go.
    void somenteEstasEmpresas()
    {
        // Item tables come before the tables that own them. A table name can't be a bound
        // parameter, so it is put into the text from this fixed list, while the company numbers
        // are bound.
        for (const char* t : {"IT_NOTA", "NOTA", "IT_RECEBER", "RECEBER", "REPRESENTANTE_VENDA"})
            executar(QStringLiteral("DELETE FROM %1 WHERE EMPRESA NOT IN (:E, :O)").arg(QString::fromLatin1(t)),
                     {{"E", EmpresaAtual}, {"O", outra}});
    }

    // Writes the fixture rows as invoices and items. Items of one invoice must agree in status,
    // representative and date, since the header is taken from the first of them.
    void notas()
    {
        // Remembers the headers already written, by company and number. With the number alone, the
        // second company's invoice 1 would be skipped and its item left without a header.
        QSet<QPair<bool, int>> feitas;
        for (const ItemNota& i : itensNota) {
            const int e = i.outra ? outra : EmpresaAtual;
            // Invoice 1 of the current company has two rows: the first writes header and item, the
            // second only its item.
            if (!feitas.contains({i.outra, i.numero})) {
                feitas.insert({i.outra, i.numero});
                // Issued in the afternoon: the final day counts whole.
                inserir("NOTA", {{"EMPRESA", e}, {"SERIE", 1}, {"NUMERO", i.numero},
                                 {"STATUS", QString::fromUtf8(i.status)}, {"REPRESENTANTE", i.representante},
                                 {"CLIENTE", 10}, {"EMISSAO", QDateTime(i.emissao, QTime(15, 30))},
                                 {"DIAS_01", 28}, {"DIAS_02", 35}, {"DIAS_03", 42}});
            }
            // The unit price follows from the total: 100 over a quantity of 2 is stored as 50.
            inserir("IT_NOTA", {{"EMPRESA", e}, {"SERIE", 1}, {"NUMERO", i.numero}, {"SEQ", i.seq},
                                {"PRODUTO", 100 + i.seq}, {"DESCRICAO", QStringLiteral("PRODUTO %1").arg(i.seq)},
                                {"NATUREZA_OPERACAO", QString::fromLatin1(i.natureza)}, {"QUANTIDADE", i.quantidade},
                                {"VALOR", i.total / i.quantidade}, {"TOTAL", i.total}, {"DESCONTO_ICMS", i.descontoIcms},
                                {"VALOR_DESCONTO_RATEADO", i.descontoRateado}, {"PERCENTUAL_COMISSAO", i.percentual}});
        }
    }

    // Net sales and commission the fixture gives a representative (company, code).
    std::pair<double, double> vendas(bool outraEmpresa, int representante, bool soAtivos) const
    {
        // For ALICE in the current company this gives 85 + 200 = 285 with 2.55 + 10 = 12.55 of
        // commission, and in the other company 500 with 20. BRENO has 300 with 6 and CAIO 400 with
        // 4.
        double base = 0, comissao = 0;
        for (const ItemNota& i : itensNota) {
            if (i.outra != outraEmpresa || i.representante != representante || !contaItem(i))
                continue;
            // Code 3 of the current company is CAIO, the inactive one. The flag exists because the
            // detailed report drops him and the summary keeps him.
            if (soAtivos && !i.outra && i.representante == 3)
                continue;
            // The sums use the same rule functions as the first tests check with literal numbers,
            // so here they can serve as the expectation.
            const double l = ValorLiquidoItemVenda(i.total, i.descontoIcms, i.descontoRateado);
            base += l;
            comissao += ComissaoItemVenda(i.percentual, l);
        }
        // A representative without counted items yields two zeros.
        return {base, comissao};
    }

    // Number of the second company, valid once SetUp has run.
    int outra = 0;
};

// Checks the grouping across companies: ALICE's rows under code 1 in both must end in one totals
// line.
TEST_P(RelatoriosRepresentantes, DetailedSalesGroupsEachRepresentativeCode)
{
    notas();
    somenteEstasEmpresas();
    Tfrmrel_mapa_comissao_venda_detalhado r;
    r.show();
    // The default period is March 2024 and the default range runs from the first to the last code.
    // The tests that leave these fields alone rely on both defaults.
    EXPECT_EQ(r.periodo.inicial->texto(), QStringLiteral("01/03/2024"));
    EXPECT_EQ(r.cadastro.inicial->edit->text(), QStringLiteral("1"));
    EXPECT_EQ(r.cadastro.final->edit->text(), QStringLiteral("3"));
    // Zero chooses every company.
    r.edtempresa->buscar(0);
    ASSERT_TRUE(r.PrepararRelatorio());
    // The detailed report leaves out the inactive representative, the
    // cancelled and pending invoices and the nature without commission.
    // Code 1 of both companies is one representative.
    ASSERT_EQ(r.representantes().size(), 2);
    // The printed texts come as a flat list in layout order. Searching the list matches a whole
    // text, while searching the joined string finds a fragment and can span neighbouring texts.
    const QStringList t = textos(r.layoutRelatorio(QStringLiteral("rl")));
    const QString joined = t.join('|');
    EXPECT_FALSE(joined.contains(QStringLiteral("CAIO")));
    EXPECT_TRUE(t.contains(QStringLiteral("28/35/42 Dias")));
    // Figures of the first item: net 85, the 15 of both discounts added together, and 3 % of 85.
    EXPECT_TRUE(t.contains(reais(85))) << joined.toStdString();
    EXPECT_TRUE(t.contains(reais(15)));
    EXPECT_TRUE(t.contains(reais(2.55)));
    // Each representative's totals, in name order: ALICE (her rows of both companies), BRENO.
    const QList<std::pair<double, double>> esperados{
        {vendas(false, 1, true).first + vendas(true, 1, true).first,
         vendas(false, 1, true).second + vendas(true, 1, true).second},
        vendas(false, 2, true)};
    // Counts the totals lines met so far and selects the expected pair: 785 with 32.55 for ALICE
    // over both companies, then 300 with 6 for BRENO.
    int k = 0;
    for (int i = 0; i < t.size() && k < esperados.size(); ++i) {
        if (t[i] != QStringLiteral("T.O.T.A.I.S. ==>"))
            continue;
        // The three texts after the label are quantity, net sales and commission; the quantity is
        // not compared here.
        const QStringList s = t.mid(i + 1, 3);
        EXPECT_EQ(s.value(1), reais(esperados[k].first)) << k;
        EXPECT_EQ(s.value(2), reais(esperados[k].second)) << k;
        ++k;
    }
    // Without this, a layout that printed no totals line would pass, because the loop would have
    // compared nothing.
    EXPECT_EQ(k, 2);
    EXPECT_TRUE(joined.contains(QStringLiteral("Mapa das Vendas dos Representantes de 01/03/2024 à 31/03/2024")));

    // One company only: the other company's representative is gone.
    r.edtempresa->buscar(EmpresaAtual);
    ASSERT_TRUE(r.PrepararRelatorio());
    // The count does not change, since the two ALICE rows were already a single entry when both
    // companies were read. ALICE and BRENO of this company remain.
    EXPECT_EQ(r.representantes().size(), 2);
}

// Follows the whole mailing path: destination dialog, warning about the missing address, one
// message and one PDF for each representative, and the closing of the screen.
TEST_P(RelatoriosRepresentantes, DetailedSalesMailsOnePdfPerRepresentative)
{
    notas();
    somenteEstasEmpresas();
    struct Mensagem {
        QString assunto, corpo;
        QStringList para, anexos;
    };
    QList<Mensagem> enviadas;
    // Messages are collected here instead of being sent. The list is captured by reference, so it
    // must outlive any mailing done through this sender.
    DefinirEnvioEmailRelatorio([&enviadas](const QString& a, const QString& c, const QStringList& p,
                                           const QStringList& x) { enviadas << Mensagem{a, c, p, x}; });
    ScriptedDialogs dialogos;
    // Created with new because it deletes itself on closing; an object on the stack would be
    // destroyed twice.
    auto* r = new Tfrmrel_mapa_comissao_venda_detalhado;
    // A QPointer turns null when its object is destroyed, which lets the end of the test ask about
    // the screen without touching freed memory.
    QPointer<Tfrmrel_mapa_comissao_venda_detalhado> vivo(r);
    r->setAttribute(Qt::WA_DeleteOnClose);
    r->show();
    r->edtempresa->buscar(0);
    // Dialogs are scripted before printing starts, as printing opens them itself and waits for an
    // answer.
    dialogos.onDialog([](QDialog& dialogo) {
        // Casting to a reference throws if some other dialog turns up first, so the wrong window
        // can't be filled in unnoticed.
        auto& destino = dynamic_cast<TfrmDestino&>(dialogo);
        // The dialog is shown before its buttons are clicked, and its own result is returned, as a
        // run by hand would give.
        dialogo.show();
        EXPECT_FALSE(destino.cbDOS->isEnabled());
        destino.rbemail->click();
        destino.btnOk->click();
        return dialogo.result();
    });
    dialogos.answerOk(); // BRENO has a blank address
    r->Imprimir();
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("O Representante BRENO não Possuí E-mail Cadastrado. Verifique..."));
    // Code order: code 1 once, to the address met first (ALICE before ALICE OUTRA),
    // holding both companies' rows; then BRENO without an address.
    ASSERT_EQ(enviadas.size(), 2);
    EXPECT_EQ(enviadas[0].para, QStringList{QStringLiteral("alice@exemplo.com")});
    // The blank address does not stop the message: after the warning it is still handed over with
    // its PDF and an empty recipient list.
    EXPECT_TRUE(enviadas[1].para.isEmpty());
    EXPECT_EQ(enviadas[0].assunto, QStringLiteral("Relatório das Comissões"));
    // Line breaks are compared exactly, with their mix of "\r\n" and "\n". Only the start is
    // checked, so text may follow the signature.
    EXPECT_TRUE(enviadas[0].corpo.startsWith(
        QStringLiteral("Segue em Anexo o Relatório da Comissão referente ao período de 01/03/2024 à 31/03/2024.\r\n\n\n\n"
                       "SAUDAÇÕES\r\n\nMalharia Teste")))
        << enviadas[0].corpo.toStdString();
    const QStringList nomes{QStringLiteral("1 - ALICE"), QStringLiteral("2 - BRENO")};
    // 285 of this company plus 500 of the other, 785 in all.
    const double totalAlice = vendas(false, 1, true).first + vendas(true, 1, true).first;
    // Both attachments end in the same file name, so two distinct paths show that the second PDF
    // did not overwrite the first.
    QSet<QString> arquivos;
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(enviadas[i].anexos.size(), 1);
        arquivos << enviadas[i].anexos[0];
        EXPECT_TRUE(enviadas[i].anexos[0].endsWith(QStringLiteral("Relatorio_Comissao_Venda_Detalhado.pdf")));
        const QString texto = relatoriosteste::textoPdf(enviadas[i].anexos[0]);
        EXPECT_TRUE(texto.contains(nomes[i])) << texto.toStdString();
        // Each file must hold its own representative and nobody else's: the name and the total of
        // one must be absent from the other.
        EXPECT_FALSE(texto.contains(i == 0 ? QStringLiteral("BRENO") : QStringLiteral("ALICE"))) << i;
        EXPECT_EQ(texto.contains(reais(totalAlice)), i == 0) << i;
    }
    EXPECT_EQ(arquivos.size(), 2);
    // The screen closes itself after mailing.
    QCoreApplication::processEvents();
    // Deletion on close is posted as a deferred event, which processEvents by itself may leave in
    // the queue. It is sent explicitly so that the check below does not depend on a later event
    // loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(vivo.isNull());
}

// Compares each line with the fixture sums, then the shares with each other, then the totals shown
// on the screen, and last runs the same screen on an empty period.
TEST_P(RelatoriosRepresentantes, SummarySalesSharesAddUpTo100)
{
    notas();
    Tfrmrel_mapa_comissao_venda_resumido r;
    r.show();
    r.edtempresa->buscar(EmpresaAtual);
    // Fills the grid's table without printing anything.
    r.Gerar();
    // Every representative, the inactive one too; in name order.
    ASSERT_EQ(r.tbtemp->recordCount(), 3);
    // 285 + 300 + 400 = 985. The inactive representative is part of the whole, hence the false
    // passed to vendas.
    double total = 0;
    for (int c : {1, 2, 3})
        total += vendas(false, c, false).first;
    double soma = 0, comissao = 0;
    QStringList nomes;
    for (r.tbtemp->first(); !r.tbtemp->eof(); r.tbtemp->next()) {
        // Expectations are looked up by the code of the row, so this loop does not depend on the
        // order; the names gathered along the way check the order separately.
        const int codigo = r.tbtemp->field(QStringLiteral("REPRESENTANTE")).asInt();
        const auto [base, com] = vendas(false, codigo, false);
        nomes << r.tbtemp->field(QStringLiteral("NOME_REPRESENTANTE")).asString();
        EXPECT_NEAR(r.tbtemp->field(QStringLiteral("BASE_CALCULO")).asDouble(), base, 1e-9);
        EXPECT_NEAR(r.tbtemp->field(QStringLiteral("VALOR_COMISSAO")).asDouble(), com, 1e-9);
        // The share is kept with two decimals.
        EXPECT_NEAR(r.tbtemp->field(QStringLiteral("PERCENTUAL_SOBRE_TOTAL")).asDouble(),
                    std::round(base / total * 10000) / 100, 1e-9);
        // Adds the shares as printed: 28,93 + 30,46 + 40,61.
        soma += std::round(r.tbtemp->field(QStringLiteral("PERCENTUAL_SOBRE_TOTAL")).asDouble() * 100) / 100;
        comissao += com;
    }
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("ALICE"), QStringLiteral("BRENO"), QStringLiteral("CAIO")}));
    // Three shares rounded to two decimals can be off by at most 0.005 each, which is where 0.015
    // comes from.
    EXPECT_NEAR(soma, 100, 0.015);
    // The boxes show 985,00 and 22,55, the sums over the three lines.
    EXPECT_EQ(r.edtbase_calculo->text(), reais(total));
    EXPECT_EQ(r.edtvalor_comissao->text(), reais(comissao));

    // A period without sales: an empty grid, and printing says there is nothing.
    r.periodo.inicial->definir(QDate(2023, 1, 1));
    r.periodo.final->definir(QDate(2023, 1, 31));
    // Generating again must replace the earlier rows; if they were kept, the count would still be
    // 3.
    r.Gerar();
    EXPECT_EQ(r.tbtemp->recordCount(), 0);
    ScriptedDialogs dialogos;
    // The answer is queued first because printing shows its message and waits for it.
    dialogos.answerOk();
    r.Imprimir();
    EXPECT_EQ(dialogos.lastText(), MensagemRelatorioSemDados);
}

// Items whose net value and commission carry a third decimal: each line keeps
// cents, and a representative's totals are the sums of his printed lines.
TEST_P(RelatoriosRepresentantes, SalesLinesKeepCentsSoTotalsAddUp)
{
    // A representative of her own and no call to notas(), so the invoice below is the only sale
    // and its totals can be read without others mixed in.
    inserir("REPRESENTANTE_VENDA", {{"EMPRESA", EmpresaAtual}, {"CADASTRO", 4}, {"NOME", "DIVA"}, {"INATIVO", "1"}});
    inserir("NOTA", {{"EMPRESA", EmpresaAtual}, {"SERIE", 1}, {"NUMERO", 40}, {"STATUS", "Faturada"},
                     {"REPRESENTANTE", 4}, {"CLIENTE", 10}, {"EMISSAO", QDateTime(QDate(2024, 3, 20), QTime(9, 0))}});
    // Each line is worth 10.005 with 0.05 % of commission, about 0.005. Both lie at the half cent,
    // where rounding a line and rounding the sum give different results.
    for (int seq = 1; seq <= 3; ++seq)
        inserir("IT_NOTA", {{"EMPRESA", EmpresaAtual}, {"SERIE", 1}, {"NUMERO", 40}, {"SEQ", seq}, {"PRODUTO", 100 + seq},
                            {"DESCRICAO", QStringLiteral("PRODUTO %1").arg(seq)}, {"NATUREZA_OPERACAO", "5101"},
                            {"QUANTIDADE", 1}, {"VALOR", 10.005}, {"TOTAL", 10.005}, {"DESCONTO_ICMS", 0},
                            {"VALOR_DESCONTO_RATEADO", 0}, {"PERCENTUAL_COMISSAO", 0.05}});
    // Lines of 10,01 with 0,01 of commission: 30,03 and 0,03, where the
    // unrounded sums would print 30,02 and 0,02.
    Tfrmrel_mapa_comissao_venda_detalhado d;
    d.show();
    // The range is narrowed to code 4, so the first totals line found is hers.
    d.cadastro.inicial->buscar(4);
    d.cadastro.final->buscar(4);
    ASSERT_TRUE(d.PrepararRelatorio());
    const QStringList t = textos(d.layoutRelatorio(QStringLiteral("rl")));
    const qsizetype i = t.indexOf(QStringLiteral("T.O.T.A.I.S. ==>"));
    // Stops here if the label is missing; otherwise the texts would be taken from the start of the
    // list.
    ASSERT_GE(i, 0);
    // Quantity 3, then three times 10.01 and three times 0.01.
    EXPECT_EQ(t.mid(i + 1, 3), (QStringList{reais(3), reais(30.03), reais(0.03)})) << t.join('|').toStdString();

    Tfrmrel_mapa_comissao_venda_resumido r;
    r.show();
    r.edtempresa->buscar(EmpresaAtual);
    r.Gerar();
    // The summary has to reach the same figures by its own path, so the two reports can't disagree
    // by a cent.
    ASSERT_TRUE(r.tbtemp->locate(QStringLiteral("REPRESENTANTE"), 4));
    EXPECT_DOUBLE_EQ(r.tbtemp->field(QStringLiteral("BASE_CALCULO")).asDouble(), 30.03);
    EXPECT_DOUBLE_EQ(r.tbtemp->field(QStringLiteral("VALOR_COMISSAO")).asDouble(), 0.03);
    // As the only seller in the period she holds the whole of it.
    EXPECT_DOUBLE_EQ(r.tbtemp->field(QStringLiteral("PERCENTUAL_SOBRE_TOTAL")).asDouble(), 100);
    EXPECT_EQ(r.edtbase_calculo->text(), reais(30.03));
    EXPECT_EQ(r.edtvalor_comissao->text(), reais(0.03));
}

// ---- Commission statement ----------------------------------------------------------------

struct Titulo {
    // Settlements refer to a title by this number, so it must be unique in the table.
    int numero;
    const char* documento;
    // Decides when commission is earned: "Fatura" when the title is issued, the "Liquidação" modes
    // when it is paid.
    const char* modo;
    QDate emissao, vencimento;
    // The rate applies to balances, as in 3 % of 200 = 6, while the billing commission is a ready
    // amount. The last figure is the percentage by which a billing commission is abated.
    double valor, saldo, comissaoReal, comissaoFatura, percAbatimento;
    // A null pointer is stored as a database null, which is not the same case as an empty text.
    const char* statusFatura;
};
struct Liquidacao {
    // Number of the title settled, and the position of this payment within it.
    int numero, item;
    QDate data;
    double valor, comissao;
    const char* status;
    // Day the commission was committed. An invalid date is stored as null.
    QDate empenho;
};

// Titles 1, 3, 4, 5 and 6 each give at least one statement row. Title 2 was issued in February,
// title 7 is already credited and title 8 carries no commission, so these three must stay out of
// the statement.
const Titulo titulos[] = {
    {1, "NF", "Fatura", QDate(2024, 3, 5), QDate(2024, 4, 5), 1000, 0, 5, 50, 10, nullptr},
    {2, "NF", "Fatura", QDate(2024, 2, 20), QDate(2024, 3, 20), 500, 0, 5, 25, 0, "Creditado"},
    {3, "NF", "Liquidação", QDate(2024, 2, 1), QDate(2024, 3, 30), 200, 200, 3, 0, 0, nullptr},
    {4, "NF", "Liquidação", QDate(2024, 2, 1), QDate(2024, 3, 31), 100, 100, 3, 0, 0, nullptr},
    {5, "NF", "Liquidação Integral", QDate(2024, 2, 1), QDate(2024, 4, 10), 600, 300, 2, 0, 0, nullptr},
    {6, "RT", "Liquidação", QDate(2024, 2, 1), QDate(2024, 3, 10), 500, 0, 2, 0, 0, nullptr},
    {7, "NF", "Liquidação", QDate(2024, 2, 1), QDate(2024, 3, 10), 100, 0, 2, 0, 0, nullptr},
    {8, "NF", "Fatura", QDate(2024, 3, 10), QDate(2024, 4, 10), 100, 100, 0, 0, 0, nullptr},
};
// Title 5 has the three cases side by side: committed on the final date, committed on the 15th and
// not committed. Its payments of 100 each account for the 300 missing from its balance of 600.
const Liquidacao liquidacoes[] = {
    {5, 1, QDate(2024, 3, 5), 100, 2, "Empenhado", QDate(2024, 3, 31)},
    {5, 2, QDate(2024, 3, 6), 100, 2, "Empenhado", QDate(2024, 3, 15)},
    {5, 3, QDate(2024, 3, 7), 100, 2, nullptr, QDate()},
    {6, 1, QDate(2024, 3, 8), 500, 10, "Empenhado", QDate(2024, 3, 31)},
    {7, 1, QDate(2024, 3, 9), 100, 2, "Creditado", QDate()},
};

// Adds receivables and tax parameters to the companies and representatives of the base fixture.
class ComissoesRepresentantes : public RelatoriosRepresentantes {
protected:
    // All titles go to code 1 of the current company. The received amount is derived as value less
    // balance, so the table can't contradict itself.
    void titulosComissao()
    {
        for (const Titulo& t : titulos)
            inserir("RECEBER",
                    {{"EMPRESA", EmpresaAtual}, {"DOCUMENTO", QString::fromLatin1(t.documento)}, {"CLIENTE", 10},
                     {"NUMERO", t.numero}, {"SERIE", 1}, {"SEQ", 1}, {"VENDEDOR", 1},
                     {"EMISSAO", QDateTime(t.emissao, QTime(0, 0))}, {"VENCIMENTO", QDateTime(t.vencimento, QTime(0, 0))},
                     {"VALOR", t.valor}, {"SALDO", t.saldo}, {"VALOR_RECEBIDO", t.valor - t.saldo},
                     {"COMISSAO_REAL", t.comissaoReal}, {"TIPO_COMISSAO", QString::fromUtf8(t.modo)},
                     {"VALOR_COMISSAO_FATURA", t.comissaoFatura},
                     {"STATUS_COMISSAO_FATURA", t.statusFatura ? QVariant(QString::fromLatin1(t.statusFatura)) : QVariant()},
                     {"PERC_COMISSAO_DESCONTO_IC", t.percAbatimento}});
        for (const Liquidacao& l : liquidacoes) {
            // The settlement takes its document type from its title. The result is dereferenced
            // without a test for the end, so each settlement must name a title in the table.
            const Titulo& t = *std::find_if(std::begin(titulos), std::end(titulos),
                                            [&](const Titulo& x) { return x.numero == l.numero; });
            // The commitment is stored at 16:00. The one on 31 March must still count as made on
            // the final date, so a comparison with midnight would lose it.
            inserir("IT_RECEBER",
                    {{"EMPRESA", EmpresaAtual}, {"DOCUMENTO", QString::fromLatin1(t.documento)}, {"CLIENTE", 10},
                     {"NUMERO", l.numero}, {"SERIE", 1}, {"SEQ", 1}, {"ITEM", l.item},
                     {"DATA", QDateTime(l.data, QTime(9, 0))}, {"VALOR", l.valor}, {"VALOR_COMISSAO_LIQUIDACAO", l.comissao},
                     {"STATUS_COMISSAO_LIQUIDACAO", l.status ? QVariant(QString::fromLatin1(l.status)) : QVariant()},
                     {"DATA_COMISSAO_EMPENHADA", l.empenho.isValid() ? QVariant(QDateTime(l.empenho, QTime(16, 0)))
                                                                     : QVariant()}});
        }
    }

    // Sets the rate and the minimum of the current company; the second company keeps its own.
    void irpf(double percentual, double minimo)
    {
        executar(QStringLiteral("UPDATE PARSIS SET PERCENTUAL_IRPF = :P, VALOR_MINIMO_IRPF = :M WHERE EMPRESA = :E"),
                 {{"P", percentual}, {"M", minimo}, {"E", EmpresaAtual}});
        // Reopened so that the reports work with the values just written and not with those loaded
        // earlier.
        dm->AbrirParametrosEmpresa();
    }
};

// Checks the same data three times: the rows, the sums by block, and the figures printed from
// them.
TEST_P(ComissoesRepresentantes, StatementListsEachCommissionOnceInItsBlock)
{
    titulosComissao();
    irpf(1.5, 10);
    Tfrmrel_mapa_comissao_representante_detalhado r;
    r.show();
    r.rgexibir.escolher(0); // "Todos"
    ASSERT_TRUE(r.PrepararRelatorio());
    // (title, block, commission, received, abated) of every row, as listed.
    QStringList linhas;
    // One string per row makes a missing, repeated or misplaced row show up in a single comparison
    // of the lists.
    for (r.tbtemp->first(); !r.tbtemp->eof(); r.tbtemp->next())
        linhas << QStringLiteral("%1|%2|%3|%4|%5")
                      .arg(r.tbtemp->field(QStringLiteral("numero")).asInt())
                      .arg(r.tbtemp->field(QStringLiteral("bloco")).asInt())
                      .arg(r.tbtemp->field(QStringLiteral("valor_comissao")).asDouble())
                      .arg(r.tbtemp->field(QStringLiteral("valor_pago")).asDouble())
                      .arg(r.tbtemp->field(QStringLiteral("valor_abatido")).asDouble());
    // Rows come block by block. Title 5 appears three times, once for its balance and twice for
    // settlements, and its settlement committed on the 15th is absent.
    EXPECT_EQ(linhas, (QStringList{
                          QStringLiteral("3|1|6|0|0"),    // late: due the day before the final date
                          QStringLiteral("1|2|45|900|5"), // billing in the period, abated 10 %
                          QStringLiteral("5|2|2|100|0"),  // committed on the final date
                          QStringLiteral("6|2|10|500|0"), // "RT": in the month, never taxed
                          QStringLiteral("4|3|3|0|0"),    // due on the final date: to credit, not late
                          QStringLiteral("5|3|6|300|0"),  // the open balance, once
                          QStringLiteral("5|3|2|100|0"),  // the settlement not yet committed
                      }));
    // The month's invoices are 45 of title 1 and 2 of title 5; the 10 of the "RT" title is held
    // apart. To credit are 3 + 6 + 2.
    ResumoComissao esperado;
    esperado.atrasada = 6;
    esperado.mesNotas = 47;
    esperado.mesOutros = 10;
    esperado.aCreditar = 11;
    const ResumoComissao resumo = r.resumo(EmpresaAtual, 1);
    EXPECT_DOUBLE_EQ(resumo.atrasada, esperado.atrasada);
    EXPECT_DOUBLE_EQ(resumo.mesNotas, esperado.mesNotas);
    EXPECT_DOUBLE_EQ(resumo.mesOutros, esperado.mesOutros);
    EXPECT_DOUBLE_EQ(resumo.aCreditar, esperado.aCreditar);

    // The printed "Resumo": 1.5 % of 47 is not above the minimum of 10.
    const auto resumoImpresso = [&r] {
        // Lays the report out anew on each call, so a change in the tax parameters can be seen
        // between two calls.
        const QStringList t = textos(r.layoutRelatorio(QStringLiteral("rl")));
        const int i = t.indexOf(QStringLiteral("Comissões Atrasadas ( + ) ==>"));
        EXPECT_GE(i, 0);
        QStringList v;
        // Labels and amounts alternate from the late commissions on, so each step of two reaches
        // the next label and the text after it is the amount. A missing label leaves the list
        // empty.
        for (int k = i; k >= 0 && k < t.size() && v.size() < 6; k += 2)
            v << t.value(k + 1);
        return v;
    };
    // In order: late, month gross, tax, month net, to credit, total. The tax would be 0.705, below
    // the minimum, so the total is 6 + 57 + 11 = 74.
    EXPECT_EQ(resumoImpresso(), (QStringList{reais(6), reais(57), reais(0), reais(57), reais(11), reais(74)}));
    // The rows are not prepared again: tax is taken when the summary is printed, not stored with
    // the rows.
    irpf(1.5, 0.5);
    // 0.705 now exceeds the minimum. It is 1.5 % of 47, without the 10 of the "RT" title, though
    // that 10 is part of the gross of 57.
    EXPECT_EQ(resumoImpresso(), (QStringList{reais(6), reais(57), reais(0.705), reais(56.295), reais(11), reais(73.295)}));

    // "NF" only (the default) drops the "RT" title; the due-date order moves late-dated rows first.
    r.rgexibir.escolher(1);
    // The choice affects which rows are read, so the report has to be prepared again.
    ASSERT_TRUE(r.PrepararRelatorio());
    EXPECT_EQ(r.resumo(EmpresaAtual, 1).mesOutros, 0);
    // The seven rows above less the one of title 6.
    EXPECT_EQ(r.tbtemp->recordCount(), 6);
}

// The statement's rows hold each amount as its column keeps it (commissions
// to three places, money to the cent), and a block adds what its rows hold.
TEST_P(ComissoesRepresentantes, StatementRowsAreRoundedAndTheBlockAddsThem)
{
    // Three equal titles, so that what rounding changes in one row is multiplied in the sum.
    for (int numero : {11, 12, 13})
        inserir("RECEBER",
                {{"EMPRESA", EmpresaAtual}, {"DOCUMENTO", QStringLiteral("NF")}, {"CLIENTE", 10}, {"NUMERO", numero},
                 {"SERIE", 1}, {"SEQ", 1}, {"VENDEDOR", 1}, {"EMISSAO", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
                 {"VENCIMENTO", QDateTime(QDate(2024, 4, 5), QTime(0, 0))}, {"VALOR", 100.004}, {"SALDO", 0},
                 {"VALOR_RECEBIDO", 100.004}, {"COMISSAO_REAL", 10.0006}, {"TIPO_COMISSAO", QStringLiteral("Fatura")},
                 {"VALOR_COMISSAO_FATURA", 10.0006}, {"PERC_COMISSAO_DESCONTO_IC", 0}});
    Tfrmrel_mapa_comissao_representante_detalhado r;
    r.show();
    r.rgexibir.escolher(0);
    ASSERT_TRUE(r.PrepararRelatorio());
    double soma = 0;
    int linhas = 0;
    for (r.tbtemp->first(); !r.tbtemp->eof(); r.tbtemp->next(), ++linhas) {
        // The commission of 10.0006 is kept as 10.001, the value of 100.004 as 100 and the rate of
        // 10.0006 as 10.
        EXPECT_DOUBLE_EQ(r.tbtemp->field(QStringLiteral("valor_comissao")).asDouble(), 10.001);
        EXPECT_DOUBLE_EQ(r.tbtemp->field(QStringLiteral("valor_titulo")).asDouble(), 100);
        EXPECT_DOUBLE_EQ(r.tbtemp->field(QStringLiteral("percentual_comissao")).asDouble(), 10);
        soma += r.tbtemp->field(QStringLiteral("valor_comissao")).asDouble();
    }
    EXPECT_EQ(linhas, 3);
    // Three times 10.001 is 30.003, where adding the unrounded commissions would give 30.0018.
    EXPECT_DOUBLE_EQ(r.resumo(EmpresaAtual, 1).mesNotas, soma);
}

// "Configurar Impressora" prints at once on the sales by representative and
// the commission statement, as "Impressora" does.
TEST_P(ComissoesRepresentantes, PrinterSetUpAnswerPrintsAsThePrinterDoes)
{
    notas();
    titulosComissao();
    Tfrmrel_mapa_comissao_venda_detalhado vendas;
    Tfrmrel_mapa_comissao_representante_detalhado comissoes;
    // The list type is spelled out because the two screens have different pointer types, from
    // which no common one can be deduced.
    for (TRelatorioBase* r : std::initializer_list<TRelatorioBase*>{&vendas, &comissoes}) {
        r->show();
        // The direct print is taken first as the reference, and the second answer is then tried on
        // the same screen, so both outputs come from the same data and fields.
        const QStringList direto = relatoriosteste::imprimirSemOutroDialogo(*r, relatoriosteste::destinoImpressora());
        EXPECT_EQ(relatoriosteste::imprimirSemOutroDialogo(*r, relatoriosteste::destinoConfigurarImpressora()), direto)
            << r->objectName().toStdString();
    }
}

// One person under two companies must receive a single statement holding both companies' titles.
TEST_P(ComissoesRepresentantes, StatementMailedToEachRepresentative)
{
    titulosComissao();
    // The same code in the other company, with its own title and address.
    inserir("RECEBER", {{"EMPRESA", outra}, {"DOCUMENTO", "NF"}, {"CLIENTE", 10}, {"NUMERO", 90}, {"SERIE", 1},
                        {"SEQ", 1}, {"VENDEDOR", 1}, {"EMISSAO", QDateTime(QDate(2024, 3, 3), QTime(0, 0))},
                        {"VENCIMENTO", QDateTime(QDate(2024, 4, 3), QTime(0, 0))}, {"VALOR", 80}, {"SALDO", 80},
                        {"COMISSAO_REAL", 5}, {"TIPO_COMISSAO", "Fatura"}, {"VALOR_COMISSAO_FATURA", 4}});
    somenteEstasEmpresas();
    // Each message is flattened to subject, recipients, attachments. With exactly one recipient,
    // index 1 is the address and index 2 the PDF.
    QList<QStringList> enviadas;
    DefinirEnvioEmailRelatorio([&enviadas](const QString& a, const QString&, const QStringList& p, const QStringList& x) {
        enviadas << (QStringList{a} + p + x);
    });
    ScriptedDialogs dialogos;
    Tfrmrel_mapa_comissao_representante_detalhado r;
    r.show();
    r.edtempresa->buscar(0);
    dialogos.onDialog(relatoriosteste::destinoEmail());
    r.Imprimir();
    // Code 1 of both companies is one statement, mailed once to one of his addresses.
    ASSERT_EQ(enviadas.size(), 1);
    // Which of the two addresses is used is left open; only that it is one of his.
    EXPECT_TRUE((QStringList{QStringLiteral("alice@exemplo.com"), QStringLiteral("alice2@exemplo.com")})
                    .contains(enviadas[0].value(1)));
    const QString texto = relatoriosteste::textoPdf(enviadas[0].value(2));
    // The amounts 4,00 and 45,00 come from different companies, so finding both shows the rows
    // were merged in one file.
    EXPECT_TRUE(texto.contains(reais(4))) << texto.toStdString(); // the other company's title
    EXPECT_TRUE(texto.contains(reais(45)));                        // this company's
    // A second heading would mean a summary for each company instead of one for the person.
    EXPECT_EQ(texto.count(QStringLiteral("Resumo")), 1);
}

// Unlike the statement, this report gives one line per representative, filtered by commission
// status, with bank data and tax.
TEST_P(ComissoesRepresentantes, SummaryCommissionOneLinePerRepresentative)
{
    titulosComissao();
    // Registered so that the representative's bank code, set next, has a name to show.
    inserir("BANCO", {{"CADASTRO", 341}, {"NOME", "BANCO ITAU"}});
    executar(QStringLiteral("UPDATE REPRESENTANTE_VENDA SET BANCO = 341, AGENCIA = '0123', NUMERO_CONTA = '4567-8' "
                            "WHERE EMPRESA = :E AND CADASTRO = 1"),
             {{"E", EmpresaAtual}});
    // A second representative with a billing title of his own.
    inserir("RECEBER", {{"EMPRESA", EmpresaAtual}, {"DOCUMENTO", "NF"}, {"CLIENTE", 20}, {"NUMERO", 30}, {"SERIE", 1},
                        {"SEQ", 1}, {"VENDEDOR", 2}, {"EMISSAO", QDateTime(QDate(2024, 3, 31), QTime(17, 0))},
                        {"VALOR", 1000}, {"SALDO", 1000}, {"COMISSAO_REAL", 3}, {"TIPO_COMISSAO", "Fatura"},
                        {"VALOR_COMISSAO_FATURA", 30}, {"STATUS_COMISSAO_FATURA", "Empenhado"}});
    // 10 % with a minimum of 4 puts the two representatives on opposite sides of the threshold.
    irpf(10, 4);
    Tfrmrel_mapa_comissao_representante_resumido r;
    r.show();
    EXPECT_EQ(r.cbstatus->currentText(), QStringLiteral("Creditado"));
    // Rows whose status is still null are included with the committed ones, which is why title 1
    // counts.
    r.cbstatus->setCurrentIndex(1); // "Empenhado" (and still null)
    r.rgexibir.escolher(0);
    r.Gerar();
    ASSERT_EQ(r.tbtemp->recordCount(), 2);
    // ALICE: billing titles 1 (null) and 8 (null), settlements of 5 (two committed, one null) and 6 ("RT").
    const double baseAlice = 1000 + 100 + 100 + 100 + 100 + 500, brutoAlice = 50 + 0 + 2 + 2 + 2 + 10;
    // The 56 is the gross of 66 without the 10 of the "RT" title.
    const double irpfAlice = 10.0 / 100 * 56; // 5,60 is above 4
    r.tbtemp->first();
    EXPECT_EQ(r.tbtemp->field(QStringLiteral("NOME_REPRESENTANTE")).asString(), QStringLiteral("ALICE"));
    EXPECT_DOUBLE_EQ(r.tbtemp->field(QStringLiteral("BASE_CALCULO")).asDouble(), baseAlice);
    // Title 1 enters with its full 50, not the 45 of the statement, as this gross is taken before
    // abatement. 66 over a base of 1900 gives the rate of 3,47 checked below.
    EXPECT_DOUBLE_EQ(r.tbtemp->field(QStringLiteral("VALOR_COMISSAO_BRUTO")).asDouble(), brutoAlice);
    EXPECT_NEAR(r.tbtemp->field(QStringLiteral("VALOR_IRPF")).asDouble(), irpfAlice, 1e-9);
    EXPECT_EQ(r.tbtemp->field(QStringLiteral("NOME_BANCO")).asString(), QStringLiteral("BANCO ITAU"));
    // "% Perc." is the commission's rate: gross over base.
    EXPECT_DOUBLE_EQ(r.tbtemp->field(QStringLiteral("PERCENTUAL_SOBRE_TOTAL")).asDouble(),
                     std::round(brutoAlice / baseAlice * 100 * 100) / 100);
    // Lines are in name order, so BRENO is second.
    r.tbtemp->next();
    EXPECT_EQ(r.tbtemp->field(QStringLiteral("NOME_REPRESENTANTE")).asString(), QStringLiteral("BRENO"));
    // 30 over 1000; the rate of each line depends on its own base and not on the total of the
    // report.
    EXPECT_DOUBLE_EQ(r.tbtemp->field(QStringLiteral("PERCENTUAL_SOBRE_TOTAL")).asDouble(), 3);
    EXPECT_DOUBLE_EQ(r.tbtemp->field(QStringLiteral("VALOR_IRPF")).asDouble(), 0); // 3,00 is not above 4
    // Totals over both lines: base 2900, gross 96 and net 60.40 + 30 = 90.40.
    EXPECT_EQ(r.edtbase_calculo->text(), reais(baseAlice + 1000));
    EXPECT_EQ(r.edtvalor_bruto->text(), reais(brutoAlice + 30));
    EXPECT_EQ(r.edtvalor_liquido->text(), reais(brutoAlice - irpfAlice + 30));

    // "RT" only: no tax at all; "Creditado" leaves out BRENO's committed title.
    r.rgexibir.escolher(2);
    r.Gerar();
    // Title 6 is the only "RT" one and belongs to ALICE, so BRENO has no line.
    ASSERT_EQ(r.tbtemp->recordCount(), 1);
    EXPECT_DOUBLE_EQ(r.tbtemp->field(QStringLiteral("VALOR_IRPF")).asDouble(), 0);
    r.rgexibir.escolher(1);
    r.cbstatus->setCurrentIndex(0);
    r.Gerar();
    // ALICE stays on the list through the credited settlement of title 7.
    ASSERT_EQ(r.tbtemp->recordCount(), 1);
    // The title names the status chosen, so the layout is built only after the last selection.
    const QStringList t = textos(r.layoutRelatorio(QStringLiteral("qr_windows")));
    EXPECT_TRUE(t.join('|').contains(QStringLiteral("Mapa da Comissão dos Representantes Resumido ( Creditado ) de "
                                                    "01/03/2024 à 31/03/2024")));
}

TEST_P(ComissoesRepresentantes, SummaryCommissionTotalsAddUpThePrintedLines)
{
    // Two representatives whose sums carry a third decimal: each line is
    // kept in cents and the totals are the sums of the lines.
    for (int vendedor : {1, 2})
        inserir("RECEBER", {{"EMPRESA", EmpresaAtual}, {"DOCUMENTO", "NF"}, {"CLIENTE", 10}, {"NUMERO", 60 + vendedor},
                            {"SERIE", 1}, {"SEQ", 1}, {"VENDEDOR", vendedor},
                            {"EMISSAO", QDateTime(QDate(2024, 6, 3), QTime(0, 0))}, {"VALOR", 100.006},
                            {"SALDO", 100.006}, {"TIPO_COMISSAO", "Fatura"}, {"VALOR_COMISSAO_FATURA", 1.006}});
    // With a minimum of zero any positive tax is withheld, which brings the tax into the rounding
    // as well.
    irpf(10, 0);
    Tfrmrel_mapa_comissao_representante_resumido r;
    r.show();
    // June keeps these titles away from the default period of March.
    r.periodo.inicial->definir(QDate(2024, 6, 1));
    r.periodo.final->definir(QDate(2024, 6, 30));
    r.rgexibir.escolher(0);
    r.Gerar();
    ASSERT_EQ(r.tbtemp->recordCount(), 2);
    for (r.tbtemp->first(); !r.tbtemp->eof(); r.tbtemp->next()) {
        const auto v = [&](const char* c) { return r.tbtemp->field(QString::fromLatin1(c)).asDouble(); };
        // Per line: 100.006 becomes 100.01, 1.006 becomes 1.01, the tax of 0.101 becomes 0.10 and
        // the net is 0.91.
        EXPECT_DOUBLE_EQ(v("BASE_CALCULO"), 100.01);
        EXPECT_DOUBLE_EQ(v("VALOR_COMISSAO_BRUTO"), 1.01);
        EXPECT_DOUBLE_EQ(v("VALOR_IRPF"), 0.10);
        EXPECT_DOUBLE_EQ(v("VALOR_COMISSAO_LIQUIDO"), 0.91);
    }
    // Written as literals, since formatting a sum could hide the difference. Adding the unrounded
    // values would print 200,01 and 2,01, and a net of 1,81.
    EXPECT_EQ(r.edtbase_calculo->text(), QStringLiteral("200,02"));
    EXPECT_EQ(r.edtvalor_bruto->text(), QStringLiteral("2,02"));
    EXPECT_EQ(r.edtvalor_liquido->text(), QStringLiteral("1,82"));
    // The printed page is checked too, so that it can't total differently from the screen.
    const QString t = textos(r.layoutRelatorio(QStringLiteral("qr_windows"))).join('|');
    EXPECT_TRUE(t.contains(QStringLiteral("200,02"))) << t.toStdString();
}

// ---- Internal control ------------------------------------------------------------------

struct Controle {
    // Identifies the document; its items and, in the detailed report, its titles refer to it.
    int numero;
    QDate emissao;
    // A representative of 0 means none. Instruction codes are 1 to 3, and loads 7 to 9 split the
    // documents in a way that differs from the days and customers.
    int cliente, representante, instrucao, carga;
    // The freight printed is the sum of freight and its tax: document 1 has 10 + 1.20.
    double total, frete, icmsFrete, despesa, desconto;
};
// With a representative, 4 March adds to 1000 and 5 March to 250. Document 5 is the one that tells
// reports requiring a representative from those that do not.
const Controle controles[] = {
    {1, QDate(2024, 3, 4), 10, 1, 1, 7, 100, 10, 1.2, 3, 1},
    {2, QDate(2024, 3, 4), 20, 2, 2, 7, 300, 0, 0, 0, 2},
    {3, QDate(2024, 3, 4), 10, 1, 3, 8, 600, 5, 0, 0, 0},
    {4, QDate(2024, 3, 5), 10, 2, 1, 8, 250, 0, 0, 0, 0},
    {5, QDate(2024, 3, 5), 20, 0, 1, 9, 999, 0, 0, 0, 0}, // no representative
    {6, QDate(2024, 4, 1), 10, 1, 1, 9, 50, 0, 0, 0, 0},  // April
};

// Adds control documents with two items each. The receivables for the due dates are left to the
// test that needs them.
class ControleInterno : public RelatoriosRepresentantes {
protected:
    void documentos()
    {
        // The code closes the description, and the daily test reads it back from the last
        // character, so codes must have one digit.
        for (int c : {1, 2, 3})
            inserir("INSTRUCAO_COBRANCA",
                    {{"EMPRESA", EmpresaAtual}, {"CADASTRO", c}, {"DESCRICAO", QStringLiteral("INSTRUCAO %1").arg(c)}});
        for (int p : {101, 102})
            inserir("PRODUTO", {{"EMPRESA", EmpresaAtual}, {"CADASTRO", p}, {"DESCRICAO", QStringLiteral("PRODUTO %1").arg(p)}});
        for (const Controle& c : controles) {
            QVariantMap v{{"EMPRESA", EmpresaAtual}, {"NUMERO", c.numero}, {"EMISSAO", QDateTime(c.emissao, QTime(11, 0))},
                          {"CLIENTE", c.cliente}, {"INSTRUCAO_COBRANCA", c.instrucao}, {"NUMERO_CARGA", c.carga},
                          {"TOTAL", c.total}, {"VALOR_FRETE", c.frete}, {"ICMS_SOBRE_FRETE", c.icmsFrete},
                          {"VALOR_DESPESA", c.despesa}, {"VALOR_DESCONTO", c.desconto}};
            // The column is left out, and so stays null, when there is no representative; a stored
            // 0 would be a different case.
            if (c.representante)
                v.insert("REPRESENTANTE", c.representante);
            // The items have quantities 2 and 4, so the halves get different unit prices: 25 and
            // 12.50 for document 1.
            inserir("CONTROLE_INTERNO", v);
            // Two items of half the total each.
            for (int s : {1, 2})
                inserir("IT_CONTROLE_INTERNO", {{"EMPRESA", EmpresaAtual}, {"NUMERO", c.numero}, {"SEQ", s},
                                                {"PRODUTO", 100 + s}, {"DESCRICAO", QStringLiteral("PRODUTO %1").arg(100 + s)},
                                                {"QUANTIDADE", s * 2.0}, {"VALOR", c.total / 2 / (s * 2.0)},
                                                {"TOTAL", c.total / 2}, {"CUBAGEM", 0.5}});
        }
    }
};

// Two kinds of share are checked: each line within its day, and each instruction within the whole
// period.
TEST_P(ControleInterno, DailySharesOfEachDayAndOfThePeriod)
{
    documentos();
    Tfrmrel_mapa_controle_interno_diario r;
    r.show();
    ASSERT_TRUE(r.PrepararRelatorio());
    // Day totals from the fixture (documents with a representative, in March).
    QMap<QDate, double> dias;
    QMap<int, double> porInstrucao;
    double periodo = 0;
    for (const Controle& c : controles)
        if (c.representante && c.emissao.month() == 3) {
            // Gives 1000 and 250 by day, 350, 300 and 600 by instruction, and 1250 for the period.
            dias[c.emissao] += c.total;
            porInstrucao[c.instrucao] += c.total;
            periodo += c.total;
        }
    QMap<QDate, double> somaPercentual;
    for (r.tbtemp->first(); !r.tbtemp->eof(); r.tbtemp->next()) {
        const QDate d = r.tbtemp->field(QStringLiteral("C_EMISSAO")).asDate();
        const double total = r.tbtemp->field(QStringLiteral("C_TOTAL")).asDouble();
        // The divisor is the day's total: on the 4th the shares are 10, 30 and 60, and the only
        // line of the 5th has 100.
        EXPECT_NEAR(r.tbtemp->field(QStringLiteral("PERCENTUAL")).asDouble(), total / dias.value(d) * 100, 1e-9);
        somaPercentual[d] += std::round(r.tbtemp->field(QStringLiteral("PERCENTUAL")).asDouble() * 100) / 100;
    }
    // Equal keys show that no day is missing and that none came from documents outside the filter.
    EXPECT_EQ(somaPercentual.keys(), dias.keys());
    for (double s : somaPercentual)
        EXPECT_NEAR(s, 100, 0.015);
    // Compared first, because the loop below walks only what the report returned and would not
    // notice a missing instruction.
    ASSERT_EQ(r.resumo().size(), porInstrucao.size());
    for (const auto& l : r.resumo()) {
        // Recovers the code from a description such as "INSTRUCAO 3".
        const int instrucao = l.descricao.right(1).toInt();
        EXPECT_DOUBLE_EQ(l.total, porInstrucao.value(instrucao)) << l.descricao.toStdString();
    }
    EXPECT_DOUBLE_EQ(r.totalPeriodo(), periodo);
    const QString t = textos(r.layoutRelatorio(QStringLiteral("qr"))).join('|');
    // The bar between label and amount is the join, so the day's total must be the very next text
    // after its label.
    EXPECT_TRUE(t.contains(QStringLiteral("Total do Dia 04/03/2024  ==>|") + reais(dias.value(QDate(2024, 3, 4)))))
        << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("T.O.T.A.L. ==>")));
    EXPECT_TRUE(t.contains(reais(periodo)));
    // 350 of 1250 is 28,00 %, a share of the period and not of a day.
    EXPECT_TRUE(t.contains(reais(porInstrucao.value(1) / periodo * 100) + QStringLiteral(" %")));
}

// Turns the filters on one after another over the same screen, so each count depends on the
// filters left on before it.
TEST_P(ControleInterno, SummaryFiltersAndLayouts)
{
    documentos();
    Tfrmrel_mapa_controle_interno_resumido r;
    r.show();
    for (QCheckBox* c : {r.cbfiltrar_empresa, r.cbfiltrar_data, r.cbfiltrar_numero_carga, r.cbfiltrar_cliente,
                         r.cbfiltrar_representante})
        EXPECT_FALSE(c->isChecked());
    // The range fields are hidden until their filter is ticked.
    EXPECT_FALSE(r.edtcarga_inicial->isVisible());
    r.cbfiltrar_empresa->setChecked(true);
    r.edtempresa->buscar(EmpresaAtual);
    r.cbfiltrar_data->setChecked(true);
    EXPECT_EQ(r.periodo.inicial->texto(), QStringLiteral("01/03/2024"));
    ASSERT_TRUE(r.PrepararRelatorio());
    EXPECT_EQ(r.LayoutEscolhido(), nullptr); // chosen at output time
    // Five documents in March, including the one without a representative, as that filter is off.
    EXPECT_EQ(r.query1->recordCount(), 5);
    // Load numbers: digits only, bound.
    r.cbfiltrar_numero_carga->setChecked(true);
    r.edtcarga_inicial->setText(QStringLiteral("7"));
    // The quote and the words after it must be rejected as not being digits, before any query is
    // run with them.
    r.edtcarga_final->setText(QStringLiteral("8' OR 1=1"));
    ScriptedDialogs dialogos;
    dialogos.answerOk();
    // Invalid input shows a message and aborts by exception; a valid search without rows returns
    // false instead, as checked further down.
    EXPECT_THROW(r.PrepararRelatorio(), ui::SilentAbort);
    EXPECT_TRUE(dialogos.lastText().startsWith(QStringLiteral("Número da Carga Final"))) << dialogos.lastText().toStdString();
    r.edtcarga_final->setText(QStringLiteral("7"));
    ASSERT_TRUE(r.PrepararRelatorio());
    // Documents 1 and 2 are on load 7.
    EXPECT_EQ(r.query1->recordCount(), 2);
    // A customer of the chosen company must exist.
    r.cbfiltrar_cliente->setChecked(true);
    r.edtcliente_inicial->edit->setText(QStringLiteral("10"));
    // Customer 11 is not registered, so the final code fails while the initial one passes.
    r.edtcliente_final->edit->setText(QStringLiteral("11"));
    dialogos.answerOk();
    EXPECT_THROW(r.PrepararRelatorio(), ui::SilentAbort);
    EXPECT_EQ(dialogos.lastText(), QStringLiteral("Cliente Final não Informado. Preencha o Campo para Continuar..."));
    r.edtcliente_final->edit->setText(QStringLiteral("10"));
    ASSERT_TRUE(r.PrepararRelatorio());
    // Load 7 and customer 10 together leave document 1 alone, which shows the filters are
    // combined.
    EXPECT_EQ(r.query1->recordCount(), 1);
    EXPECT_TRUE(FiltroRelatorio1.contains(QStringLiteral("Número Carga ==>")));
    // The codes are checked in the company chosen too: a customer registered
    // only in the other company is taken there (it has no documents here).
    inserir("CLIENTE", {{"EMPRESA", outra}, {"CADASTRO", 30}, {"NOME", "SO NA OUTRA"}});
    r.edtempresa->buscar(outra);
    r.edtcliente_inicial->edit->setText(QStringLiteral("30"));
    r.edtcliente_final->edit->setText(QStringLiteral("30"));
    dialogos.answerOk();
    // False and not an exception: customer 30 was accepted, and the search simply found nothing.
    EXPECT_FALSE(r.PrepararRelatorio());
    EXPECT_EQ(dialogos.lastText(), MensagemRelatorioSemDados);
    r.edtempresa->buscar(EmpresaAtual);

    // By customer: average price; by product: net totals and the expenses line.
    r.cbfiltrar_cliente->setChecked(false);
    // Both filters are released to get the five March documents back for the layouts.
    r.cbfiltrar_numero_carga->setChecked(false);
    r.cbagrupar_cliente->setChecked(true);
    ASSERT_TRUE(r.PrepararRelatorio());
    QString t = textos(r.layoutRelatorio(QStringLiteral("rl_cliente"))).join('|');
    EXPECT_TRUE(t.contains(QStringLiteral("T.O.T.A.L. C.L.I.E.N.T.E. ==>")));
    EXPECT_TRUE(t.contains(reais(100.0 / 6))) << t.toStdString(); // document 1: 100 over 2 + 4
    r.cblistar_produtos->setChecked(true);
    // The two ways of listing exclude each other: ticking one clears the other.
    EXPECT_FALSE(r.cbagrupar_cliente->isChecked());
    ASSERT_TRUE(r.PrepararRelatorio());
    // No test for the representative here, unlike the daily report: the 999 of document 5 is
    // included and the total is 2249.
    double despesas = 0, descontos = 0, total = 0;
    for (const Controle& c : controles)
        if (c.emissao.month() == 3) {
            despesas += c.despesa;
            descontos += c.desconto;
            total += c.total;
        }
    // Expenses and discounts belong to the document, not to its items. Each is 3 here, and adding
    // them once per item would give 6.
    EXPECT_DOUBLE_EQ(r.despesas(), despesas);
    EXPECT_DOUBLE_EQ(r.descontos(), descontos);
    t = textos(r.layoutRelatorio(QStringLiteral("rl_produto"))).join('|');
    // Both amounts are part of one printed text, so the spaces between them count.
    EXPECT_TRUE(t.contains(QStringLiteral("Outras Despesas.: R$") + reais(despesas) + QStringLiteral("   Descontos.: R$") +
                           reais(descontos)))
        << t.toStdString();
    EXPECT_TRUE(t.contains(reais(total)));
}

// Follows one document from its titles to its printed freight, then the customer's totals, then
// the rules between the grouping and ordering controls.
TEST_P(ControleInterno, DetailedDueDatesFreightAndTotals)
{
    documentos();
    // Three titles for document 1, none for the others.
    for (int s : {1, 2, 3})
        inserir("RECEBER", {{"EMPRESA", EmpresaAtual}, {"DOCUMENTO", "CI"}, {"CLIENTE", 10}, {"NUMERO", 1}, {"SERIE", 1},
                            {"SEQ", s}, {"VENCIMENTO", QDateTime(QDate(2024, 4, s * 10), QTime(0, 0))},
                            {"VALOR", 100.0 / 3}});
    Tfrmrel_mapa_controle_interno_detalhado r;
    r.show();
    EXPECT_TRUE(r.cbimprimir_valores->isChecked());
    r.cbordenar_nome->setChecked(true);
    ASSERT_TRUE(r.PrepararRelatorio());
    // Looked up by customer and document number, in order of due date. Each title is a third of
    // 100 and is printed as 33,33.
    EXPECT_EQ(r.vencimentos(10, 1),
              (QStringList{QStringLiteral("10/04/2024 - 33,33"), QStringLiteral("20/04/2024 - 33,33"),
                           QStringLiteral("30/04/2024 - 33,33")}));
    // A document without titles gives an empty list, not a blank entry.
    EXPECT_TRUE(r.vencimentos(10, 3).isEmpty());
    const QString t = textos(r.layoutRelatorio(QStringLiteral("qr_windows_valores"))).join('|');
    // Customer 10 in March: documents 1 (freight 10 + 1,20) and 3 (5) with a representative in range; 4 too (no freight).
    EXPECT_TRUE(t.contains(QStringLiteral("Frete..: 11,20"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Frete..: 5,00")));
    // Here the label is a text of its own, followed by the customer's sum of 11.20 + 5. The bar
    // tells this line from those of the documents.
    EXPECT_TRUE(t.contains(QStringLiteral("Frete..: |16,20"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("T.O.T.A.L   C.L.I.E.N.T.E. ==>")));
    // 950 for customer 10, without document 6, which is from April.
    EXPECT_TRUE(t.contains(reais(100 + 600 + 250))); // customer 10's documents
    EXPECT_TRUE(t.contains(QStringLiteral("Entregas")));
    // The grand total has one line, with its figures.
    EXPECT_EQ(t.count(QStringLiteral("T.O.T.A.L    G.E.R.A.L...:")), 1);

    // "Nenhum": one line per product whatever the values box says.
    r.rgagrupar.escolher(1);
    r.cbimprimir_valores->setChecked(false);
    ASSERT_TRUE(r.PrepararRelatorio());
    // The items of the March documents are of products 101 and 102 only, so the rows collapse to
    // two.
    EXPECT_EQ(r.query1->recordCount(), 2);
    ImpressaoDos = 1;
    // With DOS printing on there is no graphic layout to choose.
    EXPECT_EQ(r.LayoutEscolhido(), nullptr);
    // Ordering by load sets the grouping back to customers.
    r.cbordenar_carga->setChecked(true);
    // The choice made above is overridden, since an order by load goes with grouping by customer.
    EXPECT_EQ(r.rgagrupar.indice(), 0);
    // The orderings exclude each other, so the one ticked at the start of the test is cleared.
    EXPECT_FALSE(r.cbordenar_nome->isChecked());
}

// Creates each screen by its class name, the way a menu does, so a class that can't be created by
// name fails here.
TEST_P(RelatoriosRepresentantes, ScreensOpenFromTheMenuWithoutChangingSize)
{
    for (const char* classe :
         {"Tfrmrel_mapa_comissao_venda_detalhado", "Tfrmrel_mapa_comissao_venda_resumido",
          "Tfrmrel_mapa_comissao_representante_detalhado", "Tfrmrel_mapa_comissao_representante_resumido",
          "Tfrmrel_mapa_controle_interno_diario", "Tfrmrel_mapa_controle_interno_resumido",
          "Tfrmrel_mapa_controle_interno_detalhado"}) {
        // Owned by the pointer, so each screen is destroyed before the next is created.
        std::unique_ptr<QWidget> tela(CriarFormulario(QString::fromLatin1(classe)));
        ASSERT_TRUE(tela) << classe;
        // Taken before showing, because it is the first display that could let a layout stretch
        // the window.
        const QSize antes = tela->size();
        tela->show();
        // Pending resize and layout events are delivered first; comparing at once could miss a
        // change.
        QCoreApplication::processEvents();
        EXPECT_EQ(tela->size(), antes) << classe;
        // The screens must also fit the height of a 768-line display.
        EXPECT_LE(tela->height(), 768) << classe;
    }
}

// Parameterised tests run only where their suite is instantiated, and a derived fixture is a suite
// of its own. A new fixture class therefore needs its own line here.
KELMARIS_ON_BOTH_ENGINES(RelatoriosRepresentantes);
KELMARIS_ON_BOTH_ENGINES(ComissoesRepresentantes);
KELMARIS_ON_BOTH_ENGINES(ControleInterno);

} // namespace
