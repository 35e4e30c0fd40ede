// One payable title settled item by item on a real database: storing,
// changing and reversing an item with the postings each one asks for, in
// one transaction that leaves nothing when it fails, and refused when the
// title moved since the screen read it.
#include "treasury/baixa_pagar.h"
#include "treasury/titulos_pagar.h"

#include "services/lancamento_conta.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "tests/support/dinheiro_teste.h"
#include "tests/support/modulo_teste.h"

using testedinheiro::cadeiaConsistente;
using testedinheiro::saldoConta;

namespace testebaixaitempagar {

// The fixture sets the station clock to this day, so expected dates do not depend on when the
// tests run.
const QDate Hoje(2024, 6, 10);
constexpr int Caixa = 1;
constexpr int Banco = 2;
// The form decides whether money moves: an item paid with Dinheiro is posted to its account, while
// one paid with Acerto lowers the title's balance and leaves the account alone.
constexpr int Dinheiro = 1; // "Financeiro"
constexpr int Acerto = 2;   // "Contábil"
constexpr int Fornecedor = 40;

// The tables compared row for row before and after a refused or failed operation: title, items,
// postings and account balances.
const QStringList Tabelas = {"PAGAR", "IT_PAGAR", "IT_CONTA", "CONTA"};

// The first text ends up in the posting's HISTORICO and the second in its REFERENCIA.
const TextosLancamentoPagar Pagamento{QStringLiteral("Pagamento NF 1 Parc. 1"), QStringLiteral("FORNECEDOR ( 40 )")};
const TextosLancamentoPagar Estorno{QStringLiteral("Estorno NF 1 Parc. 1"), QStringLiteral("FORNECEDOR ( 40 )")};

// Interest is part of valor, the discount is not. item(150, Caixa, Dinheiro, 50) takes 150 from
// the account, 50 of it interest; item(60, Caixa, Dinheiro, 0, 10) takes 60 and settles 70 of the
// title.
ItemPagar item(double valor, int conta = Caixa, int forma = Dinheiro, double juro = 0, double desconto = 0,
               const QDate& data = Hoje)
{
    ItemPagar i;
    i.data = data;
    i.hora = QStringLiteral("10:15");
    i.valor = valor;
    i.juro = juro;
    i.desconto = desconto;
    i.conta = conta;
    i.formaPagamento = forma;
    return i;
}

class BaixaItemPagar : public TesteComModulo {
protected:
    const ChaveTituloPagar chave{QStringLiteral("NF"), Fornecedor, 1, QStringLiteral("1"), 1};

