// The rules of payable titles, payment conditions and expenses: pure
// functions checked against worked cases.
#include "payables/condicao_pagamento_pagar.h"
#include "payables/regras_despesa.h"
#include "treasury/regras_pagar.h"

#include <gtest/gtest.h>

namespace {

// Checks payable arithmetic and decisions with literal inputs and expected results, so no stored
// data is needed. Two helpers build the fixtures: a title passed through AbrirTituloPagar before
// any payment touches it, and a payment with a fixed date and account. The title tests then apply,
// change and remove payments on one title in place, so each expected balance depends on the calls
// before it. The payment condition tests generate instalments and cheques, place them in a request
// and check the plan of numbered titles made from it. The expense tests cover the key given to
// titles, the split of a value into parts and the account code mask.
TituloPagar aberto(double valor)
{
    TituloPagar t;
    t.valor = valor;
    AbrirTituloPagar(t);
    return t;
}

// Interest is part of valor, not added to it: a payment of 110 with 10 interest settles 100 of the
// title. The default account 3 and the fixed date are read back by assertions below, so changing
// them here breaks those tests.
ItemPagar item(double valor, double juro = 0, double desconto = 0, int conta = 3)
{
    ItemPagar i;
    i.data = QDate(2024, 5, 10);
    i.valor = valor;
    i.juro = juro;
    i.desconto = desconto;
    i.conta = conta;
    return i;
}

} // namespace

TEST(RegrasPagar, SaldosDoTituloPorItem)
{
    // The two balances differ only by interest. In the first row saldo is 100 - (110 - 10) = 0,
    // while saldoLiquido is 100 - 110 = -10. A discount lowers both.
    const struct {
        double valor, juro, desconto;
        double saldo, saldoLiquido, pago;
    } casos[] = {
        {110.00, 10.00, 0, 0, -10.00, 110.00}, // interest inside the payment
        {90.00, 0, 10.00, 0, 0, 90.00},        // discount closes the title
        {40.00, 0, 0, 60.00, 60.00, 40.00},    // part paid
    };
    for (const auto& c : casos) {
        // A new title per case, because payments accumulate in valorPago, juro and desconto.
        TituloPagar t = aberto(100.00);
        AplicarItemPagar(t, item(c.valor, c.juro, c.desconto));
        EXPECT_DOUBLE_EQ(t.saldo, c.saldo) << c.valor;
        EXPECT_DOUBLE_EQ(t.saldoLiquido, c.saldoLiquido) << c.valor;
        EXPECT_DOUBLE_EQ(t.valorPago, c.pago) << c.valor;
        EXPECT_DOUBLE_EQ(t.juro, c.juro);
        EXPECT_DOUBLE_EQ(t.desconto, c.desconto);
        EXPECT_EQ(t.dataPagamento, QDate(2024, 5, 10));
        EXPECT_EQ(t.conta, 3);
        // Net balance = value - paid - discount, always.
        EXPECT_DOUBLE_EQ(t.saldoLiquido, os::roundMoney(t.valor - t.valorPago - t.desconto));
    }
}

TEST(RegrasPagar, AlteracaoPorDiferencasERemocao)
{
    TituloPagar t = aberto(100.00);
    // Together these settle 30 + (50 + 5) + 10 = 95 of the 100, which leaves the 5.00 checked
    // below.
    const ItemPagar a = item(30.00), b = item(50.00, 0, 5.00), c = item(10.00);
    AplicarItemPagar(t, a);
    AplicarItemPagar(t, b);
    AplicarItemPagar(t, c);
    EXPECT_DOUBLE_EQ(t.saldo, 5.00);
    // The middle payment lowered to 40 with no discount: only the differences move.
    ItemPagar b2 = item(40.00);
    // Both the old and the new payment are needed, since the title holds only sums. Paid moves by
    // 40 - 50 to 80 and the discount by 0 - 5 to 0, so the net balance is 100 - 80 = 20.
    AlterarItemPagar(t, b, b2);
    EXPECT_DOUBLE_EQ(t.saldoLiquido, 20.00);
    EXPECT_DOUBLE_EQ(t.desconto, 0);
    EXPECT_DOUBLE_EQ(t.valorPago, 80.00);
    // The middle one removed: the title keeps the others' date and sums.
    RetirarItemPagar(t, b2, 2);
    // The removal has to be given b2, the payment as it now stands: 80 - 40 leaves 40 paid.
    // Passing the old b would take off 50. The last argument is the number of payments that
    // remain, and at 0 the date and account are cleared.
    EXPECT_DOUBLE_EQ(t.saldo, 60.00);
    EXPECT_DOUBLE_EQ(t.valorPago, 40.00);
    EXPECT_TRUE(t.dataPagamento.isValid());
    RetirarItemPagar(t, a, 1);
    RetirarItemPagar(t, c, 0);
    // The last one gone: the title is whole again.
    EXPECT_DOUBLE_EQ(t.saldo, 100.00);
    EXPECT_DOUBLE_EQ(t.saldoLiquido, 100.00);
    EXPECT_FALSE(t.dataPagamento.isValid());
    EXPECT_EQ(t.conta, 0);
}

