// Purchase entries on a real database: deleting an entry with its titles,
// payments, cheque and account reversals in one step (a failure leaves
// everything as it was, a retry reverses once), the goods-operation records
// and stock it gives back, the order billing that follows its status, and
// the upgrade of a database of the earlier layout.
#include "maintenance/atualizacao_esquema.h"
#include "payables/condicao_pagamento_pagar.h"
#include "purchase_invoice/atualizacao_nota_compra.h"
#include "purchase_invoice/exclusao_nota_compra.h"
#include "services/lancamento_conta.h"
#include "services/relogio.h"
#include "services/repeticao.h"
#include "treasury/cheques_emitidos.h"
#include "tests/support/dinheiro_teste.h"
#include "tests/support/modelo_banco.h"
#include "tests/support/modulo_teste.h"
#include "tests/support/rascunho_esquema.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using testedinheiro::cadeiaConsistente;
using testedinheiro::retratoEmpresa;
using testedinheiro::saldoConta;

namespace {

// The station clock set in SetUp reports this day, so anything stamped with the current date comes
// out the same on every run. The entries and payments below are dated a few days earlier.
const QDate Hoje(2024, 6, 10);
constexpr int Caixa = 1;
constexpr int Banco = 2;
constexpr int FormaDinheiro = 1;
constexpr int FormaCheque = 2;
constexpr int FormaContabil = 3;
constexpr int Fornecedor = 40;
constexpr int Produto = 77;
const QString CnpjFornecedor = QStringLiteral("12.345.678/0001-90");

// The tables compared before and after a deletion that must change nothing. A change in a table
// outside this list would go unnoticed by those comparisons, so a table the deletion starts to
// write belongs here too.
const QStringList Tabelas = {"ENTRADA", "IT_ENTRADA", "IT_ENTRADA_VENCIMENTO", "PAGAR", "IT_PAGAR", "IT_CONTA",
                             "CONTA", "CHEQUE_EMITIDO", "PRODUTO", "MOVIMENTACAO_ESTOQUE", "IT_PEDIDO_COMPRA",
                             "CONTROLE_OPERACAO_MERCADORIA", "IT_CONTROLE_OPERACAO_MERCADORIA"};

} // namespace

// Every test starts with two accounts of 1000 each, one supplier, one product and three operation
// natures. The helpers that write each commit their own transaction, so whatever runs next reads
// stored data, as another station would. A record returned by entrada is a copy of that moment and
// does not follow later updates.
class NotaCompraBanco : public TesteComModulo {
protected:
    void SetUp() override
    {
        TesteComModulo::SetUp();
        DefinirRelogioEstacao([] { return QDateTime(Hoje, QTime(10, 15)); });
        // Short waits keep a test that meets a locked record from stalling: a first wait of 20 ms
        // within a limit of 3000 ms. Both values live outside the fixture, which is why TearDown
        // resets them.
        PrimeiraEsperaRegistroMs = 20;
        PrazoEsperaRegistroMs = 3000;
        for (int conta : {Caixa, Banco})
            executar("INSERT INTO CONTA (EMPRESA, CADASTRO, DESCRICAO, TIPO_CONTA, SALDO) VALUES (:E, :C, 'C', "
                     "'Conta Corrente', 0)",
                     {{"E", EmpresaAtual}, {"C", conta}});
        // The two forms of type "Financeiro" move account balances when paid, while the "Contábil"
        // one leaves them alone. The accent is why the type is converted from UTF-8 and not from
        // Latin-1.
        for (const auto& [codigo, tipo] : {std::pair{FormaDinheiro, "Financeiro"}, std::pair{FormaCheque, "Financeiro"},
                                           std::pair{FormaContabil, "Contábil"}})
            executar("INSERT INTO FORMA_PAGAMENTO (EMPRESA, CADASTRO, DESCRICAO, TIPO_BAIXA) VALUES (:E, :C, 'F', :T)",
                     {{"E", EmpresaAtual}, {"C", codigo}, {"T", QString::fromUtf8(tipo)}});
        executar("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME, CNPJ_CPF, INATIVO) VALUES (:E, :C, 'FORNECEDOR UM', "
                 ":CNPJ, '1')",
                 {{"E", EmpresaAtual}, {"C", Fornecedor}, {"CNPJ", CnpjFornecedor}});
        // The operation type stored with the nature decides which goods-operation records a
        // deletion touches. Tests pick the behaviour through the entry's nature: 1.102 gives type
        // 1, 1.949 type 2 and 1.902 type 3.
        for (const auto& [natureza, tipo] : {std::pair{"1.102", "1"}, std::pair{"1.949", "2"}, std::pair{"1.902", "3"}})
            executar("INSERT INTO NATUREZA_OPERACAO (EMPRESA, CADASTRO, DESCRICAO, TIPO_OPERACAO_MERCADORIA) VALUES "
                     "(:E, :C, 'N', :T)",
                     {{"E", EmpresaAtual}, {"C", QString::fromLatin1(natureza)}, {"T", QString::fromLatin1(tipo)}});
        executar("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO, CONTROLA_ESTOQUE, SALDO) VALUES (:E, :P, "
                 "'PARAFUSO', '2', 10)",
                 {{"E", EmpresaAtual}, {"P", Produto}});
        auto& p = ParsisEmpresaAtual();
        p.definir(parsis::Coluna::FORMA_PAGAMENTO_DINHEIRO, FormaDinheiro);
        p.definir(parsis::Coluna::FORMA_PAGAMENTO_CHEQUE_EMITIDO, FormaCheque);
        db::Transaction tr(banco, db::readCommittedNoWait());
        // The accounts are created with balance 0 and receive their 1000 as a posting, so the
        // balance is backed by a movement row and the chain check has a true starting point.
        LancarContaCorrente(tr, Caixa, "Abertura", "", "receita", "", "01/06/2024", 1000, 0);
        LancarContaCorrente(tr, Banco, "Abertura", "", "receita", "", "01/06/2024", 1000, 0);
        tr.commit();
    }
    void TearDown() override
    {
        // The clock and the waiting times outlive the fixture object, so they are put back here;
        // otherwise the next test in the same process would inherit the fixed date.
        DefinirRelogioEstacao(nullptr);
        ReiniciarEsperaRegistro();
        TesteComModulo::TearDown();
    }