    void SetUp() override
    {
        TesteComModulo::SetUp();
        // The clock and the two waiting times are globals shared with other tests, which is why
        // TearDown resets them.
        DefinirRelogioEstacao([] { return QDateTime(Hoje, QTime(10, 15)); });
        PrimeiraEsperaRegistroMs = 20;
        PrazoEsperaRegistroMs = 3000;
        for (const auto& [codigo, descricao] : {std::pair{Caixa, "CAIXA"}, std::pair{Banco, "BANCO"}})
            executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (:E, :C, :D, "
                     "'Conta Corrente', 0)",
                     {{"E", EmpresaAtual}, {"C", codigo}, {"D", QString::fromUtf8(descricao)}});
        for (const auto& [codigo, tipo] : {std::pair{Dinheiro, "Financeiro"}, std::pair{Acerto, "Contábil"}})
            executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA) VALUES (:E, :C, 'F', :T)",
                     {{"E", EmpresaAtual}, {"C", codigo}, {"T", QString::fromUtf8(tipo)}});
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (:E, :C, 'FORNECEDOR')",
                 {{"E", EmpresaAtual}, {"C", Fornecedor}});
        db::Transaction tr(banco, db::readCommittedNoWait());
        // The accounts are inserted with balance 0 and get their 1000 through a posting, so the
        // chain that conferir checks starts from a real entry. 1 June lies before the earliest
        // item date used here, 7 June.
        LancarContaCorrente(tr, Caixa, "Abertura", "", "receita", "", "01/06/2024", 1000, 0);
        LancarContaCorrente(tr, Banco, "Abertura", "", "receita", "", "01/06/2024", 1000, 0);
        TituloPagarNovo t;
        t.empresa = EmpresaAtual;
        t.chave = chave;
        t.emissao = QDate(2024, 6, 1);
        t.vencimento = QDate(2024, 7, 1);
        t.valor = 100;
        t.referencia = QStringLiteral("NF 1");
        InserirTituloPagar(tr, t);
        tr.commit();
    }
    void TearDown() override
    {
        DefinirRelogioEstacao(nullptr);
        ReiniciarEsperaRegistro();
        TesteComModulo::TearDown();
    }

    // The title must exist, as the result is dereferenced at once; SetUp inserts it and no test
    // deletes it.
    TituloPagar titulo()
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        const TituloPagar t = *LerTituloPagar(tr, chave);
        tr.commit();
        return t;
    }
    // An item without a number is stored as a new one and returned with the number it got; an item
    // carrying a number changes that stored item. Leaving lido and itemLido null skips the
    // comparison with what the screen had read. When the call throws, the commit is not reached.
    ItemPagar gravar(const ItemPagar& i, const TituloPagar* lido = nullptr, const ItemPagar* itemLido = nullptr)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        const ItemPagar r = GravarItemPagar(tr, chave, i, Pagamento, Estorno, lido, itemLido);
        tr.commit();
        return r;
    }
    ItemPagar estornar(int numero)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        const ItemPagar r = EstornarItemPagar(tr, chave, numero, Estorno);
        tr.commit();
        return r;
    }
    double saldo(int conta) { return saldoConta(banco, EmpresaAtual, conta); }
    // The sums run over the items of the whole company while the title read is the fixture's own,
    // so this holds only while no other title has items. The test that settles two titles checks
    // the account chains directly instead.
    void conferir()
    {
        for (int c : {Caixa, Banco})
            EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, c)) << c;
        // The title agrees with its items.
        const QVariantMap k{{"E", EmpresaAtual}};
        const double somaValor =
            ler("SELECT COALESCE(SUM(VALOR), 0) FROM IT_PAGAR WHERE EMPRESA = :E", k).toDouble();
        const double somaDesconto =
            ler("SELECT COALESCE(SUM(DESCONTO), 0) FROM IT_PAGAR WHERE EMPRESA = :E", k).toDouble();
        const TituloPagar t = titulo();
        EXPECT_DOUBLE_EQ(t.valorPago, somaValor);
        EXPECT_DOUBLE_EQ(t.desconto, somaDesconto);
        // The net balance may go below zero while the plain one stops there: 100 settled by 150
        // gives -50 and 0. Interest has no term of its own, being already inside the value.
        EXPECT_DOUBLE_EQ(t.saldoLiquido, os::roundMoney(t.valor - somaValor - somaDesconto));
        EXPECT_DOUBLE_EQ(t.saldo, std::max(0.0, t.saldoLiquido));
    }
    // Gives the text of a refusal, or a null string when f goes through. Qt treats null and empty
    // strings as equal, so comparing with QString() for inequality asks for a refusal that has a
    // message. Exceptions of other types pass on and fail the test.
    QString mensagemDe(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const ErroPagar& e) {
            return e.mensagem();
        }
        return {};
    }
};

TEST_P(BaixaItemPagar, ExcessoComoJurosEEstornoDeVolta)
{
    // 150 paid on a title of 100 with 50 declared as interest: the cash box falls from 1000 to 850
    // and the net balance to -50.
    const ItemPagar i = gravar(item(150, Caixa, Dinheiro, 50));
    EXPECT_EQ(i.item, 1);
    TituloPagar t = titulo();
    EXPECT_DOUBLE_EQ(t.saldoLiquido, -50);
    EXPECT_DOUBLE_EQ(t.saldo, 0);
    EXPECT_DOUBLE_EQ(t.valorPago, 150);
    EXPECT_DOUBLE_EQ(t.juro, 50);
    EXPECT_EQ(t.dataPagamento, Hoje);
    EXPECT_DOUBLE_EQ(saldo(Caixa), 850);
    conferir();

    estornar(1);
    t = titulo();
    EXPECT_DOUBLE_EQ(t.saldoLiquido, 100);
    EXPECT_DOUBLE_EQ(t.saldo, 100);
    // With no item left, the title has no payment date either.
    EXPECT_FALSE(t.dataPagamento.isValid());
    EXPECT_DOUBLE_EQ(saldo(Caixa), 1000);
    // The reversal is a posting of its own, a credit of 150 with the reversal text, and not just a
    // corrected balance.
    EXPECT_EQ(ler("SELECT HISTORICO FROM IT_CONTA WHERE EMPRESA = :E AND CREDITO = 150", {{"E", EmpresaAtual}}),
              "Estorno NF 1 Parc. 1");
    conferir();
}