TEST(RegrasPagar, DecisaoDoLancamento)
{
    ItemPagar dinheiro = item(80.00);
    ItemPagar chequeEmpresa = item(80.00);
    chequeEmpresa.chequeEmitido = 12;
    ItemPagar repassado = item(80.00);
    repassado.chequeRecebido = 7;
    // Cash posts an entry under Financeiro but not under Contábil, a company cheque posts none
    // under Financeiro, and a passed-on cheque posts even under Contábil. A reversal keeps the
    // same decision and changes only the type; the value stays positive.
    const struct {
        const char* nome;
        ItemPagar item;
        const char* tipoBaixa;
        bool estorno;
        bool lanca;
        const char* tipo;
    } casos[] = {
        {"cash Financeiro", dinheiro, "Financeiro", false, true, "despesa"},
        {"cash Contabil", dinheiro, "Contábil", false, false, "despesa"},
        {"company cheque", chequeEmpresa, "Financeiro", false, false, "despesa"},
        {"passed-on cheque under Contabil", repassado, "Contábil", false, true, "despesa"},
        {"cash reversal", dinheiro, "Financeiro", true, true, "estorno despesa"},
        {"passed-on reversal", repassado, "Contábil", true, true, "estorno despesa"},
        {"company cheque reversal", chequeEmpresa, "Financeiro", true, false, "estorno despesa"},
    };
    for (const auto& c : casos) {
        // The table holds UTF-8 bytes, so the accent in Contábil survives only if it is decoded as
        // such.
        const auto l = LancamentoDoItemPagar(c.item, QString::fromUtf8(c.tipoBaixa), c.estorno);
        EXPECT_EQ(l.lanca, c.lanca) << c.nome;
        EXPECT_EQ(l.tipo, QString::fromUtf8(c.tipo)) << c.nome;
        EXPECT_EQ(l.conta, 3) << c.nome;
        EXPECT_DOUBLE_EQ(l.valor, 80.00) << c.nome;
    }
}

TEST(RegrasCondicaoPagar, ParcelasVencimentosEDiferenca)
{
    const double valor = ValorParcelaProposto(1000.00, 0, 3);
    EXPECT_DOUBLE_EQ(valor, 333.33);
    // Count 1 takes the whole document, whatever cash was paid.
    EXPECT_DOUBLE_EQ(ValorParcelaProposto(1000.00, 400.00, 1), 1000.00);
    // A count of zero proposes 0 instead of dividing by it.
    EXPECT_DOUBLE_EQ(ValorParcelaProposto(1000.00, 0, 0), 0);

    const auto parcelas = GerarParcelasPagar(QDate(2023, 1, 31), 4, valor, QDate(2023, 1, 10), false);
    ASSERT_EQ(parcelas.size(), 4);
    // Each due date is counted from the first one and cut to the month's end. Stepping from the
    // previous date would carry February's 28 into March.
    const QList<QDate> esperadas = {QDate(2023, 1, 31), QDate(2023, 2, 28), QDate(2023, 3, 31), QDate(2023, 4, 30)};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(parcelas[i].vencimento, esperadas[i]);
        EXPECT_EQ(parcelas[i].seq, i + 1);
        EXPECT_EQ(parcelas[i].dias, QDate(2023, 1, 10).daysTo(esperadas[i]));
    }
    // With the last flag true, an instalment is issued on its own due date, so an empty issue date
    // is accepted here.
    EXPECT_EQ(GerarParcelasPagar(QDate(2024, 1, 31), 2, 1, {}, true)[1].vencimento, QDate(2024, 2, 29));
    EXPECT_EQ(GerarParcelasPagar(QDate(2024, 1, 31), 2, 1, {}, true)[1].emissao, QDate(2024, 2, 29));

    PedidoCondicaoPagar p;
    p.parcelas = GerarParcelasPagar(QDate(2023, 1, 31), 3, valor, QDate(2023, 1, 10), false);
    // Three instalments of 333.33 make 999.99, one cent short of 1000.00, and that cent is what
    // the question reports. Equal totals give an empty text, meaning there is nothing to ask.
    EXPECT_DOUBLE_EQ(TotalLancadoPagar(p), 999.99);
    const QString pergunta = PerguntaDiferencaPagar(1000.00, TotalLancadoPagar(p));
    EXPECT_TRUE(pergunta.contains(QStringLiteral("Diferença: R$ 0,01"))) << pergunta.toStdString();
    EXPECT_TRUE(pergunta.contains(QStringLiteral("Valor total: R$ 1.000,00")));
    EXPECT_TRUE(PerguntaDiferencaPagar(999.99, 999.99).isEmpty());

    const auto cheques = GerarChequesEmitidosPagar(4, "BANCO", 100, QDate(2023, 1, 31), 3, 50, "desp 1");
    ASSERT_EQ(cheques.size(), 3);
    // Numbers run on from the first cheque: 100, 101, 102. Due dates follow the same month-end
    // rule as instalments, and the note is stored in capitals.
    EXPECT_EQ(cheques[2].numeroCheque, 102);
    EXPECT_EQ(cheques[1].vencimento, QDate(2023, 2, 28));
    EXPECT_EQ(cheques[0].observacao, QStringLiteral("DESP 1"));
}