    // An entry of the supplier with one stock item (whose stock was posted).
    NotaCompraArmazenada entrada(int numero, int nota, const QString& status = QStringLiteral("Pendente"),
                                 const QString& natureza = QStringLiteral("1.102"))
    {
        executar("INSERT INTO ENTRADA (EMPRESA, NUMERO, FORNECEDOR, CNPJ_CPF_FORNECEDOR, NOTA, SERIE, EMISSAO, "
                 "RECEBIMENTO, NATUREZA, STATUS, TOTAL, TIPO_NOTA_FISCAL) VALUES (:E, :N, :F, :CNPJ, :NOTA, '1', "
                 "'2024-06-05', '2024-06-06', :NAT, :S, 400, 'Compra')",
                 {{"E", EmpresaAtual}, {"N", numero}, {"F", Fornecedor}, {"CNPJ", CnpjFornecedor}, {"NOTA", nota},
                  {"NAT", natureza}, {"S", status}});
        // The item is marked as already posted, but the product's balance is not raised by its 4
        // units. Each deletion therefore lowers the balance by 4 from the initial 10: after one
        // deletion it is 6, after five it is -10.
        executar("INSERT INTO IT_ENTRADA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, QUANTIDADE, QUANTIDADE_COMPRA, VALOR, "
                 "TOTAL, ESTOQUE_LANCADO) VALUES (:E, :N, 1, :P, 4, 4, 100, 400, '2')",
                 {{"E", EmpresaAtual}, {"N", numero}, {"P", Produto}});
        executar("INSERT INTO IT_ENTRADA_VENCIMENTO (EMPRESA, NUMERO, SEQ, DIAS, VALOR) VALUES (:E, :N, 1, 30, 400)",
                 {{"E", EmpresaAtual}, {"N", numero}});
        db::Transaction tr(banco, db::readCommittedNoWait());
        // The entry is read back through the production reader because the deletion receives such
        // a copy and refuses when the stored row has changed since. The row was committed just
        // above, so a record is expected here.
        const auto n = LerNotaCompra(tr, EmpresaAtual, numero);
        tr.commit();
        return *n;
    }
    DocumentoTitulosPagar documento(const NotaCompraArmazenada& n)
    {
        DocumentoTitulosPagar d;
        d.tipoDocumento = QStringLiteral("NF");
        d.fornecedor = Fornecedor;
        // The titles are keyed by the supplier's note number and series, not by the entry's own
        // number. For entry 101 with note 1101, the rows in PAGAR carry 1101, and the tests look
        // for them under that number.
        d.numero = n.nota;
        d.serie = n.serie;
        // Equal to the TOTAL that entrada writes. The payment requests are built to add up to it,
        // for example two titles of 200, or 100 in cash and one title of 300.
        d.valorDocumento = 400;
        d.emissao = QDate(2024, 6, 5);
        d.nomeDocumento = QStringLiteral("NF %1").arg(n.nota);
        d.planoContas = QStringLiteral("30.10.20.00.001");
        return d;
    }
    // Stores the titles and payments of an entry and returns the codes of the company cheques
    // issued, which the tests need to clear a cheque or to tie it to another title. The list is
    // empty when the request has no cheque.
    QList<int> pagar(const NotaCompraArmazenada& n, const PedidoCondicaoPagar& p)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        const auto r = GravarCondicaoPagamentoPagar(tr, documento(n), p);
        tr.commit();
        return r.chequesEmitidos;
    }
    // Runs the deletion as one unit: commit on success, rollback and the same exception on
    // failure. The rollback comes before the rethrow so that a test can compare the tables, or try
    // again, with no transaction left open.
    ResultadoExclusaoNotaCompra excluir(const NotaCompraArmazenada& n)
    {
        db::Transaction tr(banco, db::readCommittedNoWait());
        try {
            auto r = ExcluirNotaFiscalCompra(tr, n, {});
            tr.commit();
            return r;
        } catch (...) {
            tr.rollback();
            throw;
        }
    }
    int contar(const QString& sql) { return ler(sql, {{"E", EmpresaAtual}}).toInt(); }
    double saldo(int conta) { return saldoConta(banco, EmpresaAtual, conta); }
    // The literal 77 is the value of Produto and has to change along with it.
    double estoque() { return ler("SELECT SALDO FROM PRODUTO WHERE EMPRESA = :E AND CADASTRO = 77", {{"E", EmpresaAtual}}).toDouble(); }
};