TEST_P(BaixaItemPagar, AlteracaoDeUmItemGravado)
{
    // A stored 60 in cash from the cash box changed into each of these.
    const struct {
        const char* caso;
        bool contabilAntes;
        ItemPagar novo;
        double caixa, banco, saldoTitulo;
    } casos[] = {
        {"valor", false, item(80), 920, 1000, 20},
        {"conta", false, item(60, Banco), 1000, 940, 40},
        {"financeiro para contábil", false, item(60, Caixa, Acerto), 1000, 1000, 40},
        {"contábil para financeiro", true, item(60), 940, 1000, 40},
        {"só o desconto", false, item(60, Caixa, Dinheiro, 0, 10), 940, 1000, 30},
        {"contábil alterado", true, item(70, Banco, Acerto), 1000, 1000, 30},
    };
    // All cases share one title and the same two accounts. Each ends by reversing its item, which
    // brings the title back to 100 and the accounts to 1000 each; a case that skipped this would
    // spoil the expected figures of the next.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const ItemPagar gravado = gravar(item(60, Caixa, c.contabilAntes ? Acerto : Dinheiro));
        ItemPagar novo = c.novo;
        // The number is what turns this into a change of the stored item; without it a second item
        // would be added and the count below would be 2.
        novo.item = gravado.item;
        const TituloPagar lido = titulo();
        gravar(novo, &lido, &gravado);
        // For "valor", 60 leaves the cash box at 940; changed to 80 it must show 1000 - 80 = 920
        // and the title 100 - 80 = 20. For the discount case the cash stays at 940 and the title
        // drops to 100 - 60 - 10 = 30.
        EXPECT_DOUBLE_EQ(saldo(Caixa), c.caixa);
        EXPECT_DOUBLE_EQ(saldo(Banco), c.banco);
        EXPECT_DOUBLE_EQ(titulo().saldo, c.saldoTitulo);
        EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_PAGAR WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "1");
        conferir();
        estornar(gravado.item);
        EXPECT_DOUBLE_EQ(saldo(Caixa) + saldo(Banco), 2000);
        EXPECT_DOUBLE_EQ(titulo().saldo, 100);
    }
}

