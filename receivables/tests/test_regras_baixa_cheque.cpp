// How received cheques spread over a customer's titles, and the checks of
// "Baixar", without a database.
#include "receivables/regras_baixa_cheque.h"

#include <gtest/gtest.h>

namespace {

struct ParteEsperada {
    int cheque, titulo;
    double valor, juros, desconto;
};

void conferirPartesCheque(const DistribuicaoCheques& r, const QList<ParteEsperada>& esperadas)
{
    ASSERT_EQ(r.partes.size(), esperadas.size());
    for (qsizetype i = 0; i < esperadas.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.partes[i].cheque, esperadas[i].cheque);
        EXPECT_EQ(r.partes[i].titulo, esperadas[i].titulo);
        EXPECT_DOUBLE_EQ(r.partes[i].valor, esperadas[i].valor);
        EXPECT_DOUBLE_EQ(r.partes[i].juros, esperadas[i].juros);
        EXPECT_DOUBLE_EQ(r.partes[i].desconto, esperadas[i].desconto);
    }
}

} // namespace

TEST(RegrasBaixaCheque, ChequesEmOrdemSobreOsTitulosContinuandoOndeOAnteriorParou)
{
    // Balances with their current interest; the cheques fall 4,00 short.
    const QList<TituloDistribuicao> titulos = {{104.00, 4.00}, {80.00, 0}, {0, 0}, {70.00, 1.00}};
    const DistribuicaoCheques r = DistribuirCheques(titulos, {150.00, 100.00}, 0, OpcaoExcedente::Nenhuma);
    conferirPartesCheque(r, {{0, 0, 104.00, 4.00, 0},
                             {0, 1, 46.00, 0, 0},
                             {1, 1, 34.00, 0, 0}, // two cheques on one title: two lines
                             {1, 3, 66.00, 0, 0}});
    EXPECT_EQ(r.chequeExcedente, -1);
    EXPECT_DOUBLE_EQ(ExcedenteCheques(titulos, {150.00, 100.00}), 0);

    // The last title stays partly open and keeps its unpaid interest pending.
    Titulo ultimo;
    ultimo.valor = ultimo.saldo = ultimo.saldoLiquido = 69.00;
    const Titulo depois = AplicarLinhaBulk(ultimo, {3, 66.00, 0, 0}, 70.00, 1.00, QDate(2024, 6, 30), 5);
    EXPECT_DOUBLE_EQ(depois.saldo, 4.00);
    EXPECT_DOUBLE_EQ(depois.jurosPendentes, 1.00);
}

TEST(RegrasBaixaCheque, DescontoFechaTituloMenorEPassaAoSeguinte)
{
    const DistribuicaoCheques r = DistribuirCheques({{30.00, 0}, {100.00, 0}}, {90.00}, 40.00, OpcaoExcedente::Nenhuma);
    conferirPartesCheque(r, {{0, 0, 0, 0, 30.00}, {0, 1, 90.00, 0, 10.00}});
}

TEST(RegrasBaixaCheque, ExcedenteTratadoNoPrimeiroTituloMenorQueOResto)
{
    const QList<TituloDistribuicao> titulos = {{100.00, 2.00}, {50.00, 0}};
    const QList<double> cheques = {200.00};
    EXPECT_DOUBLE_EQ(ExcedenteCheques(titulos, cheques), 50.00);

    // Taken as interest, the excess joins the 2.00 accrued in the balance: 52.00 of the 150.00 is interest.
    const DistribuicaoCheques juros = DistribuirCheques(titulos, cheques, 0, OpcaoExcedente::Juros);
    conferirPartesCheque(juros, {{0, 0, 150.00, 52.00, 0}, {0, 1, 50.00, 0, 0}});
    EXPECT_EQ(juros.chequeExcedente, 0);
    EXPECT_DOUBLE_EQ(juros.excedenteJuros, 50.00);

    // Applied to the title (98.00 owed, 2.00 accrued): the excess is interest
    // charged and paid, so the title closes at nothing, and the reversal's
    // value + discount - interest gives back the 98.00 it took.
    Titulo t;
    t.valor = t.saldo = t.saldoLiquido = 98.00;
    const Titulo pago = AplicarLinhaBulk(t, {0, 150.00, 52.00, 0}, 100.00, 2.00, QDate(2024, 6, 30), 5);
    EXPECT_DOUBLE_EQ(pago.saldoLiquido, 0);
    EXPECT_DOUBLE_EQ(pago.saldo, 0);
    EXPECT_DOUBLE_EQ(pago.jurosRecebido, 52.00);
    EXPECT_DOUBLE_EQ(pago.valorRecebido, 150.00);
    EXPECT_DOUBLE_EQ(os::roundMoney(pago.saldoLiquido + 150.00 + 0 - 52.00), 98.00);

    for (OpcaoExcedente opcao : {OpcaoExcedente::Troco, OpcaoExcedente::Adiantamento}) {
        const DistribuicaoCheques r = DistribuirCheques(titulos, cheques, 0, opcao);
        conferirPartesCheque(r, {{0, 0, 100.00, 2.00, 0}, {0, 1, 50.00, 0, 0}});
        EXPECT_EQ(r.chequeExcedente, 0);
        EXPECT_DOUBLE_EQ(r.excedenteJuros, 0);
        EXPECT_DOUBLE_EQ(r.excedenteTroco, opcao == OpcaoExcedente::Troco ? 50.00 : 0);
        EXPECT_DOUBLE_EQ(r.excedenteAdiantamento, opcao == OpcaoExcedente::Adiantamento ? 50.00 : 0);
    }
}

TEST(RegrasBaixaCheque, ConferenciaDoBaixar)
{
    const QDate hoje(2024, 6, 30);
    const struct {
        int cheques;
        bool conta;
        QDate data;
        double total, desconto;
        const char* campo; // empty: accepted
    } casos[] = {
        {0, true, hoje, 100, 0, "dbcheques"},
        {1, false, hoje, 100, 0, "edtconta"},
        {1, true, QDate(), 100, 0, "edtdata_baixa"},
        {1, true, hoje, 120, 5, "edtdesconto"}, // excess with a discount
        {1, true, hoje, 120, 0, ""},
        {1, true, hoje, 90, 10, ""},
    };
    for (const auto& c : casos) {
        const ConferenciaCheques r = ConferirBaixaCheques(c.cheques, c.conta, c.data, 100.00, c.total, c.desconto);
        SCOPED_TRACE(c.campo);
        EXPECT_EQ(r.campo, QLatin1String(c.campo));
        EXPECT_EQ(r.erro.isEmpty(), *c.campo == 0);
    }
    EXPECT_TRUE(ConferirBaixaCheques(1, true, hoje, 100.00, 120.00, 5.00)
                    .erro.startsWith(QStringLiteral("Impossível Lançar Juros e Desconto na Baixa dos Títulos com Cheques\r")));
}