TEST_P(NotaCompraBanco, DeletionGivesEveryBalanceBackPerWayOfPayment)
{
    PedidoCondicaoPagar parcelas;
    parcelas.parcelas = GerarParcelasPagar(QDate(2024, 7, 5), 2, 200, QDate(2024, 6, 5), false);
    PedidoCondicaoPagar dinheiro;
    dinheiro.contaDinheiro = Caixa;
    dinheiro.valorDinheiro = 100;
    dinheiro.dataPagamento = QDate(2024, 6, 6);
    dinheiro.parcelas = GerarParcelasPagar(QDate(2024, 7, 5), 1, 300, QDate(2024, 6, 5), false);
    // Starts as a copy of the request with titles only, then gets a single title of 300 in their
    // place. The cheque itself is added inside the loop, because its number depends on the entry.
    PedidoCondicaoPagar cheque = parcelas;
    cheque.parcelas = GerarParcelasPagar(QDate(2024, 7, 5), 1, 300, QDate(2024, 6, 5), false);
    cheque.dataBaixaEmpresa = QDate(2024, 6, 6);

    // Issuing a cheque does not touch the bank, so the uncleared case stays at 1000 and only the
    // cleared one drops to 900. In the case with another form, the same 100 in cash leaves the
    // cash account at 1000.
    const struct {
        const char* caso;
        PedidoCondicaoPagar pedido;
        int cheques;      // company cheques of 100 each
        bool compensado;  // the cheque cleared before the deletion
        bool contabil;    // the cash form posts nothing
        double caixaPago, bancoPago; // balances while paid
    } casos[] = {
        {"sem pagamento", parcelas, 0, false, false, 1000, 1000},
        {"dinheiro financeiro", dinheiro, 0, false, false, 900, 1000},
        {"dinheiro de outra forma", dinheiro, 0, false, true, 1000, 1000},
        {"cheque não compensado", cheque, 1, false, false, 1000, 1000},
        {"cheque compensado", cheque, 1, true, false, 1000, 900},
    };
    // All cases share one database, so each takes its own numbers: the first uses entry 101, note
    // 1101 and, where there is one, a cheque numbered from 500 plus the entry. The expected stock
    // is also derived from this counter, so it must grow by exactly one per case.
    int numero = 100;
    for (const auto& c : casos) {
        ++numero;
        // Set on every pass, before the payment is stored, so the case that uses the accounting
        // form does not leak into the cheque cases after it.
        ParsisEmpresaAtual().definir(parsis::Coluna::FORMA_PAGAMENTO_DINHEIRO, c.contabil ? FormaContabil : FormaDinheiro);
        const NotaCompraArmazenada n = entrada(numero, numero + 1000);
        PedidoCondicaoPagar p = c.pedido;
        if (c.cheques)
            p.chequesEmitidos = GerarChequesEmitidosPagar(Banco, "BANCO", 500 + numero, QDate(2024, 6, 20), c.cheques,
                                                          100, "nf");
        const QList<int> emitidos = pagar(n, p);
        if (c.compensado) {
            // The clearing is committed on its own, a day after the cheque's date, so the deletion
            // meets a bank posting that already exists and has to reverse it.
            db::Transaction tr(banco, db::readCommittedNoWait());
            BaixarChequesEmitidos(tr, emitidos, QDate(2024, 6, 21));
            tr.commit();
        }
        // The balances are checked while paid as well. Without this, a payment that posted nothing
        // would still pass the check for 1000 after the deletion.
        EXPECT_DOUBLE_EQ(saldo(Caixa), c.caixaPago) << c.caso;
        EXPECT_DOUBLE_EQ(saldo(Banco), c.bancoPago) << c.caso;
        {
            db::Transaction tr(banco, db::readCommittedNoWait());
            // The check ahead of the deletion counts payments, not account postings: the cash part
            // counts as one even in the case where its form moves no balance, and each cheque adds
            // one.
            EXPECT_EQ(ConferirExclusaoNotaCompra(tr, n, {}).pagamentos,
                      (p.valorDinheiro > 0 ? 1 : 0) + c.cheques) << c.caso;
            tr.commit();
        }
        const auto r = excluir(n);
        EXPECT_DOUBLE_EQ(saldo(Caixa), 1000) << c.caso;
        EXPECT_DOUBLE_EQ(saldo(Banco), 1000) << c.caso;
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM PAGAR WHERE EMPRESA = :E AND NUMERO = %1").arg(n.nota)), 0)
            << c.caso;
        // Payments and cheques are counted for the whole company and not per entry. That works
        // only because each case has removed its own rows before the next begins.
        EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_PAGAR WHERE EMPRESA = :E"), 0) << c.caso;
        EXPECT_EQ(contar("SELECT COUNT(*) FROM CHEQUE_EMITIDO WHERE EMPRESA = :E"), 0) << c.caso;
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = %1").arg(numero)), 0);
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM IT_ENTRADA_VENCIMENTO WHERE EMPRESA = :E AND NUMERO = %1")
                             .arg(numero)),
                  0);
        // The item's stock entry is undone (4 out of the 10 on hand).
        EXPECT_DOUBLE_EQ(estoque(), 10 - 4 * (numero - 100)) << c.caso;
        // The entry's own history row comes last, after the titles'.
        ASSERT_FALSE(r.logs.isEmpty());
        EXPECT_EQ(r.logs.last().referencia,
                  QStringLiteral("Numero..: %1 Nota..: %2 / 1 Recto..: 06/06/2024").arg(numero).arg(n.nota));
        EXPECT_EQ(r.logs.last().observacao, QStringLiteral("FORNECEDOR UM ( 40 )"));
        // A right final balance could still hide a broken sequence of movements, so the running
        // chain of both accounts is checked too, including the one the case did not use.
        for (int conta : {Caixa, Banco})
            EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, conta)) << c.caso;
    }
}