TEST_P(BaixaItemPagar, RecusasDeixamTudoComoEstava)
{
    // Item 1 is 30 on 7 June, item 2 is 20 on 10 June and item 3, by cheque, is 10 on 8 June. The
    // dates are out of step with the numbers on purpose of the date check near the end.
    const ItemPagar primeiro = gravar(item(30, Caixa, Dinheiro, 0, 0, Hoje.addDays(-3)));
    const ItemPagar segundo = gravar(item(20));
    // A payment by a company cheque: neither changed nor reversed here.
    ItemPagar comCheque = item(10, Banco, Dinheiro, 0, 0, Hoje.addDays(-2));
    comCheque.chequeEmitido = 99;
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        // Added through the lower call so the cheque number goes in with the item; the number it
        // returns is used by the checks below.
        comCheque = AdicionarItemPagar(tr, chave, comCheque, Pagamento);
        tr.commit();
    }
    const QStringList antes = testedinheiro::retratoEmpresa(banco, Tabelas, EmpresaAtual);

    ItemPagar outraData = segundo;
    outraData.data = Hoje.addDays(-1);
    EXPECT_TRUE(mensagemDe([&] { gravar(outraData); }).startsWith(QStringLiteral("O Sistema detectou que a Data")));
    ItemPagar chequeAlterado = comCheque;
    chequeAlterado.valor = 5;
    // The comparison is exact, down to the double spaces and the closing carriage return.
    EXPECT_EQ(mensagemDe([&] { gravar(chequeAlterado); }),
              QStringLiteral("O Título  1  Parc.  1  foi pago com Cheque. Impossível alterar o registro. Verifique...\r"));
    EXPECT_TRUE(mensagemDe([&] { estornar(comCheque.item); }).contains(QStringLiteral("Impossível excluir o registro")));
    // The title or the item read before another station changed it.
    const TituloPagar velho = titulo();
    ItemPagar maior = segundo;
    maior.valor = 25;
    // The title was read just now and is current, so the refusal can only come from the item: 21
    // claimed as read against 20 stored.
    ItemPagar lidoErrado = segundo;
    lidoErrado.valor = 21;
    EXPECT_NE(mensagemDe([&] { gravar(maior, &velho, &lidoErrado); }), QString());
    EXPECT_EQ(testedinheiro::retratoEmpresa(banco, Tabelas, EmpresaAtual), antes);

    // Item 4 moves the title from 60 paid to 65. Now velho is out of date while segundo still
    // matches its row, so this time the title is what causes the refusal.
    gravar(item(5), nullptr);
    EXPECT_EQ(mensagemDe([&] { gravar(maior, &velho, &segundo); }),
              MensagemTituloPagarAlterado(chave));
    const QStringList depois = testedinheiro::retratoEmpresa(banco, Tabelas, EmpresaAtual);

    // A failure on the item's update after its posting was reversed: the
    // reversal goes with it.
    {
        // The last argument picks which write to the table fails, here the first. The block ends
        // the simulated failure before the snapshot is compared.
        testedinheiro::FalhaNaEscrita falha(banco, QStringLiteral("IT_PAGAR"), EmpresaAtual, 1);
        db::Transaction tr(banco, db::readCommittedNoWait());
        EXPECT_ANY_THROW(GravarItemPagar(tr, chave, maior, Pagamento, Estorno));
        // Committed although the call threw: the unchanged snapshot then shows that
        // GravarItemPagar undoes its own partial work and does not depend on the caller rolling
        // back.
        tr.commit();
    }
    EXPECT_EQ(testedinheiro::retratoEmpresa(banco, Tabelas, EmpresaAtual), depois);

    // Reversing the last item dates the title by the last one it still has.
    estornar(comCheque.item + 1);
    // Item 4 is gone and the last one by number is the cheque of 8 June. Item 2 has the later
    // date, 10 June, but does not decide.
    EXPECT_EQ(titulo().dataPagamento, Hoje.addDays(-2));
    // The same number a second time: the item no longer exists, which is reported as a title
    // changed meanwhile.
    EXPECT_EQ(mensagemDe([&] { estornar(comCheque.item + 1); }), MensagemTituloPagarAlterado(chave));
    EXPECT_DOUBLE_EQ(titulo().valorPago, primeiro.valor + segundo.valor + comCheque.valor);
    conferir();
}

TEST_P(BaixaItemPagar, DinheiroSobreTitulosMarcados)
{
    // A second title of 50, both marked.
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        TituloPagarNovo t;
        t.empresa = EmpresaAtual;
        t.chave = chave;
        t.chave.seq = 2;
        t.emissao = QDate(2024, 6, 1);
        t.vencimento = QDate(2024, 8, 1);
        t.valor = 50;
        t.referencia = QStringLiteral("NF 1");
        InserirTituloPagar(tr, t);
        tr.commit();
    }
    executar("UPDATE PAGAR SET SELECIONA_REGISTRO = '2' WHERE EMPRESA = :E", {{"E", EmpresaAtual}});
    // The order of the list matters: the first title in it receives the surplus.
    auto lidos = [&] {
        db::Transaction tr(banco, db::readCommittedNoWait());
        ChaveTituloPagar k2 = chave;
        k2.seq = 2;
        const QList<TituloPagar> r{*LerTituloPagar(tr, chave), *LerTituloPagar(tr, k2)};
        tr.commit();
        return r;
    };
    ValoresBaixaPagar v;
    v.conta = Caixa;
    v.formaPagamento = Dinheiro;
    v.data = Hoje;
    // 160 covers both titles, 100 + 50, and the 10 left over is given as the surplus.
    v.valor = 160;
    v.excedente = 10;
    // Used for the failing run, the good run and the repeated one. It is still current for the
    // second because the first leaves nothing behind, and stale for the third.
    const QList<TituloPagar> antesDaCorrida = lidos();
    const QStringList retrato = testedinheiro::retratoEmpresa(banco, Tabelas, EmpresaAtual);

    // A failure on the second title's item: nothing of the run is kept.
    {
        testedinheiro::FalhaNaEscrita falha(banco, QStringLiteral("IT_PAGAR"), EmpresaAtual, 2);
        db::Transaction tr(banco, db::readCommittedNoWait());
        EXPECT_ANY_THROW(BaixarDinheiroPagar(tr, antesDaCorrida, v));
        // As with the single item, the commit after the failure shows that the run itself takes
        // back the first title's settlement.
        tr.commit();
    }
    EXPECT_EQ(testedinheiro::retratoEmpresa(banco, Tabelas, EmpresaAtual), retrato);

    db::Transaction tr(banco, db::readCommittedNoWait());
    const auto itens = BaixarDinheiroPagar(tr, antesDaCorrida, v);
    tr.commit();
    ASSERT_EQ(itens.size(), 2);
    // The first title gets its 100 plus the surplus of 10, booked as interest; the second gets
    // exactly 50. Together they take 160 from the cash box, leaving 840.
    EXPECT_DOUBLE_EQ(itens[0].item.valor, 110);
    EXPECT_DOUBLE_EQ(itens[0].item.juro, 10);
    EXPECT_DOUBLE_EQ(itens[1].item.valor, 50);
    EXPECT_DOUBLE_EQ(saldo(Caixa), 840);
    EXPECT_EQ(ler("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E AND SELECIONA_REGISTRO IS NULL AND SALDO = 0",
                  {{"E", EmpresaAtual}}),
              "2");
    // A debit of 50 exists only if the run posts title by title and not 160 in one sum. The text
    // names instalment 2, so it is built for each title.
    EXPECT_EQ(ler("SELECT HISTORICO || '|' || REFERENCIA FROM IT_CONTA WHERE EMPRESA = :E AND DEBITO = 50",
                  {{"E", EmpresaAtual}}),
              "Pagamento NF 1 Parc. 2|FORNECEDOR ( 40 )");
    for (int c : {Caixa, Banco})
        EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, c)) << c;

    // The same run again over what was read before: refused whole.
    db::Transaction outra(banco, db::readCommittedNoWait());
    EXPECT_THROW(BaixarDinheiroPagar(outra, antesDaCorrida, v), ErroPagar);
    outra.rollback();
    EXPECT_DOUBLE_EQ(saldo(Caixa), 840);
}

