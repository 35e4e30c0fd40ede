// Where an invoice's instalments live, the two statement sets, the cascade of
// the schema, and the first generation of instalments from the payment days.
#include "invoice_flow/parcelas_nota.h"
#include "platform/os/numbers.h"
#include "tests/support/modulo_teste.h"

#include <QDateTime>

#include <functional>

namespace {

// The instalments stay in the invoice's own table only while the parameter is on and the status is
// still before authorization; "NFE Autorizada" and "Faturada" move to the receivables even with
// the parameter on. With the parameter off, the status makes no difference in the cases tried
// here.
TEST(TabelaParcelasNota, ModeByParameterAndStatus)
{
    struct Caso {
        bool parametro;
        const char* status;
        TabelaParcelas esperado;
    };
    const Caso casos[] = {
        {true, "Pendente", TabelaParcelas::ParcelasNota},   {true, "NFE Gerada", TabelaParcelas::ParcelasNota},
        {true, "NFE Autorizada", TabelaParcelas::Receber},   {true, "Faturada", TabelaParcelas::Receber},
        {false, "Pendente", TabelaParcelas::Receber},        {false, "NFE Gerada", TabelaParcelas::Receber},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ModoTabelaParcelas(c.parametro, QString::fromUtf8(c.status)), c.esperado) << c.status;
}

TEST(TabelaParcelasNota, StatementSetsDifferOnlyByTable)
{
    // Both sets come from the same function, one per mode. The test turns the invoice set into the
    // receivable set by renaming tables and then compares text, so a column or condition added to
    // one set alone fails here.
    const ComandosParcelas& r = ComandosTabelaParcelas(TabelaParcelas::Receber);
    const ComandosParcelas& n = ComandosTabelaParcelas(TabelaParcelas::ParcelasNota);
    // The longer name has to be replaced first. IT_NOTA_PARCELA is also the start of
    // IT_NOTA_PARCELA_PAGAMENTO, so the other order would turn the payments table into
    // RECEBER_PAGAMENTO and no statement on payments would match.
    auto trocar = [](QString s) {
        return s.replace(QLatin1String("IT_NOTA_PARCELA_PAGAMENTO"), QLatin1String("IT_RECEBER"))
            .replace(QLatin1String("IT_NOTA_PARCELA"), QLatin1String("RECEBER"));
    };
    // Pointers to members let one loop compare the same statement in both sets. A statement added
    // to ComandosParcelas is not covered until it is listed here, and again in the test that
    // prepares them on the database.
    for (auto campo : {&ComandosParcelas::selecionar, &ComandosParcelas::inserir, &ComandosParcelas::alterar,
                       &ComandosParcelas::excluir, &ComandosParcelas::selecionarPagamentos,
                       &ComandosParcelas::inserirPagamento, &ComandosParcelas::alterarPagamento,
                       &ComandosParcelas::excluirPagamento, &ComandosParcelas::somarParcelas}) {
        EXPECT_EQ(trocar(n.*campo), r.*campo);
        // Guards the comparison above: if the receivable set itself named an invoice table, equal
        // text alone would not show it.
        EXPECT_FALSE((r.*campo).contains(QLatin1String("IT_NOTA_PARCELA")));
    }
    // The monthly interest rate is written when a title is inserted and is not among the columns
    // an update sets, so altering a title leaves the stored rate as it was.
    EXPECT_FALSE(r.alterar.contains(QLatin1String("TAXA_JUROS_MENSAL")));
    EXPECT_TRUE(r.inserir.contains(QLatin1String("TAXA_JUROS_MENSAL")));
}

// The titles as one line: kind, amount and days of each ("E" down payment,
// "I" tax title, "P" instalment).
QString resumoTitulos(const QList<TituloNota>& titulos)
{
    // The whole list becomes one string, so a single comparison covers the number of titles, their
    // order, kind, amount and days. A tax title of 150.00 due in ten days reads "I150.00@10".
    QStringList r;
    for (const TituloNota& t : titulos)
        r << QStringLiteral("%1%2@%3")
                 .arg(t.tipo == TipoTituloNota::Entrada ? 'E' : t.tipo == TipoTituloNota::Impostos ? 'I' : 'P')
                 .arg(t.valor, 0, 'f', 2)
                 .arg(t.dias);
    return r.join(' ');
}

ItemTitulosNota itemTitulos(double total, double frete = 0, double ipi = 0, bool geraDuplicata = true)
{
    // Charges not passed here, such as discount, substitution and interstate share, keep the
    // defaults of ItemTitulosNota; a case that needs them sets them on the item afterwards.
    ItemTitulosNota i;
    i.total = total;
    i.frete = frete;
    i.ipi = ipi;
    i.geraDuplicata = geraDuplicata;
    return i;
}

// Products 1000.00, freight 50.00 and IPI 100.00, due in 30, 60 and 90 days.
NotaTitulos notaExemplo()
{
    // The items' freight (30 + 20) and IPI (60 + 40) add up to the header's 50 and 100. A case
    // that changes one side has to consider the other: titles are built from the items when there
    // are products, and from the header's charges when there are none.
    NotaTitulos n;
    n.emissao = QDate(2024, 3, 1);
    n.totalProduto = 1000;
    n.frete = 50;
    n.ipi = 100;
    // A zero is an unused slot. The number of slots that are not zero gives the number of
    // instalments, here three.
    n.dias = {30, 60, 90, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    n.itens = {itemTitulos(600, 30, 60), itemTitulos(400, 20, 40)};
    return n;
}

TEST(TitulosNota, GeneratorTable)
{
    // Each case changes a fresh copy of the example note and default options, then states the
    // titles as resumoTitulos writes them and the total they must add up to.
    struct Caso {
        const char* nome;
        std::function<void(NotaTitulos&, OpcoesTitulosNota&)> preparar;
        const char* titulos;
        double valorTitulos;
    };
    // 1150 / 3 is 383.33, and 3 x 383.33 leaves one cent, which goes to the first: 383.34. In
    // whole units 3 x 383 leaves 1.00, put on the first or the last by the option chosen. With
    // days 30/0/60 the divisor counts the two filled slots, giving 575.00 each, but the days are
    // read by position, so the second title takes the empty second slot and falls due on day 0.
    const Caso casos[] = {
        {"worked example", [](NotaTitulos&, OpcoesTitulosNota&) {}, "P383.34@30 P383.33@60 P383.33@90", 1150},
        {"whole units, difference on the first",
         [](NotaTitulos&, OpcoesTitulosNota& o) { o.naoGerarTituloQuebrado = true; }, "P384.00@30 P383.00@60 P383.00@90",
         1150},
        {"whole units, difference on the last",
         [](NotaTitulos&, OpcoesTitulosNota& o) { o.naoGerarTituloQuebradoFim = true; },
         "P383.00@30 P383.00@60 P384.00@90", 1150},
        {"whole units of a total held just below a unit",
         [](NotaTitulos& n, OpcoesTitulosNota& o) {
             // The header still says 1000 of products while the titles add up to 2, which shows
             // that the amounts come from the items and not from totalProduto.
             n.itens = {itemTitulos(2.30)};
             // In a double, 2.30 - 0.30 is held as 1.9999999999999998. Cut to whole units as it
             // stands, it would lose a full unit; the expected 1.00 and 1.00 need the total
             // rounded to cents first.
             n.itens[0].desconto = 0.30;
             n.frete = n.ipi = 0;
             n.dias = {30, 60};
             o.naoGerarTituloQuebrado = true;
         },
         "P1.00@30 P1.00@60", 2},
        {"items of natures without titles left out",
         [](NotaTitulos& n, OpcoesTitulosNota&) { n.itens << itemTitulos(500, 10, 10, false); },
         "P383.34@30 P383.33@60 P383.33@90", 1150},
        {"30/0/60: two instalments, the second by DIAS_02",
         [](NotaTitulos& n, OpcoesTitulosNota&) { n.dias = {30, 0, 60}; }, "P575.00@30 P575.00@0", 1150},
        {"billing day counted", [](NotaTitulos& n, OpcoesTitulosNota& o) {
             // Counting the billing day itself takes one day off the term, so 30 becomes 29 and
             // the due date moves with it.
             n.dias = {30};
             o.diaFaturamentoVencimento = true;
         },
         "P1150.00@29", 1150},
        {"down payment 100 of 1100 in two",
         [](NotaTitulos& n, OpcoesTitulosNota&) {
             // The new item carries no freight or IPI, so the header's 50 and 100 stay out of the
             // titles. The down payment is due on the issue date and the rest is divided: (1100 -
             // 100) / 2 = 500.00. The expected total still includes the down payment.
             n.itens = {itemTitulos(1100)};
             n.totalProduto = 1100;
             n.valorEntrada = 100;
             n.dias = {30, 60};
         },
         "E100.00@0 P500.00@30 P500.00@60", 1100},
        {"tax title first",
         [](NotaTitulos&, OpcoesTitulosNota& o) {
             // Freight 50 and IPI 100 leave the instalments and form one title of 150.00 with its
             // own term. Only the products are then divided: 1000 / 3 gives 333.33, with the cent
             // on the first instalment, not on the tax title.
             o.parcelaUnicaImpostos = true;
             o.prazoParcelaUnicaImpostos = 10;
         },
         "I150.00@10 P333.34@30 P333.33@60 P333.33@90", 1150},
        {"taxes on the first instalment",
         [](NotaTitulos&, OpcoesTitulosNota& o) { o.somarImpostosPrimeiraParcela = true; },
         "P483.34@30 P333.33@60 P333.33@90", 1150},
        {"interstate share on the first instalment",
         [](NotaTitulos& n, OpcoesTitulosNota& o) {
             // The share is added after the division: 383.34 + 30 = 413.34, while the other
             // instalments keep 383.33. The total grows to 1180, whereas without the switch the
             // same 30 enters neither the titles nor the total.
             n.itens[0].icmsDestino = 30;
             o.icmsPrimeiraParcela = true;
         },
         "P413.34@30 P383.33@60 P383.33@90", 1180},
        {"interstate share left out without the switch",
         [](NotaTitulos& n, OpcoesTitulosNota&) { n.itens[0].icmsDestino = 30; }, "P383.34@30 P383.33@60 P383.33@90",
         1150},
        {"interstate share in the tax title",
         [](NotaTitulos& n, OpcoesTitulosNota& o) {
             // With both switches on, the share joins the tax title and not the first instalment:
             // 50 + 100 + 30 = 180.00. No term is set for that title, so it falls due on day 0.
             n.itens[0].icmsDestino = 30;
             o.icmsPrimeiraParcela = true;
             o.parcelaUnicaImpostos = true;
         },
         "I180.00@0 P333.34@30 P333.33@60 P333.33@90", 1180},
        {"tax substitution only on the first instalment",
         [](NotaTitulos& n, OpcoesTitulosNota& o) {
             // The second option narrows the first one: only the substitution goes whole to the
             // first instalment, 383.34 + 90 = 473.34, and freight and IPI stay spread over the
             // three.
             n.itens[0].substituicao = 90;
             o.somarImpostosPrimeiraParcela = true;
             o.substituicaoPrimeiraParcela = true;
         },
         "P473.34@30 P383.33@60 P383.33@90", 1240},
        {"taxes and substitution on the first instalment",
         [](NotaTitulos& n, OpcoesTitulosNota& o) {
             // Without the narrowing option everything beside the products goes to the first
             // instalment: 333.34 + 150 + 90 = 573.34.
             n.itens[0].substituicao = 90;
             o.somarImpostosPrimeiraParcela = true;
         },
         "P573.34@30 P333.33@60 P333.33@90", 1240},
        {"no products: the header's charges when its nature makes titles",
         [](NotaTitulos& n, OpcoesTitulosNota&) {
             // The items of the example are still there, worth 1000, but a zero product total
             // makes the header decide: freight 50 + IPI 100 = 150.00, provided its nature makes
             // titles. Otherwise, as in the next case, one title of 0.00 comes out.
             n.totalProduto = 0;
             n.naturezaGeraDuplicata = true;
             n.dias = {15};
         },
         "P150.00@15", 150},
        {"no products and a nature without titles", [](NotaTitulos& n, OpcoesTitulosNota&) {
             n.totalProduto = 0;
             n.dias = {15};
         },
         "P0.00@15", 0},
        {"no due days: nothing", [](NotaTitulos& n, OpcoesTitulosNota&) { n.dias = {0, 0}; }, "", 0},
    };
    for (const Caso& c : casos) {
        // Built anew for each case, so that what one case changes cannot leak into the next.
        NotaTitulos n = notaExemplo();
        OpcoesTitulosNota o;
        c.preparar(n, o);
        const TitulosNotaGerados g = GerarTitulosNota(n, o);
        EXPECT_EQ(resumoTitulos(g.titulos), QString::fromUtf8(c.titulos)) << c.nome;
        EXPECT_DOUBLE_EQ(g.valorTitulos, c.valorTitulos) << c.nome;
        // What is stored adds up to what the form expects.
        double soma = 0;
        for (const TituloNota& t : g.titulos) {
            soma += t.valor;
            // Nothing is paid yet at generation, so the open balance starts equal to the amount.
            EXPECT_EQ(t.saldo, t.valor) << c.nome;
            // The due date and the day count must tell the same story: 30 days from 1 March 2024
            // is 31 March.
            EXPECT_EQ(t.vencimento, n.emissao.addDays(t.dias)) << c.nome;
        }
        // The sum is compared with a tolerance because cents added as doubles may differ in the
        // last bits. Lists that are empty or flagged invalid are left out.
        if (!g.titulos.isEmpty() && !g.valorInvalido)
            EXPECT_NEAR(soma, g.valorTitulos, 0.001) << c.nome;
        // Numbering starts at 1 and runs through down-payment and tax titles too, so the first
        // instalment may well have number 2.
        for (qsizetype i = 0; i < g.titulos.size(); ++i)
            EXPECT_EQ(g.titulos[i].seq, i + 1) << c.nome;
    }
}

TEST(TitulosNota, TitlesOfZeroOrLessAreRefused)
{
    NotaTitulos n = notaExemplo();
    // A down payment of 1200 on a total of 1150 leaves -50 for the instalments, and one of 1150
    // leaves exactly zero. Both must raise the flag, so the limit is "greater than zero" and not
    // "zero or more".
    n.valorEntrada = 1200;
    EXPECT_TRUE(GerarTitulosNota(n, {}).valorInvalido);
    n.valorEntrada = 1150;
    EXPECT_TRUE(GerarTitulosNota(n, {}).valorInvalido);
    // Whole units that cut an instalment to nothing.
    n = notaExemplo();
    // Each half is 0.75, which whole units cut to 0, and the full 1.50 falls on the last title.
    // The total still matches, so only the check on each title catches it. The titles are returned
    // along with the flag, and the caller has to look at the flag before storing them.
    n.itens = {itemTitulos(1.5)};
    n.totalProduto = 1.5;
    n.frete = n.ipi = 0;
    n.dias = {30, 60};
    OpcoesTitulosNota o;
    o.naoGerarTituloQuebradoFim = true;
    const TitulosNotaGerados g = GerarTitulosNota(n, o);
    EXPECT_EQ(resumoTitulos(g.titulos), QStringLiteral("P0.00@30 P1.50@60"));
    EXPECT_TRUE(g.valorInvalido);
    // The same option on the ordinary example is accepted, which shows that the amounts raise the
    // flag and not the option.
    EXPECT_FALSE(GerarTitulosNota(notaExemplo(), o).valorInvalido);
}

// Items of 600.00 at 5 % and 400.00 at 10 %, both paying commission.
NotaTitulos notaComissao(const QString& tipo)
{
    // The note's rate is the commission earned over the total: 600 x 5 % + 400 x 10 % = 30 + 40 =
    // 70, which is 7 % of 1000.
    NotaTitulos n;
    n.emissao = QDate(2024, 3, 1);
    n.totalProduto = 1000;
    n.dias = {30, 60, 90};
    n.tipoComissao = tipo;
    for (auto [total, perc] : {std::pair{600.0, 5.0}, std::pair{400.0, 10.0}}) {
        ItemTitulosNota i = itemTitulos(total);
        i.percentualComissao = perc;
        i.geraComissao = true;
        n.itens << i;
    }
    return n;
}

QString resumoComissao(const QList<TituloNota>& titulos)
{
    // Writes base, commission and status for each title. An empty status becomes "-" so that every
    // title keeps three readable parts; commissions show three decimals because they are rounded
    // to three, not to cents.
    QStringList r;
    for (const TituloNota& t : titulos)
        r << QStringLiteral("%1/%2/%3")
                 .arg(t.baseComissao, 0, 'f', 2)
                 .arg(t.valorComissaoFatura, 0, 'f', 3)
                 .arg(t.statusComissaoFatura.isEmpty() ? QStringLiteral("-") : t.statusComissaoFatura);
    return r.join(' ');
}

TEST(TitulosNota, CommissionTable)
{
    const QString fatura = QStringLiteral("Fatura");
    const QString primeira = QStringLiteral("Liquidação 1ª Parcela");
    const QString liquidacao = QStringLiteral("Liquidação");
    struct Caso {
        const char* nome;
        QString tipo;
        std::function<void(NotaTitulos&)> preparar;
        double percentual;
        const char* comissao;
    };
    // For "Fatura" each title earns at once on its own base: 333.34 x 7 % = 23.3338, rounded to
    // 23.334. For the first-instalment kind the first one takes the whole base of 1000 and the
    // others none, without a status until it is paid. For settlement the titles carry only the
    // base, and the commission arises on their payments.
    const Caso casos[] = {
        {"worked example, invoice", fatura, [](NotaTitulos&) {}, 7,
         "333.34/23.334/Creditado 333.33/23.333/Creditado 333.33/23.333/Creditado"},
        {"worked example, first instalment", primeira, [](NotaTitulos&) {}, 7,
         "1000.00/70.000/- 0.00/0.000/- 0.00/0.000/-"},
        {"settlement kinds carry the base only", liquidacao, [](NotaTitulos&) {}, 7,
         "333.34/0.000/- 333.33/0.000/- 333.33/0.000/-"},
        {"no commission-paying item", fatura,
         [](NotaTitulos& n) {
             for (ItemTitulosNota& i : n.itens)
                 i.geraComissao = false;
         },
         0, "0.00/0.000/- 0.00/0.000/- 0.00/0.000/-"},
        {"the lowest amount met becomes the base", fatura,
         [](NotaTitulos& n) {
             // The rate becomes (700 x 5 % + 400 x 10 %) / 1100 = 6.818 % after rounding to three
             // decimals. The base per instalment would be 1100 / 2 = 550, but each is only 500.00
             // because of the down payment, so the base is lowered to 500.00 and earns 34.090.
             n.itens[0].total = 700;
             n.totalProduto = 1100;
             n.valorEntrada = 100;
             n.dias = {30, 60};
         },
         6.818, "0.00/0.000/- 500.00/34.090/Creditado 500.00/34.090/Creditado"},
        {"first instalment after a down payment", primeira,
         [](NotaTitulos& n) {
             // The base stays the full 1100, down payment included, and goes to the second title,
             // the first that is an instalment: 1100 x 6.818 % = 74.998.
             n.itens[0].total = 700;
             n.totalProduto = 1100;
             n.valorEntrada = 100;
             n.dias = {30, 60};
         },
         6.818, "0.00/0.000/- 1100.00/74.998/- 0.00/0.000/-"},
        {"first instalment after the tax title", primeira, [](NotaTitulos& n) { n.frete = 30; }, 7,
         "0.00/0.000/- 1000.00/70.000/- 0.00/0.000/- 0.00/0.000/-"},
        {"invoice after the tax title", fatura, [](NotaTitulos& n) { n.frete = 30; }, 7,
         "0.00/0.000/- 333.34/23.334/Creditado 333.33/23.333/Creditado 333.33/23.333/Creditado"},
        {"settlement after a down payment of uneven instalments", liquidacao,
         [](NotaTitulos& n) {
             // The share 1100 / 3 = 366.67 is above every instalment, so it is cut to 333.34 at
             // the first and then to 333.33 at the second, which holds for the third.
             n.itens[0].total = 700;
             n.totalProduto = 1100;
             n.valorEntrada = 100;
         },
         6.818, "0.00/0.000/- 333.34/0.000/- 333.33/0.000/- 333.33/0.000/-"},
    };
    for (const Caso& c : casos) {
        NotaTitulos n = notaComissao(c.tipo);
        c.preparar(n);
        OpcoesTitulosNota o;
        // In this table freight doubles as the switch for the tax title: a case that sets it gets
        // that title in front of its instalments, and the freight is copied to an item because the
        // generator takes charges from the items.
        o.parcelaUnicaImpostos = n.frete > 0;
        o.percentualComissaoDescontoIC = 2.5;
        if (n.frete > 0)
            n.itens[0].frete = n.frete;
        const TitulosNotaGerados g = GerarTitulosNota(n, o);
        EXPECT_DOUBLE_EQ(g.comissao.percentual, c.percentual) << c.nome;
        EXPECT_EQ(resumoComissao(g.titulos), QString::fromUtf8(c.comissao)) << c.nome;
        for (const TituloNota& t : g.titulos) {
            // Every title earns its base times the percentage, or nothing.
            EXPECT_TRUE(t.valorComissaoFatura == 0 ||
                        t.valorComissaoFatura == os::roundHalfAway(t.baseComissao * t.comissaoReal / 100, 3))
                << c.nome;
            EXPECT_EQ(t.percComissaoDescontoIC, 2.5) << c.nome;
            // Down-payment and tax titles carry no commission kind at all, which is how they
            // differ from an instalment that merely earns nothing.
            EXPECT_EQ(t.tipoComissao, t.tipo == TipoTituloNota::Parcela ? c.tipo : QString()) << c.nome;
        }
        // Saved again, the refresh of the stored titles finds every figure as
        // the generation left it.
        DadosComissaoTitulos d;
        d.comissao = g.comissao;
        // The refresh does not see the payment days, so the divisor has to be handed over. The
        // count of stored titles would not do, since it includes down-payment and tax titles.
        d.quantidadeVencimentos = QuantidadeVencimentos(n.dias);
        d.tipoComissao = n.tipoComissao;
        d.percentualComissaoDescontoIC = o.percentualComissaoDescontoIC;
        // This is the number of titles in front of the instalments and so also the zero-based
        // index of the first one: 1 after a down payment, 0 without one.
        d.primeiraParcela = TitulosIniciaisNota(n, o);
        const QList<TituloNota> again = AtualizarComissoesTitulos(g.titulos, d);
        EXPECT_EQ(resumoComissao(again), QString::fromUtf8(c.comissao)) << c.nome;
        // The summary already covers base, amount and status; kind and rate are joined into one
        // text here to compare the rest of what the refresh may rewrite.
        for (qsizetype i = 0; i < again.size(); ++i)
            EXPECT_EQ(again[i].tipoComissao + QString::number(again[i].comissaoReal),
                      g.titulos[i].tipoComissao + QString::number(g.titulos[i].comissaoReal))
                << c.nome;
    }
}

TEST(TitulosNota, RefreshOfStoredTitlesAndTheirSettlements)
{
    auto titulo = [](int seq, double valor, double saldo) {
        TituloNota t;
        t.seq = seq;
        t.valor = valor;
        t.saldo = saldo;
        t.tipoComissao = QStringLiteral("Fatura");
        t.comissaoReal = 5;
        return t;
    };
    // Only the first title is paid off. All three start with a rate of 5, which the refresh has to
    // replace by the 7 given below.
    QList<TituloNota> titulos{titulo(1, 333.34, 0), titulo(2, 333.33, 333.33), titulo(3, 333.33, 333.33)};
    auto pagamento = [](int item, double valor, double juros, bool gera) {
        PagamentoTituloNota p;
        p.item = item;
        p.valor = valor;
        p.juros = juros;
        p.formaGeraComissao = gera;
        p.statusComissao = QStringLiteral("Creditado");
        // The 99 is a leftover on purpose: a refresh that merely skipped a payment would leave it
        // in place and fail the checks for zero.
        p.baseComissao = p.valorComissao = 99;
        return p;
    };
    titulos[0].pagamentos = {pagamento(1, 200, 10, true), pagamento(2, 200, 0, true), pagamento(3, 50, 0, false)};
    DadosComissaoTitulos d;
    d.comissao = {1000, 7};
    d.quantidadeVencimentos = 3;
    d.vendedor = 4;
    d.tipoComissao = QStringLiteral("Fatura");

    // The division's cent goes to the first instalment, as the generation gives it.
    QList<TituloNota> r = AtualizarComissoesTitulos(titulos, d);
    EXPECT_EQ(resumoComissao(r), "333.34/23.334/Creditado 333.33/23.333/Creditado 333.33/23.333/Creditado");
    EXPECT_EQ(r[2].vendedor, 4);
    EXPECT_EQ(r[0].pagamentos[0].baseComissao, 0);  // paid on the invoice, not on settlement
    EXPECT_TRUE(r[0].pagamentos[0].statusComissao.isEmpty());

    // Settlements share the title's base: value less interest, up to what is left.
    d.tipoComissao = QStringLiteral("Liquidação");
    // The first payment counts 200 - 10 of interest = 190, earning 13.30. The second could count
    // 200, but only 333.34 - 190 = 143.34 of the title's base is left, earning 10.034.
    r = AtualizarComissoesTitulos(titulos, d);
    // This refers into r and is valid only until r is assigned again further down.
    const QList<PagamentoTituloNota>& p = r[0].pagamentos;
    EXPECT_EQ(p[0].baseComissao, 190);
    EXPECT_EQ(p[0].valorComissao, 13.3);
    EXPECT_EQ(p[1].baseComissao, 143.34);
    EXPECT_EQ(p[1].valorComissao, 10.034);
    EXPECT_EQ(p[1].statusComissao, QStringLiteral("Creditado"));
    EXPECT_NEAR(p[0].baseComissao + p[1].baseComissao, r[0].baseComissao, 1e-9);
    EXPECT_EQ(p[2].baseComissao, 0);  // a form that pays no commission
    EXPECT_TRUE(p[2].statusComissao.isEmpty());

    // The whole commission on the first instalment (after a down payment):
    // credited once that instalment is paid.
    d.tipoComissao = QStringLiteral("Liquidação 1ª Parcela");
    d.primeiraParcela = 1;
    // The second title's balance decides, since index 1 is now the first instalment. The first
    // title has had a zero balance all along, and that alone does not credit anything.
    titulos[1].saldo = 0;
    r = AtualizarComissoesTitulos(titulos, d);
    EXPECT_EQ(resumoComissao(r), "0.00/0.000/- 1000.00/70.000/Creditado 0.00/0.000/-");
    titulos[1].saldo = 10;
    EXPECT_EQ(resumoComissao(AtualizarComissoesTitulos(titulos, d)), "0.00/0.000/- 1000.00/70.000/- 0.00/0.000/-");

    // An instalment's base is never above its amount nor above what is left
    // of the invoice's base; titles beyond it keep none, never a negative one.
    d.tipoComissao = QStringLiteral("Fatura");
    d.primeiraParcela = 0;
    // The share is now 1000 / 2 = 500, cut to 333.34 and then 333.33. After three titles the base
    // of 1000 is used up, so the fourth gets 0.00; it still takes the status, because the rate is
    // not zero.
    d.quantidadeVencimentos = 2;
    titulos << titulo(4, 100, 100);
    titulos[1].saldo = 333.33;
    EXPECT_EQ(resumoComissao(AtualizarComissoesTitulos(titulos, d)),
              "333.34/23.334/Creditado 333.33/23.333/Creditado 333.33/23.333/Creditado 0.00/0.000/Creditado");
    // No percentage: bases without commission; the lowest amount met holds for the later ones.
    d.comissao = {1000, 0};
    // The share is 1000 / 4 = 250, and the fourth title, worth only 100, lowers it to 100. With a
    // rate of zero no title gets a status.
    d.quantidadeVencimentos = 4;
    EXPECT_EQ(resumoComissao(AtualizarComissoesTitulos(titulos, d)),
              "250.00/0.000/- 250.00/0.000/- 250.00/0.000/- 100.00/0.000/-");
}

// A commission the representative's payable holds, or that was paid, is
// never set back to "Creditado" nor recomputed: the next commitment would
// pay it a second time.
TEST(TitulosNota, RefreshKeepsCommittedCommissions)
{
    // Builds a title as an earlier run at 5 % would have stored it, so a kept figure (25 on 500)
    // can be told from a recomputed one (30 at 6 %).
    auto titulo = [](int seq, double valor, const char* status) {
        TituloNota t;
        t.seq = seq;
        t.valor = t.saldo = valor;
        t.tipoComissao = QStringLiteral("Fatura");
        t.comissaoReal = 5;
        t.baseComissao = valor;
        t.valorComissaoFatura = valor * 5 / 100;
        t.statusComissaoFatura = QString::fromUtf8(status);
        return t;
    };
    DadosComissaoTitulos d;
    d.comissao = {1000, 6};
    d.quantidadeVencimentos = 2;
    d.tipoComissao = QStringLiteral("Fatura");
    // The committed title keeps its 5 %; the other takes the new 6 %.
    QList<TituloNota> r = AtualizarComissoesTitulos({titulo(1, 500, "Empenhado"), titulo(2, 500, "Creditado")}, d);
    EXPECT_EQ(resumoComissao(r), "500.00/25.000/Empenhado 500.00/30.000/Creditado");
    EXPECT_EQ(r[0].comissaoReal, 5);
    r = AtualizarComissoesTitulos({titulo(1, 500, "Liquidado"), titulo(2, 500, "Creditado")}, d);
    EXPECT_EQ(resumoComissao(r), "500.00/25.000/Liquidado 500.00/30.000/Creditado");

    // Settlements: the committed one keeps status, base and amount; the next
    // earns only what is left of the title's base.
    d.tipoComissao = QStringLiteral("Liquidação");
    // Here the status that protects sits on the payment and not on the title, so the title itself
    // is recomputed while its first payment is not.
    QList<TituloNota> t{titulo(1, 500, ""), titulo(2, 500, "")};
    PagamentoTituloNota p1;
    p1.item = 1;
    p1.valor = 300;
    p1.formaGeraComissao = true;
    p1.statusComissao = QStringLiteral("Empenhado");
    p1.baseComissao = 300;
    p1.valorComissao = 15;
    // The copy also takes over formaGeraComissao, without which the second payment would earn
    // nothing.
    PagamentoTituloNota p2 = p1;
    p2.item = 2;
    p2.valor = 300;
    p2.statusComissao = QStringLiteral("Creditado");
    p2.baseComissao = 200;
    p2.valorComissao = 10;
    t[0].pagamentos = {p1, p2};
    r = AtualizarComissoesTitulos(t, d);
    const QList<PagamentoTituloNota>& p = r[0].pagamentos;
    EXPECT_EQ(p[0].statusComissao, QStringLiteral("Empenhado"));
    EXPECT_EQ(p[0].baseComissao, 300);
    EXPECT_EQ(p[0].valorComissao, 15);
    EXPECT_EQ(p[1].statusComissao, QStringLiteral("Creditado"));
    EXPECT_EQ(p[1].baseComissao, 200);
    // The committed payment uses 300 of the title's 500, so the second counts only 200 of its 300
    // and earns 200 x 6 % = 12 in place of the stored 10.
    EXPECT_EQ(p[1].valorComissao, 12);

    // The down-payment and tax titles before the first instalment carry none.
    d.tipoComissao = QStringLiteral("Fatura");
    d.primeiraParcela = 1;
    d.quantidadeVencimentos = 2;
    // The first title arrives with a credited commission and must lose it, kind included.
    // "Creditado" is not yet a commitment, so nothing protects it as "Empenhado" would.
    r = AtualizarComissoesTitulos({titulo(1, 30, "Creditado"), titulo(2, 500, ""), titulo(3, 500, "")}, d);
    EXPECT_EQ(resumoComissao(r), "0.00/0.000/- 500.00/30.000/Creditado 500.00/30.000/Creditado");
    EXPECT_TRUE(r[0].tipoComissao.isEmpty());
}

class ParcelasNotaBanco : public TesteComModulo {
protected:
    // Reads the column names from the system tables in their defined order, which the checks on
    // first and last column depend on. The names are trimmed because system names can come padded
    // with blanks and would then match nothing.
    QStringList colunas(const QString& tabela)
    {
        db::Transaction tr(banco);
        db::Query q(tr, QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE "
                                       "RDB$RELATION_NAME = :T ORDER BY RDB$FIELD_POSITION"));
        q.setString(QStringLiteral("T"), tabela);
        q.open();
        QStringList c;
        for (; !q.eof(); q.next())
            c << q.field(0).asString();
        return c;
    }
    // Inserts a bare instalment of 10 into either table, which works because both share these key
    // columns. The table name is put into the text because SQL does not take a table name as a
    // parameter.
    void parcela(const char* tabela, int cliente, int numero, int seq)
    {
        executar(QStringLiteral("INSERT INTO %1 (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, VALOR) "
                                "VALUES (:E, 'NF', :C, :N, 1, :S, 10)")
                     .arg(QLatin1String(tabela)),
                 {{"E", EmpresaAtual}, {"C", cliente}, {"N", numero}, {"S", seq}});
    }
};

TEST_P(ParcelasNotaBanco, TablesCarryEveryColumnTheStatementsUse)
{
    const QStringList parcela = colunas(QStringLiteral("IT_NOTA_PARCELA"));
    // The exact count is pinned, so adding or dropping a column means changing this number too.
    // RECEBER is only checked for the columns the statements use. The assertion stops the test
    // before first() and last() could meet an empty list.
    ASSERT_EQ(parcela.size(), 60);
    EXPECT_EQ(parcela.first(), QStringLiteral("EMPRESA"));
    EXPECT_EQ(parcela.last(), QStringLiteral("PROTESTAR"));
    const QStringList receber = colunas(QStringLiteral("RECEBER"));
    for (const QString& c : ColunasParcela()) {
        EXPECT_TRUE(parcela.contains(c)) << c.toStdString();
        EXPECT_TRUE(receber.contains(c)) << c.toStdString();
    }
    const QStringList pagamento = colunas(QStringLiteral("IT_NOTA_PARCELA_PAGAMENTO"));
    ASSERT_EQ(pagamento.size(), 24);
    EXPECT_EQ(pagamento.last(), QStringLiteral("NUMERO_DEPOSITO"));
    EXPECT_EQ(colunas(QStringLiteral("IT_NOTA_REFERENCIADA")).size(), 14);
    const QStringList itReceber = colunas(QStringLiteral("IT_RECEBER"));
    for (const QString& c : ColunasPagamentoParcela()) {
        EXPECT_TRUE(pagamento.contains(c)) << c.toStdString();
        EXPECT_TRUE(itReceber.contains(c)) << c.toStdString();
    }
    // Every statement of both sets prepares on its tables.
    db::Transaction tr(banco);
    // Preparing makes the database resolve tables and columns without running anything, so no rows
    // or parameter values are needed.
    for (TabelaParcelas m : {TabelaParcelas::Receber, TabelaParcelas::ParcelasNota}) {
        const ComandosParcelas& s = ComandosTabelaParcelas(m);
        for (const QString& sql : {s.selecionar, s.inserir, s.alterar, s.excluir, s.selecionarPagamentos,
                                   s.inserirPagamento, s.alterarPagamento, s.excluirPagamento, s.somarParcelas}) {
            db::Query q(tr, sql);
            EXPECT_NO_THROW(q.prepare()) << sql.toStdString();
        }
    }
}

TEST_P(ParcelasNotaBanco, DeletingTheInvoiceTakesInstalmentsAndPayments)
{
    executar("INSERT INTO NOTA (EMPRESA, SERIE, NUMERO, CLIENTE, STATUS) VALUES (:E, 1, 7, 5, 'Pendente')",
             {{"E", EmpresaAtual}});
    parcela("IT_NOTA_PARCELA", 5, 7, 1);
    parcela("IT_NOTA_PARCELA", 5, 7, 2);
    // Invoice 8 has no row in NOTA, so the table has to accept an instalment without its invoice;
    // a foreign key to NOTA would refuse this insert.
    parcela("IT_NOTA_PARCELA", 5, 8, 1);  // another invoice stays
    executar("INSERT INTO IT_NOTA_PARCELA_PAGAMENTO (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, VALOR) "
             "VALUES (:E, 'NF', 5, 7, 1, 1, 1, 10)",
             {{"E", EmpresaAtual}});
    // Only NOTA is named here. The instalments and, one level further down, their payments have to
    // go through the schema itself.
    executar("DELETE FROM NOTA WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = 7", {{"E", EmpresaAtual}});
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_NOTA_PARCELA WHERE EMPRESA = :E AND NUMERO = 7", {{"E", EmpresaAtual}}),
              "0");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_NOTA_PARCELA_PAGAMENTO WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_NOTA_PARCELA WHERE EMPRESA = :E AND NUMERO = 8", {{"E", EmpresaAtual}}),
              "1");
}