TEST_P(NotaCompraBanco, ChequeRefusalsAndAFailureThatLeavesEverythingThenARetryOnce)
{
    // Two company cheques on one entry: refused, nothing moves.
    const NotaCompraArmazenada dois = entrada(201, 2001);
    PedidoCondicaoPagar p;
    // Two cheques of 200 cover the 400 of the entry, so the refusal comes from the number of
    // cheques and not from a difference in value.
    p.chequesEmitidos = GerarChequesEmitidosPagar(Banco, "BANCO", 700, QDate(2024, 6, 20), 2, 200, "nf");
    p.dataBaixaEmpresa = QDate(2024, 6, 6);
    pagar(dois, p);
    // Taken after the payment and before the attempt, so the comparison covers titles, payments,
    // cheques, accounts and stock together, not just the entry.
    QStringList antes = retratoEmpresa(banco, Tabelas, EmpresaAtual);
    try {
        excluir(dois);
        ADD_FAILURE() << "two cheques were accepted";
    } catch (const ErroPagar& e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("A Referida Compra de Produto foi Pago com 2 Cheques Emitidos. "
                                               "Impossível Excluir o Registro"));
    }
    EXPECT_EQ(retratoEmpresa(banco, Tabelas, EmpresaAtual), antes);

    // One cheque that also paid another supplier's title: refused.
    const NotaCompraArmazenada outro = entrada(202, 2002);
    PedidoCondicaoPagar um;
    um.chequesEmitidos = GerarChequesEmitidosPagar(Banco, "BANCO", 710, QDate(2024, 6, 20), 1, 400, "nf");
    um.dataBaixaEmpresa = QDate(2024, 6, 6);
    const int cheque = pagar(outro, um).value(0);
    // This title has the same supplier code 40 but another key: document 'DS', number 9. The
    // payment row added next points to the cheque of entry 202, so that cheque no longer belongs
    // to one purchase alone and cannot be undone with it.
    executar("INSERT INTO PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, VALOR, SALDO) VALUES (:E, 'DS', "
             "40, 9, '1', 1, 50, 0)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_PAGAR (EMPRESA, DOCUMENTO, FORNECEDOR, NUMERO, SERIE, SEQ, ITEM, VALOR, CHEQUE_EMITIDO, "
             "DATA) VALUES (:E, 'DS', 40, 9, '1', 1, 1, 50, :C, '2024-06-06')",
             {{"E", EmpresaAtual}, {"C", cheque}});
    antes = retratoEmpresa(banco, Tabelas, EmpresaAtual);
    EXPECT_THROW(excluir(outro), ErroPagar);
    EXPECT_EQ(retratoEmpresa(banco, Tabelas, EmpresaAtual), antes);

    // Cash paid, the header's deletion fails after the reversals: nothing of it stays.
    const NotaCompraArmazenada paga = entrada(203, 2003, QStringLiteral("Lançada"));
    PedidoCondicaoPagar dinheiro;
    dinheiro.contaDinheiro = Caixa;
    dinheiro.valorDinheiro = 400;
    dinheiro.dataPagamento = QDate(2024, 6, 6);
    pagar(paga, dinheiro);
    // The cash account stands at 600 after the payment of 400, so the successful retry must bring
    // it back to 1000.
    const double caixa = saldo(Caixa);
    antes = retratoEmpresa(banco, Tabelas, EmpresaAtual);
    {
        // Writes to ENTRADA: the lock, the status, the delete (the third fails).
        testedinheiro::FalhaNaEscrita falha(banco, QStringLiteral("ENTRADA"), EmpresaAtual, 3);
        // The error comes from the injected write failure and not from a business rule, so its
        // type is left open. The enclosing block ends the injection before the retry.
        EXPECT_ANY_THROW(excluir(paga));
    }
    EXPECT_EQ(retratoEmpresa(banco, Tabelas, EmpresaAtual), antes);
    excluir(paga);
    EXPECT_DOUBLE_EQ(saldo(Caixa), caixa + 400);
    // Exactly one credit of 400 proves that the reversal posted by the failed attempt was rolled
    // back. Had it stayed, the retry would have made a second one. The opening credit is 1000 and
    // does not match.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_CONTA WHERE EMPRESA = :E AND CONTA = 1 AND CREDITO = 400"), 1);
    EXPECT_TRUE(cadeiaConsistente(banco, EmpresaAtual, Caixa));
}