TEST_P(BaixaItemPagar, MarcasSoNoTituloAbertoComOSaldoLido)
{
    ChaveTituloPagar outro = chave;
    outro.seq = 2;
    // Already marked when stored; it is the bystander that must keep its mark when only the first
    // title's is cleared.
    executar("INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, VALOR, SALDO, SALDO_LIQUIDO, "
             "SELECIONA_REGISTRO) VALUES (:E, 'NF', 40, 1, '1', 2, 50, 50, 50, '2')",
             {{"E", EmpresaAtual}});
    auto marca = [&](int seq) {
        return ler("SELECT COALESCE(SELECIONA_REGISTRO, '-') FROM PAGAR WHERE EMPRESA = :E AND SEQ = :S",
                   {{"E", EmpresaAtual}, {"S", seq}});
    };
    // saldoLido is the balance the screen last showed, and the mark is changed only if the stored
    // balance still equals it.
    auto marcar = [&](double saldoLido, bool m) {
        db::Transaction tr(banco, db::readCommittedNoWait());
        MarcarTituloPagar(tr, chave, saldoLido, m);
        tr.commit();
    };
    marcar(100, true);
    EXPECT_EQ(marca(1), "2");
    // Another station paid part meanwhile: the stale mark changes nothing.
    gravar(item(30));
    // The stored balance is now 70 and not 100, so even removing the mark is refused until the
    // title is read again.
    EXPECT_EQ(mensagemDe([&] { marcar(100, false); }), QStringLiteral("Titulo Alterado por outro Usuário. Verifique..."));
    EXPECT_EQ(marca(1), "2");
    EXPECT_DOUBLE_EQ(titulo().saldo, 70);
    marcar(70, false);
    EXPECT_EQ(marca(1), "-");
    // A paid title cannot be marked.
    gravar(item(70));
    // The balance passed, 0, is the right one; the refusal comes from the title being fully paid.
    EXPECT_NE(mensagemDe([&] { marcar(0, true); }), QString());
    EXPECT_EQ(marca(1), "-");

    // Clearing touches only the keys given, never a balance.
    executar("UPDATE PAGAR SET SELECIONA_REGISTRO = '2' WHERE EMPRESA = :E AND SEQ = 1", {{"E", EmpresaAtual}});
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        // The mark was set by direct SQL because marcar refuses a paid title; clearing, unlike
        // marking, accepts one.
        LimparMarcasPagar(tr, {chave});
        tr.commit();
    }
    EXPECT_EQ(marca(1), "-");
    EXPECT_EQ(marca(2), "2");
    EXPECT_DOUBLE_EQ(titulo().saldo, 0);
}