TEST(RegrasCondicaoPagar, SeqContinuaOsTitulosDoDocumento)
{
    DocumentoTitulosPagar doc;
    doc.tipoDocumento = "DS";
    doc.fornecedor = 5;
    doc.numero = 9;
    doc.serie = "1";
    doc.emissao = QDate(2024, 3, 1);
    doc.nomeDocumento = "DS 9 - LUZ";
    PedidoCondicaoPagar p;
    p.contaDinheiro = 1;
    p.valorDinheiro = 10;
    p.dataPagamento = QDate(2024, 3, 1);
    p.chequesEmitidos = GerarChequesEmitidosPagar(2, "B", 5, QDate(2024, 3, 5), 2, 20, "x");
    p.chequesRecebidos = {ChequeRecebidoPagar{77, 1, "", "1", "2", 30, 300, "FULANO"}};
    p.dataBaixa = QDate(2024, 3, 2);
    p.parcelas = GerarParcelasPagar(QDate(2024, 4, 1), 2, 15, doc.emissao, false);
    // Titles 1 and 2 exist: numbering starts at 3, cash, cheques, passed-on, instalments.
    const auto plano = PlanejarCondicaoPagar(doc, p, {}, 3, {8}, QDateTime(QDate(2024, 3, 1), QTime(8, 5)), "FORN");
    // One cash payment, two issued cheques, one passed-on cheque and two instalments. The
    // assertion stops the test before the indexing below could run past the list.
    ASSERT_EQ(plano.size(), 6);
    const MeioTituloPagar meios[] = {MeioTituloPagar::Dinheiro, MeioTituloPagar::ChequeEmitido,
                                     MeioTituloPagar::ChequeEmitido, MeioTituloPagar::ChequeRecebido,
                                     MeioTituloPagar::Parcela, MeioTituloPagar::Parcela};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(plano[i].novo.titulo.chave.seq, 3 + i);
        EXPECT_EQ(plano[i].meio, meios[i]);
    }
    // The number in the text is the title's seq, not a position within this request.
    EXPECT_EQ(plano[0].novo.textos.historico, QStringLiteral("Pagamento DS 9 - LUZ Parc. 3"));
    EXPECT_EQ(plano[0].novo.textos.referencia, QStringLiteral("FORN ( 5 )"));
    // The account comes from the list {8} passed to the planner, and 77 links the payment to the
    // received cheque, whereas the history shows the cheque number 30.
    EXPECT_EQ(plano[3].novo.pagamento->conta, 8);
    EXPECT_EQ(plano[3].novo.pagamento->chequeRecebido, 77);
    EXPECT_EQ(plano[3].novo.textos.historico, QStringLiteral("Pagamento Cheque Nº 30 Títular..: FULANO"));
    // An instalment is still owed, so it carries no payment, unlike the cash and cheque titles.
    EXPECT_FALSE(plano[4].novo.pagamento.has_value());
    EXPECT_EQ(plano[5].novo.titulo.vencimento, QDate(2024, 5, 1));
}

TEST(RegrasCondicaoPagar, ConferenciaDoDinheiro)
{
    // Turns the outcome into a string: the field named by the exception, or empty when the request
    // is accepted.
    const auto campo = [](const PedidoCondicaoPagar& p, bool existe) -> std::string {
        try {
            ConferirCondicaoPagar(p, existe);
            return "";
        } catch (const ErroCondicaoPagar& e) {
            return e.campo().toStdString();
        }
    };
    PedidoCondicaoPagar p;
    EXPECT_EQ(campo(p, false), "");
    // The flag changes what is required. When true, a cash value and a payment date are demanded
    // but no account; when false, no cash at all is fine, but a value needs an account.
    EXPECT_EQ(campo(p, true), "dinheiro_valor");
    p.valorDinheiro = 10;
    EXPECT_EQ(campo(p, false), "dinheiro_conta");
    EXPECT_EQ(campo(p, true), "data_pagamento");
    p.dataPagamento = QDate(2024, 1, 1);
    EXPECT_EQ(campo(p, true), "");
}

