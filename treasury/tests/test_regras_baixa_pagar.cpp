// Settling payable titles: the item checks and decision, the excess above
// the balance, the cash dialog's checks and the cash walk, against worked
// cases.
#include "treasury/regras_baixa_pagar.h"

#include <gtest/gtest.h>

#include <functional>

namespace testeregrasbaixapagar {

// Passed to the rules as an argument, so no clock is involved and the limits counted in days are
// measured from a fixed date.
const QDate Hoje(2024, 6, 30);

// Builds one side of a change, stored or new. The way of paying and its description follow from
// the settlement type, so a case that changes the type changes them too. The descriptions are
// there to be quoted in the questions.
LadoItemPagar lado(const QString& tipo, int conta, double valor, const QDate& data = QDate(2024, 6, 20))
{
    LadoItemPagar l;
    l.item.conta = conta;
    l.item.valor = valor;
    l.item.data = data;
    l.item.formaPagamento = tipo == FormaBaixaFinanceiro ? 1 : 2;
    l.tipoBaixa = tipo;
    l.descricaoConta = QStringLiteral("BANCO %1").arg(conta);
    l.descricaoForma = tipo == FormaBaixaFinanceiro ? QStringLiteral("DINHEIRO") : QStringLiteral("ACERTO");
    return l;
}

const QString F = FormaBaixaFinanceiro;
const QString C = QStringLiteral("Contábil");


TEST(RegrasBaixaPagar, DecisaoDoItem)
{
    // An empty `gravado` means a new item. `estorna` says the stored side must be reversed in the
    // current account and `lanca` that the new side must be posted. Only financial sides touch the
    // account: changing 100 to 80 needs both, financial to accounting only the reversal, and an
    // accounting item may change account and amount with neither.
    const struct {
        const char* caso;
        std::optional<LadoItemPagar> gravado;
        LadoItemPagar novo;
        const char* inicioPergunta; // empty: none
        bool estorna, lanca;
    } casos[] = {
        {"novo financeiro", std::nullopt, lado(F, 1, 100), "", false, true},
        {"novo contábil", std::nullopt, lado(C, 1, 100), "", false, false},
        {"financeiro para contábil", lado(F, 1, 100), lado(C, 1, 100),
         "Alterando a Forma de Pagamento do Título do Fornecedor de Financeiro para Contábil", true, false},
        {"contábil para financeiro", lado(C, 1, 100), lado(F, 1, 100),
         "Alterando a Forma de Pagamento do Título do Fornecedor de Contábil para Financeiro", false, true},
        {"nada mudou", lado(F, 1, 100), lado(F, 1, 100), "", false, false},
        {"valor mudou", lado(F, 1, 100), lado(F, 1, 80), "Alterando o Valor do Título", true, true},
        {"conta mudou", lado(F, 1, 100), lado(F, 2, 100), "Alterando a Conta Corrente", true, true},
        {"contábil alterado", lado(C, 1, 100), lado(C, 2, 80), "", false, false},
    };
    for (const auto& c : casos) {
        const DecisaoItemPagar d = DecidirItemPagar(c.gravado, c.novo);
        const QString inicio = QString::fromUtf8(c.inicioPergunta);
        EXPECT_EQ(d.pergunta.left(inicio.size()), inicio) << c.caso;
        // Needed beside the comparison above: an expected empty start matches any question, so a
        // question that should not be asked would pass unnoticed.
        EXPECT_EQ(d.pergunta.isEmpty(), inicio.isEmpty()) << c.caso;
        EXPECT_EQ(d.estorna, c.estorna) << c.caso;
        EXPECT_EQ(d.lanca, c.lanca) << c.caso;
    }
    // The questions quote both sides' accounts, amounts and dates.
    const DecisaoItemPagar d = DecidirItemPagar(lado(F, 1, 1500), lado(F, 2, 80, QDate(2024, 6, 21)));
    EXPECT_EQ(d.pergunta, QStringLiteral("Alterando a Conta Corrente no Título do Fornecedor, o sistema irá estornar\r"
                                         "na conta corrente BANCO 1 no valor de 1.500,00 reais no dia 20/06/2024\r"
                                         "e creditar na conta corrente BANCO 2 no valor de 80,00 no dia 21/06/2024\r"
                                         "Desejas continuar com a alteração?"));
    // When the settlement type changes, the question closes with the descriptions of the old and
    // the new way of paying.
    EXPECT_TRUE(DecidirItemPagar(lado(F, 1, 100), lado(C, 1, 100))
                    .pergunta.endsWith(QStringLiteral("de DINHEIRO para ACERTO ?")));
}

TEST(RegrasBaixaPagar, ConferenciaDoItem)
{
    ItemPagar base;
    base.data = Hoje;
    base.valor = 100;
    // `dataLida` is the date already stored, empty for a new item; `conta` and `forma` say whether
    // those were found. The question starts at 30 days back, with 29 still silent. The issue date
    // counts only when its check is switched on, and an amount of 0 passes if there is a discount.
    const struct {
        const char* caso;
        QDate data;
        double valor, desconto;
        QDate dataLida, emissao;
        bool verificaEmissao, conta, forma;
        const char* erro;
        bool pergunta;
    } casos[] = {
        {"sem data", QDate(), 100, 0, {}, {}, false, true, true, "Data do Título não Informado. Verifique...", false},
        {"futura", Hoje.addDays(1), 100, 0, {}, {}, false, true, true,
         "A data de Pagamento não pode ser Maior que a data Atual. Verifique.", false},
        {"antes da emissão", Hoje.addDays(-2), 100, 0, {}, Hoje.addDays(-1), true, true, true,
         "A data de Pagamento não pode ser Menor que a data de Emissão. Verifique.", false},
        {"emissão sem verificar", Hoje.addDays(-2), 100, 0, {}, Hoje.addDays(-1), false, true, true, "", false},
        {"29 dias", Hoje.addDays(-29), 100, 0, {}, {}, false, true, true, "", false},
        {"30 dias", Hoje.addDays(-30), 100, 0, {}, {}, false, true, true, "", true},
        {"data alterada", Hoje.addDays(-1), 100, 0, Hoje.addDays(-2), {}, false, true, true,
         "O Sistema detectou que a Data do Pagamento do Título foi Alterada.\r"
         "Para Alterar a Data é Necessário Efetuar o Estorno da Baixa e Lançar Novamente.",
         false},
        {"só desconto", Hoje, 0, 10, {}, {}, false, true, true, "", false},
        {"sem valor", Hoje, 0, 0, {}, {}, false, true, true, "Valor do Título não Informado. Verifique...", false},
        {"sem conta", Hoje, 100, 0, {}, {}, false, false, true, "Conta não Informado ou Inexistente. Verifique...",
         false},
        {"sem forma", Hoje, 100, 0, {}, {}, false, true, false,
         "Forma de Pagamento não Informado ou Inexistente. Verifique...", false},
    };
    for (const auto& c : casos) {
        ItemPagar i = base;
        i.data = c.data;
        i.valor = c.valor;
        i.desconto = c.desconto;
        const auto r = ConferirItemPagar(i, c.dataLida, c.emissao, Hoje, c.verificaEmissao, c.conta, c.forma);
        EXPECT_EQ(r.erro, QString::fromUtf8(c.erro)) << c.caso;
        // A question is not an error: at 30 days the error stays empty and the user is left to
        // decide.
        EXPECT_EQ(!r.pergunta.isEmpty(), c.pergunta) << c.caso;
    }
}

TEST(RegrasBaixaPagar, ItensPagosComChequeNaoMudam)
{
    ChaveTituloPagar k;
    k.numero = 55;
    k.seq = 2;
    ItemPagar i;
    // An empty text means the item may be changed.
    EXPECT_TRUE(RecusaChequeItemPagar(k, i, true, QString()).isEmpty());
    i.chequeEmitido = 9;
    // The last argument is added after the message on a line of its own.
    EXPECT_EQ(RecusaChequeItemPagar(k, i, false, QStringLiteral("Conta  X")),
              QStringLiteral("O Título  55  Parc.  2  foi pago com Cheque. Impossível excluir o registro. "
                             "Verifique...\rConta  X"));
    // Cleared so that the received cheque alone causes the refusals below.
    i.chequeEmitido = 0;
    i.chequeRecebido = 4;
    EXPECT_TRUE(RecusaChequeItemPagar(k, i, true, QString()).contains(QStringLiteral("Cheque de Terceiros")));
    EXPECT_TRUE(RecusaChequeItemPagar(k, i, false, QString()).contains(QStringLiteral("estornar o Pagamento")));
}

TEST(RegrasBaixaPagar, ValorMaiorQueOSaldo)
{
    // Ten characters beyond the 50 kept, so the last case shows the reason both cut and put in
    // upper case.
    const QString longo = QString(60, QLatin1Char('m'));
    // 130 is offered for a balance of 100. As interest, all 130 is stored with 30 marked as
    // interest; as change, only 100 is stored; as an advance, 100 is stored and 30 goes to the
    // advance; kept on the title, 130 is stored without interest and with the reason.
    const struct {
        OpcaoValorMaior opcao;
        QString motivo;
        double valor, juro, adiantamento;
        QString motivoGravado;
    } casos[] = {
        {OpcaoValorMaior::Juros, {}, 130, 30, 0, {}},
        {OpcaoValorMaior::Troco, {}, 100, 0, 0, {}},
        {OpcaoValorMaior::Adiantamento, {}, 100, 0, 30, {}},
        {OpcaoValorMaior::ValorNoTitulo, QStringLiteral("tarifa"), 130, 0, 0, QStringLiteral("TARIFA")},
        {OpcaoValorMaior::ValorNoTitulo, longo, 130, 0, 0, longo.toUpper().left(50)},
    };
    for (const auto& c : casos) {
        const ValorMaiorPagar r = AplicarValorMaiorPagar(130, 100, c.opcao, c.motivo);
        EXPECT_DOUBLE_EQ(r.valor, c.valor) << int(c.opcao);
        EXPECT_DOUBLE_EQ(r.juro, c.juro) << int(c.opcao);
        EXPECT_DOUBLE_EQ(r.adiantamento, c.adiantamento) << int(c.opcao);
        EXPECT_EQ(r.motivo, c.motivoGravado) << int(c.opcao);
    }
    // Not above the balance: as typed, whatever the answer.
    const ValorMaiorPagar igual = AplicarValorMaiorPagar(100, 100, OpcaoValorMaior::Juros, {});
    EXPECT_DOUBLE_EQ(igual.valor, 100);
    EXPECT_DOUBLE_EQ(igual.juro, 0);

    // The base: the balance before the item, so a stored 150 on 100 (net
    // balance -50) measures its new amount against 100 again.
    TituloPagar t;
    t.valor = 100;
    // Sets the balances from the amount, so it has to come before any item is applied.
    AbrirTituloPagar(t);
    ItemPagar gravado;
    gravado.valor = 150;
    gravado.juro = 50;
    AplicarItemPagar(t, gravado);
    // Adds the stored item back: -50 plus 150 is 100. Without that item the base is 0 and not -50,
    // as the next line shows.
    EXPECT_DOUBLE_EQ(BaseExcedentePagar(t, &gravado), 100);
    EXPECT_DOUBLE_EQ(BaseExcedentePagar(t, nullptr), 0);
    ItemPagar parcial;
    parcial.valor = 60;
    parcial.desconto = 10;
    TituloPagar p;
    p.valor = 100;
    AbrirTituloPagar(p);
    AplicarItemPagar(p, parcial);
    // 100 less 60 paid and 10 of discount leaves 30. With the item itself left out of account, in
    // the next check, its 70 comes back and the base is 100.
    EXPECT_DOUBLE_EQ(BaseExcedentePagar(p, nullptr), 30);
    EXPECT_DOUBLE_EQ(BaseExcedentePagar(p, &parcial), 100);
}

TEST(RegrasBaixaPagar, ConferenciaDoDinheiro)
{
    // `campo` names the dialog field at fault and is empty when the payment is accepted. The date
    // question starts one day later than for a single item, at 31 days back, and is also asked for
    // a date 30 days ahead. Amount and discount together may not exceed the balance: 90 with 10
    // passes on 100, 90 with 15 does not.
    const struct {
        const char* caso;
        double saldo, pago, desconto;
        bool conta, forma;
        QDate data;
        const char* campo;
        bool pergunta;
        double excedente;
    } casos[] = {
        {"sem conta", 100, 100, 0, false, true, Hoje, "edtconta", false, 0},
        {"sem forma", 100, 100, 0, true, false, Hoje, "edtforma_pagamento", false, 0},
        {"data inválida", 100, 100, 0, true, true, QDate(), "edtdata_baixa", false, 0},
        {"sem valor", 100, 0, 0, true, true, Hoje, "edtvalor_pago", false, 0},
        {"exato", 100, 100, 0, true, true, Hoje, "", false, 0},
        {"dez a mais", 100, 110, 0, true, true, Hoje, "", false, 10},
        {"juros e desconto", 100, 110, 5, true, true, Hoje, "edtdesconto", false, 0},
        {"saldo e desconto", 100, 100, 10, true, true, Hoje, "edtdesconto", false, 0},
        {"desconto demais", 100, 90, 15, true, true, Hoje, "edtdesconto", false, 0},
        {"desconto no limite", 100, 90, 10, true, true, Hoje, "", false, 0},
        {"30 dias atrás", 100, 100, 0, true, true, Hoje.addDays(-30), "", false, 0},
        {"31 dias atrás", 100, 100, 0, true, true, Hoje.addDays(-31), "", true, 0},
        {"30 dias adiante", 100, 100, 0, true, true, Hoje.addDays(30), "", true, 0},
    };
    for (const auto& c : casos) {
        const auto r = ConferirBaixaDinheiroPagar(c.saldo, c.pago, c.desconto, c.conta, c.forma, c.data, Hoje);
        EXPECT_EQ(r.campo, QString::fromUtf8(c.campo)) << c.caso;
        // Error and field go together, so the dialog never gets a message without a field to point
        // at, nor the reverse.
        EXPECT_EQ(r.erro.isEmpty(), QString::fromUtf8(c.campo).isEmpty()) << c.caso;
        EXPECT_EQ(!r.pergunta.isEmpty(), c.pergunta) << c.caso;
        EXPECT_DOUBLE_EQ(r.excedente, c.excedente) << c.caso;
    }
    // The limit quoted is what the payment leaves open: 100 less 90.
    EXPECT_EQ(ConferirBaixaDinheiroPagar(100, 90, 15, true, true, Hoje, Hoje).erro,
              QStringLiteral("O Valor do Desconto não pode ser maior que R$ 10,00"));
    // Paying 110 on 100 implies 10 of interest, which may not be combined with a discount.
    EXPECT_EQ(ConferirBaixaDinheiroPagar(100, 110, 5, true, true, Hoje, Hoje).erro,
              QStringLiteral("Impossível Lançar Juros e Desconto na Baixa dos Títulos com Dinheiro\r"
                             "Total dos Títulos     ==>     100,00\rTotal a Pagar          ==>     110,00\r"
                             "Total dos Juros      ==>        10,00\rTotal do Desconto ==>         5,00"));
}

TEST(RegrasBaixaPagar, DistribuicaoDoDinheiro)
{
    struct Parte {
        int indice;
        double valor, juro, desconto;
    };
    // `indice` refers to the list of balances, so a title without balance is skipped and the
    // numbering of the rest holds. The excess becomes interest on the first title: 160 on 100 and
    // 50 gives 110, with 10 of interest, and 50. A discount larger than the first title runs on:
    // of 30, 20 closes the first title without money and 10 goes to the second, beside its 90.
    const struct {
        const char* caso;
        QList<double> saldos;
        double valor, desconto, excedente;
        std::vector<Parte> partes;
    } casos[] = {
        {"excesso vira juros do primeiro", {100, 50}, 160, 0, 10, {{0, 110, 10, 0}, {1, 50, 0, 0}}},
        {"desconto no primeiro", {100, 50}, 100, 50, 0, {{0, 50, 0, 50}, {1, 50, 0, 0}}},
        {"parcial", {100, 50}, 70, 0, 0, {{0, 70, 0, 0}}},
        {"parcial com desconto", {100, 50}, 60, 10, 0, {{0, 60, 0, 10}}},
        {"pula sem saldo", {0, 80}, 80, 0, 0, {{1, 80, 0, 0}}},
        {"desconto maior que o saldo", {20, 100}, 90, 30, 0, {{0, 0, 0, 20}, {1, 90, 0, 10}}},
        {"cobre os dois", {100, 50}, 140, 10, 0, {{0, 90, 0, 10}, {1, 50, 0, 0}}},
        {"acaba o dinheiro", {30, 30, 30}, 60, 0, 0, {{0, 30, 0, 0}, {1, 30, 0, 0}}},
    };
    for (const auto& c : casos) {
        const auto r = DistribuirBaixaPagar(c.saldos, c.valor, c.desconto, c.excedente);
        // Must stop the test on a mismatch, because the loop below uses the same index on both
        // lists.
        ASSERT_EQ(r.size(), qsizetype(c.partes.size())) << c.caso;
        double pago = 0;
        for (qsizetype i = 0; i < r.size(); ++i) {
            EXPECT_EQ(r[i].indice, c.partes[i].indice) << c.caso;
            EXPECT_DOUBLE_EQ(r[i].valor, c.partes[i].valor) << c.caso << " " << i;
            EXPECT_DOUBLE_EQ(r[i].juro, c.partes[i].juro) << c.caso << " " << i;
            EXPECT_DOUBLE_EQ(r[i].desconto, c.partes[i].desconto) << c.caso << " " << i;
            pago += r[i].valor;
        }
        // The money paid is exactly the amount, and no title is lowered
        // beyond its balance.
        EXPECT_DOUBLE_EQ(os::roundMoney(pago), c.valor) << c.caso;
        // Interest is part of the amount paid but does not lower the title, so it is taken out:
        // 110 less 10 is exactly the 100 of balance. The 0.001 allows for rounding in the doubles.
        for (const auto& p : r)
            EXPECT_LE(p.valor - p.juro + p.desconto, c.saldos[p.indice] + 0.001) << c.caso;
    }
}

TEST(RegrasBaixaPagar, AlteracaoDoTitulo)
{
    // A valid change; the cases below start from a copy of it and spoil one thing each.
    AlteracaoTituloPagar a;
    a.emissao = QDate(2024, 6, 1);
    a.vencimento = QDate(2024, 7, 1);
    a.valor = 120;
    a.planoContas = QStringLiteral("30.10.20.00.001");
    a.observacao = QStringLiteral("obs");
    // `mudar` can reach all three inputs of the check: the change itself, the invoice date as
    // typed, and whether a cost centre is required. The date stays as text so that an impossible
    // one such as 31/02/2024 can be told from an empty one, which is accepted.
    const struct {
        const char* caso;
        std::function<void(AlteracaoTituloPagar&, QString&, bool&)> mudar;
        const char* campo;
    } casos[] = {
        {"aceita", [](AlteracaoTituloPagar&, QString&, bool&) {}, ""},
        {"sem emissão", [](AlteracaoTituloPagar& x, QString&, bool&) { x.emissao = {}; }, "edtemissao"},
        {"sem vencimento", [](AlteracaoTituloPagar& x, QString&, bool&) { x.vencimento = {}; }, "edtvencimento"},
        {"fatura inválida", [](AlteracaoTituloPagar&, QString& t, bool&) { t = QStringLiteral("31/02/2024"); },
         "edtdata_recto_fatura"},
        {"valor zero", [](AlteracaoTituloPagar& x, QString&, bool&) { x.valor = 0; }, "edtvalor"},
        {"valor negativo", [](AlteracaoTituloPagar& x, QString&, bool&) { x.valor = -5; }, "edtvalor"},
        {"centro exigido", [](AlteracaoTituloPagar&, QString&, bool& e) { e = true; }, "edtcentro_custo"},
        {"sem plano", [](AlteracaoTituloPagar& x, QString&, bool&) { x.planoContas = QStringLiteral(" "); },
         "edtplano_contas"},
    };
    for (const auto& c : casos) {
        AlteracaoTituloPagar x = a;
        QString textoFatura;
        bool exige = false;
        c.mudar(x, textoFatura, exige);
        const auto r = ConferirAlteracaoTituloPagar(x, textoFatura, exige);
        EXPECT_EQ(r.campo, QString::fromUtf8(c.campo)) << c.caso;
        EXPECT_EQ(r.erro.isEmpty(), r.campo.isEmpty()) << c.caso;
    }

    // The new value reaches the balances only while nothing was paid.
    TituloPagar aberto;
    aberto.valor = 100;
    AbrirTituloPagar(aberto);
    TituloPagar n = AplicarAlteracaoTituloPagar(aberto, a, 0);
    EXPECT_DOUBLE_EQ(n.valor, 120);
    EXPECT_DOUBLE_EQ(n.saldo, 120);
    EXPECT_DOUBLE_EQ(n.saldoLiquido, 120);
    // The note was typed in lower case; it is stored in upper case.
    EXPECT_EQ(n.observacao, QStringLiteral("OBS"));
    // Closed by a discount alone: nothing paid, yet it stays closed.
    TituloPagar fechado = aberto;
    ItemPagar desconto;
    desconto.data = QDate(2024, 6, 5);
    desconto.desconto = 100;
    // The discount of 100 uses up the whole balance without any money.
    AplicarItemPagar(fechado, desconto);
    // Guards the premise: with something paid, the case below would no longer be about a discount
    // alone.
    ASSERT_DOUBLE_EQ(fechado.valorPago, 0);
    n = AplicarAlteracaoTituloPagar(fechado, a, 1);
    // The amount stays at 100. Taking the new 120 would leave 20 open on a title already closed.
    EXPECT_DOUBLE_EQ(n.valor, 100);
    EXPECT_DOUBLE_EQ(n.saldo, 0);
    EXPECT_DOUBLE_EQ(n.saldoLiquido, 0);
}

} // namespace testeregrasbaixapagar