TEST_P(BaixaItemPagar, AlteracaoDoTituloSoMudaOsProprios)
{
    AlteracaoTituloPagar a;
    a.emissao = QDate(2024, 6, 2);
    a.vencimento = QDate(2024, 7, 15);
    a.valor = 120;
    a.planoContas = QStringLiteral("30.10.20.00.001");
    a.referencia = QStringLiteral("NF 1 CORRIGIDA");
    a.dataRecebimentoFatura = QDate(2024, 6, 3);
    a.formaPagamentoNegociada = Dinheiro;
    const TituloPagar lido = titulo();
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        AlterarTituloPagar(tr, chave, a, &lido);
        tr.commit();
    }
    TituloPagar t = titulo();
    // Nothing is paid yet, so the new value is taken and the balance follows it from 100 to 120.
    EXPECT_DOUBLE_EQ(t.valor, 120);
    EXPECT_DOUBLE_EQ(t.saldo, 120);
    EXPECT_EQ(t.vencimento, QDate(2024, 7, 15));
    EXPECT_EQ(ler("SELECT CAST(DATA_CONFIRMACAO_RECTO_FATURA AS DATE) || '|' || FORMA_PAGAMENTO_NEGOCIADA FROM PAGAR "
                  "WHERE EMPRESA = :E",
                  {{"E", EmpresaAtual}}),
              "2024-06-03|1");
    // Paid in part: the value and balances stay; a stale read is refused.
    gravar(item(20));
    // Meant to be ignored: once 20 is paid, the title keeps its value of 120 and its balance of
    // 120 - 20 = 100.
    a.valor = 500;
    const TituloPagar pago = titulo();
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        // The stale copy still shows nothing paid. The refusal leaves the transaction usable, as
        // the next call succeeds in it and is committed.
        EXPECT_THROW(AlterarTituloPagar(tr, chave, a, &lido), ErroPagar);
        AlterarTituloPagar(tr, chave, a, &pago);
        tr.commit();
    }
    t = titulo();
    EXPECT_DOUBLE_EQ(t.valor, 120);
    EXPECT_DOUBLE_EQ(t.saldo, 100);
    EXPECT_EQ(ler("SELECT COUNT(*) FROM IT_PAGAR WHERE EMPRESA = :E AND VALOR = 20", {{"E", EmpresaAtual}}), "1");
    conferir();
}

// A title written without a status, or with 0, is an ordinary one ("1"),
// inserted or updated; a status given stays.
TEST_P(BaixaItemPagar, TituloSemSituacaoFicaComUm)
{
    const struct {
        QVariant situacao;
        int esperada;
    } casos[] = {{QVariant(), 1}, {0, 1}, {5, 5}};
    int numero = 900;
    for (const auto& c : casos) {
        // Written with direct SQL, without any treasury function, so the default has to hold for
        // plain inserts too. The number goes up first, giving each case a row of its own from 901
        // on.
        executar("INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, VALOR, SITUACAO_TITULO) "
                 "VALUES (:E, 'NF', 1, :N, '1', 1, 10, :S)",
                 {{"E", EmpresaAtual}, {"N", ++numero}, {"S", c.situacao}});
        EXPECT_EQ(ler("SELECT SITUACAO_TITULO FROM PAGAR WHERE EMPRESA = :E AND NUMERO = :N",
                      {{"E", EmpresaAtual}, {"N", numero}}),
                  QString::number(c.esperada));
        // Writes the raw status over the corrected one, so null and 0 must turn into 1 again on an
        // update.
        executar("UPDATE PAGAR SET SITUACAO_TITULO = :S WHERE EMPRESA = :E AND NUMERO = :N",
                 {{"E", EmpresaAtual}, {"N", numero}, {"S", c.situacao}});
        EXPECT_EQ(ler("SELECT SITUACAO_TITULO FROM PAGAR WHERE EMPRESA = :E AND NUMERO = :N",
                      {{"E", EmpresaAtual}, {"N", numero}}),
                  QString::number(c.esperada));
    }
}

// Tests written with TEST_P run only once they are instantiated; without this line none of the
// cases above would be executed.
KELMARIS_ON_BOTH_ENGINES(BaixaItemPagar);

} // namespace testebaixaitempagar