TEST_P(ParcelasNotaBanco, GeneratedInstalmentsAreFoundWhateverTheCustomer)
{
    ChaveParcelas chave{EmpresaAtual, QStringLiteral("NF"), 5, 7, 1};
    CabecalhoTitulosNota c;
    c.emissao = QDate(2024, 3, 1);
    c.referencia = QStringLiteral("NF 1/7");
    {
        db::Transaction tr(banco);
        EXPECT_FALSE(VerificarParcelasGeradas(tr, TabelaParcelas::ParcelasNota, chave));
        GravarTitulosNota(tr, TabelaParcelas::ParcelasNota, chave, c, GerarTitulosNota(notaExemplo(), {}).titulos);
        // Committed and closed before the checks below, since another transaction would not see
        // rows still uncommitted.
        tr.commit();
    }
    EXPECT_EQ(ler("SELECT SUM(VALOR) FROM IT_NOTA_PARCELA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "1150");
    EXPECT_EQ(ler("SELECT COUNT(*) FROM RECEBER WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "0");

    db::Transaction tr(banco);
    // The search for generated titles ignores the customer in the key. ClienteOutrasParcelas then
    // tells which customer the stored titles carry: 5 while the key says 6, and 0 once both agree,
    // meaning that none belong to another customer.
    chave.cliente = 6;  // the customer changed after the generation
    EXPECT_TRUE(VerificarParcelasGeradas(tr, TabelaParcelas::ParcelasNota, chave));
    // The search looks only in the table of the mode given, so asking with the wrong mode reports
    // titles as not generated.
    EXPECT_FALSE(VerificarParcelasGeradas(tr, TabelaParcelas::Receber, chave));
    EXPECT_EQ(ClienteOutrasParcelas(tr, TabelaParcelas::ParcelasNota, chave), 5);
    chave.cliente = 5;
    EXPECT_EQ(ClienteOutrasParcelas(tr, TabelaParcelas::ParcelasNota, chave), 0);
}

// Titles and their commission stored, read back and refreshed with their
// settlements, in either table pair.
TEST_P(ParcelasNotaBanco, TitlesAndRefreshedCommissionStoredInBothTables)
{
    // The value '2' is the one read back as a payment form that pays commission, which
    // LerTitulosComissao confirms below.
    executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, GERA_COMISSAO) VALUES (:E, 1, 'DINHEIRO', '2')",
             {{"E", EmpresaAtual}});
    for (TabelaParcelas modo : {TabelaParcelas::Receber, TabelaParcelas::ParcelasNota}) {
        const ComandosParcelas& s = ComandosTabelaParcelas(modo);
        const int numero = modo == TabelaParcelas::Receber ? 10 : 11;
        ChaveParcelas chave{EmpresaAtual, QStringLiteral("NF"), 5, numero, 1};
        CabecalhoTitulosNota c;
        c.emissao = QDate(2024, 3, 1);
        c.referencia = QStringLiteral("NF 1/%1").arg(numero);
        c.vendedor = 3;
        // A zero here is stored as null, which the query below shows as -1.
        c.instrucaoCobranca = 0;
        c.taxaJurosMensal = 2.456;
        OpcoesTitulosNota o;
        o.percentualComissaoDescontoIC = 1.5;
        {
            db::Transaction tr(banco);
            GravarTitulosNota(tr, modo, chave, c, GerarTitulosNota(notaComissao(QStringLiteral("Fatura")), o).titulos);
            tr.commit();
        }
        const QVariantMap p{{"E", EmpresaAtual}, {"N", numero}};
        // Joining text with a null gives null, and LIST skips nulls, so a title with one of these
        // columns empty would vanish from the result instead of showing a gap. The inner ordering
        // fixes the sequence of the titles in the text.
        EXPECT_EQ(ler(QStringLiteral("SELECT LIST(V, ' ') FROM (SELECT CAST(VALOR AS NUMERIC(15, 2)) || '/' || "
                                     "CAST(SALDO_LIQUIDO AS NUMERIC(15, 2)) || '/' || CAST(BASE_COMISSAO_LIQUIDACAO "
                                     "AS NUMERIC(15, 2)) || '/' || CAST(VALOR_COMISSAO_FATURA AS NUMERIC(15, 3)) || "
                                     "'/' || STATUS_COMISSAO_FATURA || '/' || ENTRADA || AVISTA || "
                                     "IMPRESSAO_DUPLICATA || '/' || DIAS V FROM %1 WHERE EMPRESA = :E AND NUMERO = :N "
                                     "ORDER BY SEQ)")
                          .arg(s.tabela),
                      p),
                  "333.34/333.34/333.34/23.334/Creditado/111/30 333.33/333.33/333.33/23.333/Creditado/111/60 "
                  "333.33/333.33/333.33/23.333/Creditado/111/90");
        // DISTINCT folds the three titles into one row when they agree on these columns. COALESCE
        // is needed because the null instruction would otherwise make the whole text null.
        EXPECT_EQ(ler(QStringLiteral("SELECT DISTINCT CAST(COMISSAO_REAL AS NUMERIC(15, 3)) || '/' || "
                                     "CAST(TAXA_JUROS_MENSAL AS NUMERIC(15, 2)) || '/' || CAST(PERC_COMISSAO_DESCONTO_IC AS NUMERIC(15, 2)) || "
                                     "'/' || VENDEDOR || '/' "
                                     "|| COALESCE(INSTRUCAO_COBRANCA, -1) FROM %1 WHERE EMPRESA = :E AND NUMERO = :N")
                          .arg(s.tabela),
                      p),
                  "7.000/2.46/1.50/3/-1");

        // Two settlements of the first title, one with interest.
        for (auto [item, valor, juros] : {std::tuple{1, 200.0, 10.0}, std::tuple{2, 200.0, 0.0}})
            executar(QStringLiteral("INSERT INTO %1 (EMPRESA, DOCUMENTO, CLIENTE, NUMERO, SERIE, SEQ, ITEM, VALOR, "
                                    "JUROS_RECEBIDO, FORMA_PAGAMENTO) VALUES (:E, 'NF', 5, :N, 1, 1, :I, :V, :J, 1)")
                         .arg(s.tabelaPagamentos),
                     {{"E", EmpresaAtual}, {"N", numero}, {"I", item}, {"V", valor}, {"J", juros}});
        DadosComissaoTitulos d;
        d.comissao = {1000, 7};
        d.quantidadeVencimentos = 3;
        // The titles were stored as "Fatura" with commission credited. Changing the kind has to
        // move the commission to the payments and clear amount and status on the titles.
        d.tipoComissao = QStringLiteral("Liquidação");
        d.vendedor = 8;
        {
            db::Transaction tr(banco);
            // Each title comes with its payments, interest and the commission flag of the payment
            // form included; the refresh works on these lists alone and does not touch the
            // database, so reading and writing back share one transaction.
            const QList<TituloNota> lidos = LerTitulosComissao(tr, modo, chave);
            ASSERT_EQ(lidos.size(), 3);
            ASSERT_EQ(lidos[0].pagamentos.size(), 2);
            EXPECT_EQ(lidos[0].pagamentos[0].juros, 10);
            EXPECT_TRUE(lidos[0].pagamentos[0].formaGeraComissao);
            GravarComissoesTitulos(tr, modo, chave, AtualizarComissoesTitulos(lidos, d));
            tr.commit();
        }
        EXPECT_EQ(ler(QStringLiteral("SELECT LIST(V, ' ') FROM (SELECT CAST(BASE_CALCULO_COMISSAO_LIQUID AS "
                                     "NUMERIC(15, 3)) || '/' || CAST(VALOR_COMISSAO_LIQUIDACAO AS NUMERIC(15, 3)) || "
                                     "'/' || STATUS_COMISSAO_LIQUIDACAO V FROM %1 WHERE EMPRESA = :E AND NUMERO = :N "
                                     "ORDER BY ITEM)")
                          .arg(s.tabelaPagamentos),
                      p),
                  "190.000/13.300/Creditado 143.340/10.034/Creditado");
        // The old 23.334 and "Creditado" are gone and the representative changed from 3 to 8, so
        // the refresh overwrites stored values, empty status included. COALESCE keeps titles with
        // a null status in the list.
        EXPECT_EQ(ler(QStringLiteral("SELECT LIST(V, ' ') FROM (SELECT TIPO_COMISSAO || '/' || VENDEDOR || '/' || "
                                     "CAST(VALOR_COMISSAO_FATURA AS NUMERIC(15, 3)) || '/' || "
                                     "COALESCE(STATUS_COMISSAO_FATURA, '-') V FROM %1 WHERE EMPRESA = :E AND NUMERO = "
                                     ":N ORDER BY SEQ)")
                          .arg(s.tabela),
                      p),
                  "Liquidação/8/0.000/- Liquidação/8/0.000/- Liquidação/8/0.000/-");
    }
}

TEST_P(ParcelasNotaBanco, DuplicatesViewFollowsTheParameter)
{
    // With '2' the view reads the invoice's own instalments, and with '1' the receivables. One row
    // in the first table and two in the second make the count tell which one was read. There is no
    // row in NOTA, so the view has to work without one.
    executar("INSERT INTO PARSIS (EMPRESA, GERAR_FINANCEIRO_AUTORIZA_NOTA) VALUES (:E, '2')", {{"E", EmpresaAtual}});
    parcela("IT_NOTA_PARCELA", 5, 7, 1);
    parcela("RECEBER", 5, 7, 1);
    parcela("RECEBER", 5, 7, 2);
    const QString contar = QStringLiteral("SELECT COUNT(*) FROM VIEW_IT_NOTA_VENCIMENTO WHERE EMPRESA = :E");
    EXPECT_EQ(ler(contar, {{"E", EmpresaAtual}}), "1");
    executar("UPDATE PARSIS SET GERAR_FINANCEIRO_AUTORIZA_NOTA = '1' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    EXPECT_EQ(ler(contar, {{"E", EmpresaAtual}}), "2");
}

// TEST_P bodies do not run until their suite is instantiated, so a new fixture of this kind needs
// a line like this one.
KELMARIS_ON_BOTH_ENGINES(ParcelasNotaBanco);

} // namespace