TEST(RegrasDespesa, ChaveDosTitulos)
{
    Despesa d;
    d.numero = 12;
    d.fornecedor = 4;
    d.documento = "47";
    d.tipoDocumento = "NF";
    d.descricao = "ENERGIA";
    // The two options act independently. The first takes the type from the expense and records DS
    // as origin; the second takes the number from the document and keeps the expense number 12 as
    // origin.
    const struct {
        bool tipo, numero;
        const char* documento;
        int numeroTitulo;
        const char* serie;
        const char* origem;
        int origemNumero;
    } casos[] = {
        {false, false, "DS", 12, "1", "", 0},
        {true, false, "NF", 12, "1", "DS", 0},
        {false, true, "DS", 47, "1", "", 12},
        {true, true, "NF", 47, "1", "DS", 12},
    };
    for (const auto& c : casos) {
        const auto doc = PrepararDocumentoTitulos(d, {c.tipo, c.numero}, d.fornecedor);
        EXPECT_EQ(doc.tipoDocumento, QString::fromUtf8(c.documento));
        EXPECT_EQ(doc.numero, c.numeroTitulo);
        EXPECT_EQ(doc.serie, QString::fromUtf8(c.serie));
        EXPECT_EQ(doc.origemDocumento, QString::fromUtf8(c.origem));
        EXPECT_EQ(doc.origemNumero, c.origemNumero);
    }
    // A blank document number numbers the titles with the expense.
    Despesa sem = d;
    sem.numero = 13;
    sem.documento.clear();
    EXPECT_EQ(PrepararDocumentoTitulos(sem, {false, true}, 4).numero, 13);
    // Refusals of the key.
    Despesa longo = d;
    longo.tipoDocumento = "NFE";
    // A type or number is refused only when its option puts it in the key: 47A cannot become a
    // numeric title number, but does no harm while the expense number is used.
    EXPECT_FALSE(RecusaChaveDespesa(longo, {true, false}).isEmpty());
    EXPECT_TRUE(RecusaChaveDespesa(longo, {false, false}).isEmpty());
    Despesa letras = d;
    letras.documento = "47A";
    EXPECT_FALSE(RecusaChaveDespesa(letras, {false, true}).isEmpty());
    EXPECT_TRUE(RecusaChaveDespesa(letras, {false, false}).isEmpty());

    EXPECT_EQ(ReferenciaTitulosDespesa(12, "47", "ENERGIA"), QStringLiteral("DS 12 Doc.: 47 ENERGIA"));
    EXPECT_EQ(ReferenciaTitulosDespesa(13, "", "ENERGIA"), QStringLiteral("DS 13 - ENERGIA"));
    // The prefix "DS 12 Doc.: 47 " has 15 characters, so 255 are cut to 250.
    EXPECT_EQ(ReferenciaTitulosDespesa(12, "47", QString(240, QLatin1Char('X'))).size(), 250);
}

TEST(RegrasDespesa, RateioEPlanoDeContas)
{
    EXPECT_DOUBLE_EQ(ValorDoPercentualDespesa(25, 333.33), 83.33);
    EXPECT_DOUBLE_EQ(PercentualDoValorDespesa(100, 333.33), 30.00);
    // The parts add up to 99.95, and the last one absorbs the missing 0.05, with its percentage
    // recalculated to match.
    const QList<ParteDespesa> perto = {{1, 1, "", 50, 50.00}, {2, 2, "", 49.95, 49.95}};
    const auto a = AjustarRateioDespesa(perto, 100.00);
    ASSERT_TRUE(a.aceito);
    ASSERT_TRUE(a.ultima.has_value());
    EXPECT_EQ(a.ultima->seq, 2);
    EXPECT_DOUBLE_EQ(a.ultima->valor, 50.00);
    EXPECT_DOUBLE_EQ(a.ultima->percentual, 50.00);
    // The tolerance is 0.10 inclusive: 99.90 passes against 100.00, while 99.89 is refused. An
    // empty split counts as 0, so it passes only for a total within that margin.
    EXPECT_TRUE(AjustarRateioDespesa({{1, 1, "", 0, 99.90}}, 100.00).aceito);
    EXPECT_FALSE(AjustarRateioDespesa({{1, 1, "", 0, 50.00}, {2, 2, "", 0, 49.89}}, 100.00).aceito);
    EXPECT_FALSE(AjustarRateioDespesa({}, 50.00).aceito);
    EXPECT_TRUE(AjustarRateioDespesa({}, 0.10).aceito);

    EXPECT_EQ(FormatarPlanoContas("3010200001"), QStringLiteral("30.10.20.00.01 "));
    // Typed dots are dropped and the digits 301 refilled into five pairs, with blanks for the
    // missing ones, so both results have the same length.
    EXPECT_EQ(FormatarPlanoContas("30.1"), QStringLiteral("30.1 .  .  .   "));
}