TEST_P(NotaCompraBanco, GoodsOperationsAndTheStoredKeyFile)
{
    // Nature "2": the entry's control rows go with it.
    const NotaCompraArmazenada controla = entrada(301, 3001, QStringLiteral("Pendente"), QStringLiteral("1.949"));
    // The control rows are found by the note's data, number 3001, series 1 and supplier 40, not by
    // entry number 301. A detail row is added below so that both levels must disappear.
    executar("INSERT INTO CONTROLE_OPERACAO_MERCADORIA (EMPRESA, TIPO_NOTA_FISCAL, NUMERO, SERIE, CLIENTE_FORNECEDOR, "
             "SEQ, QUANTIDADE, SALDO) VALUES (:E, 'Compra/Entrada', 3001, 1, 40, 1, 4, 4)",
             {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_CONTROLE_OPERACAO_MERCADORIA (EMPRESA, TIPO_NOTA_FISCAL, NUMERO, SERIE, "
             "CLIENTE_FORNECEDOR, SEQ, ITEM, QUANTIDADE) VALUES (:E, 'Compra/Entrada', 3001, 1, 40, 1, 1, 1)",
             {{"E", EmpresaAtual}});
    excluir(controla);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CONTROLE_OPERACAO_MERCADORIA WHERE EMPRESA = :E"), 0);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM IT_CONTROLE_OPERACAO_MERCADORIA WHERE EMPRESA = :E"), 0);

    // Nature "3": two write-offs of a sale to the supplier's CNPJ give 3 + 1 back to the stored balance.
    const NotaCompraArmazenada baixa = entrada(302, 3002, QStringLiteral("Pendente"), QStringLiteral("1.902"));
    // The sale belongs to customer 8, so the link to the purchase is the CNPJ and not the code.
    // The figures agree with the rows below: 10 sold less write-offs of 3, 1 and 4 leaves the
    // stored balance of 2.
    executar("INSERT INTO CONTROLE_OPERACAO_MERCADORIA (EMPRESA, TIPO_NOTA_FISCAL, NUMERO, SERIE, CLIENTE_FORNECEDOR, "
             "SEQ, CNPJ_CPF, QUANTIDADE, SALDO) VALUES (:E, 'Venda/Saida', 55, 1, 8, 1, :CNPJ, 10, 2)",
             {{"E", EmpresaAtual}, {"CNPJ", CnpjFornecedor}});
    // The first two write-offs name note 3002, the entry being deleted, and the third names note
    // 9999. Deleting gives 2 + 3 + 1 = 6, and only item 3 must remain.
    for (const auto& [item, q, nota] : {std::tuple{1, 3.0, 3002}, std::tuple{2, 1.0, 3002}, std::tuple{3, 4.0, 9999}})
        executar("INSERT INTO IT_CONTROLE_OPERACAO_MERCADORIA (EMPRESA, TIPO_NOTA_FISCAL, NUMERO, SERIE, "
                 "CLIENTE_FORNECEDOR, SEQ, ITEM, QUANTIDADE, NUMERO_NOTA_FISCAL, SERIE_NOTA_FISCAL) VALUES (:E, "
                 "'Venda/Saida', 55, 1, 8, 1, :I, :Q, :N, '1')",
                 {{"E", EmpresaAtual}, {"I", item}, {"Q", q}, {"N", nota}});
    excluir(baixa);
    EXPECT_DOUBLE_EQ(ler("SELECT SALDO FROM CONTROLE_OPERACAO_MERCADORIA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}).toDouble(), 6);
    EXPECT_EQ(ler("SELECT LIST(ITEM) FROM IT_CONTROLE_OPERACAO_MERCADORIA WHERE EMPRESA = :E", {{"E", EmpresaAtual}}), "3");

    // An entry changed by another station since it was read is not deleted.
    NotaCompraArmazenada lida = entrada(303, 3003);
    // The copy in lida still says note 3003 while the row now says 3004. The deletion must notice
    // the difference and refuse, since it would otherwise act on titles of a note the entry no
    // longer has.
    executar("UPDATE ENTRADA SET NOTA = 3004 WHERE EMPRESA = :E AND NUMERO = 303", {{"E", EmpresaAtual}});
    EXPECT_THROW(excluir(lida), ErroPagar);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM ENTRADA WHERE EMPRESA = :E AND NUMERO = 303"), 1);
}

// An item naming by the supplier's order item a line of another material
// bills that line nothing: the line is looked for by the item's material.
TEST_P(NotaCompraBanco, TheOrderItemNamedBillsOnlyALineOfTheItemsMaterial)
{
    executar("INSERT INTO PEDIDO_COMPRA (EMPRESA, NUMERO, FORNECEDOR, STATUS) VALUES (:E, 510, 40, 'Pendente')",
             {{"E", EmpresaAtual}});
    // Sequence 1 and quantity 2.5 both agree with the entry's item, so the material, 78 against
    // 77, is the only thing that can keep the line from being billed.
    executar("INSERT INTO IT_PEDIDO_COMPRA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, QUANTIDADE_COMPRA, QUANTIDADE_CONSUMO, "
             "QUANTIDADE_FATURADA, STATUS) VALUES (:E, 510, 1, :M, 2.5, 2.5, 0, 'Pendente')",
             {{"E", EmpresaAtual}, {"M", Produto + 1}});
    entrada(411, 4011);
    // The standard item from entrada names no order and has quantity 4, so it is replaced by one
    // that points to order 510, item 1.
    executar("DELETE FROM IT_ENTRADA WHERE EMPRESA = :E AND NUMERO = 411", {{"E", EmpresaAtual}});
    executar("INSERT INTO IT_ENTRADA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, QUANTIDADE, NUMERO_PEDIDO, NITEMPED) "
             "VALUES (:E, 411, 1, :M, 2.5, '510', 1)",
             {{"E", EmpresaAtual}, {"M", Produto}});
    executar("UPDATE ENTRADA SET STATUS = 'Lançada' WHERE EMPRESA = :E AND NUMERO = 411", {{"E", EmpresaAtual}});
    // Multiplying by ten and casting to an integer gives a text without decimals to compare. A
    // line wrongly billed with 2.5 would show 25.
    EXPECT_EQ(ler("SELECT CAST(QUANTIDADE_FATURADA * 10 AS INTEGER) FROM IT_PEDIDO_COMPRA WHERE EMPRESA = :E AND "
                  "NUMERO = 510 AND SEQ = 1",
                  {{"E", EmpresaAtual}}),
              "0");
}

TEST_P(NotaCompraBanco, StatusTriggerBillsOrderLinesAndDeletionGivesThemBack)
{
    executar("INSERT INTO PEDIDO_COMPRA (EMPRESA, NUMERO, FORNECEDOR, STATUS) VALUES (:E, 500, 40, 'Pendente')",
             {{"E", EmpresaAtual}});
    // Two equal lines of the material and a third of another quantity.
    for (const auto& [seq, q] : {std::pair{1, 4.0}, std::pair{2, 4.0}, std::pair{3, 9.0}})
        executar("INSERT INTO IT_PEDIDO_COMPRA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, QUANTIDADE_COMPRA, "
                 "QUANTIDADE_CONSUMO, QUANTIDADE_FATURADA, STATUS) VALUES (:E, 500, :S, 77, :Q, :Q, 0, 'Pendente')",
                 {{"E", EmpresaAtual}, {"S", seq}, {"Q", q}});
    // Both requests point to order 500 but only the first is authorised. The pending one shows
    // that launching and deleting the entry leave requests in other states alone.
    for (const auto& [seq, status] : {std::pair{1, "Autorizado"}, std::pair{2, "Pendente"}})
        executar("INSERT INTO IT_SOLICITACAO_ORDEM_COMPRA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, STATUS_ORDEM_COMPRA, "
                 "NUMERO_PEDIDO_COMPRA) VALUES (:E, 1, :S, 77, :T, 500)",
                 {{"E", EmpresaAtual}, {"S", seq}, {"T", QString::fromLatin1(status)}});
    const NotaCompraArmazenada n = entrada(401, 4001);
    // The item names the order only: the line of the same quantity, the lowest SEQ.
    executar("UPDATE IT_ENTRADA SET NUMERO_PEDIDO = '500' WHERE EMPRESA = :E AND NUMERO = 401", {{"E", EmpresaAtual}});
    // A second item names the order's line 3 by the supplier's order item.
    executar("INSERT INTO IT_ENTRADA (EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, QUANTIDADE, NUMERO_PEDIDO, NITEMPED) "
             "VALUES (:E, 401, 2, 77, 2.5, '500', 3)",
             {{"E", EmpresaAtual}});
    // Lists the billed quantities of the three lines in SEQ order, each times ten: "40|0|25" means
    // 4, 0 and 2.5. The inner query does the sorting, because LIST takes the rows as they come.
    const auto faturado = [this] {
        return ler("SELECT LIST(Q, '|') FROM (SELECT CAST(QUANTIDADE_FATURADA * 10 AS INTEGER) Q FROM IT_PEDIDO_COMPRA WHERE "
                   "EMPRESA = :E AND NUMERO = 500 ORDER BY SEQ)",
                   {{"E", EmpresaAtual}});
    };
    const auto solicitacoes = [this] {
        return ler("SELECT LIST(STATUS_ORDEM_COMPRA, '|') FROM (SELECT STATUS_ORDEM_COMPRA FROM "
                   "IT_SOLICITACAO_ORDEM_COMPRA WHERE EMPRESA = :E ORDER BY SEQ)",
                   {{"E", EmpresaAtual}});
    };
    // A change from an empty status bills nothing.
    executar("UPDATE ENTRADA SET STATUS = NULL WHERE EMPRESA = :E AND NUMERO = 401", {{"E", EmpresaAtual}});
    executar("UPDATE ENTRADA SET STATUS = 'Lançada' WHERE EMPRESA = :E AND NUMERO = 401", {{"E", EmpresaAtual}});
    EXPECT_EQ(faturado(), "0|0|0");
    executar("UPDATE ENTRADA SET STATUS = 'Pendente' WHERE EMPRESA = :E AND NUMERO = 401", {{"E", EmpresaAtual}});
    executar("UPDATE ENTRADA SET STATUS = 'Lançada' WHERE EMPRESA = :E AND NUMERO = 401", {{"E", EmpresaAtual}});
    EXPECT_EQ(faturado(), "40|0|25");
    EXPECT_EQ(ler("SELECT STATUS FROM IT_PEDIDO_COMPRA WHERE EMPRESA = :E AND NUMERO = 500 AND SEQ = 1",
                  {{"E", EmpresaAtual}}),
              "Faturado");
    EXPECT_EQ(solicitacoes(), "Entregue|Pendente");
    // A second entry of the same quantity naming the order only takes the line still unbilled,
    // and set back it gives back the last line billed with it.
    entrada(402, 4002);
    executar("UPDATE IT_ENTRADA SET NUMERO_PEDIDO = '500' WHERE EMPRESA = :E AND NUMERO = 402", {{"E", EmpresaAtual}});
    executar("UPDATE ENTRADA SET STATUS = 'Lançada' WHERE EMPRESA = :E AND NUMERO = 402", {{"E", EmpresaAtual}});
    EXPECT_EQ(faturado(), "40|40|25");
    executar("UPDATE ENTRADA SET STATUS = 'Pendente' WHERE EMPRESA = :E AND NUMERO = 402", {{"E", EmpresaAtual}});
    EXPECT_EQ(faturado(), "40|0|25");
    // The deletion of the closed entry sets it back first: the billing goes,
    // and the request no other launched entry delivers is authorised again.
    db::Transaction tr(banco, db::readCommittedNoWait());
    // Read again because n was taken while the entry was still Pendente, before its item named an
    // order. The reading transaction is closed before excluir opens its own.
    const auto lida = LerNotaCompra(tr, EmpresaAtual, 401);
    tr.commit();
    excluir(*lida);
    EXPECT_EQ(faturado(), "0|0|0");
    // Entry 402 also names order 500 but is back to Pendente, so it does not keep the first
    // request delivered.
    EXPECT_EQ(solicitacoes(), "Autorizado|Pendente");
}

// The layout completion is the engine's own work: one engine shows it.
TEST(NotaCompraAtualizacao, EarlierLayoutGetsTheSupplierNameAndTheStatusTrigger)
{
    // The counter and the process number make the file name unique, so repeated or parallel runs
    // do not open each other's copy.
    static int contador = 0;
    db::Database anterior = testsupport::earlierLayoutCopy(
        QStringLiteral("compra_anterior_%1_%2.fdb").arg(++contador).arg(QCoreApplication::applicationPid()));
    const auto sql = [&](const QString& texto) { testsupport::runSql(anterior, texto); };
    const auto valor = [&](const QString& texto) { return testsupport::firstValue(anterior, texto); };
    sql("INSERT INTO PARSIS (EMPRESA, INSTITUICAO) VALUES (1, 'EMPRESA 1')");
    // A database of that layout with its own supplier table.
    sql("CREATE TABLE FORNECEDOR (EMPRESA INTEGER NOT NULL, CADASTRO INTEGER NOT NULL, NOME VARCHAR(70), "
        "CNPJ_CPF VARCHAR(18))");
    sql("INSERT INTO FORNECEDOR (EMPRESA, CADASTRO, NOME) VALUES (1, 5, 'ANTIGO LTDA')");
    // Stored before the upgrade with the supplier's code only, so the name expected later can come
    // only from the upgrade filling in existing rows.
    sql("INSERT INTO ENTRADA (EMPRESA, NUMERO, FORNECEDOR) VALUES (1, 1, 5)");
    // Supplier codes of that layout, 25 characters wide.
    sql("CREATE TABLE PRODUTO_GRADE_FORNECEDOR (EMPRESA INTEGER NOT NULL, PRODUTO INTEGER NOT NULL, SEQ INTEGER NOT "
        "NULL, FORNECEDOR INTEGER, CODIGO_BARRA VARCHAR(25), DESCRICAO_FORNECEDOR VARCHAR(120), CONSTRAINT "
        "PK_PRODUTO_GRADE_FORNECEDOR PRIMARY KEY (EMPRESA, PRODUTO, SEQ))");
    sql("INSERT INTO PRODUTO (EMPRESA, CADASTRO, DESCRICAO) VALUES (1, 9, 'PRODUTO ANTIGO')");
    sql("INSERT INTO PRODUTO_GRADE_FORNECEDOR (EMPRESA, PRODUTO, SEQ, FORNECEDOR, CODIGO_BARRA) VALUES (1, 9, 1, 5, "
        "'COD-ANTIGO')");
    // The module's steps have to be registered before the engine runs, or Executar would not know
    // them.
    RegistrarAtualizacaoPurchaseInvoice();
    {
        // Declared before the engine so that it is destroyed after it: the log folder exists for
        // as long as the engine may write there.
        QTemporaryDir log;
        AtualizacaoEsquema motor(anterior, std::make_shared<LogAtualizacao>(log.path(), QDateTime::currentDateTime()),
                                 QStringLiteral("ESTACAO_TESTE"), 1);
        motor.Executar();
    }
    EXPECT_EQ(valor("SELECT NOME_FORNECEDOR FROM ENTRADA WHERE EMPRESA = 1 AND NUMERO = 1"), "ANTIGO LTDA");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME IN ('ENTRADA_01', 'ENTRADA_FORNECEDOR')"), "2");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'IT_CONTROLE_OPERACAO_MERCADORIA'"), "1");
    // The entry CFOP conversion table's exit-nature index, which refuses nothing.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IDXCFOP_SAIDA_CONFIG_ENTRADA' "
                    "AND RDB$RELATION_NAME = 'CONFIG_CFOP_ENTRADA' AND COALESCE(RDB$UNIQUE_FLAG, 0) = 0"),
              "1");
    // The supplier's code whole, and the product search over the old rows.
    EXPECT_EQ(valor("SELECT F.RDB$FIELD_LENGTH / COALESCE(NULLIF(F.RDB$CHARACTER_LENGTH, 0), 1) * 0 + "
                    "F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = "
                    "R.RDB$FIELD_SOURCE WHERE R.RDB$RELATION_NAME = 'PRODUTO_GRADE_FORNECEDOR' AND R.RDB$FIELD_NAME = "
                    "'CODIGO_BARRA'"),
              "60");
    // Sixty characters fill the widened column exactly; the earlier width of 25 would have refused
    // this row.
    sql("INSERT INTO PRODUTO_GRADE_FORNECEDOR (EMPRESA, PRODUTO, SEQ, FORNECEDOR, CODIGO_BARRA) VALUES (1, 9, 2, 5, "
        "'" + QString(60, QLatin1Char('9')) + "')");
    // Product 9 now has two codes from supplier 5. Searching by the old one must still find it,
    // and once only, since a repeated product would give "9,9". The next search does the same with
    // the full 60 characters.
    EXPECT_EQ(valor("SELECT LIST(CADASTRO) FROM PRO_BUSCA_PRODUTO(1, 0, '', '', '', 5, 'COD-ANTIGO', '')"), "9");
    EXPECT_EQ(valor("SELECT LIST(CADASTRO) FROM PRO_BUSCA_PRODUTO(1, 0, '', '', '', 5, '" + QString(60, QLatin1Char('9'))
                    + "', '')"),
              "9");
    // The mark of a return whose sales orders were changed, empty on the old rows.
    EXPECT_EQ(valor("SELECT COALESCE(DEVOLUCAO_PEDIDO_VENDA, '-') FROM ENTRADA WHERE EMPRESA = 1 AND NUMERO = 1"), "-");
    // The entry register's lookup by supplier.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'IDXFORNECEDOR_REGISTRO_ENTRADA' "
                    "AND RDB$RELATION_NAME = 'REGISTRO_ENTRADA'"),
              "1");
    // A renamed supplier reaches its entries from now on.
    sql("UPDATE FORNECEDOR SET NOME = 'NOVO LTDA' WHERE EMPRESA = 1 AND CADASTRO = 5");
    // Nothing wrote to ENTRADA directly this time, so the new name got there through the update of
    // the supplier.
    EXPECT_EQ(valor("SELECT NOME_FORNECEDOR FROM ENTRADA WHERE EMPRESA = 1 AND NUMERO = 1"), "NOVO LTDA");
    anterior.drop();
}

// Parameterised tests run only when instantiated, which happens here for the fixture. The upgrade
// test above is a plain TEST and stays outside it.
KELMARIS_ON_BOTH_ENGINES(NotaCompraBanco);
